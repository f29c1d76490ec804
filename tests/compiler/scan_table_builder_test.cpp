// The engine's tables from a compiled definition, cell for cell as the emitted text.
#include "compiler/scan_table_builder.h"

#include <gtest/gtest.h>

#include "compiler/table_emitter.h"
#include "compiler_fixtures.h"
#include "scanner/run_error.h"

namespace lexgen {
namespace {

using testing::AddSet;
using testing::AddToken;
using testing::Chars;
using testing::WorkedExample;

// Compares the arrays that BuildScanTables makes from a symbol table and a pattern tree with
// values worked out by hand. Each test with its own symbols declares sets and tokens first,
// because patterns name a set by its letter and a token by its number. A cell's key is the token's
// number plus one, since ordinal 0 is kundef. The last argument is the end token's number, and -1
// there gives EndKey -1.
TEST(BuildScanTables, WorkedExampleCellsMatchTheEmittedTable) {
  WorkedExample example;
  example.Link();
  const ScanTables tables = BuildScanTables(*example.root, example.symbols, -1);
  // TKey = (kundef, kif, kident, kin): the cell keys are these ordinals.
  const struct {
    // Both are indices into the cell array: 'i' in cell 1 has nha 2, the 'f' that may follow it,
    // and nva 4, the set 'A' that is its alternative.
    int32_t nha, nva;
    uint8_t ch, op, k;
  } expected[] = {
      {0, 1, 0, Nop, 0},      {2, 4, 'i', NoCase, 2}, {5, 3, 'f', NoCase, 1},
      {5, 5, 'n', NoCase, 3}, {5, 0, 'A', SSet, 2},   {0, 0, 'B', MESet, 2},
  };
  ASSERT_EQ(tables.CLex.size(), std::size(expected));
  for (size_t i = 0; i < tables.CLex.size(); ++i) {
    const TICell& cell = tables.CLex[i];
    EXPECT_EQ(cell.Nha, expected[i].nha) << i;
    EXPECT_EQ(cell.Nva, expected[i].nva) << i;
    EXPECT_EQ(cell.Ch, expected[i].ch) << i;
    EXPECT_EQ(cell.Op, expected[i].op) << i;
    EXPECT_EQ(cell.K, expected[i].k) << i;
  }
  ASSERT_EQ(tables.CSet.size(), 2u);
  EXPECT_TRUE(tables.CSet[1].Has('7'));
  EXPECT_FALSE(tables.CSet[0].Has('7'));
  EXPECT_EQ(tables.CDXChar, (std::vector<uint8_t>{0, 0}));
  EXPECT_EQ(tables.SkipLetter, 0);
  EXPECT_EQ(tables.EndKey, -1);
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
  ASSERT_EQ(tables.CSet.size(), 2u);
  EXPECT_TRUE(tables.CSet[0].Has(' '));
  EXPECT_EQ(tables.CDXChar, (std::vector<uint8_t>{0, '\''}));
  EXPECT_EQ(tables.SkipLetter, 'A');
  EXPECT_EQ(tables.EndKey, 2);  // TKey = (kundef, kword, keof)
  ASSERT_EQ(tables.CLex.size(), 4u);
  // The set's pattern went in first, yet its cell comes last, so these indices follow the table's
  // order and not that of insertion.
  EXPECT_EQ(tables.CLex[1].Ch, 0x1A);
  EXPECT_EQ(tables.CLex[2].Ch, ' ');
  // Token 0 is kword, which would give ordinal 1; the 0 shows that the key was dropped.
  EXPECT_EQ(tables.CLex[2].K, 0);
  EXPECT_EQ(tables.CLex[3].K, 1);
}

TEST(BuildScanTables, NoSetsGiveOneEmptySet) {
  SymbolTable symbols;
  AddToken(symbols, "kx");
  auto root = MakePatternRoot();
  InsertPattern(*root, "x", "*", 0);
  const ScanTables tables = BuildScanTables(*root, symbols, -1);
  ASSERT_EQ(tables.CSet.size(), 1u);
  EXPECT_TRUE(tables.CSet[0].Empty());
  EXPECT_EQ(tables.CDXChar, std::vector<uint8_t>{0});
  EXPECT_EQ(tables.CLex.size(), 2u);
  EXPECT_EQ(tables.CLex[1].K, 1);
}

TEST(BuildScanTables, KeyOrdinalBeyondEightBitsIsARangeError) {
  SymbolTable symbols;
  for (int i = 0; i < 256; ++i) AddToken(symbols, "k" + std::to_string(i));
  auto root = MakePatternRoot();
  InsertPattern(*root, "a", "*", 254);  // ordinal 255 fits
  EXPECT_EQ(BuildScanTables(*root, symbols, -1).CLex[1].K, 255);
  InsertPattern(*root, "b", "*", 255);  // ordinal 256 does not
  // The build above passed with all 256 tokens declared, so what raises the error is the key of
  // "b", 255 + 1 = 256.
  try {
    BuildScanTables(*root, symbols, -1);
    FAIL();
  } catch (const RunError& e) {
    EXPECT_STREQ(e.what(), "Range check error");
  }
}

}  // namespace
}  // namespace lexgen
