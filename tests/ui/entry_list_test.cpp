// The list of byte strings behind the list boxes: exact bytes, one insertion for many entries,
// removal and marks that follow their entries.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <string>

#include "ui/EntryList.h"

namespace melvora {
namespace {

// Checks the list both through its own calls and as an item model: rows are filled with Append, or
// with Stage followed by Commit, and read back by row number. Texts copies the rows out in order,
// so a whole list is compared in one expectation, byte for byte. The tests share no state, and
// after a removal they look at the shifted row numbers, where stale titles or marks would show.
std::vector<std::string> Texts(const EntryList& list) {
  std::vector<std::string> texts;
  for (int i = 0; i < list.count(); ++i) texts.emplace_back(list.Text(i));
  return texts;
}

TEST(EntryList, StagedEntriesArriveAsOneInsertionWithTheirExactBytes) {
  EntryList list;
  list.Append("/m/a.mp3");
  QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
  // The length 9 counts 3 bytes of "/m/", the raw bytes E7 and FF, and 4 of ".mp3". E7 FF is not
  // valid UTF-8, so entries kept as decoded text would not come back equal.
  const std::string odd("/m/\xE7\xFF.mp3", 9);
  list.Stage(odd);
  list.Stage("");
  list.Stage("/m/c.mp3");
  EXPECT_EQ(list.count(), 1);  // nothing staged is seen before the commit
  EXPECT_EQ(list.rowCount(), 1);
  list.Commit();
  ASSERT_EQ(inserted.count(), 1);
  // rowsInserted carries parent, first and last: with one row present, three staged entries take
  // rows 1 to 3, both ends included.
  EXPECT_EQ(inserted[0][1].toInt(), 1);
  EXPECT_EQ(inserted[0][2].toInt(), 3);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"/m/a.mp3", odd, "", "/m/c.mp3"}));
  // Rows outside 0 to 3 read as empty text, just like the real empty entry at row 2, so an empty
  // result alone does not tell a bad row.
  EXPECT_EQ(list.Text(-1), "");
  EXPECT_EQ(list.Text(4), "");
  EXPECT_EQ(list.index(3, 0).data().toString(), QStringLiteral("/m/c.mp3"));
  list.Commit();  // nothing staged: no insertion
  EXPECT_EQ(inserted.count(), 1);

  EntryList copy;
  copy.Append("first");
  copy.Append(list);
  EXPECT_EQ(Texts(copy), (std::vector<std::string>{"first", "/m/a.mp3", odd, "", "/m/c.mp3"}));
}

TEST(EntryList, RemovalKeepsTheOthersAndMarksFollowTheirEntries) {
  EntryList list;
  for (const char* text : {"a", "bb", "ccc", "dddd"}) list.Stage(text);
  list.Commit();
  list.Mark(2, QStringLiteral("sumiu"));
  list.Mark(3, QStringLiteral("não é mídia"));
  EXPECT_TRUE(list.index(2, 0).data(Qt::ForegroundRole).isValid());
  EXPECT_FALSE(list.index(1, 0).data(Qt::ForegroundRole).isValid());

  // "ccc" moves from row 2 to 1 and "dddd" from 3 to 2; marks tied to row numbers would now show
  // on the wrong entries.
  list.Remove(1);
  list.Remove(7);  // names no entry
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"a", "ccc", "dddd"}));
  EXPECT_EQ(list.MarkOf(1), QStringLiteral("sumiu"));
  EXPECT_EQ(list.index(2, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("não é mídia"));
  EXPECT_FALSE(list.index(0, 0).data(Qt::ToolTipRole).isValid());

  list.Append("e");  // a new entry has no mark
  EXPECT_TRUE(list.MarkOf(3).isEmpty());
  // An empty mark takes the old one away, and its text colour with it.
  list.Mark(1, QString());
  EXPECT_FALSE(list.index(1, 0).data(Qt::ForegroundRole).isValid());

  list.Clear();
  EXPECT_EQ(list.count(), 0);
  list.Append("f");
  EXPECT_EQ(Texts(list), std::vector<std::string>{"f"});
  EXPECT_TRUE(list.MarkOf(0).isEmpty());
}

TEST(EntryList, TitlesAndStagedMarksFollowTheirEntriesAndShowAsToolTips) {
  EntryList list;
  list.Append("/m/a.mp3");
  list.Stage("/m/b.mp3", "Bravo");
  list.Stage("http://r.example/c", "Charlie", QStringLiteral("só arquivos locais"));
  list.Stage("/m/d.mp3");
  EXPECT_EQ(list.TitleOf(1), "");  // nothing staged is seen before the commit
  list.Commit();
  // toString turns a missing tooltip into an empty string, so an empty tip means either.
  auto tip = [&](int row) { return list.index(row, 0).data(Qt::ToolTipRole).toString(); };
  EXPECT_EQ(list.TitleOf(1), "Bravo");
  EXPECT_EQ(tip(1), QStringLiteral("Bravo"));
  EXPECT_EQ(list.MarkOf(2), QStringLiteral("só arquivos locais"));
  EXPECT_EQ(tip(2), QStringLiteral("só arquivos locais"));  // the reason before the title
  EXPECT_TRUE(list.index(2, 0).data(Qt::ForegroundRole).isValid());
  EXPECT_EQ(list.TitleOf(3), "");
  EXPECT_TRUE(tip(3).isEmpty());

  list.Remove(0);
  EXPECT_EQ(list.TitleOf(0), "Bravo");
  EXPECT_EQ(list.TitleOf(1), "Charlie");
  EXPECT_EQ(list.MarkOf(1), QStringLiteral("só arquivos locais"));

  // Another list takes them along (the add-files window handing its entries over).
  EntryList player;
  player.Append("/m/first.mp3");
  // player has one entry already, so rows 0 to 2 of list land at 1 to 3.
  player.Append(list);
  EXPECT_EQ(player.TitleOf(1), "Bravo");
  EXPECT_EQ(player.TitleOf(2), "Charlie");
  EXPECT_EQ(player.MarkOf(2), QStringLiteral("só arquivos locais"));
  EXPECT_EQ(player.MarkOf(3), QString());
  player.Clear();
  player.Append("/m/x.mp3");
  EXPECT_EQ(player.TitleOf(0), "");
}

}  // namespace
}  // namespace melvora
