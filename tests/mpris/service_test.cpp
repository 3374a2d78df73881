// The player on a private session bus as a desktop's media keys and sound menu see it: a client
// of its own on the bus calls the MPRIS methods and reads the properties and their changes.
#include <QDBusObjectPath>
#include <QFile>
#include <QUrl>
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "mpris/MprisService.h"
#include "mpris/bus_client.h"
#include "player/player_fixture.h"

namespace melvora {
namespace {

const QString& kPlayer = testing::kMprisPlayer;
const QString& kProperties = testing::kDBusProperties;
using testing::AsMap;

}  // namespace

// Records the PropertiesChanged signals of the player interface, and its Seeked signals.
class ChangeLog : public QObject {
  Q_OBJECT
 public:
  std::vector<QVariantMap> changes;
  std::vector<qlonglong> seeked;
  // The last announced value of property, or an invalid one.
  QVariant Last(const QString& property) const {
    for (auto it = changes.rbegin(); it != changes.rend(); ++it)
      if (it->contains(property)) return it->value(property);
    return {};
  }
 public slots:
  void OnChanged(const QString& interface, const QVariantMap& changed, const QStringList&) {
    if (interface != kPlayer) return;
    QVariantMap plain = changed;
    if (plain.contains(QStringLiteral("Metadata")))
      plain.insert(QStringLiteral("Metadata"), AsMap(plain.value(QStringLiteral("Metadata"))));
    changes.push_back(plain);
  }
  void OnSeeked(qlonglong position) { seeked.push_back(position); }
};

namespace {

class Mpris : public PlayerFixture {
 protected:
  void SetUp() override {
    // Never the desktop's own bus: the test registers a media player and drives it.
    ASSERT_NE(std::getenv("MELVORA_PRIVATE_BUS"), nullptr)
        << "run on a private bus: dbus-run-session -- " << "mpris_service_test";
    PlayerFixture::SetUp();
    service_ = MprisService::Attach(W());
    ASSERT_NE(service_, nullptr);
    ASSERT_TRUE(client_.isConnected());
    ASSERT_TRUE(client_.connect(QString(), MprisService::kObjectPath, kProperties,
                                QStringLiteral("PropertiesChanged"), &log_,
                                SLOT(OnChanged(QString, QVariantMap, QStringList))));
    ASSERT_TRUE(client_.connect(QString(), MprisService::kObjectPath, kPlayer,
                                QStringLiteral("Seeked"), &log_, SLOT(OnSeeked(qlonglong))));
  }
  void TearDown() override {
    client_.disconnect(QString(), MprisService::kObjectPath, kProperties,
                       QStringLiteral("PropertiesChanged"), &log_,
                       SLOT(OnChanged(QString, QVariantMap, QStringList)));
    client_.disconnect(QString(), MprisService::kObjectPath, kPlayer, QStringLiteral("Seeked"),
                       &log_, SLOT(OnSeeked(qlonglong)));
    service_.reset();  // before the window it refers to
    PlayerFixture::TearDown();
  }

  // Calls method over the bus and waits for the answer.
  QDBusMessage Call(const QString& interface, const QString& method) {
    const QDBusMessage reply = testing::CallAndWait(
        client_, QDBusMessage::createMethodCall(service_->ServiceName(), MprisService::kObjectPath,
                                                interface, method));
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
        << method.toStdString() << ": " << reply.errorMessage().toStdString();
    return reply;
  }
  void Player(const char* method) { Call(kPlayer, QString::fromLatin1(method)); }
  QVariant Property(const char* name) {
    const QVariant value = testing::PlayerProperty(client_, service_->ServiceName(),
                                                   MprisService::kObjectPath,
                                                   QString::fromLatin1(name));
    EXPECT_TRUE(value.isValid()) << name;
    return value;
  }
  QString Status() { return Property("PlaybackStatus").toString(); }
  QVariantMap Metadata() { return AsMap(Property("Metadata")); }
  static QString TrackId(const QVariantMap& metadata) {
    return metadata.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path();
  }
  static QString Title(const QVariantMap& metadata) {
    return metadata.value(QStringLiteral("xesam:title")).toString();
  }
  // Waits for a PropertiesChanged that says what pred looks for.
  bool Announced(const std::function<bool()>& pred) { return testing::RunUntil(pred, 3000); }

