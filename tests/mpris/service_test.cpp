// The player on a private session bus as a desktop's media keys and sound menu see it: a client
// of its own on the bus calls the MPRIS methods and reads the properties and their changes.
#include <QDBusObjectPath>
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

// Records the PropertiesChanged signals of the player interface.
class ChangeLog : public QObject {
  Q_OBJECT
 public:
  std::vector<QVariantMap> changes;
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
  }
  void TearDown() override {
    client_.disconnect(QString(), MprisService::kObjectPath, kProperties,
                       QStringLiteral("PropertiesChanged"), &log_,
                       SLOT(OnChanged(QString, QVariantMap, QStringList)));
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
  EXPECT_EQ(W().LstPlay().item(0)->text(), QStringLiteral("a.mp3"));  // the row keeps its name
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
