// The media control service over the real libmpv engine, on small committed files, with the
// sound output off. Each playing step lasts a few hundred milliseconds at most.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/media/media_control.h"
#include "platform/media/media_engine_mpv.h"
#include "platform/media/media_mpv_outputs.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

// Last: Xlib's macros (Bool, Status, None) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace melvora::platform {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

std::string fixture(const std::string& name) {
  const char* dir = std::getenv("MELVORA_FIXTURES");
  return std::string(dir ? dir : "tests/fixtures") + "/media/" + name;
}

std::string quoted(const std::string& path) { return "\"" + path + "\""; }

// What the device answers to a status query; empty when it refuses.
std::string status(const std::string& op, const char* item) {
  char buf[128] = {};
  if (mciSendStringA(("status " + op + " " + item).c_str(), buf, sizeof buf) != MCI_NO_ERROR)
    return {};
  return buf;
}

// Whether the position of a playing device passes `than` within five seconds: how soon the
// first sound after a start or a jump comes out depends on how busy the machine is. Posted
// events are handled between readings, as the program's own loop would.
bool PositionPasses(const std::string& op, int64_t than) {
  const auto deadline = SteadyClock::now() + 5s;
  do {
    const std::string position = status(op, "position");
    if (!position.empty() && std::stoll(position) > than) return true;
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(20ms);
  } while (SteadyClock::now() < deadline);
  return false;
}

// Whether the device keeps answering `mode` at `position` throughout `window`. What must not
// happen has no moment to wait for, so it is watched for a while, reading after reading.
bool StaysAt(const std::string& op, const std::string& mode, int64_t position,
             std::chrono::milliseconds window) {
  const std::string at = std::to_string(position);
  const auto end = SteadyClock::now() + window;
  do {
    if (status(op, "mode") != mode || status(op, "position") != at) return false;
    std::this_thread::sleep_for(10ms);
  } while (SteadyClock::now() < end);
  return true;
}

class MediaMpvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MpvEngineOptions o;
    o.audioOutput = false;
    setMediaEngine(std::make_shared<MpvMediaEngine>(o));
  }
  void TearDown() override { setMediaEngine(nullptr); }

  static MCIERROR send(const std::string& command) {
    return mciSendStringA(command.c_str(), nullptr, 0);
  }
  static std::string query(const std::string& command) {
    char buf[128] = "untouched";
    const MCIERROR e = mciSendStringA(command.c_str(), buf, sizeof buf);
    EXPECT_EQ(e, MCI_NO_ERROR) << command << ": " << mciErrorText(e);
    return buf;
  }
  static int64_t number(const std::string& command) { return std::stoll(query(command)); }

  // Waits (bounded) until the device reports the mode.
  static bool waitForMode(const std::string& op, const std::string& mode,
                          std::chrono::milliseconds bound) {
    const auto deadline = SteadyClock::now() + bound;
    while (SteadyClock::now() < deadline) {
      if (query("status " + op + " mode") == mode) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }
};

TEST_F(MediaMpvTest, OpensEveryKindWithItsTrueLength) {
  struct Case {
    const char* file;
    int64_t lengthMs;
  };
  for (const Case& c : {Case{"tone.wav", 3000}, Case{"tone.mp3", 3000}, Case{"tone.wma", 3000},
                        Case{"clip.avi", 2000}, Case{"clip.wmv", 2000}}) {
    SCOPED_TRACE(c.file);
    const std::string op = quoted(fixture(c.file));
    ASSERT_EQ(send("open " + op), MCI_NO_ERROR);
    EXPECT_NEAR(static_cast<double>(number("status " + op + " length")),
                static_cast<double>(c.lengthMs), 50.0);
    EXPECT_EQ(query("status " + op + " position"), "0");
    EXPECT_EQ(query("status " + op + " mode"), "stopped");
    EXPECT_EQ(query("status " + op + " ready"), "true");
    EXPECT_EQ(send("close " + op), MCI_NO_ERROR);
  }
}