  // The transport's actions sent since the last call, the state queries left out (the position
  // tick runs while the test waits for the bus).
  Commands Actions() {
    Commands actions = Sent();
    actions.erase(std::remove_if(actions.begin(), actions.end(),
                                 [](const std::string& c) {
                                   return c.rfind("status ", 0) == 0 || c.rfind("set ", 0) == 0;
                                 }),
                  actions.end());
    return actions;
  }

  // The desktop's own clients, run as programs.
  testing::ClientRun Playerctl(const QStringList& args) {
    return testing::RunClient(QStringLiteral(MELVORA_PLAYERCTL),
                              QStringList{QStringLiteral("--player=melvora")} + args);
  }
  testing::ClientRun Gdbus(const QString& method, const QStringList& args) {
    return testing::RunClient(
        QStringLiteral(MELVORA_GDBUS),
        QStringList{QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                    service_->ServiceName(), QStringLiteral("--object-path"),
                    MprisService::kObjectPath, QStringLiteral("--method"), method} +
            args);
  }
  // Whether the announcements since index hold a Stopped status.
  bool StoppedAnnouncedSince(size_t index) const {
    for (size_t i = index; i < log_.changes.size(); ++i)
      if (log_.changes[i].value(QStringLiteral("PlaybackStatus")) == QStringLiteral("Stopped"))
        return true;
    return false;
  }
  // The first announced Metadata since index that names title.
  QVariantMap FirstMetadataNaming(size_t index, const QString& title) const {
    for (size_t i = index; i < log_.changes.size(); ++i) {
      const QVariantMap metadata = log_.changes[i].value(QStringLiteral("Metadata")).toMap();
      if (Title(metadata) == title) return metadata;
    }
    return {};
  }

  QDBusConnection client_ =
      QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("mpris-client"));
  ChangeLog log_;
  std::unique_ptr<MprisService> service_;
};

TEST_F(Mpris, PlayPauseAndNextDriveTheTransportAndTheStateFollows) {
  EXPECT_EQ(service_->ServiceName(), QStringLiteral("org.mpris.MediaPlayer2.melvora"));
  EXPECT_EQ(Status(), QStringLiteral("Stopped"));
  EXPECT_EQ(TrackId(Metadata()), QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));

  // Nothing selected: the media key starts the playlist from its top.
  Player("PlayPause");
  EXPECT_EQ(Actions(), (Commands{"close ", "open " + A, "play " + A}));
  EXPECT_EQ(Status(), QStringLiteral("Playing"));
  EXPECT_TRUE(Announced([&] { return log_.Last("PlaybackStatus") == QStringLiteral("Playing"); }));
  // The length comes with the first position tick.
  Tick();
  EXPECT_TRUE(Announced([&] {
    return AsMap(log_.Last("Metadata")).value(QStringLiteral("mpris:length")).toLongLong() ==
           205000000;
  }));
  const QVariantMap first = Metadata();
  EXPECT_EQ(Title(first), QStringLiteral("a.mp3"));
  EXPECT_EQ(first.value(QStringLiteral("xesam:url")).toString(), QStringLiteral("file:///m/a.mp3"));

  Player("PlayPause");
  EXPECT_EQ(Actions(), Commands{"Stop " + A});
  EXPECT_TRUE(T().Paused());
  EXPECT_EQ(Status(), QStringLiteral("Paused"));
  EXPECT_TRUE(Announced([&] { return log_.Last("PlaybackStatus") == QStringLiteral("Paused"); }));
  Player("PlayPause");
  EXPECT_EQ(Actions(), Commands{"play " + A});
  EXPECT_EQ(Status(), QStringLiteral("Playing"));

  // "Avançar": the advance moves on at its next tick, which the test runs itself. The position
  // tick, which would take the position back from the device while the call goes over the bus,
  // rests until the next play starts it.
  T().Timer1().stop();
  Player("Next");
  T().AdvanceTick();
  EXPECT_EQ(Actions(), (Commands{"close " + A, "close " + A, "open " + B, "play " + B}));
  EXPECT_EQ(W().SelectedIndex(), 1);
  EXPECT_TRUE(Announced([&] { return Title(AsMap(log_.Last("Metadata"))) == QStringLiteral("b.mp3"); }));
  const QVariantMap second = Metadata();
  EXPECT_NE(TrackId(second), TrackId(first));
  EXPECT_EQ(Status(), QStringLiteral("Playing"));

