#pragma once
// The texts of a playlist list, in order, for comparing with what a test expects.
#include <string>
#include <vector>

#include "ui/EntryListView.h"
#include "ui/Playlist.h"

namespace melvora::testing {

using Texts = std::vector<std::string>;

inline Texts Entries(const EntryListView& list) {
  Texts texts;
  for (int i = 0; i < list.count(); ++i) texts.push_back(EntryText(list, i));
  return texts;
}

}  // namespace melvora::testing
