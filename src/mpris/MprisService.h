#pragma once
// The player on the session bus as an MPRIS 2 media player, so the desktop's media keys, its
// sound menu and its lock screen drive the transport and show what plays.
//
// The object /org/mpris/MediaPlayer2 carries the two interfaces (MprisRoot.h, MprisPlayer.h).
// Their methods run the transport's own actions, the ones the window's buttons run; their
// properties read the transport and the playlist. Changes are announced with
// org.freedesktop.DBus.Properties.PropertiesChanged: once the transport's action is over (an
// advance closes one entry and opens the next in one go; the desktop sees only the result), and
// otherwise from a short poll that catches what the device does by itself (an entry that ends).
// A new entry's metadata is announced once its length is known, from the position tick that
// follows its opening, so no client ever sees the entry before it with the new title.
//
// User-interface thread only: the bus delivers calls to this object on the thread it lives in.
// The service refers to the player window and never owns it; it is destroyed before the window.
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <string>

namespace melvora {

class MprisPlayer;
class PlayerWindow;
class TransportController;

class MprisService : public QObject {
  Q_OBJECT
 public:
  // The well-known name the player asks for; a second running copy gets this name followed by
  // ".instance" and its process number, as the MPRIS specification allows.
  static const QString kServiceName;
  static const QString kObjectPath;

  // The media types the program opens: the file-kind table's (ui/MediaTypes.h), which the
  // desktop entry's MimeType key lists too.
  static QStringList MimeTypes();

  // Puts the player on bus: registers the object and its name. Null when the bus is not
  // connected (no session bus) or refuses both; the program then runs without it.
  static std::unique_ptr<MprisService> Attach(PlayerWindow& player,
                                              QDBusConnection bus = QDBusConnection::sessionBus());
  ~MprisService() override;

  MprisService(const MprisService&) = delete;
  MprisService& operator=(const MprisService&) = delete;

  // The name the service holds on the bus, and the bus.
  const QString& ServiceName() const { return serviceName_; }
  const QDBusConnection& Bus() const { return bus_; }

  // What the player interface shows.
  QString PlaybackStatus();
  QVariantMap Metadata();
  qlonglong Position() const;  // microseconds

  // The player interface's methods.
  void Play();
  void Pause();
  void PlayPause();
  void Stop();
  void Next();
  void Previous();
  // offset and position in microseconds. A seek past the end moves to the next entry, one
  // before the start seeks to it; SetPosition for another track, or outside the entry, does
  // nothing (as the MPRIS specification says).
  void Seek(qlonglong offset);
  void SetPosition(const QString& trackId, qlonglong position);
  // Adds a local file named by a file:// URI as a drop does and plays it. False, with the
  // reason in Portuguese, when the URI names no local file or the file adds nothing.
  bool OpenUri(const QString& uri, QString& reason);

  // The root interface's methods. Quit runs the quit action: the player's "Sair" unless the
  // program gave its own (its orderly end, which first closes any open dialog).
  void Raise();
  void Quit();
  void SetQuitAction(std::function<void()> action) { quitAction_ = std::move(action); }

  // Looks at the transport again and announces what changed (the poll runs it).
  void Refresh();

 private:
  MprisService(PlayerWindow& player, QDBusConnection bus);
  TransportController& Transport() const;
  void AnnounceChanged(const QVariantMap& changed);
  // The entry the desktop is shown: the open one, or while none is open the selected one (what
  // "Play" would start); the track number follows every opening and every change of entry.
  std::string ShownPath();
  QString TrackId();

  PlayerWindow& player_;
  std::function<void()> quitAction_;
  QDBusConnection bus_;
  QString serviceName_;
  MprisPlayer* playerInterface_ = nullptr;  // a child of this object
  QTimer poll_;
  // Runs Refresh once the action that asked for it has finished.
  QTimer refreshSoon_;
  // Counts the tracks shown, so each opening gets a track id of its own (one entry played
  // twice is two tracks to the desktop).
  qulonglong track_ = 0;
  std::string trackPath_;
  bool trackOpened_ = false;  // track_ is an opening, not only a selection
  // An entry was opened and its length is not read yet: its metadata waits.
  bool lengthPending_ = false;
  // What was last announced.
  QString status_;
  QVariantMap metadata_;
};

}  // namespace melvora