  Player("Stop");
  EXPECT_EQ(Actions(), Commands{"close " + B});
  EXPECT_EQ(Status(), QStringLiteral("Stopped"));
  EXPECT_TRUE(Announced([&] { return log_.Last("PlaybackStatus") == QStringLiteral("Stopped"); }));
}

// The end of an entry and the advance to the next, as the desktop sees them: the status never
// reads Stopped, and the new entry's first metadata already holds its own length.
TEST_F(Mpris, TheAdvanceShowsNoStopAndTheNewEntryComesWithItsLength) {
  PlayEntry(0);
  Tick();
  ASSERT_TRUE(Announced([&] { return log_.Last("Metadata").isValid(); }));
  engine_->advance(205000);  // the device stands at its end
  Tick();
  EXPECT_EQ(Status(), QStringLiteral("Playing"));
  const size_t before = log_.changes.size();
  T().AdvanceTick();
  Tick();
  EXPECT_TRUE(Announced([&] { return !FirstMetadataNaming(before, QStringLiteral("b.mp3")).isEmpty(); }));
  EXPECT_EQ(FirstMetadataNaming(before, QStringLiteral("b.mp3")).value(QStringLiteral("mpris:length")),
            QVariant(qlonglong(3725000000)));
  EXPECT_FALSE(StoppedAnnouncedSince(before));
  EXPECT_EQ(Playerctl({QStringLiteral("status")}).output, QStringLiteral("Playing"));
  EXPECT_EQ(Playerctl({QStringLiteral("metadata"), QStringLiteral("mpris:length")}).output,
            QStringLiteral("3725000000"));
}

// "Avançar" while paused leaves the player paused on the next entry: the desktop is shown that
// entry, not the one before.
TEST_F(Mpris, NextWhilePausedNamesTheNextEntry) {
  PlayEntry(0);
  Player("Pause");
  Player("Next");
  T().AdvanceTick();
  EXPECT_EQ(W().SelectedIndex(), 1);
  EXPECT_EQ(Title(Metadata()), QStringLiteral("b.mp3"));
  EXPECT_TRUE(Announced([&] { return Title(AsMap(log_.Last("Metadata"))) == QStringLiteral("b.mp3"); }));
  EXPECT_EQ(Playerctl({QStringLiteral("metadata"), QStringLiteral("xesam:title")}).output,
            QStringLiteral("b.mp3"));
}

// Seeking from the desktop moves the transport, and every seek (the bus's and the seek bar's)
// is told with Seeked.
TEST_F(Mpris, SeekAndSetPositionMoveTheTransportAndSeekedTellsOfEverySeek) {
  EXPECT_TRUE(Property("CanSeek").toBool());
  PlayEntry(0);  // a.mp3, 205 s
  Tick();
  ASSERT_EQ(Playerctl({QStringLiteral("position"), QStringLiteral("30")}).status, 0);
  EXPECT_EQ(Actions(), Commands{"play " + A + " from 30000"});
  EXPECT_TRUE(Announced([&] { return log_.seeked == std::vector<qlonglong>{30000000}; }));
  Tick();
  EXPECT_EQ(Property("Position").toLongLong(), 30000000);

  // Relative, forward and back.
  ASSERT_EQ(Playerctl({QStringLiteral("position"), QStringLiteral("5+")}).status, 0);
  EXPECT_EQ(Actions(), Commands{"play " + A + " from 35000"});
  Tick();
  ASSERT_EQ(Playerctl({QStringLiteral("position"), QStringLiteral("60-")}).status, 0);
  EXPECT_EQ(Actions(), Commands{"play " + A + " from 0"});  // not before the start

  // SetPosition names the track: another track's id, or a place past the end, does nothing.
  const QString track = TrackId(Metadata());
  Gdbus(QStringLiteral("org.mpris.MediaPlayer2.Player.SetPosition"),
        {QStringLiteral("/org/melvora/Melvora/Track/999"), QStringLiteral("1000000")});
  Gdbus(QStringLiteral("org.mpris.MediaPlayer2.Player.SetPosition"),
        {track, QStringLiteral("206000000")});
  EXPECT_EQ(Actions(), Commands{});
  ASSERT_EQ(Gdbus(QStringLiteral("org.mpris.MediaPlayer2.Player.SetPosition"),
                  {track, QStringLiteral("100500000")}).status, 0);
  EXPECT_EQ(Actions(), Commands{"play " + A + " from 100500"});

  // Paused, the seek moves the place and the pause holds.
  Player("Pause");
  Sent();
  ASSERT_EQ(Playerctl({QStringLiteral("position"), QStringLiteral("10")}).status, 0);
  EXPECT_EQ(Actions(), Commands{"seek " + A + " to 10000"});
  EXPECT_EQ(Status(), QStringLiteral("Paused"));

  // The seek bar's seek is told too.
  log_.seeked.clear();
  T().SeekTo(60);
  EXPECT_TRUE(Announced([&] { return log_.seeked == std::vector<qlonglong>{60000000}; }));
}

