// The program itself on a private session bus: a file it is opened with joins the playlist and
// plays, the desktop sees it playing, and the desktop's "Quit" ends it as "Sair" does.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdlib>

#include "mpris/bus_client.h"

namespace melvora {
namespace {

const QString kName = QStringLiteral("org.mpris.MediaPlayer2.melvora");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");

TEST(Program, OpensItsFileAnswersTheDesktopAndQuitsAsSairDoes) {
  ASSERT_NE(std::getenv("MELVORA_PRIVATE_BUS"), nullptr)
      << "run on a private bus: dbus-run-session -- mpris_program_test";
  const QDBusConnection bus = QDBusConnection::sessionBus();
  ASSERT_TRUE(bus.isConnected());
  // The program folder is a copy's own, so its default playlist starts empty and is saved there.
  QTemporaryDir folder;
  const QString program = folder.filePath(QStringLiteral("melvora"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(MELVORA_APP), program));
  const QString tone =
      QDir(QString::fromLocal8Bit(std::getenv("MELVORA_FIXTURES"))).filePath(QStringLiteral("media/tone.wav"));
  ASSERT_TRUE(QFile::exists(tone));

  QProcess melvora;
  melvora.setProcessChannelMode(QProcess::ForwardedChannels);
  melvora.start(program, {tone});
  ASSERT_TRUE(melvora.waitForStarted());

  auto status = [&] {
    return testing::PlayerProperty(bus, kName, kPath, QStringLiteral("PlaybackStatus")).toString();
  };
  EXPECT_TRUE(testing::RunUntil([&] { return status() == QStringLiteral("Playing"); }, 20000))
      << "status " << status().toStdString();
  const QVariantMap metadata =
      testing::AsMap(testing::PlayerProperty(bus, kName, kPath, QStringLiteral("Metadata")));
  EXPECT_EQ(metadata.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("tone.wav"));

  const QDBusMessage quit = testing::CallAndWait(
      bus, QDBusMessage::createMethodCall(kName, kPath, QStringLiteral("org.mpris.MediaPlayer2"),
                                          QStringLiteral("Quit")));
  EXPECT_EQ(quit.type(), QDBusMessage::ReplyMessage) << quit.errorMessage().toStdString();
  if (!melvora.waitForFinished(20000)) {
    melvora.kill();
    melvora.waitForFinished();
    FAIL() << "the program did not end";
  }
  EXPECT_EQ(melvora.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(melvora.exitCode(), 0);
  QFile saved(folder.filePath(QStringLiteral("musica.m3u")));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), QFile::encodeName(tone) + "\r\n");
}

}  // namespace
}  // namespace melvora
