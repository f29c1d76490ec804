// The state table laid out for scanning: which states do something when entered, and the
// start state's copy. Whole scans with the layout are compared with the cell walk in
// state_table_test.cpp.
#include "dfa/scan_layout.h"

#include <gtest/gtest.h>

#include <string_view>

namespace lexgen {
namespace {

// Classes: 0 any other character, 1 a letter, 2 '{', 3 '}'.
// States: 1 start; 2 identifier (key 5); 3 after '{' (key 0, one undefined character);
// 4 inside a comment (no accept: the register keeps the '{'); 5 after '}' (key 7, stop).
StateTable CommentTable() {
  StateTable table;
  table.classCount = 4;
  for (int c = 'a'; c <= 'z'; ++c) table.byteClass[static_cast<size_t>(c)] = 1;
  table.byteClass['{'] = 2;
  table.byteClass['}'] = 3;
  table.accept = {0, 0, 6, 1, 0, 8};
  table.back = {0, 0, 0, 0, 0, 0};
  table.kind = {0, 0, 0, 0, 0, StateTable::kStop};
  table.next.assign(6 * 4, 0);
  auto move = [&](int from, int cls, int to) { table.next[from * 4 + cls] = to * 4; };
  move(1, 1, 2);
  move(1, 2, 3);
  move(2, 1, 2);
  for (const int cls : {0, 1}) {
    move(3, cls, 4);
    move(4, cls, 4);
  }
  move(3, 3, 5);
  move(4, 3, 5);
  table.start = 1;
  table.firstSpecial = 2;
  return table;
}

uint32_t RowAfter(const ScanLayout& layout, std::string_view text) {
  uint32_t row = layout.startRow;
  for (const char c : text) {
    row = layout.moves[row + layout.byteClass[static_cast<uint8_t>(c)]];
  }
  return row;
}

TEST(ScanLayout, OnlyStatesThatEndTheScanOrTakeTheRegisterOverAreSpecial) {
  const ScanLayout layout = LayOutStateTable(CommentTable());
  ASSERT_EQ(layout.StateCount(), 6u);
  struct Case {
    std::string_view text;
    bool special;
    uint8_t accept;
    uint8_t kind;
  };
  const Case cases[] = {
      {"", false, 0, StateTable::kLive},
      {"abc", false, 6, StateTable::kLive},  // an identifier's letters only note its token
      {"{", false, 1, StateTable::kLive},
      {"{x", true, 0, StateTable::kLive},  // takes the '{' into the register
      {"{xy", true, 0, StateTable::kLive},
      {"{x}", true, 8, StateTable::kStop},
      {"{}", true, 8, StateTable::kStop},
  };
  for (const Case& c : cases) {
    const uint32_t row = RowAfter(layout, c.text);
    const uint32_t state = row >> layout.shift;
    EXPECT_EQ(row > layout.NoMoveRow(), c.special) << c.text;
    EXPECT_EQ(layout.accept[state], c.accept) << c.text;
    EXPECT_EQ(layout.kind[state], c.kind) << c.text;
  }
  EXPECT_EQ(RowAfter(layout, "}"), layout.NoMoveRow());
  // The register a scan starts with: an undefined token (key 0) of one character.
  EXPECT_EQ(layout.accept[layout.NoMoveRow() >> layout.shift], 1);
  EXPECT_EQ(layout.back[layout.NoMoveRow() >> layout.shift], 0);
  EXPECT_EQ(RowAfter(layout, "ab{"), layout.NoMoveRow());
  EXPECT_EQ(layout.shift, 2);
}

TEST(ScanLayout, AStartWithAnAcceptIsEnteredThroughACopyWithout) {
  StateTable table = CommentTable();
  table.accept[1] = 3;
  table.next[2 * 4 + 0] = 1 * 4;  // an identifier followed by another character: the start
  const ScanLayout layout = LayOutStateTable(table);
  ASSERT_EQ(layout.StateCount(), 7u);
  EXPECT_EQ(layout.accept[layout.startRow >> layout.shift], 0);
  const uint32_t again = RowAfter(layout, "a-");
  EXPECT_NE(again, layout.startRow);
  EXPECT_EQ(layout.accept[again >> layout.shift], 3);
  EXPECT_EQ(RowAfter(layout, "a-b"), RowAfter(layout, "b"));
  EXPECT_EQ(RowAfter(layout, "a-{x"), RowAfter(layout, "{x"));
}

}  // namespace
}  // namespace lexgen
