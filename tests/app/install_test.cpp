// `cmake --install` into a temporary prefix: the program, its desktop entry and its icons land
// where a freedesktop.org desktop looks for them, the entry passes desktop-file-validate, and
// the icons are the window's own picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeDatabase>
#include <QPainter>
#include <QProcess>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <cmath>
#include <map>
#include <memory>

#include "mpris/bus_client.h"
#include "player/ProgramPicture.h"
#include "ui/DroppedFiles.h"

namespace melvora {
namespace {

struct Finished {
  int status = -1;
  QString output;
};

Finished RunProgram(const QString& program, const QStringList& args) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, args);
  Finished run;
  if (!process.waitForFinished(120000)) return run;
  run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.output = QString::fromUtf8(process.readAll());
  return run;
}

// The keys of a desktop entry's [Desktop Entry] group.
std::map<QString, QString> ReadEntry(const QString& file) {
  std::map<QString, QString> keys;
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return keys;
  bool inGroup = false;
  for (const QString& line : QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'))) {
    if (line.startsWith(QLatin1Char('['))) {
      inGroup = line == QLatin1String("[Desktop Entry]");
      continue;
    }
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (inGroup && eq > 0) keys[line.left(eq)] = line.mid(eq + 1);
  }
  return keys;
}

// The picture drawn at size pixels, as the window draws it.
QImage Drawn(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  DrawProgramPicture(painter, size);
  return image;
}

// The mean difference of two equally sized pictures, over every channel of every pixel (0-255).
double MeanDifference(const QImage& a, const QImage& b) {
  const QImage x = a.convertToFormat(QImage::Format_ARGB32);
  const QImage y = b.convertToFormat(QImage::Format_ARGB32);
  double sum = 0;
  for (int row = 0; row < x.height(); ++row)
    for (int col = 0; col < x.width(); ++col) {
      const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
             std::abs(qBlue(p) - qBlue(q)) + std::abs(qAlpha(p) - qAlpha(q));
    }
  return sum / (4.0 * x.width() * x.height());
}

class Install : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix_ = std::make_unique<QTemporaryDir>();
    installed_ = RunProgram(QStringLiteral(MELVORA_CMAKE),
                            {QStringLiteral("--install"), QStringLiteral(MELVORA_BUILD_DIR),
                             QStringLiteral("--prefix"), prefix_->path()});
  }
  static void TearDownTestSuite() { prefix_.reset(); }

  void SetUp() override {
    ASSERT_EQ(installed_.status, 0) << installed_.output.toStdString();
  }
  static QString Installed(const char* path) {
    return prefix_->path() + QLatin1Char('/') + QString::fromLatin1(path);
  }

  static inline std::unique_ptr<QTemporaryDir> prefix_;
  static inline Finished installed_;
};

TEST_F(Install, TheFilesLandWhereTheDesktopLooksAndTheEntryValidates) {
  const QString program = Installed("bin/melvora");
  EXPECT_EQ(::access(QFile::encodeName(program).constData(), X_OK), 0) << program.toStdString();
  const QString entry = Installed("share/applications/melvora.desktop");
  ASSERT_TRUE(QFile::exists(entry));
  EXPECT_TRUE(QFile::exists(Installed("share/icons/hicolor/scalable/apps/melvora.svg")));
  EXPECT_TRUE(QFile::exists(Installed("share/icons/hicolor/64x64/apps/melvora.png")));

  // No error, no warning, no hint.
  const Finished check = RunProgram(QStringLiteral(MELVORA_DESKTOP_FILE_VALIDATE), {entry});
  EXPECT_EQ(check.status, 0);
  EXPECT_EQ(check.output.toStdString(), "");

  std::map<QString, QString> keys = ReadEntry(entry);
  EXPECT_EQ(keys[QStringLiteral("Type")], QStringLiteral("Application"));
  EXPECT_EQ(keys[QStringLiteral("Name")], QStringLiteral("Melvora"));
  EXPECT_TRUE(keys[QStringLiteral("Comment")].contains(QStringLiteral("áudio")));
  // The entry starts the installed program by the name the icon is installed under.
  EXPECT_EQ(keys[QStringLiteral("Exec")].section(QLatin1Char(' '), 0, 0), QStringLiteral("melvora"));
  EXPECT_EQ(keys[QStringLiteral("Icon")], QStringLiteral("melvora"));
  const QStringList categories = keys[QStringLiteral("Categories")].split(QLatin1Char(';'));
  EXPECT_TRUE(categories.contains(QStringLiteral("AudioVideo")));
  EXPECT_TRUE(categories.contains(QStringLiteral("Audio")));

  // Every kind of file the add-files window offers opens with the program, as far as the
  // system's MIME database knows the kind.
  const QStringList types = keys[QStringLiteral("MimeType")].split(QLatin1Char(';'), Qt::SkipEmptyParts);
  QMimeDatabase mime;
  int known = 0;
  for (const QString& pattern : (MediaFilePattern() + QLatin1Char(';') + PlaylistFilePattern())
                                    .split(QLatin1Char(';'))) {
    const QMimeType type =
        mime.mimeTypeForFile(QStringLiteral("x") + pattern.mid(1), QMimeDatabase::MatchExtension);
    if (type.isDefault()) continue;  // a kind the database has no name for
    ++known;
    QStringList names = type.aliases();
    names.push_back(type.name());
    EXPECT_TRUE(std::any_of(names.begin(), names.end(),
                            [&](const QString& name) { return types.contains(name); }))
        << pattern.toStdString() << " is " << type.name().toStdString();
  }
  EXPECT_GE(known, 7);
}

