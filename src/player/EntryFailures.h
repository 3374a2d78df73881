#pragma once
// What the player does with an entry that cannot be opened (missing, not readable, not a media
// file): it tells whoever shows the list to mark the entry and why, and asks the advance to go
// on to the next entry, as a playlist player does. When every entry of the list has failed in
// one unbroken round, it asks for nothing more: the player stands still and the round's end is
// told once. The advance that brought it there asks nothing more either; a play the user starts
// begins a new round. An entry that opens again is told to lose its mark.
//
// User-interface thread only. It refers to the transport and the playlist, owns neither, and
// both outlive it.
#include <QObject>
#include <QString>
#include <cstdint>
#include <vector>

namespace melvora {

class PlaylistSelection;
class TransportController;

class EntryFailures : public QObject {
  Q_OBJECT
 public:
  EntryFailures(TransportController& transport, const PlaylistSelection& playlist,
                QObject* parent = nullptr);

  // The list's entries changed (added, removed, cleared): the indices of the round no longer
  // name the same entries, so the round starts again.
  void ListChanged();

  // The reason shown for an open that failed with result (a media service result code), in the
  // interface's language.
  static QString Reason(uint32_t result);
  // What the player says once when a whole round of the list failed.
  static QString RoundFailedText();

 signals:
  // Entry index could not be opened, for reason.
  void Failed(int index, const QString& reason);
  // Entry index opened: whatever mark it had goes.
  void Played(int index);
  // Every entry of the list failed, one after another: the player stopped.
  void RoundFailed();

 private:
  void OnOpened(int index, uint32_t result);

  TransportController& transport_;
  const PlaylistSelection& playlist_;
  // Entries that failed since the last one that opened, by index; their number.
  std::vector<bool> failed_;
  int failedCount_ = 0;
  bool stopped_ = false;  // a round failed; no entry has opened since
};

}  // namespace melvora
