// Writes the program's icons for installation: melvora.svg (scalable) and melvora.png (64 by 64
// pixels) into the folder named on the command line. Both are the drawing the window shows
// (player/ProgramPicture.h), so the menu, the task bar and the window carry one picture.
//
//   melvora_icons FOLDER        exit status 0 when both files were written
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <cstdio>

#include "player/ProgramPicture.h"

namespace {

// The SVG's own coordinates: fine enough that no curve of the drawing is rounded visibly.
constexpr int kSvgUnits = 256;
constexpr int kPngPixels = 64;

bool WriteSvg(const QString& file) {
  QSvgGenerator svg;
  svg.setFileName(file);
  svg.setSize(QSize(kSvgUnits, kSvgUnits));
  svg.setViewBox(QRect(0, 0, kSvgUnits, kSvgUnits));
  svg.setTitle(QStringLiteral("Melvora"));
  svg.setDescription(QStringLiteral("O ícone do Melvora"));
  QPainter painter;
  if (!painter.begin(&svg)) return false;
  melvora::DrawProgramPicture(painter, kSvgUnits);
  return painter.end();
}

bool WritePng(const QString& file) {
  QImage image(kPngPixels, kPngPixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    melvora::DrawProgramPicture(painter, kPngPixels);
  }
  return image.save(file, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
  // Runs during the build, where there may be no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: melvora_icons FOLDER\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  if (!QDir().mkpath(folder)) {
    std::fprintf(stderr, "melvora_icons: cannot make %s\n", argv[1]);
    return 1;
  }
  const QString svg = folder + QStringLiteral("/melvora.svg");
  const QString png = folder + QStringLiteral("/melvora.png");
  if (!WriteSvg(svg) || !WritePng(png)) {
    std::fprintf(stderr, "melvora_icons: cannot write the icons into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
