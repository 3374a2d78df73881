#pragma once
// org.mpris.MediaPlayer2.Player: the transport's actions and what plays. A child of the
// MprisService it forwards to; the bus reads its properties and calls its slots.
//
// The player plays at its own speed and volume, and its list always wraps from the last entry
// to the first, in order: Rate, Volume, LoopStatus ("Playlist") and Shuffle (false) say so and
// are read-only, so a client's attempt to change them is refused with an error rather than
// taken and ignored.
#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QVariantMap>

namespace melvora {

class MprisService;

class MprisPlayer : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
  Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
  Q_PROPERTY(QString LoopStatus READ LoopStatus)
  Q_PROPERTY(bool Shuffle READ Shuffle)
  Q_PROPERTY(double Rate READ Rate)
  Q_PROPERTY(QVariantMap Metadata READ Metadata)
  Q_PROPERTY(double Volume READ Volume)
  Q_PROPERTY(qlonglong Position READ Position)
  Q_PROPERTY(double MinimumRate READ Rate)
  Q_PROPERTY(double MaximumRate READ Rate)
  Q_PROPERTY(bool CanGoNext READ CanControl)
  Q_PROPERTY(bool CanGoPrevious READ CanControl)
  Q_PROPERTY(bool CanPlay READ CanControl)
  Q_PROPERTY(bool CanPause READ CanControl)
  Q_PROPERTY(bool CanSeek READ CanSeek)
  Q_PROPERTY(bool CanControl READ CanControl)
 public:
  explicit MprisPlayer(MprisService& service);

  QString PlaybackStatus() const;
  QVariantMap Metadata() const;
  qlonglong Position() const;
  QString LoopStatus() const { return QStringLiteral("Playlist"); }
  bool Shuffle() const { return false; }
  double Rate() const { return 1.0; }
  double Volume() const { return 1.0; }
  bool CanSeek() const { return true; }
  bool CanControl() const { return true; }

 public slots:
  void Next();
  void Previous();
  void Pause();
  void PlayPause();
  void Stop();
  void Play();
  void Seek(qlonglong offset);
  void SetPosition(const QDBusObjectPath& trackId, qlonglong position);
  // message is the call itself (not part of the method's bus signature): a refusal answers it
  // with an error.
  void OpenUri(const QString& uri, const QDBusMessage& message);

 signals:
  void Seeked(qlonglong position);

 private:
  MprisService& service_;
};

}  // namespace melvora
