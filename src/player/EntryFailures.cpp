#include "player/EntryFailures.h"

#include "platform/media/media_control.h"
#include "player/PlaylistSelection.h"
#include "player/TransportController.h"

namespace melvora {

EntryFailures::EntryFailures(TransportController& transport, const PlaylistSelection& playlist,
                             QObject* parent)
    : QObject(parent), transport_(transport), playlist_(playlist) {
  connect(&transport_, &TransportController::EntryOpened, this, &EntryFailures::OnOpened);
}

void EntryFailures::ListChanged() {
  failed_.clear();
  failedCount_ = 0;
  stopped_ = false;
}

QString EntryFailures::Reason(uint32_t result) {
  switch (result) {
    case platform::MCIERR_FILE_NOT_FOUND:
      return QStringLiteral("Não foi possível tocar: o arquivo não existe.");
    case platform::MCIERR_FILE_READ:
      return QStringLiteral("Não foi possível tocar: o arquivo não pode ser lido.");
    case platform::MCIERR_INVALID_FILE:
      return QStringLiteral("Não foi possível tocar: não é um arquivo de mídia.");
    default:
      return QStringLiteral("Não foi possível tocar: o arquivo não pôde ser aberto.");
  }
}

QString EntryFailures::RoundFailedText() {
  return QStringLiteral(
      "Nenhuma entrada da lista pôde ser tocada. A reprodução parou.\n\n"
      "As entradas em cinza dizem o motivo ao passar o mouse sobre elas.");
}

void EntryFailures::OnOpened(int index, uint32_t result) {
  // Play with nothing selected opens nothing and is no entry's failure.
  if (index < 0 || index >= playlist_.EntryCount()) return;
  if (result == platform::MCI_NO_ERROR) {
    ListChanged();
    emit Played(index);
    return;
  }
  emit Failed(index, Reason(result));
  if (stopped_) {
    // The advance that found the last entry of the round fails once more (at the end of the
    // list it starts the first entry twice): the player has stopped.
    if (transport_.Advancing()) return;
    ListChanged();
  }
  if (failed_.size() != size_t(playlist_.EntryCount())) {
    failed_.assign(size_t(playlist_.EntryCount()), false);
    failedCount_ = 0;
  }
  // The advance that wraps to the first entry starts it twice; it fails once for the round.
  if (!failed_[size_t(index)]) {
    failed_[size_t(index)] = true;
    ++failedCount_;
  }
  if (failedCount_ < playlist_.EntryCount()) {
    transport_.StepOver();
    return;
  }
  // The whole list, one entry after another: going on would go round for ever.
  ListChanged();
  stopped_ = true;
  emit RoundFailed();
}

}  // namespace melvora