TEST_F(MediaMpvTest, PlayStopResumeSeekAndPlayFrom) {
  const std::string op = quoted(fixture("tone.mp3"));
  ASSERT_EQ(send("open " + op), MCI_NO_ERROR);
  ASSERT_EQ(send("play " + op), MCI_NO_ERROR);
  EXPECT_EQ(query("status " + op + " mode"), "playing");
  ASSERT_TRUE(PositionPasses(op, 100));
  const int64_t played = number("status " + op + " position");
  EXPECT_LT(played, 2000);

  ASSERT_EQ(send("Stop " + op), MCI_NO_ERROR);
  const int64_t stopped = number("status " + op + " position");
  EXPECT_GE(stopped, played);
  EXPECT_TRUE(StaysAt(op, "stopped", stopped, 150ms));

  ASSERT_EQ(send("play " + op), MCI_NO_ERROR);
  EXPECT_TRUE(PositionPasses(op, stopped));

  ASSERT_EQ(send("pause " + op), MCI_NO_ERROR);
  EXPECT_EQ(query("status " + op + " mode"), "paused");
  ASSERT_EQ(send("resume " + op), MCI_NO_ERROR);
  EXPECT_EQ(query("status " + op + " mode"), "playing");

  ASSERT_EQ(send("seek " + op + " to 1000"), MCI_NO_ERROR);
  EXPECT_EQ(query("status " + op + " mode"), "stopped");
  EXPECT_EQ(number("status " + op + " position"), 1000);

  ASSERT_EQ(send("play " + op + " from 2000"), MCI_NO_ERROR);
  EXPECT_EQ(query("status " + op + " mode"), "playing");
  const int64_t from = number("status " + op + " position");
  EXPECT_GE(from, 1950);
  EXPECT_LT(from, 2300);
  EXPECT_TRUE(PositionPasses(op, from));

  EXPECT_EQ(send("seek " + op + " to 3100"), MCIERR_OUTOFRANGE);
  ASSERT_EQ(send("close " + op), MCI_NO_ERROR);
  EXPECT_EQ(send("play " + op), MCIERR_INVALID_DEVICE_NAME);
  char buf[30] = "kept";
  EXPECT_EQ(mciSendStringA(("status " + op + " position").c_str(), buf, 30),
            MCIERR_INVALID_DEVICE_NAME);
  EXPECT_STREQ(buf, "kept");
}

TEST_F(MediaMpvTest, StopsAtTheEndAndAtTheStopPoint) {
  const std::string op = quoted(fixture("tone.wav"));
  ASSERT_EQ(send("open " + op), MCI_NO_ERROR);
  const int64_t length = number("status " + op + " length");

  // Nobody asks while the 200 ms play (450 ms pass first, enough on a quiet machine; a busy
  // one is asked after that until it is done): the device is still found stopped at the
  // point, and goes on from there, not from wherever the engine ran on to.
  ASSERT_EQ(send("play " + op + " from 500 to 700"), MCI_NO_ERROR);
  std::this_thread::sleep_for(450ms);
  ASSERT_TRUE(waitForMode(op, "stopped", 5s));
  EXPECT_EQ(number("status " + op + " position"), 700);
  ASSERT_EQ(send("play " + op), MCI_NO_ERROR);
  const int64_t resumed = number("status " + op + " position");
  EXPECT_GE(resumed, 700);
  EXPECT_LT(resumed, 850);
  // It really runs on from there: the engine stood at the point as at an end.
  EXPECT_TRUE(PositionPasses(op, resumed));
  EXPECT_EQ(query("status " + op + " mode"), "playing");
  ASSERT_EQ(send("seek " + op + " to 500"), MCI_NO_ERROR);

  ASSERT_EQ(send("play " + op + " from " + std::to_string(length - 250)), MCI_NO_ERROR);
  ASSERT_TRUE(waitForMode(op, "stopped", 5s));
  EXPECT_EQ(number("status " + op + " position"), length);
  // At its end the device plays nothing further.
  ASSERT_EQ(send("play " + op), MCI_NO_ERROR);
  EXPECT_TRUE(StaysAt(op, "stopped", length, 100ms));
  // And starts again when told where from.
  ASSERT_EQ(send("play " + op + " from 0"), MCI_NO_ERROR);
  EXPECT_TRUE(PositionPasses(op, 0));
  EXPECT_EQ(query("status " + op + " mode"), "playing");
  EXPECT_LT(number("status " + op + " position"), 1000);
}

// A local TCP port that records whether anybody connected to it.
class Listener {
 public:
  Listener() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), n) != 0 || ::listen(fd_, 8) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n) != 0)
      return;
    port_ = ntohs(a.sin_port);
  }
  ~Listener() {
    if (fd_ >= 0) ::close(fd_);
  }
  int port() const { return port_; }
  bool connected() const {
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
  }

 private:
  int fd_;
  int port_ = 0;
};

