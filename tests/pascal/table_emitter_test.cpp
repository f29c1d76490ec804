// The cell table, TKey and KwImage texts, and the key enumeration behind them.
#include "pascal/table_emitter.h"

#include <gtest/gtest.h>

#include "automaton/key_enumeration.h"
#include "base/run_error.h"
#include "ldf/compiler_fixtures.h"

namespace lexgen {
namespace {

using Lines = std::vector<std::string>;
using testing::AddSet;
using testing::AddToken;
using testing::Chars;
using testing::WorkedExample;

TEST(NumberCells, PreorderFromTheRoot) {
  WorkedExample example;
  EXPECT_EQ(NumberCells(*example.root), 5);
  EXPECT_EQ(example.root->number, 0);
  EXPECT_EQ(example.I().number, 1);
  EXPECT_EQ(example.F().number, 2);
  EXPECT_EQ(example.N().number, 3);
  EXPECT_EQ(example.SetA().number, 4);
  EXPECT_EQ(example.SetB().number, 5);
  auto root = MakePatternRoot();
  EXPECT_EQ(NumberCells(*root), 0);
}

TEST(NumberCells, MoreThan256LevelsIsARangeError) {
  // Only a tree that no walk could pass reaches this: the walks stop at 64 levels. The
  // top-level list shares level 0 with the root, so a pattern of 256 elements still fits.
  auto root = MakePatternRoot();
  InsertPattern(*root, std::string(256, 'a'), std::string(256, '?'), -1);
  EXPECT_EQ(NumberCells(*root), 256);
  InsertPattern(*root, std::string(257, 'a'), std::string(257, '?'), -1);
  try {
    NumberCells(*root);
    FAIL();
  } catch (const RunError& e) {
    EXPECT_STREQ(e.what(), "Range check error");
  }
}

TEST(EmitCellTable, WorkedExample) {
  WorkedExample example;
  example.Link();
  CollectingDiagnostics diagnostics;
  Lines lines = {"stale"};
  EmitCellTable(lines, *example.root, "CLex", example.symbols, diagnostics);
  EXPECT_EQ(lines, (Lines{
                       "  CLex: array [0..5] of TICell = (",
                       "{0   }  (Nha: 0;    Nva: 1;    Ch: #0;   Op: Nop;      K: kundef),",
                       "{1   }  (Nha: 2;    Nva: 4;    Ch: 'i';  Op: NoCase;   K: kident),",
                       "{2   }  (Nha: 5;    Nva: 3;    Ch: 'f';  Op: NoCase;   K: kif),",
                       "{3   }  (Nha: 5;    Nva: 5;    Ch: 'n';  Op: NoCase;   K: kin),",
                       "{4   }  (Nha: 5;    Nva: 0;    Ch: 'A';  Op: SSet;     K: kident),",
                       "{5   }  (Nha: 0;    Nva: 0;    Ch: 'B';  Op: MESet;    K: kident));",
                   }));
  EXPECT_TRUE(diagnostics.messages.empty());
}

TEST(EmitCellTable, RootAlone) {
  SymbolTable symbols;
  AddToken(symbols, "kx");
  auto root = MakePatternRoot();
  CollectingDiagnostics diagnostics;
  Lines lines;
  EmitCellTable(lines, *root, "CLex", symbols, diagnostics);
  EXPECT_EQ(lines, (Lines{
                       "  CLex: array [0..0] of TICell = (",
                       "{0   }  (Nha: 0;    Nva: 0;    Ch: #0;   Op: Nop;      K: kundef));",
                   }));
}

// A definition without any name (empty, or comments only) still gets its start cell: its key
// is never written, so it is not "outside the names list" (the cell and with it the whole
// table were lost, and the unit did not compile). Found by the fuzz target
// definition_compiler (corpus/definition_compiler/no_names.ldf).
TEST(EmitCellTable, WithoutAnyNameTheStartCellIsWritten) {
  SymbolTable empty;
  auto root = MakePatternRoot();
  CollectingDiagnostics diagnostics;
  Lines lines;
  EmitCellTable(lines, *root, "CLex", empty, diagnostics, SourceLocation{"def.ldf", 0, 0});
  EXPECT_EQ(lines, (Lines{
                       "  CLex: array [0..0] of TICell = (",
                       "{0   }  (Nha: 0;    Nva: 0;    Ch: #0;   Op: Nop;      K: kundef));",
                   }));
  EXPECT_TRUE(diagnostics.messages.empty());
}

TEST(EmitCellTable, KeyOutsideTheNamesListIsReportedAndItsLineLeftOut) {
  // A middle cell: the header still counts it, the last line still closes the table.
  CollectingDiagnostics diagnostics;
  Lines lines;
  SymbolTable symbols;
  AddToken(symbols, "ka");
  auto tree = MakePatternRoot();
  InsertPattern(*tree, "a", "?", 0);
  InsertPattern(*tree, "b", "?", 7);
  InsertPattern(*tree, "c", "?", 0);
  diagnostics.messages.clear();
  EmitCellTable(lines, *tree, "CLex", symbols, diagnostics);
  EXPECT_EQ(lines, (Lines{
                       "  CLex: array [0..3] of TICell = (",
                       "{0   }  (Nha: 0;    Nva: 1;    Ch: #0;   Op: Nop;      K: kundef),",
                       "{1   }  (Nha: 0;    Nva: 2;    Ch: 'a';  Op: UseCase;  K: ka),",
                       "{3   }  (Nha: 0;    Nva: 0;    Ch: 'c';  Op: UseCase;  K: ka));",
                   }));
  ASSERT_EQ(diagnostics.messages.size(), 1u);
  EXPECT_EQ(diagnostics.messages[0].text,
            "Error on rec: {2   }  (Nha: 0;    Nva: 3;    Ch: 'b';  Op: UseCase;  K: 7 RF=2");
}

TEST(EmitCellTable, CharacterColumnAndSkipsetKey) {
  SymbolTable symbols;
  AddSet(symbols, "SkipSet", Chars({{' ', ' '}}), '#');  // names list entry "skipset"
  const int32_t k = AddToken(symbols, "kc");
  auto root = MakePatternRoot();
  const std::string chars = std::string("\t\n' ") + "\x7F\xC8";
  for (char c : chars) InsertPattern(*root, std::string(1, c), "?", k);
  InsertPattern(*root, "A", "D", 0);  // stored under "skipset": written kundef
  CollectingDiagnostics diagnostics;
  Lines lines;
  EmitCellTable(lines, *root, "CLex", symbols, diagnostics);
  EXPECT_EQ(lines, (Lines{
                       "  CLex: array [0..7] of TICell = (",
                       "{0   }  (Nha: 0;    Nva: 1;    Ch: #0;   Op: Nop;      K: kundef),",
                       "{1   }  (Nha: 0;    Nva: 2;    Ch: #9;   Op: UseCase;  K: kc),",
                       "{2   }  (Nha: 0;    Nva: 3;    Ch: #10;  Op: UseCase;  K: kc),",
                       "{3   }  (Nha: 0;    Nva: 4;    Ch: ' ';  Op: UseCase;  K: kc),",
                       "{4   }  (Nha: 0;    Nva: 5;    Ch: #39;  Op: UseCase;  K: kc),",
                       "{5   }  (Nha: 0;    Nva: 6;    Ch: #127;  Op: UseCase;  K: kc),",
                       "{6   }  (Nha: 0;    Nva: 7;    Ch: #200;  Op: UseCase;  K: kc),",
                       "{7   }  (Nha: 0;    Nva: 0;    Ch: 'A';  Op: MDSet;    K: kundef));",
                   }));
}

TEST(EmitCellTable, WideNumbersWidenTheirColumns) {
  SymbolTable symbols;
  AddToken(symbols, "k");
  auto root = MakePatternRoot();
  // "x", then 200 second characters (codes 32..231), under each five or six of 'a'..'f':
  // cell 1 is "x", the blocks of k = 0..99 take 7 cells from 2, those of k = 100..199 take 6
  // from 702, so block 149 (code 181) is cell 996 with its children 997..1001.
  for (int i = 0; i < 1100; ++i) {
    const std::string chars = {'x', static_cast<char>(32 + i % 200),
                               static_cast<char>('a' + i / 200)};
    InsertPattern(*root, chars, "???", 0);
  }
  CollectingDiagnostics diagnostics;
  Lines lines;
  EmitCellTable(lines, *root, "CLex", symbols, diagnostics);
  ASSERT_EQ(lines.size(), 1303u);
  EXPECT_EQ(lines[0], "  CLex: array [0..1301] of TICell = (");
  EXPECT_EQ(lines[997], "{996 }  (Nha: 997;  Nva: 1002; Ch: #181;  Op: UseCase;  K: kundef),");
  EXPECT_EQ(lines[1001], "{1000}  (Nha: 0;    Nva: 1001; Ch: 'd';  Op: UseCase;  K: k),");
  EXPECT_EQ(lines[1302], "{1301}  (Nha: 0;    Nva: 0;    Ch: 'e';  Op: UseCase;  K: k));");
}

TEST(EmitKeyTables, WithAndWithoutImages) {
  SymbolTable symbols;
  AddSet(symbols, "letter", Chars({{'a', 'z'}}), 's');  // sets are no keys
  AddToken(symbols, "kif");
  AddToken(symbols, "kident");
  AddToken(symbols, "kin");
  Lines lines = {"stale"};
  EmitKeyTables(lines, true, symbols);
  EXPECT_EQ(lines, (Lines{
                       "  TKey = (kundef, kif, kident, kin);",
                       "const",
                       "  KwImage: array [kundef..kin] of string[32] = ('undef', 'if', ",
                       "          'ident', 'in');",
                   }));
  EmitKeyTables(lines, false, symbols);
  EXPECT_EQ(lines, Lines{"  TKey = (kundef, kif, kident, kin);"});
}

TEST(EmitKeyTables, WrapsBeforePassingSixtyFourCharacters) {
  SymbolTable symbols;
  for (const char* name : {"kbegin", "kend", "kwhile", "kidentifier", "knumber", "kstring",
                           "kassign", "ksemicolon", "kcomma"}) {
    AddToken(symbols, name);
  }
  Lines lines;
  EmitKeyTables(lines, false, symbols);
  EXPECT_EQ(lines, (Lines{
                       "  TKey = (kundef, kbegin, kend, kwhile, kidentifier, knumber, ",
                       "          kstring, kassign, ksemicolon, kcomma);",
                   }));
}

TEST(EmitKeyTables, HandedOnLineMayReachSixtySixCharacters) {
  // "  TKey = (kundef, " is 18 characters; an item of 46 makes exactly 64 and stays.
  SymbolTable symbols;
  AddToken(symbols, std::string("k").append(45, 'a'));
  AddToken(symbols, "kb");
  AddToken(symbols, "k");  // one letter: its image is ''
  Lines lines;
  EmitKeyTables(lines, true, symbols);
  const std::string a45(45, 'a');
  EXPECT_EQ(lines, (Lines{
                       "  TKey = (kundef, k" + a45 + ", ",
                       "          kb, k);",
                       "const",
                       "  KwImage: array [kundef..k] of string[32] = ('undef', ",
                       "          '" + a45 + "', 'b', ",
                       "          '');",
                   }));
  EXPECT_EQ(lines[0].size(), 66u);
}

TEST(EmitKeyTables, NoTokenKeyAtAll) {
  SymbolTable symbols;
  AddSet(symbols, "SkipSet", Chars({{' ', ' '}}), '#');
  Lines lines;
  EmitKeyTables(lines, true, symbols);
  EXPECT_EQ(lines, (Lines{
                       "  TKey = (kundef);",
                       "const",
                       "  KwImage: array [kundef..kundef] of string[32] = ('undef');",
                   }));
  EmitKeyTables(lines, false, SymbolTable{});
  EXPECT_EQ(lines, Lines{"  TKey = (kundef);"});
}

TEST(KeyEnumeration, TokenKeysInNamesOrderAndOrdinalsByPosition) {
  SymbolTable symbols;
  AddSet(symbols, "SkipSet", Chars({{' ', ' '}}), '#');
  AddSet(symbols, "letter", Chars({{'a', 'z'}}), 's');
  AddToken(symbols, "kword");
  AddToken(symbols, "skipset");  // a token named skipset is listed but written kundef
  AddToken(symbols, "knumber");
  const KeyEnumeration keys = MakeKeyEnumeration(symbols);
  EXPECT_EQ(keys.names, (std::vector<std::string>{"kundef", "kword", "skipset", "knumber"}));
  EXPECT_EQ(keys.ordinalOfKeyIndex, (std::vector<int32_t>{0, 0, 1, 0, 3}));
}

}  // namespace
}  // namespace lexgen
