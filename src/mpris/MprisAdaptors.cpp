// The two MPRIS interfaces forward to their service.
#include "mpris/MprisPlayer.h"
#include "mpris/MprisRoot.h"
#include "mpris/MprisService.h"

#include <QDBusError>

namespace melvora {

// Passes D-Bus calls and property reads straight to the MprisService, keeping no playback state
// here. Each adaptor has the service as its QObject parent, which ties it to that bus object and
// deletes it along with the service, so the stored reference holds for the adaptor's life.
MprisRoot::MprisRoot(MprisService& service) : QDBusAbstractAdaptor(&service), service_(service) {}
void MprisRoot::Raise() { service_.Raise(); }
void MprisRoot::Quit() { service_.Quit(); }
QStringList MprisRoot::SupportedMimeTypes() const { return MprisService::MimeTypes(); }

MprisPlayer::MprisPlayer(MprisService& service)
    : QDBusAbstractAdaptor(&service), service_(service) {}
QString MprisPlayer::PlaybackStatus() const { return service_.PlaybackStatus(); }
QVariantMap MprisPlayer::Metadata() const { return service_.Metadata(); }
qlonglong MprisPlayer::Position() const { return service_.Position(); }
void MprisPlayer::Next() { service_.Next(); }
void MprisPlayer::Previous() { service_.Previous(); }
void MprisPlayer::Pause() { service_.Pause(); }
void MprisPlayer::PlayPause() { service_.PlayPause(); }
void MprisPlayer::Stop() { service_.Stop(); }
void MprisPlayer::Play() { service_.Play(); }
void MprisPlayer::Seek(qlonglong offset) { service_.Seek(offset); }
void MprisPlayer::SetPosition(const QDBusObjectPath& trackId, qlonglong position) {
  service_.SetPosition(trackId.path(), position);
}
void MprisPlayer::OpenUri(const QString& uri, const QDBusMessage& message) {
  QString reason;
  if (service_.OpenUri(uri, reason)) return;
  // Once this slot returns, Qt would send an empty success reply by itself; marking the reply as
  // delayed leaves the error below as the one answer. An accepted address returns earlier and gets
  // Qt's own reply.
  message.setDelayedReply(true);
  service_.Bus().send(message.createErrorReply(QDBusError::InvalidArgs, reason));
}

}  // namespace melvora