TEST_F(MediaMpvTest, BadFilesFailWithinTheBound) {
  const melvora::testing::TempFolder folder("melvora-media");
  ASSERT_TRUE(folder.ok());
  const std::filesystem::path& dir = folder.path();
  const std::string list = (dir / "list.m3u").string();
  std::ofstream(list) << "#EXTM3U\n" << fixture("tone.wav") << "\n";
  // Files that name other files, dressed as mp3s: a stream playlist and a station list whose
  // entries are on the network (the listener tells whether they were fetched), and a
  // concatenation list naming a playable file beside it.
  Listener net;
  ASSERT_NE(net.port(), 0);
  const std::string url = "http://127.0.0.1:" + std::to_string(net.port());
  const std::string hls = (dir / "stream.mp3").string();
  std::ofstream(hls) << "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10.0,\n"
                     << url << "/segment.ts\n#EXT-X-ENDLIST\n";
  const std::string pls = (dir / "station.mp3").string();
  std::ofstream(pls) << "[playlist]\nFile1=" << url << "/a.mp3\nNumberOfEntries=1\n";
  std::filesystem::copy_file(fixture("tone.wav"), dir / "tone.wav");
  const std::string concat = (dir / "joined.mp3").string();
  std::ofstream(concat) << "ffconcat version 1.0\nfile tone.wav\n";
  const std::string fifo = (dir / "pipe.mp3").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  struct Case {
    std::string element;
    MCIERROR code;
  };
  const Case cases[] = {
      {fixture("missing.mp3"), MCIERR_FILE_NOT_FOUND},
      {fixture("noise.mp3"), MCIERR_INVALID_FILE},
      {fixture(""), MCIERR_INVALID_FILE},  // the folder itself
      {fifo, MCIERR_INVALID_FILE},
      {list, MCIERR_INVALID_FILE},
      {hls, MCIERR_INVALID_FILE},
      {pls, MCIERR_INVALID_FILE},
      {concat, MCIERR_INVALID_FILE},
      {"file://" + fixture("tone.wav"), MCIERR_FILE_NOT_FOUND},
      {"http://127.0.0.1:9/tone.wav", MCIERR_FILE_NOT_FOUND},
      {"av://lavfi:sine", MCIERR_FILE_NOT_FOUND},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // Unreadable: only where permissions bind (not for root, who reads everything).
  if (::geteuid() != 0) {
    const std::string locked = (dir / "locked.wav").string();
    std::filesystem::copy_file(fixture("tone.wav"), locked);
    ::chmod(locked.c_str(), 0);
    all.push_back({locked, MCIERR_FILE_READ});
  }
  for (const Case& c : all) {
    SCOPED_TRACE(c.element);
    const auto start = SteadyClock::now();
    EXPECT_EQ(send("open " + quoted(c.element)), c.code);
    EXPECT_LT(SteadyClock::now() - start, 3500ms);
    EXPECT_EQ(send("status " + quoted(c.element) + " mode"), MCIERR_INVALID_DEVICE_NAME);
  }
  EXPECT_FALSE(net.connected());
}

TEST_F(MediaMpvTest, RelativePathsNameTheFileFromTheWorkingFolder) {
  const std::string relative =
      std::filesystem::relative(fixture("tone.wav"), std::filesystem::current_path()).string();
  ASSERT_FALSE(relative.empty());
  ASSERT_NE(relative[0], '/');
  ASSERT_EQ(send("open " + quoted(relative)), MCI_NO_ERROR);
  EXPECT_EQ(query("status " + quoted(relative) + " length"), "3000");
}

TEST_F(MediaMpvTest, NamesWithSpacesAndAccentsOpen) {
  const melvora::testing::TempFolder folder("melvora-media-names");
  ASSERT_TRUE(folder.ok());
  const std::filesystem::path& dir = folder.path();
  const std::string path = (dir / "Canção de  teste (ao vivo).mp3").string();
  std::filesystem::copy_file(fixture("tone.mp3"), path);
  const std::string op = quoted(path);
  ASSERT_EQ(send("open " + op), MCI_NO_ERROR);
  EXPECT_NEAR(static_cast<double>(number("status " + op + " length")), 3000.0, 50.0);
  EXPECT_EQ(send("close " + op), MCI_NO_ERROR);
}

// Runs only where the program has a screen (the test program is also registered to run under
// a private X server): a video then plays in the engine's own window, and closing the device
// takes the window down without touching the program's own connection to the display.
TEST(MediaMpvVideo, PlaysVideoInTheEnginesWindowWhenThereIsADisplay) {
  const QString platform = QGuiApplication::platformName();
  if (platform != QLatin1String("xcb") && !platform.startsWith(QLatin1String("wayland")))
    GTEST_SKIP() << "no display (Qt platform " << platform.toStdString() << ")";
  MpvEngineOptions o;
  o.audioOutput = false;
  setMediaEngine(std::make_shared<MpvMediaEngine>(o));
  QWidget own;  // the program's own window stays usable throughout
  own.show();
  for (const char* file : {"clip.avi", "clip.wmv"}) {
    SCOPED_TRACE(file);
    const std::string op = quoted(fixture(file));
    ASSERT_EQ(mciSendStringA(("open " + op).c_str(), nullptr, 0), MCI_NO_ERROR);
    ASSERT_EQ(mciSendStringA(("play " + op).c_str(), nullptr, 0), MCI_NO_ERROR);
    EXPECT_TRUE(PositionPasses(op, 100));
    ASSERT_EQ(mciSendStringA(("close " + op).c_str(), nullptr, 0), MCI_NO_ERROR);
    QCoreApplication::processEvents();
  }
  own.hide();
  QCoreApplication::processEvents();
  setMediaEngine(nullptr);
}

// The engine's video window on the X server: the top-level window named "Melvora".
std::optional<Window> engineWindow(Display* x) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  std::optional<Window> found;
  if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) return found;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    if (XFetchName(x, children[i], &name) && name) {
      if (std::string(name) == "Melvora") found = children[i];
      XFree(name);
    }
  }
  if (children) XFree(children);
  return found;
}

