// The definition language read through the engine: each input line alone gives the listed
// tokens, followed by the end marker.
#include "ldf/definition_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/scan_engine.h"

namespace lexgen {
namespace {

using Tokens = std::vector<std::pair<int, std::string>>;

// Scans `text` up to the end key; the end-marker token itself is not returned.
Tokens ScanAll(std::string_view text) {
  ScanEngine engine(DefinitionLanguageTables(), nullptr);
  engine.LoadText(text);
  Tokens tokens;
  for (int guard = 0; guard < 1000; ++guard) {
    const uint8_t key = engine.NextKey();
    if (key == kEndMarker) {
      EXPECT_EQ(engine.KeyText(), "\x1A");
      return tokens;
    }
    tokens.emplace_back(key, engine.KeyText());
  }
  ADD_FAILURE() << "no end key for " << text;
  return tokens;
}

struct LineCase {
  std::string input;
  Tokens expected;
};

void PrintTo(const LineCase& c, std::ostream* os) {
  *os << testing::PrintToString(c.input);
}

class DefinitionLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(DefinitionLine, GivesKeysAndTexts) {
  EXPECT_EQ(ScanAll(GetParam().input), GetParam().expected) << "input: " << GetParam().input;
}

const LineCase kLineCases[] = {
    // Keywords against identifiers: the keyword wins at equal length, a longer word is a name.
    {"set", {{1, "set"}}},
    {"SET", {{1, "SET"}}},
    {"settings", {{25, "settings"}}},
    {"setx", {{25, "setx"}}},
    {"se", {{25, "se"}}},
    {"s", {{0, "s"}}},
    {"ab", {{25, "ab"}}},
    {"_x", {{25, "_x"}}},
    {"x1", {{25, "x1"}}},
    {"1x", {{23, "1"}, {0, "x"}}},
    {"keyword", {{2, "keyword"}}},
    {"keywords", {{25, "keywords"}}},
    {"KeyWord", {{2, "KeyWord"}}},
    {"append", {{3, "append"}}},
    {"appendix", {{25, "appendix"}}},
    {"app(", {{25, "app"}, {0, "("}}},
    {"more,more", {{5, "more"}, {13, ","}, {5, "more"}}},
    {"single;", {{4, "single"}, {14, ";"}}},
    {"skip", {{10, "skip"}}},
    {"skipper", {{25, "skipper"}}},
    {"empty", {{6, "empty"}}},
    {"emptyset", {{25, "emptyset"}}},
    {"sing", {{25, "sing"}}},
    {"succ", {{25, "succ"}}},
    // Words with a character in parentheses.
    {"double('')", {{7, "double('')"}}},
    {"double(a)", {{7, "double(a)"}}},
    {"Control(X)", {{11, "Control(X)"}}},
    {"control(\\)", {{11, "control(\\)"}}},
    {"pred(a)succ(b)", {{8, "pred(a)"}, {9, "succ(b)"}}},
    {"double()", {{25, "double"}, {0, "("}, {24, ")"}}},
    {"double (x)", {{25, "double"}, {0, "("}, {0, "x"}, {24, ")"}}},
    {"pred(')", {{25, "pred"}, {0, "("}, {0, "'"}, {24, ")"}}},
    // Texts in apostrophes.
    {"'a'", {{17, "'a'"}}},
    {"'ab'", {{18, "'ab'"}}},
    {"''''", {{17, "''''"}}},
    {"'it''s'", {{18, "'it''s'"}}},
    {"'a''b'", {{17, "'a'"}, {17, "'b'"}}},
    {"''", {{0, "'"}, {0, "'"}}},
    {"'", {{0, "'"}}},
    {"'\"'", {{17, "'\"'"}}},
    // Texts in double quotes.
    {"\"abc\"", {{21, "\"abc\""}}},
    {"\"\"", {{0, "\""}, {0, "\""}}},
    {"\"\"\"\"", {{21, "\"\"\"\""}}},
    {"\"'\"", {{21, "\"'\""}}},
    // Numbers.
    {"#65", {{22, "#65"}}},
    {"#", {{0, "#"}}},
    {"#1a", {{22, "#1"}, {0, "a"}}},
    {"12", {{23, "12"}}},
    // Punctuation.
    {"=>", {{12, "=>"}}},
    {"=", {{0, "="}}},
    {"= >", {{0, "="}, {0, ">"}}},
    {".", {{0, "."}}},
    {"..", {{16, ".."}}},
    {"...", {{16, ".."}, {0, "."}}},
    {"&/)", {{19, "&"}, {15, "/"}, {24, ")"}}},
    // Comments run to the line end or to the first control character.
    {"-- comment", {{20, "-- comment"}}},
    {"--x;y", {{20, "--x;y"}}},
    {"--", {{0, "-"}, {0, "-"}}},
    {"-x", {{0, "-"}, {0, "x"}}},
    {"--\tcomment", {{0, "-"}, {0, "-"}, {0, "\t"}, {25, "comment"}}},
    {"-- a\tset", {{20, "-- a"}, {0, "\t"}, {1, "set"}}},
    // Skipped characters: line feed, form feed, space; not the tab.
    {"a\tb", {{0, "a"}, {0, "\t"}, {0, "b"}}},
    {"\f set", {{1, "set"}}},
    {"  set  \n\n keyword ", {{1, "set"}, {2, "keyword"}}},
    {"", {}},
    // Bytes from 128 up: members of the text sets, no token on their own; case folding
    // touches only A..Z.
    {"'\xC4'", {{17, "'\xC4'"}}},
    {"\xC4", {{0, "\xC4"}}},
    // A whole definition line.
    {"set letter => 'a'..'z', 'A'..'Z';",
     {{1, "set"},
      {25, "letter"},
      {12, "=>"},
      {17, "'a'"},
      {16, ".."},
      {17, "'z'"},
      {13, ","},
      {17, "'A'"},
      {16, ".."},
      {17, "'Z'"},
      {14, ";"}}},
};

INSTANTIATE_TEST_SUITE_P(Lines, DefinitionLine, ::testing::ValuesIn(kLineCases));

TEST(DefinitionScan, TokensNeverSpanLines) {
  EXPECT_EQ(ScanAll("se\r\nt\r\n'a\r\n'"),
            (Tokens{{25, "se"}, {0, "t"}, {0, "'"}, {0, "a"}, {0, "'"}}));
  EXPECT_EQ(ScanAll("-- one\r\n-- two"), (Tokens{{20, "-- one"}, {20, "-- two"}}));
}

TEST(DefinitionScan, EndKeyRepeatsWithoutReading) {
  ScanEngine engine(DefinitionLanguageTables(), nullptr);
  engine.LoadText("set");
  EXPECT_EQ(engine.NextKey(), kSet);
  EXPECT_FALSE(engine.AtEnd());
  EXPECT_EQ(engine.NextKey(), kEndMarker);
  EXPECT_TRUE(engine.AtEnd());
  const SourcePos pos = engine.Reader().cursor;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(engine.NextKey(), kEndMarker);
    EXPECT_EQ(engine.KeyText(), "\x1A");
    EXPECT_EQ(engine.Reader().cursor, pos);
  }
  // A new load starts over.
  engine.LoadText("skip");
  EXPECT_FALSE(engine.AtEnd());
  EXPECT_EQ(engine.NextKey(), kSkip);
}

TEST(DefinitionScan, PushedBackRedeliversTheLastKey) {
  ScanEngine engine(DefinitionLanguageTables(), nullptr);
  engine.LoadText("set abc");
  EXPECT_EQ(engine.NextKey(), kSet);
  engine.pushedBack = true;
  EXPECT_EQ(engine.NextKey(), kSet);
  EXPECT_EQ(engine.KeyText(), "set");
  EXPECT_FALSE(engine.pushedBack);
  EXPECT_EQ(engine.NextKey(), kIdentifier);
  EXPECT_EQ(engine.NextKey(), kEndMarker);
  // The flag takes precedence over the end check.
  engine.lastKey = kComma;
  engine.pushedBack = true;
  EXPECT_EQ(engine.NextKey(), kComma);

  // Loading clears the flag and the last key.
  engine.pushedBack = true;
  engine.LoadText("more");
  EXPECT_FALSE(engine.pushedBack);
  EXPECT_EQ(engine.lastKey, kUndefKey);
  EXPECT_EQ(engine.NextKey(), kMore);
}

TEST(DefinitionScan, KeyTextSurvivesAReloadUntilTheNextScan) {
  ScanEngine engine(DefinitionLanguageTables(), nullptr);
  engine.LoadText("keyword");
  engine.NextKey();
  engine.LoadText("x");
  EXPECT_EQ(engine.KeyText(), "keyword");
}

TEST(DefinitionScan, TokenLocationCountsLinesAsAPersonDoes) {
  ScanEngine engine(DefinitionLanguageTables(), nullptr);
  // Entry 0 holds "set ab;", a lone LF and "  more"; entry 1 holds "  skip".
  engine.LoadText("set ab;\n  more\r\n  skip\r\n", "x.ldf");
  struct Expect {
    int key;
    int entry, col;
    int line, personCol;
  };
  const Expect expected[] = {
      {kSet, 0, 1, 1, 1},   {kIdentifier, 0, 5, 1, 5}, {kSemicolon, 0, 7, 1, 7},
      {kMore, 0, 11, 2, 3}, {kSkip, 1, 3, 3, 3},       {kEndMarker, 2, 1, 4, 1},
  };
  for (const Expect& e : expected) {
    EXPECT_EQ(engine.NextKey(), e.key);
    EXPECT_EQ(engine.TokenStartPos().line, e.entry) << engine.KeyText();
    EXPECT_EQ(engine.TokenStartPos().col, e.col) << engine.KeyText();
    const SourceLocation where = engine.TokenLocation();
    EXPECT_EQ(where.file, "x.ldf");
    EXPECT_EQ(where.line, e.line) << engine.KeyText();
    EXPECT_EQ(where.col, e.personCol) << engine.KeyText();
  }
}

TEST(DefinitionTables, HaveTheDocumentedShape) {
  const ScanTables& t = DefinitionLanguageTables();
  EXPECT_EQ(&t, &DefinitionLanguageTables());
  ASSERT_EQ(t.sets.size(), 8u);
  ASSERT_EQ(t.escapeChars.size(), 8u);
  EXPECT_EQ(t.cells.size(), 93u);
  EXPECT_EQ(t.skipLetter, 'A');
  EXPECT_EQ(t.endKey, 27);
  EXPECT_EQ(std::string(t.escapeChars.begin(), t.escapeChars.end()),
            std::string("\0\0\0\0''\"\0", 8));
  // Members that the token rules depend on.
  const CharSet& e = t.sets['E' - 'A'];
  EXPECT_TRUE(e.Has(' ') && e.Has('&') && e.Has('(') && e.Has(255));
  EXPECT_FALSE(e.Has('\'') || e.Has(31) || e.Has(26));
  EXPECT_EQ(t.sets['F' - 'A'], e);
  const CharSet& g = t.sets['G' - 'A'];
  EXPECT_TRUE(g.Has('\'') && g.Has('!') && g.Has('#'));
  EXPECT_FALSE(g.Has('"') || g.Has('\t'));
  for (const CharSet& set : t.sets) EXPECT_FALSE(set.Has(26));
}

}  // namespace
}  // namespace lexgen

