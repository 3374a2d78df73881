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

QString PlaybackStatus(const QDBusConnection& bus) {
  return testing::PlayerProperty(bus, kName, kPath, QStringLiteral("PlaybackStatus")).toString();
}

// The title the program's metadata gives the entry it plays.
QString Title(const QDBusConnection& bus) {
  const QVariantMap metadata =
      testing::AsMap(testing::PlayerProperty(bus, kName, kPath, QStringLiteral("Metadata")));
  return metadata.value(QStringLiteral("xesam:title")).toString();
}

// The test media file name (MELVORA_FIXTURES/media).
QString Fixture(const char* name) {
  return QDir(QString::fromLocal8Bit(std::getenv("MELVORA_FIXTURES")))
      .filePath(QStringLiteral("media/") + QString::fromLatin1(name));
}

// The program says on the bus within 20 s that it plays.
void ExpectPlaying(const QDBusConnection& bus) {
  EXPECT_TRUE(testing::RunUntil(
      [&] { return PlaybackStatus(bus) == QStringLiteral("Playing"); }, 20000))
      << "status " << PlaybackStatus(bus).toStdString();
}

// The desktop's "Quit", answered, and the program ended by it; a fatal failure (the program
// killed) when it does not end within 20 s.
void QuitFromTheDesktop(const QDBusConnection& bus, QProcess& melvora) {
  const QDBusMessage quit = testing::CallAndWait(
      bus, QDBusMessage::createMethodCall(kName, kPath, QStringLiteral("org.mpris.MediaPlayer2"),
                                          QStringLiteral("Quit")));
  EXPECT_EQ(quit.type(), QDBusMessage::ReplyMessage) << quit.errorMessage().toStdString();
  if (!melvora.waitForFinished(20000)) {
    melvora.kill();
    melvora.waitForFinished();
    FAIL() << "the program did not end";
  }
}

TEST(Program, OpensItsFileAnswersTheDesktopAndQuitsAsSairDoes) {
  ASSERT_NE(std::getenv("MELVORA_PRIVATE_BUS"), nullptr)
      << "run on a private bus: dbus-run-session -- mpris_program_test";
  const QDBusConnection bus = QDBusConnection::sessionBus();
  ASSERT_TRUE(bus.isConnected());
  // The program folder is a copy's own, so its default playlist starts empty and is saved there.
  QTemporaryDir folder;
  const QString program = folder.filePath(QStringLiteral("melvora"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(MELVORA_APP), program));
  const QString tone = Fixture("tone.wav");
  ASSERT_TRUE(QFile::exists(tone));

  QProcess melvora;
  melvora.setProcessChannelMode(QProcess::ForwardedChannels);
  melvora.start(program, {tone});
  ASSERT_TRUE(melvora.waitForStarted());

  ExpectPlaying(bus);
  EXPECT_EQ(Title(bus), QStringLiteral("tone.wav"));

  ASSERT_NO_FATAL_FAILURE(QuitFromTheDesktop(bus, melvora));
  EXPECT_EQ(melvora.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(melvora.exitCode(), 0);
  QFile saved(folder.filePath(QStringLiteral("musica.m3u")));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), QFile::encodeName(tone) + "\r\n");
}

// Started from another folder with a FLAC file and a list that names it relatively with a title:
// both join the playlist as full paths, the first plays, and the desktop sees the list's title.
TEST(Program, StartedElsewhereWithAFlacAndAListPlaysThemWithTheListsTitle) {
  ASSERT_NE(std::getenv("MELVORA_PRIVATE_BUS"), nullptr)
      << "run on a private bus: dbus-run-session -- mpris_program_test";
  const QDBusConnection bus = QDBusConnection::sessionBus();
  ASSERT_TRUE(bus.isConnected());
  QTemporaryDir folder;
  const QDir root(folder.path());
  const QString program = root.filePath(QStringLiteral("melvora"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(MELVORA_APP), program));
  ASSERT_TRUE(root.mkpath(QStringLiteral("media")) && root.mkpath(QStringLiteral("lists")) &&
              root.mkpath(QStringLiteral("work")));
  const QString flac = root.filePath(QStringLiteral("media/tone.flac"));
  ASSERT_TRUE(QFile::copy(Fixture("tone.flac"), flac));
  QFile list(root.filePath(QStringLiteral("lists/tom.m3u")));
  ASSERT_TRUE(list.open(QIODevice::WriteOnly));
  list.write("\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:3,Tom de teste\r\n..\\media\\tone.flac\r\n");
  list.close();

  QProcess melvora;
  melvora.setProcessChannelMode(QProcess::ForwardedChannels);
  melvora.setWorkingDirectory(root.filePath(QStringLiteral("work")));
  melvora.start(program, {QStringLiteral("../lists/tom.m3u"), QStringLiteral("../media/tone.flac")});
  ASSERT_TRUE(melvora.waitForStarted());
  ExpectPlaying(bus);
  EXPECT_EQ(Title(bus), QStringLiteral("Tom de teste"));

  ASSERT_NO_FATAL_FAILURE(QuitFromTheDesktop(bus, melvora));
  QFile saved(root.filePath(QStringLiteral("musica.m3u")));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), QFile::encodeName(flac) + "\r\n" + QFile::encodeName(flac) + "\r\n");
}

}  // namespace
}  // namespace melvora
