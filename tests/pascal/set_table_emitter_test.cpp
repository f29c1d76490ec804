// The set table, the skip step and the escape-character table.
#include "pascal/set_table_emitter.h"

#include <gtest/gtest.h>

#include "ldf/compiler_fixtures.h"

namespace lexgen {
namespace {

using Lines = std::vector<std::string>;
using testing::AddSet;
using testing::Chars;

// Sets get their letters in the order of adding: digits 'A', SkipSet 'B', lower 'C'. The set added
// with kind '#' supplies the skip letter. Only lower has an escape character, so the first two
// entries are #0 and the third is an apostrophe, doubled inside its Pascal literal.
TEST(SetTables, WorkedExample) {
  SymbolTable symbols;
  AddSet(symbols, "digits", Chars({{'0', '9'}}), 'S');
  AddSet(symbols, "SkipSet", Chars({{9, 9}, {' ', ' '}}), '#');
  AddSet(symbols, "lower", Chars({{'a', 'z'}}), 'D', '\'');
  const SetTableText sets = EmitSetTable(symbols);
  EXPECT_FALSE(sets.singleLine);
  EXPECT_EQ(sets.lines, (Lines{
                            "  CSet: array ['A'..'C'] of set of char = (",
                            "    ['0'..'9'], ",
                            "    [#9, ' '], ",
                            "    ['a'..'z']);",
                        }));
  EXPECT_EQ(sets.skipLetter, 'B');
  EXPECT_EQ(SkipStep(sets.skipLetter), "while Chx in CSet['B'] do ;  NextChar := False;");
  const EscapeTableText escapes = EmitEscapeTable(symbols);
  EXPECT_FALSE(escapes.singleLine);
  EXPECT_EQ(escapes.lines, (Lines{
                               "  CDXChar: array ['A'..'C'] of char = (",
                               "       #0, #0, '''');",
                           }));
}

// Seven blanks and fourteen items of four characters make 63. A fifteenth would reach 67, past the
// limit of 64, so the last two entries go to a second line.
TEST(SetTables, SixteenSetsWrapTheEscapeTable) {
  SymbolTable symbols;
  for (int i = 0; i < 16; ++i)
    AddSet(symbols, std::string("s").append(std::to_string(i)), Chars({{'a', 'a'}}), 's');
  const EscapeTableText escapes = EmitEscapeTable(symbols);
  std::string full = "       ";
  for (int i = 0; i < 14; ++i) full += "#0, ";
  ASSERT_EQ(full.size(), 63u);
  EXPECT_EQ(escapes.lines, (Lines{
                               "  CDXChar: array ['A'..'P'] of char = (",
                               full,
                               "       #0, #0);",
                           }));
  // None of the sets has kind '#', so there is no skip letter.
  EXPECT_EQ(EmitSetTable(symbols).skipLetter, 0);
}

// Without sets the tables still declare one element, 'A', holding an empty set or #0. The skip
// letter 0 turns the skip step into an empty text.
TEST(SetTables, NoSets) {
  const SymbolTable symbols;
  const SetTableText sets = EmitSetTable(symbols);
  EXPECT_TRUE(sets.singleLine);
  EXPECT_EQ(sets.lines, Lines{"  CSet: array ['A'..'A'] of set of char = ([]);"});
  EXPECT_EQ(sets.skipLetter, 0);
  EXPECT_EQ(SkipStep(0), "");
  const EscapeTableText escapes = EmitEscapeTable(symbols);
  EXPECT_TRUE(escapes.singleLine);
  EXPECT_EQ(escapes.lines, Lines{"  CDXChar: array ['A'..'A'] of char = (#0);"});
}

// A single set already uses the layout of several lines; the one-line form above belongs to the
// empty table.
TEST(SetTables, OneSetAndTheLastSkipSetWins) {
  SymbolTable one;
  AddSet(one, "quoted", Chars({{' ', '~'}}), 'F', '"');
  EXPECT_EQ(EmitEscapeTable(one).lines,
            (Lines{"  CDXChar: array ['A'..'A'] of char = (", "       '\"');"}));
  EXPECT_EQ(EmitSetTable(one).lines,
            (Lines{"  CSet: array ['A'..'A'] of set of char = (", "    [' '..'~']);"}));

  // Both 'A' and 'C' are skip sets here, and the later one gives the letter.
  SymbolTable two;
  AddSet(two, "SkipSet", Chars({{' ', ' '}}), '#');
  AddSet(two, "letters", Chars({{'a', 'z'}}), 's');
  AddSet(two, "SkipSet", Chars({{9, 9}}), '#');
  EXPECT_EQ(EmitSetTable(two).skipLetter, 'C');
  // Tokens after the sets are not part of the tables.
  testing::AddToken(two, "kx");
  // One header line and three set lines; the token kx adds none.
  EXPECT_EQ(EmitSetTable(two).lines.size(), 4u);
}

TEST(WrappedLines, WrapsOnlyPastSixtyFour) {
  Lines lines;
  WrappedLines wrapped(lines);
  wrapped.AppendWrapped(std::string(57, 'x'));  // 7 + 57 = 64: stays
  wrapped.AppendWrapped("y");                   // 65: hands the line on
  // Hands on the line still being filled, here the one that holds only "y".
  wrapped.Finish();
  EXPECT_EQ(lines, (Lines{"       " + std::string(57, 'x'), "       y"}));
}

}  // namespace
}  // namespace lexgen
