#pragma once
// The playlist as the transport sees it: a row of entries, each with its full path, and the
// index of the selected one. The player window answers it from its two lists (paths in `Lst`,
// shown names in `LstPlay`); a test can answer it from a plain vector.
//
// Called on the user-interface thread only.
#include <string>

namespace melvora {

class PlaylistSelection {
 public:
  // The number of entries.
  virtual int EntryCount() const = 0;
  // The selected entry's index, -1 when nothing is selected.
  virtual int SelectedIndex() const = 0;
  // Selects entry index; an index that names no entry selects nothing.
  virtual void SelectIndex(int index) = 0;
  // The full path of entry index, exactly as stored; the empty text when index names no entry
  // (-1 for nothing selected included).
  virtual std::string EntryPath(int index) const = 0;

 protected:
  // Whoever implements it owns it; the transport only refers to it.
  ~PlaylistSelection() = default;
};

}  // namespace melvora
