// One player per session, with the program itself on a private session bus: a later start
// hands its files (named relative to its own working folder) to the running player and ends
// with status 0; the running player adds them, plays the first because it was idle, and holds
// the only media-player name. Without a session bus a start runs alone.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdlib>

#include "mpris/bus_client.h"
#include "support/sound_server.h"
#include "support/stuck_sound_server.h"

namespace melvora {
namespace {

using testing::PrivateSoundServer;

const QString kMpris = QStringLiteral("org.mpris.MediaPlayer2.melvora");
const QString kMprisPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kInstance = QStringLiteral("org.melvora.Melvora");

QString Fixtures() { return QString::fromLocal8Bit(std::getenv("MELVORA_FIXTURES")); }

// A copy of the program in a folder of its own, so its lists live beside it.
class ProgramCopy {
 public:
  ProgramCopy() : program_(folder_.filePath(QStringLiteral("melvora"))) {
    copied_ = QFile::copy(QStringLiteral(MELVORA_APP), program_);
  }
  bool ready() const { return copied_; }
  const QString& program() const { return program_; }
  QString SavedList() const {
    QFile saved(folder_.filePath(QStringLiteral("musica.m3u")));
    return saved.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(saved.readAll()) : QString();
  }

 private:
  QTemporaryDir folder_;
  QString program_;
  bool copied_ = false;
};

bool Ended(QProcess& process, int ms) {
  if (process.waitForFinished(ms)) return true;
  process.kill();
  process.waitForFinished();
  return false;
}

class Instance : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("MELVORA_PRIVATE_BUS"), nullptr)
        << "run on a private bus: dbus-run-session -- app_instance_test";
    ASSERT_TRUE(bus_.isConnected());
    ASSERT_TRUE(first_.ready());
  }
  void TearDown() override {
    if (running_.state() != QProcess::NotRunning) {
      running_.kill();
      running_.waitForFinished();
    }
  }
  bool Owned(const QString& name) const {
    return bus_.interface()->isServiceRegistered(name).value();
  }
  // Starts the first copy and waits until it answers on the bus.
  void StartFirst() {
    running_.setProcessChannelMode(QProcess::ForwardedChannels);
    running_.start(first_.program(), {});
    ASSERT_TRUE(running_.waitForStarted());
    ASSERT_TRUE(testing::RunUntil([&] { return Owned(kInstance) && Owned(kMpris); }, 20000))
        << "the first copy did not come on the bus";
  }
  QString Status() {
    return testing::PlayerProperty(bus_, kMpris, kMprisPath, QStringLiteral("PlaybackStatus")).toString();
  }
  QString Title() {
    return testing::AsMap(testing::PlayerProperty(bus_, kMpris, kMprisPath, QStringLiteral("Metadata")))
        .value(QStringLiteral("xesam:title"))
        .toString();
  }
  void Quit() {
    const QDBusMessage quit = testing::CallAndWait(
        bus_, QDBusMessage::createMethodCall(kMpris, kMprisPath, QStringLiteral("org.mpris.MediaPlayer2"),
                                             QStringLiteral("Quit")));
    EXPECT_EQ(quit.type(), QDBusMessage::ReplyMessage) << quit.errorMessage().toStdString();
    ASSERT_TRUE(Ended(running_, 20000)) << "the first copy did not end";
    EXPECT_EQ(running_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(running_.exitCode(), 0);
  }

  QDBusConnection bus_ = QDBusConnection::sessionBus();
  ProgramCopy first_;
  QProcess running_;
};

TEST_F(Instance, ALaterStartHandsItsFilesToTheRunningPlayerAndEnds) {
  StartFirst();
  EXPECT_EQ(Status(), QStringLiteral("Stopped"));

  // Started from the fixtures' folder with relative names, as a shell in that folder does.
  ProgramCopy second;
  ASSERT_TRUE(second.ready());
  QProcess later;
  later.setProcessChannelMode(QProcess::ForwardedChannels);
  later.setWorkingDirectory(QDir(Fixtures()).filePath(QStringLiteral("media")));
  later.start(second.program(), {QStringLiteral("tone.wav"), QStringLiteral("tone.mp3")});
  ASSERT_TRUE(Ended(later, 15000)) << "the later start did not end";
  EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(later.exitCode(), 0);

  // The running player was idle: the first file plays.
  EXPECT_TRUE(testing::RunUntil([&] { return Status() == QStringLiteral("Playing"); }, 20000))
      << "status " << Status().toStdString();
  EXPECT_EQ(Title(), QStringLiteral("tone.wav"));
  // One player on the bus, no ".instance" name beside it.
  QStringList players;
  for (const QString& name : bus_.interface()->registeredServiceNames().value())
    if (name.startsWith(kMpris)) players << name;
  EXPECT_EQ(players, QStringList{kMpris});

  Quit();
  const QString media = QDir(Fixtures()).filePath(QStringLiteral("media/"));
  EXPECT_EQ(first_.SavedList(), media + QStringLiteral("tone.wav\r\n") + media +
                                    QStringLiteral("tone.mp3\r\n"));
  // The later start wrote no list of its own.
  EXPECT_EQ(second.SavedList(), QString());
}

TEST_F(Instance, WithoutASessionBusAStartRunsAlone) {
  PrivateSoundServer server;
  MELVORA_NEED_PRIVATE_PULSE(server);
  StartFirst();  // holds the name on the bus the start below cannot reach

  ProgramCopy alone;
  ASSERT_TRUE(alone.ready());
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/bus"));
  env.insert(QStringLiteral("PULSE_SERVER"), QString::fromStdString(server.address()));
  process.setProcessEnvironment(env);
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  const QString tone = QDir(Fixtures()).filePath(QStringLiteral("media/tone.wav"));
  process.start(alone.program(), {tone});
  ASSERT_TRUE(process.waitForStarted());
  // It plays its file itself: its stream comes on its sound server.
  const std::string list = "PULSE_SERVER='" + server.address() + "' pactl list sink-inputs short";
  EXPECT_TRUE(testing::RunUntil([&] { return !testing::Shell(list).empty(); }, 20000))
      << "the start without a bus did not play";
  ::kill(pid_t(process.processId()), SIGTERM);
  ASSERT_TRUE(Ended(process, 20000));
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0);
  EXPECT_EQ(alone.SavedList(), tone + QStringLiteral("\r\n"));
  Quit();
  EXPECT_EQ(first_.SavedList(), QString());  // saved empty
}

}  // namespace
}  // namespace melvora
