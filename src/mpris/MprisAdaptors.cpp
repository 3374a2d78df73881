// The two MPRIS interfaces forward to their service.
#include "mpris/MprisPlayer.h"
#include "mpris/MprisRoot.h"
#include "mpris/MprisService.h"

namespace melvora {

MprisRoot::MprisRoot(MprisService& service) : QDBusAbstractAdaptor(&service), service_(service) {}
void MprisRoot::Raise() { service_.Raise(); }
void MprisRoot::Quit() { service_.Quit(); }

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

}  // namespace melvora