namespace lexgen {
namespace {

// Over many random lines, the tokens cover the text without gaps or overlaps: every character
// lies in exactly one token's text or is a skipped one (line feed, form feed, space).
TEST(DefinitionScan, TokensTileTheText) {
  const std::string alphabet = "sSetkywordapnmlgicu()'''\"\"#09-.,;=>&/_x  \t\f\x01\xE9\n\r";
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7fff;
  };
  for (int round = 0; round < 300; ++round) {
    std::string text;
    const int length = static_cast<int>(next() % 60);
    for (int i = 0; i < length; ++i) text += alphabet[next() % alphabet.size()];

    ScanEngine engine(DefinitionLanguageTables(), nullptr);
    engine.LoadText(text);
    const auto& lines = engine.Reader().SourceLines();
    SourcePos covered{0, 0, 0};  // entry and last column covered so far
    int guard = 0;
    for (uint8_t key = 0; key != kEndMarker && guard < 1000; ++guard) {
      key = engine.NextKey();
      const SourcePos start = engine.TokenStartPos();
      const std::string& line = lines[static_cast<size_t>(start.line)];
      ASSERT_FALSE(engine.KeyText().empty()) << testing::PrintToString(text);
      ASSERT_EQ(line.substr(static_cast<size_t>(start.col - 1), engine.KeyText().size()),
                engine.KeyText())
          << testing::PrintToString(text);
      // Everything between the previous token and this one is skipped.
      for (int32_t e = covered.line; e <= start.line; ++e) {
        const std::string& gapLine = lines[static_cast<size_t>(e)];
        const int32_t from = e == covered.line ? covered.col + 1 : 1;
        const int32_t to = e == start.line ? start.col - 1 : static_cast<int32_t>(gapLine.size());
        for (int32_t col = from; col <= to; ++col) {
          const char ch = gapLine[static_cast<size_t>(col - 1)];
          ASSERT_TRUE(ch == '\n' || ch == '\f' || ch == ' ')
              << testing::PrintToString(text) << " skipped " << int(ch);
        }
      }
      covered = {start.line, start.col + static_cast<int32_t>(engine.KeyText().size()) - 1, 0};
    }
    ASSERT_TRUE(engine.AtEnd()) << testing::PrintToString(text);
  }
}

}  // namespace
}  // namespace lexgen