// What the player cannot do is read-only: a client's change is refused, the value stays.
TEST_F(Mpris, VolumeLoopAndShuffleAreReadOnlyAndRefuseChanges) {
  const struct {
    const char* property;
    const char* attempt;
    const char* playerctlRead;
    const char* value;
  } cases[] = {
      {"Volume", "<0.5>", "volume", "1.000000"},
      {"LoopStatus", "<'None'>", "loop", "Playlist"},
      {"Shuffle", "<true>", "shuffle", "Off"},
      {"Rate", "<2.0>", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    const testing::ClientRun set =
        Gdbus(QStringLiteral("org.freedesktop.DBus.Properties.Set"),
              {kPlayer, QString::fromLatin1(c.property), QString::fromLatin1(c.attempt)});
    EXPECT_NE(set.status, 0) << c.property << " was taken";
    if (c.playerctlRead) {
      EXPECT_EQ(Playerctl({QString::fromLatin1(c.playerctlRead)}).output, QString::fromLatin1(c.value))
          << c.property;
    }
  }
  EXPECT_EQ(Property("Volume").toDouble(), 1.0);
  EXPECT_EQ(Property("LoopStatus").toString(), QStringLiteral("Playlist"));
  EXPECT_FALSE(Property("Shuffle").toBool());
  // playerctl's own setters meet the same refusal; nothing reaches the transport.
  Playerctl({QStringLiteral("volume"), QStringLiteral("0.2")});
  Playerctl({QStringLiteral("loop"), QStringLiteral("None")});
  EXPECT_EQ(Actions(), Commands{});
  EXPECT_EQ(Property("Volume").toDouble(), 1.0);
  EXPECT_EQ(Property("LoopStatus").toString(), QStringLiteral("Playlist"));
}

// The types and schemes the desktop is told are the desktop entry's own.
TEST_F(Mpris, SupportedTypesAreTheDesktopEntrysList) {
  QFile entry(QStringLiteral(MELVORA_DESKTOP_ENTRY));
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
  QStringList listed;
  for (const QString& line : QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n')))
    if (line.startsWith(QStringLiteral("MimeType=")))
      listed = line.mid(9).split(QLatin1Char(';'), Qt::SkipEmptyParts);
  ASSERT_FALSE(listed.isEmpty());
  auto root = [&](const char* name) {
    QDBusMessage get = QDBusMessage::createMethodCall(service_->ServiceName(), MprisService::kObjectPath,
                                                      kProperties, QStringLiteral("Get"));
    get.setArguments({QStringLiteral("org.mpris.MediaPlayer2"), QString::fromLatin1(name)});
    return testing::CallAndWait(client_, get).arguments().value(0).value<QDBusVariant>().variant();
  };
  EXPECT_EQ(root("SupportedMimeTypes").toStringList(), listed);
  EXPECT_EQ(root("SupportedUriSchemes").toStringList(), QStringList{QStringLiteral("file")});
}

// OpenUri adds a local file as a drop does and plays it; another scheme, or a file that adds
// nothing, is refused with an error and adds nothing.
TEST_F(Mpris, OpenUriAddsAndPlaysALocalFileAndRefusesOthers) {
  const std::string path = Folder() + "/nova canção.mp3";
  WriteFile("nova canção.mp3", "x");
  engine_->addFile(path, 60000);
  const QString uri = QUrl::fromLocalFile(QString::fromStdString(path)).toString(QUrl::FullyEncoded);
  ASSERT_EQ(Playerctl({QStringLiteral("open"), uri}).status, 0);
  EXPECT_EQ(W().EntryCount(), 4);
  EXPECT_EQ(W().SelectedIndex(), 3);
  const std::string op = "\"" + path + "\"";
  EXPECT_EQ(Actions(), (Commands{"close ", "open " + op, "play " + op}));
  EXPECT_EQ(Status(), QStringLiteral("Playing"));

  for (const QString& refused : {QStringLiteral("http://example.org/a.mp3"),
                                 QUrl::fromLocalFile(QString::fromStdString(Folder() + "/missing.mp3")).toString(),
                                 QStringLiteral("file:///etc/hostname")}) {
    const testing::ClientRun run = Gdbus(QStringLiteral("org.mpris.MediaPlayer2.Player.OpenUri"), {refused});
    EXPECT_NE(run.status, 0) << refused.toStdString();
  }
  EXPECT_EQ(W().EntryCount(), 4);
  EXPECT_EQ(Actions(), Commands{});
}

TEST_F(Mpris, RaiseRestoresAMinimisedWindow) {
  W().show();
  W().showMinimized();
  ASSERT_TRUE(W().isMinimized());
  ASSERT_EQ(Gdbus(QStringLiteral("org.mpris.MediaPlayer2.Raise"), {}).status, 0);
  EXPECT_FALSE(W().isMinimized());
  EXPECT_TRUE(W().isVisible());
}

TEST_F(Mpris, PlayPauseAndPreviousMapToTheButtons) {
  PlayEntry(1);
  Player("Play");  // already playing: nothing happens
  EXPECT_EQ(Actions(), Commands{});
  Player("Pause");
  EXPECT_EQ(Actions(), Commands{"Stop " + B});
  Player("Pause");  // already paused: nothing happens
  EXPECT_EQ(Actions(), Commands{});
  Player("Play");
  EXPECT_EQ(Actions(), Commands{"play " + B});
  Player("Previous");  // "Retroceder"
  EXPECT_EQ(Actions(), (Commands{"close " + B, "open " + A, "play " + A}));
  EXPECT_EQ(W().SelectedIndex(), 0);
}

TEST_F(Mpris, TheTitleTheListGaveAnEntryIsItsTrackTitle) {
  service_.reset();  // before the window it refers to
  Start("#EXTM3U\r\n#EXTINF:205,Artista - Faixa\r\n/m/a.mp3\r\n/m/b.mp3\r\n");
  service_ = MprisService::Attach(W());
  ASSERT_NE(service_, nullptr);
  PlayEntry(0);
  EXPECT_EQ(Title(Metadata()), QStringLiteral("Artista - Faixa"));
  EXPECT_EQ(W().LstPlay().model()->index(0, 0).data().toString(), QStringLiteral("a.mp3"));  // the row keeps its name
  PlayEntry(1);
  EXPECT_EQ(Title(Metadata()), QStringLiteral("b.mp3"));  // no title: the file's name
}

TEST_F(Mpris, PositionIsTheLastTicksInMicroseconds) {
  PlayEntry(0);
  engine_->advance(1500);
  Tick();
  EXPECT_EQ(Property("Position").toLongLong(), 1500000);
}

TEST_F(Mpris, ASecondCopyTakesAnInstanceName) {
  service_.reset();
  ASSERT_TRUE(client_.registerService(MprisService::kServiceName));
  service_ = MprisService::Attach(W());
  ASSERT_NE(service_, nullptr);
  EXPECT_TRUE(service_->ServiceName().startsWith(MprisService::kServiceName +
                                                 QStringLiteral(".instance")));
  EXPECT_EQ(Status(), QStringLiteral("Stopped"));
  client_.unregisterService(MprisService::kServiceName);
}

TEST_F(Mpris, WithoutABusThePlayerRunsAsBefore) {
  const QDBusConnection none = QDBusConnection::connectToBus(
      QStringLiteral("unix:path=/nonexistent/melvora-bus"), QStringLiteral("no-bus"));
  EXPECT_EQ(MprisService::Attach(W(), none), nullptr);
  Click("tocar");
  EXPECT_EQ(Actions(), (Commands{"close ", "open \"\"", "play \"\""}));
}

}  // namespace
}  // namespace melvora

#include "service_test.moc"
