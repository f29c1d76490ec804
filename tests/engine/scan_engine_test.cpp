// The scanning engine on small hand-made tables: the operations, backing up, the accept
// point, the limits of the path and the accept list, the end of the source, and a state table
// given by the caller.
#include "engine/scan_engine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lexgen {
namespace {

using Tokens = std::vector<std::pair<int, std::string>>;

CharSet Of(std::string_view members) {
  CharSet set;
  for (char c : members) set.Add(static_cast<uint8_t>(c));
  return set;
}

// Tables with the given cells and sets "A", "B", ... (members, escape character).
ScanTables Make(std::vector<Cell> cells, std::vector<std::pair<std::string, char>> sets = {},
                uint8_t skip = 0, int32_t endKey = -1) {
  ScanTables t;
  if (sets.empty()) sets.push_back({"", 0});
  for (auto& [members, escape] : sets) {
    t.sets.push_back(Of(members));
    t.escapeChars.push_back(static_cast<uint8_t>(escape));
  }
  t.cells = std::move(cells);
  t.skipLetter = skip;
  t.endKey = endKey;
  return t;
}

// Scans up to `count` tokens, or fewer when the source ends.
Tokens Scan(const ScanTables& tables, std::string_view text, int count = 8) {
  ScanEngine engine(tables, nullptr);
  engine.LoadText(text);
  Tokens tokens;
  while (!engine.AtEnd() && count-- > 0) {
    const uint8_t key = engine.NextKey();
    tokens.emplace_back(key, engine.KeyText());
  }
  return tokens;
}

std::string RaisedBy(ScanEngine& engine) {
  try {
    while (!engine.AtEnd()) engine.NextKey();
  } catch (const RunError& e) {
    return e.what();
  }
  return "(nothing raised)";
}

// One operation under test in cell 1 (key 1), followed by cell 2 ("!", key 2).
struct OpCase {
  uint8_t op;
  uint8_t ch;           // set letter, or the character for UseCase and NoCase
  std::string members;  // of set "A"
  char escape;          // of set "A"
  std::string input;
  Tokens expected;  // the first tokens of the input
};

void PrintTo(const OpCase& c, std::ostream* os) {
  *os << "op " << int(c.op) << " on " << testing::PrintToString(c.input);
}

class Operation : public ::testing::TestWithParam<OpCase> {};

TEST_P(Operation, MatchesAndConsumes) {
  const OpCase& c = GetParam();
  const ScanTables tables = Make(
      {
          {0, 1, 0, Nop, 0},
          {2, 0, c.ch, c.op, 1},
          {0, 0, '!', UseCase, 2},
      },
      {{c.members, c.escape}});
  // Optional operations also match the line feed (as empty tokens), so only as many tokens
  // as expected are read.
  EXPECT_EQ(Scan(tables, c.input, static_cast<int>(c.expected.size())), c.expected)
      << "op " << int(c.op) << " on " << c.input;
}

const OpCase kOpCases[] = {
    // Single characters; only A..Z are folded, and never the cell's own character.
    {Nop, 'a', "", 0, "a", {{0, "a"}}},
    {UseCase, 'a', "", 0, "a!", {{2, "a!"}}},
    {UseCase, 'a', "", 0, "A", {{0, "A"}}},
    {NoCase, 'a', "", 0, "A!", {{2, "A!"}}},
    {NoCase, 'A', "", 0, "A", {{0, "A"}}},
    {NoCase, 0xE4, "", 0, "\xC4", {{0, "\xC4"}}},
    {16, 'a', "a", 0, "a", {{0, "a"}}},
    // Exactly one unit.
    {SSet, 'A', "ab", 0, "ba", {{1, "b"}, {1, "a"}}},
    {SSet, 'A', "ab", 0, "c", {{0, "c"}}},
    {SDSet, 'A', "ab", '\'', "''a", {{1, "''"}, {1, "a"}}},
    {SDSet, 'A', "ab", '\'', "'a", {{0, "'"}, {1, "a"}}},
    {SXSet, 'A', "ab", '\\', "\\c!", {{2, "\\c!"}}},
    // The escape takes the line feed that ends the last line, which stands for no byte.
    {SXSet, 'A', "ab", '\\', "\\", {{1, "\\"}}},
    {SXSet, 'A', "ab", '\\', "\\\r\n", {{1, "\\\r\n"}}},
    // At most one unit: a non-member is left for the next cell.
    {SESet, 'A', "ab", 0, "a!", {{2, "a!"}}},
    {SESet, 'A', "ab", 0, "!", {{2, "!"}}},
    {SDESet, 'A', "ab", '\'', "''!", {{2, "''!"}}},
    // A lone escape character is no unit: the optional cell matches nothing before it, and
    // so does every later call - an empty token at the same place each time.
    {SDESet, 'A', "ab", '\'', "b'!", {{1, "b"}, {1, ""}, {1, ""}}},
    {SXESet, 'A', "ab", '\\', "\\!!", {{2, "\\!!"}}},
    {SXESet, 'A', "ab", '\\', "!", {{2, "!"}}},
    // One or more units; the character that ends them is not consumed.
    {MSet, 'A', "ab", 0, "abba!", {{2, "abba!"}}},
    {MSet, 'A', "ab", 0, "!", {{0, "!"}}},
    {MESet, 'A', "ab", 0, "!", {{2, "!"}}},
    {MESet, 'A', "ab", 0, "ab", {{1, "ab"}}},
    {MDSet, 'A', "ab", '\'', "a''b!", {{2, "a''b!"}}},
    {MDSet, 'A', "ab", '\'', "'''!", {{1, "''"}, {0, "'"}, {0, "!"}}},
    {MDSet, 'A', "ab", '\'', "''''", {{1, "''''"}}},
    {MDSet, 'A', "ab", '\'', "'", {{0, "'"}}},
    {MXSet, 'A', "ab", '\\', "\\\\a\\!", {{1, "\\\\a\\!"}}},
    {MDESet, 'A', "ab", '\'', "!", {{2, "!"}}},
    {MXESet, 'A', "ab", '\\', "a\\!b", {{1, "a\\!b"}}},
    // The escape takes the line feed and the run ends on the next entry.
    {MXESet, 'A', "ab", '\\', "a\\\rb", {{1, "a\\\rb"}}},
    // Inside a run of members no escape test is made: an escape character that is a member
    // is read as a member there, and as an escape only where a step starts.
    {MXSet, 'A', "a\\", '\\', "a\\!", {{2, "a\\!"}}},
    {MXSet, 'A', "a\\", '\\', "\\!a", {{1, "\\!a"}}},
};

INSTANTIATE_TEST_SUITE_P(Cells, Operation, ::testing::ValuesIn(kOpCases));

// A straight chain of `cells` UseCase 'a' cells after the start cell; every cell carries key
// 1 when `keyed`, else only the last one.
ScanTables Chain(int cells, bool keyed) {
  std::vector<Cell> list{{0, 1, 0, Nop, 0}};
  for (int i = 1; i <= cells; ++i) {
    const bool last = i == cells;
    list.push_back({last ? 0 : i + 1, 0, 'a', UseCase, static_cast<uint8_t>(keyed || last)});
  }
  return Make(std::move(list));
}

TEST(ScanLimits, PathHolds128Levels) {
  const ScanTables fits = Chain(128, false);
  EXPECT_EQ(Scan(fits, std::string(128, 'a'), 1), (Tokens{{1, std::string(128, 'a')}}));

  const ScanTables tooDeep = Chain(129, false);
  ScanEngine engine(tooDeep, nullptr);
  engine.LoadText(std::string(129, 'a'));
  EXPECT_EQ(RaisedBy(engine), "Range check error");
  EXPECT_EQ(engine.KeyText(), "");
}

TEST(ScanLimits, AcceptListHolds127Entries) {
  const ScanTables fits = Chain(127, true);
  EXPECT_EQ(Scan(fits, std::string(127, 'a'), 1), (Tokens{{1, std::string(127, 'a')}}));

  const ScanTables tooMany = Chain(128, true);
  ScanEngine engine(tooMany, nullptr);
  engine.LoadText(std::string(128, 'a'));
  EXPECT_EQ(RaisedBy(engine), "Range check error");
  // 127 characters still fit, and every call starts a fresh list.
  engine.LoadText(std::string(127, 'a') + "\r\n" + std::string(127, 'a'));
  EXPECT_EQ(engine.NextKey(), 1);
  engine.NextKey();  // the line feed
  EXPECT_EQ(engine.NextKey(), 1);
}

TEST(ScanLimits, MissingSetsAndCellsRaise) {
  struct Case {
    const char* what;
    ScanTables tables;
  };
  Case cases[] = {
      {"set letter past the table", Make({{0, 1, 0, Nop, 0}, {0, 0, 'B', SSet, 1}})},
      {"set letter below A", Make({{0, 1, 0, Nop, 0}, {0, 0, '@', MSet, 1}})},
      {"escape table shorter than the set table",
       [] {
         ScanTables t = Make({{0, 1, 0, Nop, 0}, {0, 0, 'B', SDSet, 1}}, {{"", 0}, {"a", 0}});
         t.escapeChars.pop_back();
         return t;
       }()},
      {"next cell past the table", Make({{0, 1, 0, Nop, 0}, {2, 0, 'a', UseCase, 1}})},
      {"alternative past the table", Make({{0, 1, 0, Nop, 0}, {0, 7, 'x', UseCase, 1}})},
      {"negative link", Make({{0, -1, 0, Nop, 0}})},
      {"no cells", Make({})},
      {"skip letter past the table", Make({{0, 0, 0, Nop, 0}}, {}, 'C')},
  };
  for (Case& c : cases) {
    ScanEngine engine(c.tables, nullptr);
    engine.LoadText("a");
    EXPECT_EQ(RaisedBy(engine), "Range check error") << c.what;
  }
}

// note: the accept point is not the longest match but the last recorded one.
TEST(ScanAcceptPoint, AnAbandonedLongerPathLoses) {
  // "ab" then "c" (key 2) then "d"; when "d" fails, the walk backs up to the alternative of
  // "b", which accepts "ab" as key 3 - recorded last, so it wins over the longer "abc". The
  // entry of key 4 also ends at column 2 but is separated from the last entry by key 2.
  const ScanTables tables = Make({
      {0, 1, 0, Nop, 0},
      {2, 0, 'a', UseCase, 0},
      {3, 5, 'b', UseCase, 4},
      {4, 0, 'c', UseCase, 2},
      {0, 0, 'd', UseCase, 0},
      {0, 0, 'b', UseCase, 3},
  });
  EXPECT_EQ(Scan(tables, "abc", 2), (Tokens{{3, "ab"}, {0, "c"}}));
  EXPECT_EQ(Scan(tables, "abcd", 1), (Tokens{{2, "abc"}}));
}

TEST(ScanAcceptPoint, EntriesCompareByLineAndColumn) {
  // Key 1 after "x" on the first line and key 2 after "y" on the next end in the same column
  // of different lines: the last entry wins alone.
  const ScanTables tables = Make({
      {0, 1, 0, Nop, 0},
      {2, 0, 'x', UseCase, 1},
      {3, 0, '\n', UseCase, 0},
      {0, 0, 'y', UseCase, 2},
  });
  ScanEngine engine(tables, nullptr);
  engine.LoadText("x\r\ny");
  EXPECT_EQ(engine.NextKey(), 2);
  EXPECT_EQ(engine.KeyText(), "x\r\ny");
  EXPECT_EQ(engine.Reader().cursor, (SourcePos{1, 1, 2}));
}

TEST(ScanBackUp, TheAlternativeReadsTheLastCharacterOfTheLevelBelow) {
  // "x", then a run of "a" that stops before "!", then "!" and "?". When "?" fails, the walk
  // backs up to the run's alternative, which is applied to the "!" that ended the run - not to
  // the first "a".
  const ScanTables tables = Make(
      {
          {0, 1, 0, Nop, 0},
          {2, 0, 'x', UseCase, 0},
          {4, 3, 'A', MSet, 0},
          {0, 0, '!', UseCase, 2},
          {5, 0, '!', UseCase, 0},
          {0, 0, '?', UseCase, 1},
      },
      {{"a", 0}});
  EXPECT_EQ(Scan(tables, "xaa!b", 1), (Tokens{{2, "xaa!"}}));
  EXPECT_EQ(Scan(tables, "xaa!?", 1), (Tokens{{1, "xaa!?"}}));
}

TEST(ScanBackUp, AFailedWalkConsumesUpToLevelOne) {
  const ScanTables tables = Make(
      {
          {0, 1, 0, Nop, 0},
          {2, 0, 'A', SDSet, 0},
          {0, 0, 'y', UseCase, 1},
      },
      {{"", '\''}});
  // The doubled pair was read at level 0; both its characters are consumed.
  EXPECT_EQ(Scan(tables, "''z", 2), (Tokens{{0, "''"}, {0, "z"}}));
  EXPECT_EQ(Scan(tables, "''y", 1), (Tokens{{1, "''y"}}));
}

// A token keyed kundef (one stored under the skip set's entry) whose set may be absent ends
// before it begins where the set does not match. Such a call would read nothing, and every
// later one the same: the engine takes the one character at the token's start instead, as where
// no token matches, with and without a skip step. (The line feed after a last line without
// one stands for nothing: an empty text.)
TEST(ScanBackUp, AnEmptyUndefinedTokenTakesOneCharacter) {
  const std::vector<Cell> cells = {
      {0, 1, 0, Nop, 0},
      {0, 2, '+', UseCase, 1},
      {0, 0, 'A', MESet, 0},
  };
  const ScanTables plain = Make(cells, {{"ab", 0}});
  EXPECT_EQ(Scan(plain, "ab+?b"),
            (Tokens{{0, "ab"}, {1, "+"}, {0, "?"}, {0, "b"}, {0, ""}, {0, "\x1A"}}));
  const ScanTables skipping = Make(cells, {{"ab", 0}, {" ", 0}}, 'B');
  EXPECT_EQ(Scan(skipping, "? ?a+"),
            (Tokens{{0, "?"}, {0, "?"}, {0, "a"}, {1, "+"}, {0, ""}, {0, "\x1A"}}));
}

// Long runs are kept once read (see note [linear time]); a run that starts just before a
// kept one, or inside one, must still end where reading it would end.
TEST(ScanRuns, KeptRunsEndWhereReadingEnds) {
  const std::string line = ":" + std::string(300, 'y') + "\n";
  const ScanTables tables = Make(
      {
          {0, 1, 0, Nop, 0},
          {2, 4, ':', UseCase, 0},  // ':' then a run from the next character, kept
          {3, 0, 'A', MESet, 0},
          {0, 0, '}', UseCase, 1},
          {5, 0, 'A', MESet, 0},  // the alternative: the same run from ':' itself
          {0, 0, '}', UseCase, 2},
      },
      {{":y", 0}});
  // Both walks fail; the token is everything up to where the last run ended.
  EXPECT_EQ(Scan(tables, line, 1), (Tokens{{0, line}}));
  // Tokens that start inside a kept run.
  const std::string runs = std::string(200, 'y') + "}";
  const ScanTables plain =
      Make({{0, 1, 0, Nop, 0}, {2, 0, 'A', MESet, 0}, {0, 0, '}', UseCase, 1}}, {{"y", 0}});
  EXPECT_EQ(Scan(plain, runs, 1), (Tokens{{1, runs}}));
}

TEST(ScanText, TokenSpanningLineEndsKeepsThoseOfTheFile) {
  // Set "A" holds the line feed, so its run crosses entries.
  const ScanTables tables = Make(
      {
          {0, 1, 0, Nop, 0},
          {0, 0, 'A', MSet, 1},
      },
      {{"a\n", 0}, {" ", 0}}, 'B');
  ScanEngine engine(tables, nullptr);
  engine.LoadText("aa\r\naab");
  EXPECT_EQ(engine.NextKey(), 1);
  EXPECT_EQ(engine.KeyText(), "aa\r\naa");
  EXPECT_EQ(engine.Reader().cursor, (SourcePos{1, 3, 4}));
  EXPECT_EQ(engine.TokenStartPos(), (SourcePos{0, 1, 3}));

  // The end column lies before the start column, on a later line.
  engine.LoadText("  aaa\r\na b");
  EXPECT_EQ(engine.NextKey(), 1);
  EXPECT_EQ(engine.KeyText(), "aaa\r\na");
  EXPECT_EQ(engine.TokenLocation().line, 1);
  EXPECT_EQ(engine.TokenLocation().col, 3);

  // A lone CR ends a line as well; the line feed after a last line without a line end stands
  // for nothing.
  engine.LoadText("a\ra\na");
  EXPECT_EQ(engine.NextKey(), 1);
  EXPECT_EQ(engine.KeyText(), "a\ra\na");
}

// With the state table a token's text is taken only when asked for (see note [text when
// asked]): asked late, after a load or after the reader was handed out for changing, it must
// still be the text of the last token, with the file's line ends, and the same by either way.
TEST(ScanText, TextAskedLateIsTheLastTokens) {
  const ScanTables tables =
      Make({{0, 1, 0, Nop, 0}, {0, 0, 'A', MSet, 1}}, {{"a\n", 0}, {" ", 0}}, 'B');
  for (const bool table : {true, false}) {
    SCOPED_TRACE(table ? "state table" : "cell walk");
    ScanEngine engine(tables, nullptr);
    engine.UseStateTable(table);
    engine.LoadText("aa\r\naa a b");
    EXPECT_EQ(engine.NextKey(), 1);
    EXPECT_EQ(engine.KeyTextView(), "aa\r\naa");
    EXPECT_EQ(engine.KeyText(), "aa\r\naa");
    EXPECT_EQ(engine.NextKey(), 1);
    EXPECT_EQ(engine.KeyTextView(), "a");
    engine.LoadText("bbbb");
    EXPECT_EQ(engine.KeyText(), "a");
    EXPECT_EQ(engine.NextKey(), 0);
    engine.Reader().LoadText("aaaa");
    EXPECT_EQ(engine.KeyText(), "b");
    EXPECT_EQ(engine.NextKey(), 1);
    EXPECT_EQ(engine.KeyTextView(), "aaaa");  // the appended line feed stands for nothing
    EXPECT_EQ(engine.UsedStateTable(), table);
  }
}

TEST(ScanText, TokenStartWithoutSkipStep) {
  // Without a skip step a token begins with the character after the last one consumed,
  // on the next entry when that one was the last of its entry.
  const ScanTables tables = Make({{0, 1, 0, Nop, 0}, {0, 0, 'A', MSet, 1}}, {{"ab", 0}});
  ScanEngine engine(tables, nullptr);
  engine.LoadText("ab\r\nba");
  EXPECT_EQ(engine.NextKey(), 1);
  EXPECT_EQ(engine.TokenStartPos(), (SourcePos{0, 1, 3}));
  EXPECT_EQ(engine.NextKey(), 0);
  EXPECT_EQ(engine.KeyText(), "\r\n");
  EXPECT_EQ(engine.NextKey(), 1);
  EXPECT_EQ(engine.KeyText(), "ba");
  EXPECT_EQ(engine.TokenStartPos(), (SourcePos{1, 1, 3}));
}

TEST(ScanEnd, AfterTheEndMarkerTheLastKeyRepeatsWithoutReading) {
  // Tables without an end key: the end-marker character begins no token.
  const ScanTables noEndToken = Make({{0, 1, 0, Nop, 0}, {0, 0, 'a', UseCase, 1}});
  ScanEngine engine(noEndToken, nullptr);
  engine.LoadText("a");
  EXPECT_EQ(engine.NextKey(), 1);
  EXPECT_EQ(engine.NextKey(), 0);  // the line feed
  EXPECT_FALSE(engine.AtEnd());
  EXPECT_EQ(engine.NextKey(), 0);
  EXPECT_EQ(engine.KeyText(), "\x1A");
  EXPECT_TRUE(engine.AtEnd());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(engine.NextKey(), 0);

  // A token of its own for the end marker, with or without endKey.
  for (int32_t endKey : {-1, 5}) {
    const ScanTables withEnd =
        Make({{0, 1, 0, Nop, 0}, {0, 0, 26, UseCase, 5}}, {{"\n", 0}}, 'A', endKey);
    ScanEngine e(withEnd, nullptr);
    e.LoadText("");
    EXPECT_EQ(e.NextKey(), 5);
    EXPECT_EQ(e.NextKey(), 5);
    EXPECT_EQ(e.KeyText(), "\x1A");
  }
}

TEST(ScanEnd, ASkipSetHoldingTheEndMarkerReadsPastIt) {
  const ScanTables tables = Make({{0, 0, 0, Nop, 0}}, {{"\n\x1A", 0}}, 'A');
  ScanEngine engine(tables, nullptr);
  engine.LoadText("\r\n");
  EXPECT_EQ(RaisedBy(engine), "List index out of bounds (2)");
}

// A state table given by the caller: made by hand, so that its tokens differ from those of the
// cells, which read every "a" as key 1 and nothing else.
const ScanTables kOnlyA = Make({{0, 1, 0, Nop, 0}, {0, 0, 'a', UseCase, 1}});

// Classes: 0 other, 1 'a', 2 'b', 3 'x', 4 '!'. States 0 (no move) and 1 (start) come first;
// `states` more are added, each with no move at all and no token.
StateTable HandMadeTable(size_t states) {
  StateTable t;
  t.byteClass['a'] = 1;
  t.byteClass['b'] = 2;
  t.byteClass['x'] = 3;
  t.byteClass['!'] = 4;
  t.classCount = 5;
  t.start = 1;
  t.firstSpecial = 1;
  t.accept.assign(2 + states, 0);
  t.back.assign(2 + states, 0);
  t.kind.assign(2 + states, StateTable::kLive);
  t.next.assign((2 + states) * 5, 0);
  return t;
}

void Move(StateTable& t, int32_t from, char c, int32_t to) {
  t.next[static_cast<size_t>(from * t.classCount + t.byteClass[static_cast<uint8_t>(c)])] =
      to * t.classCount;
}

// "aa" is key 3, a lone "a" key 2, "b" key 4, and "x", any "a"s and "b" key 4 as well;
// `padding` unreachable states follow.
StateTable PairsTable(size_t padding = 0) {
  StateTable t = HandMadeTable(4 + padding);
  Move(t, 1, 'a', 2);
  Move(t, 2, 'a', 3);
  Move(t, 1, 'b', 4);
  Move(t, 1, 'x', 5);
  Move(t, 5, 'a', 5);
  Move(t, 5, 'b', 4);
  t.accept[2] = 3;
  t.accept[3] = 4;
  t.accept[4] = 5;
  return t;
}

std::string Trace(ScanEngine& engine, std::string_view text) {
  engine.LoadText(text);
  std::string trace;
  try {
    while (!engine.AtEnd()) {
      const uint8_t key = engine.NextKey();
      trace += std::to_string(key) + ' ' + std::to_string(engine.TokenStartPos().line) + ':' +
               std::to_string(engine.TokenStartPos().col) + ' ' + engine.KeyText() + '\n';
    }
  } catch (const RunError& e) {
    trace += std::string("raised ") + e.what() + '\n';
  }
  return trace;
}

// Every text is read with the given table, the shortest too, whatever reading is asked for;
// the engine keeps the table as it laid it out, not the caller's.
TEST(ScanGivenTable, ReadsEveryTextWithIt) {
  std::optional<StateTable> table = PairsTable();
  ScanEngine engine(kOnlyA, &*table);
  table.reset();
  EXPECT_EQ(Trace(engine, "aaab"), "3 0:1 aa\n2 0:3 a\n4 0:4 b\n0 0:5 \n0 1:1 \x1A\n");
  EXPECT_TRUE(engine.UsedStateTable());
  engine.UseStateTable(false);
  EXPECT_EQ(Trace(engine, "ba"), "4 0:1 b\n2 0:2 a\n0 0:3 \n0 1:1 \x1A\n");
  EXPECT_TRUE(engine.UsedStateTable());
  ScanEngine walk(kOnlyA, nullptr);
  EXPECT_EQ(Trace(walk, "ba"), "0 0:1 b\n1 0:2 a\n0 0:3 \n0 1:1 \x1A\n");
  EXPECT_FALSE(walk.UsedStateTable());
}

// A table of many states is read by class instead of by character (see note [rows by byte]):
// the same tokens, also where scans read far in vain and keep what they read.
TEST(ScanGivenTable, ALargeTableGivesTheTokensOfASmallOne) {
  const StateTable small = PairsTable();
  const StateTable large = PairsTable(40000);
  ScanEngine bySmall(kOnlyA, &small);
  ScanEngine byLarge(kOnlyA, &large);
  const std::string as(200, 'a');
  for (const std::string& text :
       {std::string("aaab"), std::string("ab\r\nbba!"), std::string(), std::string("\x80") + "a",
        "x" + as + "b", "x" + as + "x" + as + "!" + as}) {
    EXPECT_EQ(Trace(byLarge, text), Trace(bySmall, text)) << text;
  }
}

// A caller may leave the cursor off the text (see note [cursor off the text]); the token
// then starts where the reader reads next, or the scan raises where the reader does.
TEST(ScanGivenTable, ACursorOffTheTextStartsWhereTheReaderReadsNext) {
  const StateTable table = PairsTable();
  struct Case {
    SourcePos cursor;
    bool advance;
    std::string expected;  // key, start and text of the next token, or the error
  };
  const Case cases[] = {
      {{0, 5, 3}, true, "4 1:1 b"},  // past its entry: the next entry's first character
      {{0, 1, 9}, true, "2 0:2 a"},  // a length that is not the entry's
      {{0, 0, 3}, false, "raised Range check error"},            // before the first character
      {{7, 1, 3}, true, "raised List index out of bounds (7)"},  // no such entry
  };
  for (const Case& c : cases) {
    ScanEngine engine(kOnlyA, &table);
    engine.LoadText("aa\r\nb");
    engine.Reader().cursor = c.cursor;
    engine.Reader().advance = c.advance;
    std::string got;
    try {
      const uint8_t key = engine.NextKey();
      got = std::to_string(key) + ' ' + std::to_string(engine.TokenStartPos().line) + ':' +
            std::to_string(engine.TokenStartPos().col) + ' ' + engine.KeyText();
    } catch (const RunError& e) {
      got = std::string("raised ") + e.what();
    }
    EXPECT_EQ(got, c.expected) << c.cursor.line << ':' << c.cursor.col;
  }
}

// The stretches that a scan read in vain hold the state of each character; two states whose
// numbers differ by 65536 must not be taken for each other. From "x" the scan reads the "a"s in
// vain, in the states 65537 and 65538; from the first "a" in state 2, and it ends with "!" as
// key 2.
TEST(ScanGivenTable, StretchesReadInVainHoldEveryStateNumber) {
  StateTable t = HandMadeTable(65537);
  Move(t, 1, 'a', 2);
  Move(t, 2, 'a', 2);
  Move(t, 2, '!', 3);
  t.accept[3] = 3;
  Move(t, 1, 'x', 65537);
  Move(t, 65537, 'a', 65538);
  Move(t, 65538, 'a', 65538);
  ScanEngine engine(kOnlyA, &t);
  const std::string as(100, 'a');
  EXPECT_EQ(Trace(engine, "x" + as + "!"), "0 0:1 x\n2 0:2 " + as + "!\n0 0:103 \n0 1:1 \x1A\n");
}

}  // namespace
}  // namespace lexgen
