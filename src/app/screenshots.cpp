// Writes a PNG picture of each named window of the program, for the README.
//
//   melvora_screenshots OUTPUT-FOLDER NAME[=OPENER] ...
//
// NAME is a window's objectName or class name ("player" for the player window); the picture goes
// to OUTPUT-FOLDER/NAME.png. OPENER says how the window is opened: "button" clicks that button of
// the player, "Window/button" clicks a button of an open window (opened first by its own
// opener). The known windows need no opener: adiciona (carrega), Form1 (gravador), Base
// (ligar_osc), frmFXOpts (Form1/cmdFXOpts).
//
// The player runs on a playlist of invented entries in a temporary program folder, with a media
// channel that plays nothing, and the add-files window starts in a temporary music folder; the
// user's playlist and files are never touched or shown. Exit status 1 when a window could not be
// opened or written. Meant to run under a display (scripts/screenshots.sh uses Xvfb).
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <map>
#include <memory>

#include "app/InstallWindows.h"
#include "player/PlayerWindow.h"

namespace {

const std::map<QString, QString> kOpeners = {
    {QStringLiteral("adiciona"), QStringLiteral("carrega")},
    {QStringLiteral("Form1"), QStringLiteral("gravador")},
    {QStringLiteral("Base"), QStringLiteral("ligar_osc")},
    {QStringLiteral("frmFXOpts"), QStringLiteral("Form1/cmdFXOpts")},
};

void WriteText(const QString& path, const QByteArray& text) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(text);
}

// A program folder with a playlist, and a music folder with a few (empty) media files.
void MakeSampleFolders(const QString& root) {
  QDir(root).mkpath(QStringLiteral("programa/Playlists"));
  QDir(root).mkpath(QStringLiteral("Música/Ao vivo"));
  const QString music = root + QStringLiteral("/Música/");
  QByteArray playlist;
  for (const char* name : {"Abertura.mp3", "Chuva de verão.wav", "Noite clara.wma",
                           "Passeio no parque.mp3", "Valsa para o inverno.mp2"}) {
    const QString path = music + QString::fromUtf8(name);
    WriteText(path, {});
    playlist += path.toUtf8() + "\r\n";
  }
  WriteText(root + QStringLiteral("/programa/musica.m3u"), playlist);
  WriteText(root + QStringLiteral("/programa/Playlists/Favoritas.m3u"), playlist);
}

class Shooter {
 public:
  Shooter(melvora::PlayerWindow& player, QString output, QStringList requests)
      : player_(player), output_(std::move(output)), requests_(std::move(requests)) {}

