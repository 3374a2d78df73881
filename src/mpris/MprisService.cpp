#include "mpris/MprisService.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFile>
#include <QUrl>
#include <unistd.h>

#include "mpris/MprisPlayer.h"
#include "mpris/MprisRoot.h"
#include "player/PlayerWindow.h"
#include "ui/Playlist.h"

namespace melvora {
namespace {

// Often enough that an entry's end or its length shows on the desktop at once, seldom enough
// that the one status query it sends costs nothing.
constexpr int kPollMs = 250;

const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

QString FromBytes(const std::string& bytes) {
  return QFile::decodeName(QByteArray(bytes.data(), qsizetype(bytes.size())));
}

// The title of the entry at path: what its list file called it when the selected entry is the
// one open (the transport plays the selection), else its file name.
std::string TitleOf(const PlayerWindow& player, const std::string& path) {
  const int selected = player.SelectedIndex();
  if (selected >= 0 && player.EntryPath(selected) == path) {
    std::string title = player.EntryTitle(selected);
    if (!title.empty()) return title;
  }
  return DisplayName(path);
}

}  // namespace

const QString MprisService::kServiceName = QStringLiteral("org.mpris.MediaPlayer2.melvora");
const QString MprisService::kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");

std::unique_ptr<MprisService> MprisService::Attach(PlayerWindow& player, QDBusConnection bus) {
  if (!bus.isConnected()) return nullptr;
  std::unique_ptr<MprisService> service(new MprisService(player, bus));
  if (!bus.registerObject(kObjectPath, service.get(), QDBusConnection::ExportAdaptors))
    return nullptr;
  QString name = kServiceName;
  if (!bus.registerService(name)) {
    name = kServiceName + QStringLiteral(".instance") + QString::number(::getpid());
    if (!bus.registerService(name)) {
      bus.unregisterObject(kObjectPath);
      return nullptr;
    }
  }
  service->serviceName_ = name;
  service->status_ = service->PlaybackStatus();
  service->metadata_ = service->Metadata();
  service->poll_.start();
  return service;
}

MprisService::MprisService(PlayerWindow& player, QDBusConnection bus)
    : player_(player), bus_(std::move(bus)) {
  // The adaptors are children of this object: Qt's parent-child tree owns them.
  new MprisRoot(*this);
  new MprisPlayer(*this);
  TransportController& transport = Transport();
  connect(&transport, &TransportController::Opened, this, [this] { ++opened_; });
  connect(&transport, &TransportController::ActionDone, this, [this] { Refresh(); });
  poll_.setInterval(kPollMs);
  connect(&poll_, &QTimer::timeout, this, &MprisService::Refresh);
}

MprisService::~MprisService() {
  poll_.stop();
  if (!serviceName_.isEmpty()) {
    bus_.unregisterService(serviceName_);
    bus_.unregisterObject(kObjectPath);
  }
}

TransportController& MprisService::Transport() const { return player_.Transport(); }

// ---- what the desktop sees ----------------------------------------------------------------

QString MprisService::PlaybackStatus() {
  TransportController& t = Transport();
  const std::string mode = t.DeviceMode();
  // A pause whose device has since been closed ("Parar") is no longer a pause.
  if (mode.empty()) return QStringLiteral("Stopped");
  if (t.Paused()) return QStringLiteral("Paused");
  return mode == "playing" ? QStringLiteral("Playing") : QStringLiteral("Stopped");
}

QVariantMap MprisService::Metadata() const {
  QVariantMap metadata;
  const TransportController& t = player_.Transport();
  if (opened_ == 0) {
    metadata.insert(QStringLiteral("mpris:trackid"),
                    QVariant::fromValue(
                        QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"))));
    return metadata;
  }
  metadata.insert(QStringLiteral("mpris:trackid"),
                  QVariant::fromValue(QDBusObjectPath(
                      QStringLiteral("/org/melvora/Melvora/Track/%1").arg(opened_))));
  const std::string& path = t.CurrentPath();
  metadata.insert(QStringLiteral("xesam:title"), FromBytes(TitleOf(player_, path)));
  if (!path.empty() && path.front() == '/')
    metadata.insert(QStringLiteral("xesam:url"),
                    QUrl::fromLocalFile(FromBytes(path)).toString(QUrl::FullyEncoded));
  // Known from the first position tick of the entry on.
  if (t.LengthMilliseconds() > 0)
    metadata.insert(QStringLiteral("mpris:length"), qlonglong(t.LengthMilliseconds()) * 1000);
  return metadata;
}

qlonglong MprisService::Position() const {
  return qlonglong(player_.Transport().PositionMilliseconds() * 1000.0);
}

void MprisService::Refresh() {
  QVariantMap changed;
  const QString status = PlaybackStatus();
  if (status != status_) {
    status_ = status;
    changed.insert(QStringLiteral("PlaybackStatus"), status);
  }
  const QVariantMap metadata = Metadata();
  if (metadata != metadata_) {
    metadata_ = metadata;
    changed.insert(QStringLiteral("Metadata"), metadata);
  }
  if (!changed.isEmpty()) AnnounceChanged(changed);
}

void MprisService::AnnounceChanged(const QVariantMap& changed) {
  if (serviceName_.isEmpty()) return;
  QDBusMessage signal = QDBusMessage::createSignal(
      kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
      QStringLiteral("PropertiesChanged"));
  signal << kPlayerInterface << changed << QStringList();
  bus_.send(signal);
}

// ---- the transport's actions --------------------------------------------------------------

void MprisService::Play() {
  TransportController& t = Transport();
  const std::string mode = t.DeviceMode();
  if (mode == "playing" && !t.Paused()) return;  // already playing: nothing to do
  // A pause whose device was closed since would only resume a device that is gone; forgetting
  // it first lets the play open the selected entry.
  if (t.Paused() && mode.empty()) t.PlayAction(1);
  // A media key with nothing selected starts the playlist from its top.
  if (!t.Paused() && player_.SelectedIndex() < 0 && player_.EntryCount() > 0)
    player_.SelectIndex(0);
  t.PlayAction(0);
}

void MprisService::Pause() {
  if (PlaybackStatus() == QLatin1String("Playing")) Transport().PlayAction(1);
}

void MprisService::PlayPause() {
  if (PlaybackStatus() == QLatin1String("Playing"))
    Transport().PlayAction(1);
  else
    Play();
}

void MprisService::Stop() { Transport().PlayAction(2); }
void MprisService::Next() { Transport().Avancar(); }
void MprisService::Previous() { Transport().Retroceder(); }

void MprisService::Raise() {
  player_.show();
  player_.raise();
  player_.activateWindow();
}

void MprisService::Quit() { player_.Sair(); }

}  // namespace melvora
