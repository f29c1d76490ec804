// The names list and the set lookup by letter.
#include "automaton/symbol_table.h"

#include <gtest/gtest.h>

#include "ldf/compiler_fixtures.h"

namespace lexgen {
namespace {

// Checks that names are found by their index in order of adding, and that sets are found by their
// letter. Both lookups return the first match, so adding a later duplicate does not change what an
// earlier lookup found.
TEST(KeyNameList, IndexOfIgnoresLetterCaseOfAToZOnly) {
  KeyNameList names;
  EXPECT_EQ(names.IndexOf("kx"), -1);
  EXPECT_EQ(names.Add("kbegin"), 0);
  EXPECT_EQ(names.Add("\xE4x"), 1);
  EXPECT_EQ(names.IndexOf("KBegin"), 0);
  EXPECT_EQ(names.IndexOf("kbegi"), -1);
  EXPECT_EQ(names.IndexOf("\xE4X"), 1);
  EXPECT_EQ(names.IndexOf("\xC4x"), -1);  // bytes outside A..Z keep their case
}

TEST(KeyNameList, DuplicatesAreKeptAndTheFirstIsFound) {
  KeyNameList names;
  names.Add("skipset");
  names.Add("letter");
  // Add returns the new entry's own index, 2, even though IndexOf keeps finding the equal name at
  // 0.
  EXPECT_EQ(names.Add("skipset"), 2);
  EXPECT_EQ(names.Count(), 3);
  EXPECT_EQ(names.IndexOf("SkipSet"), 0);
  EXPECT_EQ(names[2], "skipset");
}

TEST(SymbolTable, FindSetByLetterTakesTheFirstRecordWithThatLetter) {
  SymbolTable symbols;
  EXPECT_EQ(symbols.FindSetByLetter('A'), nullptr);
  testing::AddSet(symbols, "first", testing::Chars({{'a', 'a'}}), 's');
  testing::AddSet(symbols, "second", testing::Chars({{'b', 'b'}}), 's');
  // Copying the second set's entry keeps its letter B, so only the changed name shows which of the
  // two records the lookup returned.
  auto same = std::make_shared<SymbolEntry>(*symbols.entries[1]);
  same->setName = "later";
  symbols.entries.push_back(same);  // a later record with letter B
  ASSERT_NE(symbols.FindSetByLetter('B'), nullptr);
  EXPECT_EQ(symbols.FindSetByLetter('B')->setName, "second");
  EXPECT_EQ(symbols.FindSetByLetter('C'), nullptr);
}

}  // namespace
}  // namespace lexgen