// A window manager's close box: the close request the window asked for in WM_PROTOCOLS.
void requestClose(Display* x, Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(x, w, False, NoEventMask, &e);
  XFlush(x);
}

// The window opens in the area it was given, and its close box closes the device as a close
// command would: the stream does not stand paused behind a window that is gone.
TEST(MediaMpvVideo, TheWindowOpensInItsPlaceAndItsCloseBoxClosesTheDevice) {
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "no X display";
  std::unique_ptr<Display, int (*)(Display*)> x(XOpenDisplay(nullptr), XCloseDisplay);
  ASSERT_TRUE(x);
  MpvEngineOptions o;
  o.audioOutput = false;
  setMediaEngine(std::make_shared<MpvMediaEngine>(o));
  setMediaVideoPlace(MediaVideoPlace{400, 30, 200, 150});
  const std::string op = quoted(fixture("clip.avi"));
  ASSERT_EQ(mciSendStringA(("open " + op).c_str(), nullptr, 0), MCI_NO_ERROR);
  ASSERT_EQ(mciSendStringA(("play " + op).c_str(), nullptr, 0), MCI_NO_ERROR);
  std::optional<Window> w;
  for (int i = 0; i < 100 && !w; ++i) {
    std::this_thread::sleep_for(20ms);
    w = engineWindow(x.get());
  }
  ASSERT_TRUE(w) << "no video window";
  XWindowAttributes a{};
  for (int i = 0; i < 50; ++i) {  // mapped at its place once the first picture is out
    ASSERT_TRUE(XGetWindowAttributes(x.get(), *w, &a));
    if (a.map_state == IsViewable) break;
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(a.x, 400);
  EXPECT_EQ(a.y, 30);
  EXPECT_LE(a.width, 200);
  EXPECT_LE(a.height, 150);

  requestClose(x.get(), *w);
  MCIERROR e = MCI_NO_ERROR;
  char buf[30] = {};
  for (int i = 0; i < 100 && e == MCI_NO_ERROR; ++i) {
    std::this_thread::sleep_for(20ms);
    e = mciSendStringA(("status " + op + " mode").c_str(), buf, 30);
  }
  EXPECT_EQ(e, MCIERR_INVALID_DEVICE_NAME) << "mode " << buf;
  // Closed, the entry opens again as after a close command.
  ASSERT_EQ(mciSendStringA(("open " + op).c_str(), nullptr, 0), MCI_NO_ERROR);
  EXPECT_EQ(mciSendStringA(("close " + op).c_str(), nullptr, 0), MCI_NO_ERROR);
  setMediaVideoPlace(std::nullopt);
  setMediaEngine(nullptr);
}

// Counts the sound server's streams that this process plays. Other test programs may play to
// the same server at the same time, so streams are told apart by their process id.
int melvoraStreams() {
  std::unique_ptr<FILE, int (*)(FILE*)> p(::popen("pactl list sink-inputs 2>/dev/null", "r"),
                                          ::pclose);
  if (!p) return -1;
  const std::string ownPid = "application.process.id = \"" + std::to_string(::getpid()) + "\"";
  int count = 0;
  char line[512];
  while (std::fgets(line, sizeof line, p.get()))
    if (std::strstr(line, ownPid.c_str())) ++count;
  return count;
}

bool soundServerReachable() {
  return std::getenv("PULSE_SERVER") && std::system("pactl info >/dev/null 2>&1") == 0;
}

TEST(MediaMpvSound, PlaysToTheSoundServer) {
  if (!soundServerReachable()) {
    if (std::getenv("MELVORA_REQUIRE_PULSE")) FAIL() << "no PulseAudio server reachable";
    GTEST_SKIP() << "no PulseAudio server (PULSE_SERVER)";
  }
  MpvEngineOptions o;
  o.audioDrivers = "pulse";
  setMediaEngine(std::make_shared<MpvMediaEngine>(o));
  const std::string op = quoted(fixture("tone.wav"));
  const int before = melvoraStreams();
  ASSERT_EQ(mciSendStringA(("open " + op).c_str(), nullptr, 0), MCI_NO_ERROR);
  ASSERT_EQ(mciSendStringA(("play " + op).c_str(), nullptr, 0), MCI_NO_ERROR);
  int during = before;
  for (int i = 0; i < 50 && during <= before; ++i) {
    std::this_thread::sleep_for(20ms);
    during = melvoraStreams();
  }
  EXPECT_GT(during, before);
  ASSERT_EQ(mciSendStringA(("close " + op).c_str(), nullptr, 0), MCI_NO_ERROR);
  EXPECT_EQ(melvoraStreams(), before);
  setMediaEngine(nullptr);
}

// Only outputs that are there are tried: a PulseAudio server that answers comes first, a
// socket nobody listens on, or a runtime folder without PipeWire's socket, adds nothing.
TEST(MediaMpvSound, TheOutputListNamesOnlyWhatTheSessionHas) {
  const melvora::testing::TempFolder folder("melvora-outputs");
  ASSERT_TRUE(folder.ok());
  const std::filesystem::path& dir = folder.path();
  melvora::testing::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.c_str());
  melvora::testing::ScopedEnv pipewire("PIPEWIRE_RUNTIME_DIR", dir.c_str());
  const bool alsa = std::filesystem::exists("/dev/snd");
  {
    melvora::testing::ScopedEnv server("PULSE_SERVER", "unix:/nonexistent/melvora-no-server");
    const std::string list = chooseAudioOutputs();
    EXPECT_EQ(list.find("pulse"), std::string::npos) << list;
    EXPECT_EQ(list.find("pipewire"), std::string::npos) << list;
    if (!alsa) {
      EXPECT_EQ(list, "null");
    }
    EXPECT_EQ(list.substr(list.size() - 4), "null");
  }
  if (soundServerReachable()) {
    EXPECT_EQ(chooseAudioOutputs().rfind("pulse,", 0), 0u);
  }
}

TEST(MediaMpvSound, WithoutASoundServerTheClockRunsSilently) {
  melvora::testing::ScopedEnv server("PULSE_SERVER", "unix:/nonexistent/melvora-no-server");
  MpvEngineOptions o;
  o.audioDrivers = "pulse";
  setMediaEngine(std::make_shared<MpvMediaEngine>(o));
  const std::string op = quoted(fixture("tone.wav"));
  ASSERT_EQ(mciSendStringA(("open " + op).c_str(), nullptr, 0), MCI_NO_ERROR);
  ASSERT_EQ(mciSendStringA(("play " + op).c_str(), nullptr, 0), MCI_NO_ERROR);
  EXPECT_TRUE(PositionPasses(op, 100));
  setMediaEngine(nullptr);
}

}  // namespace
}  // namespace melvora::platform