  // Takes the pictures one after the other from the event loop (a modal window runs its own
  // loop, which keeps serving this timer), then quits it.
  void Start() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Step(); });
    timer_.start(50);
  }
  bool Failed() const { return failed_; }

 private:
  static QString ClassName(const QWidget& w) {
    const QString name = QString::fromLatin1(w.metaObject()->className());
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
  }

  QWidget* Find(const QString& name) const {
    if (name == QStringLiteral("player")) return &player_;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && (w->objectName() == name || ClassName(*w) == name)) return w;
    return nullptr;
  }

  // Clicks the opener's button; false when it names nothing that is there.
  bool Open(const QString& name, const QString& opener, int depth = 0) {
    const QStringList parts = opener.split(QLatin1Char('/'));
    QWidget* owner = &player_;
    if (parts.size() == 2) {
      owner = Find(parts[0]);
      if (!owner && depth < 4 && kOpeners.count(parts[0])) {
        Open(parts[0], kOpeners.at(parts[0]), depth + 1);
        QElapsedTimer wait;
        wait.start();
        while (!(owner = Find(parts[0])) && wait.elapsed() < 5000)
          QApplication::processEvents(QEventLoop::AllEvents, 50);
      }
    }
    auto* button = owner ? owner->findChild<QPushButton*>(parts.back()) : nullptr;
    if (!button) {
      std::fprintf(stderr, "%s: no button \"%s\" to open it\n", qPrintable(name),
                   qPrintable(opener));
      return false;
    }
    // Queued, so a window that opens modally runs its loop outside this step.
    QMetaObject::invokeMethod(button, &QPushButton::click, Qt::QueuedConnection);
    return true;
  }

  void Step() {
    if (requests_.isEmpty()) {
      timer_.stop();
      QApplication::quit();
      return;
    }
    const QString request = requests_.front();
    const QString name = request.section(QLatin1Char('='), 0, 0);
    const QString opener = request.contains(QLatin1Char('='))
                               ? request.section(QLatin1Char('='), 1)
                               : (kOpeners.count(name) ? kOpeners.at(name) : QString());
    QWidget* window = Find(name);
    if (!window && !clicked_) {
      clicked_ = true;
      waited_.start();
      if (opener.isEmpty() || !Open(name, opener)) Next(false);
      return;
    }
    if (!window) {
      if (waited_.elapsed() > 5000) {
        std::fprintf(stderr, "%s: did not open\n", qPrintable(name));
        Next(false);
      }
      return;
    }
    // Let it lay out, list its folders and paint before the picture.
    if (!shownFor_.isValid()) shownFor_.start();
    if (shownFor_.elapsed() < 600) return;
    const QString file = output_ + QLatin1Char('/') + name + QStringLiteral(".png");
    const bool written = window->grab().save(file, "PNG");
    if (written)
      std::printf("%s\n", qPrintable(file));
    else
      std::fprintf(stderr, "%s: cannot write %s\n", qPrintable(name), qPrintable(file));
    // A modal window would hold the next button's click back.
    if (window->isModal()) window->close();
    Next(written);
  }

  void Next(bool ok) {
    failed_ = failed_ || !ok;
    requests_.pop_front();
    clicked_ = false;
    shownFor_.invalidate();
  }

  melvora::PlayerWindow& player_;
  QString output_;
  QStringList requests_;
  QTimer timer_;
  QElapsedTimer waited_;
  QElapsedTimer shownFor_;
  bool clicked_ = false;
  bool failed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QStringList args = QApplication::arguments().mid(1);
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: melvora_screenshots OUTPUT-FOLDER NAME[=OPENER] ...\n");
    return 2;
  }
  const QString output = QDir(args.takeFirst()).absolutePath();
  QDir().mkpath(output);

  // The folder's name shows in the add-files window's folder list: a fixed one keeps the
  // pictures the same from run to run, a unique one serves when it is taken.
  const QString fixedRoot = QDir::tempPath() + QStringLiteral("/melvora-amostras");
  std::unique_ptr<QTemporaryDir> unique;
  QString rootPath = fixedRoot;
  if (!QDir().mkdir(fixedRoot)) {
    unique = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/melvora-XXXXXX"));
    if (!unique->isValid()) return 1;
    rootPath = unique->path();
  }
  struct RemoveFixed {
    QString path;
    ~RemoveFixed() {
      if (!path.isEmpty()) QDir(path).removeRecursively();
    }
  } removeFixed{unique ? QString() : fixedRoot};
  MakeSampleFolders(rootPath);
  QDir::setCurrent(rootPath + QStringLiteral("/Música"));

  // Plays nothing: every command fails as it would for a missing device.
  auto silent = [](const std::string&, char* reply, uint32_t length) -> uint32_t {
    if (reply && length) reply[0] = '\0';
    return 263;
  };
  auto player = std::make_unique<melvora::PlayerWindow>(
      QFile::encodeName(rootPath + QStringLiteral("/programa")).toStdString(), silent);
  melvora::InstallWindows(*player);
  player->show();
  // The pointer rests in the screen's corner, away from every window, so no button is shown
  // in its hover colours.
  QCursor::setPos(0, 0);

  Shooter shooter(*player, output, args);
  shooter.Start();
  app.exec();
  // Destroyed without "Sair": the sample playlist is not saved; the sample folders go next.
  player.reset();
  return shooter.Failed() ? 1 : 0;
}
