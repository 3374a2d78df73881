#pragma once
// The player on the session bus as an MPRIS 2 media player, so the desktop's media keys, its
// sound menu and its lock screen drive the transport and show what plays.
//
// The object /org/mpris/MediaPlayer2 carries the two interfaces (MprisRoot.h, MprisPlayer.h).
// Their methods run the transport's own actions, the ones the window's buttons run; their
// properties read the transport and the playlist. Changes are announced with
// org.freedesktop.DBus.Properties.PropertiesChanged: at once after every play action, and
// otherwise from a short poll that catches what the device does by itself (an entry that ends,
// the length known after the first position tick).
//
// User-interface thread only: the bus delivers calls to this object on the thread it lives in.
// The service refers to the player window and never owns it; it is destroyed before the window.
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace melvora {

class PlayerWindow;
class TransportController;

class MprisService : public QObject {
  Q_OBJECT
 public:
  // The well-known name the player asks for; a second running copy gets this name followed by
  // ".instance" and its process number, as the MPRIS specification allows.
  static const QString kServiceName;
  static const QString kObjectPath;

  // Puts the player on bus: registers the object and its name. Null when the bus is not
  // connected (no session bus) or refuses both; the program then runs without it.
  static std::unique_ptr<MprisService> Attach(PlayerWindow& player,
                                              QDBusConnection bus = QDBusConnection::sessionBus());
  ~MprisService() override;

  MprisService(const MprisService&) = delete;
  MprisService& operator=(const MprisService&) = delete;

  // The name the service holds on the bus.
  const QString& ServiceName() const { return serviceName_; }

  // What the player interface shows.
  QString PlaybackStatus();
  QVariantMap Metadata() const;
  qlonglong Position() const;  // microseconds

  // The player interface's methods.
  void Play();
  void Pause();
  void PlayPause();
  void Stop();
  void Next();
  void Previous();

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

  PlayerWindow& player_;
  std::function<void()> quitAction_;
  QDBusConnection bus_;
  QString serviceName_;
  QTimer poll_;
  // Counts the entries opened, so each opening gets a track id of its own (one entry played
  // twice is two tracks to the desktop).
  qulonglong opened_ = 0;
  // What was last announced.
  QString status_;
  QVariantMap metadata_;
};

}  // namespace melvora
