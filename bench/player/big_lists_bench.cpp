// The player and the add-files window with a big folder and a big playlist: how long each step
// takes, how long the window stops answering while it runs, and the memory the lists take.
//
//   big_lists_bench folder   [FILES=50000]    entering a folder of FILES media files in the
//                                             add-files window, then "Adiciona todos os arquivos"
//   big_lists_bench load     [ENTRIES=621000] the player starting with a musica.m3u of ENTRIES
//                                             lines (16 MB at the default)
//   big_lists_bench handover [ENTRIES=621000] that playlist collected by the add-files window in
//                                             its playlist mode, then handed over to the player
//
// Each step is started from the running event loop, with a 10 ms timer beside it; the step's
// "stall" is the longest the timer came late (the window answering nothing meanwhile), until
// 0.3 s after the step's work is done, so the lists' layout and painting count too. Output,
// one line per step:
//   "<step> s=<seconds> stall_ms=<longest lateness> rss_mb=<resident after> hwm_mb=<peak>"
// The process's own files are made in a temporary folder before the first step; the times do
// not include making them.

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

#include "filepicker/FileList.h"
#include "filepicker/FolderList.h"
#include "filepicker/InstallAddFiles.h"
#include "filepicker/adiciona.h"
#include "player/PlayerWindow.h"

namespace {

using melvora::adiciona;
using melvora::PlayerWindow;

double StatusMegabytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::strtod(line.c_str() + key.size(), nullptr) / 1024.0;
  return 0;
}

int Rows(const QAbstractItemView& view) { return view.model()->rowCount(); }

// How long the loop runs on after a step has done its work, its stall still measured.
constexpr qint64 kSettleMs = 300;

// Runs step from the event loop, then the loop until done() holds (at most 120 s) and kSettleMs
// more, with a 10 ms timer measuring how late the loop answers. Prints the step's line: the
// seconds until done() held, the longest stall over the whole run.
bool Measure(const char* name, const std::function<void()>& step,
             const std::function<bool()>& done) {
  QElapsedTimer clock;
  qint64 last = 0;
  qint64 stall = 0;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  ticker.setInterval(10);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    stall = std::max(stall, now - last - 10);
    last = now;
  });
  QElapsedTimer took;
  bool finished = false;
  double seconds = 0;
  QTimer poll;
  poll.setInterval(1);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!finished) {
      if (!done() && took.elapsed() < 120000) return;
      finished = done();
      seconds = double(took.nsecsElapsed()) / 1e9;
      took.restart();
    }
    // What the step leaves to the loop (laying out and painting the lists) counts as its stall.
    if (took.elapsed() >= kSettleMs) QCoreApplication::exit();
  });
  QTimer::singleShot(50, [&] {  // the ticker has found its rhythm
    took.start();
    step();
    poll.start();
  });
  clock.start();
  ticker.start();
  QCoreApplication::exec();
  // The last tick before the end may not have come yet: the time since it counts too.
  stall = std::max(stall, clock.elapsed() - last - 10);
  std::printf("%s s=%.3f stall_ms=%lld rss_mb=%.1f hwm_mb=%.1f%s\n", name, seconds,
              static_cast<long long>(stall), StatusMegabytes("VmRSS"), StatusMegabytes("VmHWM"),
              finished ? "" : " unfinished");
  std::fflush(stdout);
  return finished;
}

void MakeFolder(const std::string& folder, int files) {
  for (int i = 0; i < files; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "/Faixa %05d - Artista.mp3", (i * 7919) % files);
    const int fd = ::open((folder + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) ::close(fd);
  }
}

// ENTRIES lines of about 27 bytes: 621000 of them make 16 MB, as a list of a big collection.
void MakePlaylist(const std::string& path, int entries) {
  std::ofstream out(path, std::ios::binary);
  for (int i = 0; i < entries; ++i) out << "/m/d" << (i % 97) << "/f" << i << ".mp3\r\n";
}

PlayerWindow::MediaChannel Silent() {
  return [](const std::string&, char*, uint32_t) { return 0u; };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s folder|load|handover [COUNT]\n", argv[0]);
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  const std::string mode = argv[1];
  QTemporaryDir temp;
  const std::string root = temp.path().toStdString();
  bool ok = true;

  if (mode == "folder") {
    const int files = argc > 2 ? std::atoi(argv[2]) : 50000;
    const std::string folder = root + "/grande";
    ::mkdir(folder.c_str(), 0755);
    MakeFolder(folder, files);
    adiciona window;
    window.show();
    ok = Measure("enter_folder", [&] { window.Dir1().SetPath(folder); },
                 [&] { return Rows(window.File1()) == files; });
    ok = ok && Measure("add_all", [&] { window.AddAllFiles(); },
                       [&] { return Rows(window.LstFiles()) == files; });
  } else if (mode == "load" || mode == "handover") {
    const int entries = argc > 2 ? std::atoi(argv[2]) : 621000;
    if (mode == "load") {
      MakePlaylist(root + "/musica.m3u", entries);
      std::unique_ptr<PlayerWindow> player;
      ok = Measure("load", [&] {
        player = std::make_unique<PlayerWindow>(root, Silent());
        player->show();
      }, [&] { return player && Rows(player->LstPlay()) == entries; });
    } else {
      ::mkdir((root + "/Playlists").c_str(), 0755);
      MakePlaylist(root + "/Playlists/grande.m3u", entries);
      PlayerWindow player(root, Silent());
      melvora::InstallAddFiles(player);
      player.show();
      player.findChild<QAbstractButton*>(QStringLiteral("carrega_lista"))->click();
      auto* window = qobject_cast<adiciona*>(player.AddFilesWindow());
      if (!window) return 1;
      ok = Measure("collect", [&] { window->AddAllFiles(); },
                   [&] { return Rows(window->LstFiles()) == entries; });
      ok = ok && Measure("handover", [&] { window->HandOver(); },
                         [&] { return Rows(player.LstPlay()) == entries; });
    }
  } else {
    std::fprintf(stderr, "unknown step %s\n", mode.c_str());
    return 2;
  }
  return ok ? 0 : 1;
}