TEST_F(Install, TheIconsAreTheWindowsPicture) {
  const QImage png(Installed("share/icons/hicolor/64x64/apps/melvora.png"));
  ASSERT_EQ(png.size(), QSize(64, 64));
  EXPECT_LT(MeanDifference(png, Drawn(64)), 0.5);

  QSvgRenderer svg(Installed("share/icons/hicolor/scalable/apps/melvora.svg"));
  ASSERT_TRUE(svg.isValid());
  EXPECT_EQ(svg.viewBox().width(), svg.viewBox().height());  // square, as icon themes expect
  for (int size : {64, 128}) {
    QImage rendered(size, size, QImage::Format_ARGB32_Premultiplied);
    rendered.fill(Qt::transparent);
    QPainter painter(&rendered);
    svg.render(&painter);
    painter.end();
    // The same shapes and colours; edges and gradient steps may differ by a little.
    EXPECT_LT(MeanDifference(rendered, Drawn(size)), 3.0) << size;
    // A different picture is far from it (the comparison can tell).
    EXPECT_GT(MeanDifference(rendered.mirrored(true, true), Drawn(size)), 10.0) << size;
  }
}

// The command line answers without a window or a display.
TEST_F(Install, TheInstalledProgramAnswersHelpAndVersion) {
  const Finished version = RunProgram(Installed("bin/melvora"), {QStringLiteral("--version")});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, QStringLiteral("melvora %1\n").arg(QStringLiteral(MELVORA_VERSION)));
  const Finished help = RunProgram(Installed("bin/melvora"), {QStringLiteral("--help")});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.output.startsWith(QStringLiteral("Uso: melvora"))) << help.output.toStdString();
  EXPECT_TRUE(help.output.contains(QStringLiteral("--version")));
}

// The installed program keeps its lists in the user's data folder even though its own folder can
// be written (an install into the home folder), and makes the "Playlists" folder there.
TEST_F(Install, TheInstalledProgramKeepsItsListsInTheUsersDataFolder) {
  const QDBusConnection bus = QDBusConnection::sessionBus();
  ASSERT_TRUE(bus.isConnected()) << "run on a private bus: dbus-run-session -- app_install_test";
  QTemporaryDir dataHome;
  const QString tone = QDir(QString::fromLocal8Bit(std::getenv("MELVORA_FIXTURES")))
                           .filePath(QStringLiteral("media/tone.wav"));
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome.path());
  program.setProcessEnvironment(env);
  program.setProcessChannelMode(QProcess::ForwardedChannels);
  program.start(Installed("bin/melvora"), {tone});
  ASSERT_TRUE(program.waitForStarted());
  const QString name = QStringLiteral("org.mpris.MediaPlayer2.melvora");
  const QString path = QStringLiteral("/org/mpris/MediaPlayer2");
  EXPECT_TRUE(testing::RunUntil(
      [&] { return bus.interface()->isServiceRegistered(name).value(); }, 20000));
  const QString data = dataHome.path() + QStringLiteral("/melvora");
  EXPECT_TRUE(QDir(data + QStringLiteral("/Playlists")).exists());
  testing::CallAndWait(bus, QDBusMessage::createMethodCall(
                                name, path, QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Quit")));
  if (!program.waitForFinished(20000)) {
    program.kill();
    program.waitForFinished();
    FAIL() << "the installed program did not end";
  }
  EXPECT_EQ(program.exitCode(), 0);
  QFile saved(data + QStringLiteral("/musica.m3u"));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), QFile::encodeName(tone) + "\r\n");
  EXPECT_FALSE(QFile::exists(Installed("bin/musica.m3u")));
  EXPECT_FALSE(QFile::exists(Installed("bin/Playlists")));
}

}  // namespace
}  // namespace melvora
