#include "mpris/MprisService.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFile>
#include <QUrl>
#include <unistd.h>

#include <algorithm>

#include "mpris/MprisPlayer.h"
#include "mpris/MprisRoot.h"
#include "player/PlayerWindow.h"
#include "ui/MediaTypes.h"
#include "ui/Playlist.h"

namespace melvora {
namespace {

// Often enough that an entry's end shows on the desktop at once, seldom enough that the one
// status query it sends costs nothing.
constexpr int kPollMs = 250;

const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");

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

QStringList MprisService::MimeTypes() {
  QStringList types;
  for (const std::string& type : melvora::MimeTypes()) types << QString::fromStdString(type);
  return types;
}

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
  playerInterface_ = new MprisPlayer(*this);
  TransportController& transport = Transport();
  connect(&transport, &TransportController::Opened, this, [this](const std::string& path) {
    ++track_;
    trackPath_ = path;
    trackOpened_ = true;
    lengthPending_ = Transport().DeviceOpen();
    refreshSoon_.start();
  });
  connect(&transport, &TransportController::ActionDone, this, [this] { refreshSoon_.start(); });
  connect(&transport, &TransportController::LengthRead, this, [this] {
    if (!lengthPending_) return;
    lengthPending_ = false;
    Refresh();
  });
  connect(&transport, &TransportController::Sought, this,
          [this](int64_t ms) { emit playerInterface_->Seeked(qlonglong(ms) * 1000); });
  refreshSoon_.setSingleShot(true);
  refreshSoon_.setInterval(0);
  connect(&refreshSoon_, &QTimer::timeout, this, &MprisService::Refresh);
  poll_.setInterval(kPollMs);
  connect(&poll_, &QTimer::timeout, this, &MprisService::Refresh);
}

MprisService::~MprisService() {
  poll_.stop();
  refreshSoon_.stop();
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
  if (mode == "playing") return QStringLiteral("Playing");
  // The device stops at its entry's end, and the advance opens the next entry within a few
  // milliseconds: to the desktop the list plays on.
  if (mode == "stopped" && t.LengthSeconds() > 0 && t.PositionSeconds() == t.LengthSeconds() &&
      player_.EntryCount() > 0)
    return QStringLiteral("Playing");
  return QStringLiteral("Stopped");
}

std::string MprisService::ShownPath() {
  TransportController& t = Transport();
  const int selected = player_.SelectedIndex();
  if (t.DeviceOpen() || selected < 0) return t.CurrentPath();
  return player_.EntryPath(selected);
}

QString MprisService::TrackId() {
  const std::string path = ShownPath();
  if (path.empty()) return kNoTrack;
  if (path != trackPath_) {
    ++track_;
    trackPath_ = path;
    trackOpened_ = false;
  }
  return QStringLiteral("/org/melvora/Melvora/Track/%1").arg(track_);
}

QVariantMap MprisService::Metadata() {
  QVariantMap metadata;
  const QString id = TrackId();
  metadata.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(id)));
  if (id == kNoTrack) return metadata;
  const TransportController& t = Transport();
  metadata.insert(QStringLiteral("xesam:title"), FromBytes(TitleOf(player_, trackPath_)));
  if (trackPath_.front() == '/')
    metadata.insert(QStringLiteral("xesam:url"),
                    QUrl::fromLocalFile(FromBytes(trackPath_)).toString(QUrl::FullyEncoded));
  // The open entry's length, once the position tick has read it.
  if (trackOpened_ && t.DeviceOpen() && !lengthPending_ && t.LengthMilliseconds() > 0)
    metadata.insert(QStringLiteral("mpris:length"), qlonglong(t.LengthMilliseconds()) * 1000);
  return metadata;
}

qlonglong MprisService::Position() const {
  return qlonglong(player_.Transport().PositionMilliseconds() * 1000.0);
}

void MprisService::Refresh() {
  // A device that closed before its length was read has no length to wait for.
  if (!Transport().DeviceOpen()) lengthPending_ = false;
  QVariantMap changed;
  const QString status = PlaybackStatus();
  if (status != status_) {
    status_ = status;
    changed.insert(QStringLiteral("PlaybackStatus"), status);
  }
  if (!lengthPending_) {
    const QVariantMap metadata = Metadata();
    if (metadata != metadata_) {
      metadata_ = metadata;
      changed.insert(QStringLiteral("Metadata"), metadata);
    }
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

void MprisService::Seek(qlonglong offset) {
  TransportController& t = Transport();
  const qlonglong length = t.LengthMilliseconds();
  if (!t.DeviceOpen() || length <= 0) return;
  const qlonglong target = qlonglong(t.PositionMilliseconds()) + offset / 1000;
  if (target > length) {
    Next();
    return;
  }
  t.SeekToMs(std::max<qlonglong>(target, 0));
}

void MprisService::SetPosition(const QString& trackId, qlonglong position) {
  TransportController& t = Transport();
  if (!t.DeviceOpen() || trackId != TrackId() || !trackOpened_) return;
  if (position < 0 || position > qlonglong(t.LengthMilliseconds()) * 1000) return;
  t.SeekToMs(position / 1000);
}

bool MprisService::OpenUri(const QString& uri, QString& reason) {
  const QUrl url(uri);
  if (!url.isValid() || !url.isLocalFile()) {
    reason = QStringLiteral("Só arquivos locais (file://) podem ser abertos.");
    return false;
  }
  const QByteArray path = QFile::encodeName(url.toLocalFile());
  const int first = player_.EntryCount();
  if (player_.AddPaths({std::string(path.constData(), size_t(path.size()))}) == 0) {
    reason = QStringLiteral("O arquivo não existe ou não é de um tipo que o Melvora toca.");
    return false;
  }
  player_.SelectIndex(first);
  Transport().PlayAction(0);
  return true;
}

void MprisService::Raise() {
  if (player_.isMinimized())
    player_.setWindowState(player_.windowState() & ~Qt::WindowMinimized);
  player_.show();
  player_.raise();
  player_.activateWindow();
}

void MprisService::Quit() {
  if (quitAction_)
    quitAction_();
  else
    player_.Sair();
}

}  // namespace melvora
