// The engine's tables from a compiled definition, cell for cell as the emitted text.
#include "automaton/scan_table_builder.h"

#include <gtest/gtest.h>

#include "base/run_error.h"
#include "ldf/compiler_fixtures.h"
#include "pascal/table_emitter.h"

namespace lexgen {
namespace {

using testing::AddSet;
using testing::AddToken;
using testing::Chars;
using testing::WorkedExample;

// Builds scan tables from small pattern trees and symbol tables and compares them with cells
// worked out by hand. The cells follow the order of the tree, with the root as cell 0. Keys go in
// as indexes into the names list and come out as TKey ordinals, where kundef is 0 and the first
// token is 1. The worked example is linked before the build, since its cells also hold link
// targets.
TEST(BuildScanTables, WorkedExampleCellsMatchTheEmittedTable) {
  WorkedExample example;
  example.Link();
  const ScanTables tables = BuildScanTables(*example.root, example.symbols, -1);
  // TKey = (kundef, kif, kident, kin): the cell keys are these ordinals.
  const struct {
    // nha is checked against next and nva against alternative, both as cell numbers, with 0 for
    // none. The 'n' cell has 5 twice because that node has no successor or alternative of its own,
    // so its two links to set B fill both fields.
    int32_t nha, nva;
    uint8_t ch, op, k;
  } expected[] = {
      {0, 1, 0, Nop, 0},      {2, 4, 'i', NoCase, 2}, {5, 3, 'f', NoCase, 1},
      {5, 5, 'n', NoCase, 3}, {5, 0, 'A', SSet, 2},   {0, 0, 'B', MESet, 2},
  };
  ASSERT_EQ(tables.cells.size(), std::size(expected));
  for (size_t i = 0; i < tables.cells.size(); ++i) {
    const Cell& cell = tables.cells[i];
    EXPECT_EQ(cell.next, expected[i].nha) << i;
    EXPECT_EQ(cell.alternative, expected[i].nva) << i;
    EXPECT_EQ(cell.ch, expected[i].ch) << i;
    EXPECT_EQ(cell.op, expected[i].op) << i;
    EXPECT_EQ(cell.key, expected[i].k) << i;
  }
  ASSERT_EQ(tables.sets.size(), 2u);
  EXPECT_TRUE(tables.sets[1].Has('7'));
  EXPECT_FALSE(tables.sets[0].Has('7'));
  EXPECT_EQ(tables.escapeChars, (std::vector<uint8_t>{0, 0}));
  EXPECT_EQ(tables.skipLetter, 0);
  EXPECT_EQ(tables.endKey, -1);
}

TEST(BuildScanTables, SetsSkipLetterEscapesAndEndKey) {
  SymbolTable symbols;
  AddSet(symbols, "SkipSet", Chars({{' ', ' '}}), '#');
  AddSet(symbols, "quoted", Chars({{'a', 'z'}}), 'D', '\'');
  const int32_t kword = AddToken(symbols, "kword");
  const int32_t keof = AddToken(symbols, "keof");
  auto root = MakePatternRoot();
  InsertPattern(*root, "B", "D", kword);
  InsertPattern(*root, " ", "?", 0);  // under "skipset": no key
  InsertPattern(*root, "\x1A", "?", keof);
  const ScanTables tables = BuildScanTables(*root, symbols, keof);
  ASSERT_EQ(tables.sets.size(), 2u);
  EXPECT_TRUE(tables.sets[0].Has(' '));
  EXPECT_EQ(tables.escapeChars, (std::vector<uint8_t>{0, '\''}));
  EXPECT_EQ(tables.skipLetter, 'A');
  EXPECT_EQ(tables.endKey, 2);  // TKey = (kundef, kword, keof)
  // Elements sort by operation and then by character, so 0x1A comes before the space although it
  // was inserted last, and the set element follows both literals.
  ASSERT_EQ(tables.cells.size(), 4u);
  EXPECT_EQ(tables.cells[1].ch, 0x1A);
  EXPECT_EQ(tables.cells[2].ch, ' ');
  EXPECT_EQ(tables.cells[2].key, 0);
  EXPECT_EQ(tables.cells[3].key, 1);
}

TEST(BuildScanTables, NoSetsGiveOneEmptySet) {
  SymbolTable symbols;
  AddToken(symbols, "kx");
  auto root = MakePatternRoot();
  InsertPattern(*root, "x", "*", 0);
  const ScanTables tables = BuildScanTables(*root, symbols, -1);
  // Even without sets, both arrays keep one entry: an empty set and escape character 0.
  ASSERT_EQ(tables.sets.size(), 1u);
  EXPECT_TRUE(tables.sets[0].Empty());
  EXPECT_EQ(tables.escapeChars, std::vector<uint8_t>{0});
  EXPECT_EQ(tables.cells.size(), 2u);
  EXPECT_EQ(tables.cells[1].key, 1);
}

TEST(BuildScanTables, KeyOrdinalBeyondEightBitsIsARangeError) {
  SymbolTable symbols;
  // Names 0 to 255 become ordinals 1 to 256. The first build succeeds with all of them declared,
  // so the error comes from a cell's key and not from the number of tokens.
  for (int i = 0; i < 256; ++i) AddToken(symbols, std::string("k").append(std::to_string(i)));
  auto root = MakePatternRoot();
  InsertPattern(*root, "a", "*", 254);  // ordinal 255 fits
  EXPECT_EQ(BuildScanTables(*root, symbols, -1).cells[1].key, 255);
  InsertPattern(*root, "b", "*", 255);  // ordinal 256 does not
  try {
    BuildScanTables(*root, symbols, -1);
    FAIL();
  } catch (const RunError& e) {
    EXPECT_STREQ(e.what(), "Range check error");
  }
}

}  // namespace
}  // namespace lexgen
