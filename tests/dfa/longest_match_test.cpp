// The state table of the longest-match rule, run by a plain reading of its meaning: each
// entered state with an accept sets the register, a missing move or a stop state ends the
// token. The engines run the same table faster; here the table itself is checked.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/diagnostics.h"
#include "base/run_error.h"
#include "dfa/longest_match_builder.h"
#include "ldf/definition_compiler.h"
#include "source/source_reader.h"

namespace lexgen {
namespace {

// Runs the state table one character at a time and compares the tokens with lists written by hand.
// Compile turns a definition into scan tables, state table and key names; Tokens walks the states
// and remembers the key and end of the last accept; the parameterized test does this for each rule
// case, once with the default limit on dense moves and once with the table kept by templates. Both
// runs must give the same list.
struct Compiled {
  ScanTables tables;
  StateTable states;
  std::vector<std::string> names;
};

// `denseMoves` 0 keeps the table by templates, as a large definition's is.
Compiled Compile(std::string_view definition, size_t denseMoves = kDenseMoveLimit) {
  CollectingDiagnostics diagnostics;
  DefinitionCompiler compiler(diagnostics);
  compiler.ParseDefinitionText(definition, "t.ldf");
  compiler.Link();
  Compiled c;
  // The state table is built from the scan tables, so they come first, and both need the
  // definition parsed and linked.
  c.tables = compiler.BuildScanTables();
  c.states = compiler.BuildStateTable(c.tables, denseMoves);
  c.names = compiler.TokenKeyNames();
  return c;
}

// The tokens of `text` as "key text" joined by ", ", up to the end marker (shown as "#26").
std::string Tokens(const Compiled& c, std::string_view text) {
  SourceReader reader;
  reader.LoadText(text, "t");
  const std::string_view buffer = reader.Buffer();
  const StateTable& t = c.states;
  const auto classes = static_cast<size_t>(t.classCount);
  std::string out;
  size_t at = 0;
  // The skip letter counts sets from 'A', so 'A' is sets[0]; 0 means that there is no skip set.
  const CharSet* skip =
      c.tables.skipLetter != 0 ? &c.tables.sets[c.tables.skipLetter - 'A'] : nullptr;
  // The bound on the number of tokens ends the loop even if a faulty table keeps it going.
  for (int n = 0; n < 10000; ++n) {
    while (skip != nullptr && at < buffer.size() && skip->Has(static_cast<uint8_t>(buffer[at])))
      ++at;
    if (at >= buffer.size()) break;
    const size_t start = at;
    uint8_t key = 0;
    int64_t last = static_cast<int64_t>(start);  // kundef of one character
    size_t state = static_cast<size_t>(t.start);
    for (size_t i = start;; ++i) {
      if (i >= buffer.size()) return out + "raised: past the end";
      const auto ch = static_cast<uint8_t>(buffer[i]);
      // Move gives the target's row offset, its state number times the class count, and 0 for no
      // move. With 5 classes an offset of 15 is state 3.
      const auto row = static_cast<size_t>(t.Move(state, t.byteClass[ch]));
      if (row == 0) break;
      state = row / classes;
      if (t.kind[state] == StateTable::kPastEnd) return out + "raised: past the end";
      // An accept entry is the key plus one, so that 0 can mean no accept. A state without one
      // leaves key and last as they were, and the token falls back to the longest text accepted so
      // far.
      if (t.accept[state] != 0) {
        key = static_cast<uint8_t>(t.accept[state] - 1);
        // An odd back entry leaves the character just read out of the token: at i = 7 the token
        // ends at 6.
        last = static_cast<int64_t>(i) - (t.back[state] & 1);
      }
      // This comes after the register is set, because a stop state may itself accept the token it
      // ends.
      if (t.kind[state] == StateTable::kStop) break;
    }
    // last is inclusive, so the length is last - start + 1; an empty token has last = start - 1
    // and gives length 0.
    std::string shown(
        buffer.substr(start, static_cast<size_t>(last - static_cast<int64_t>(start) + 1)));
    if (!shown.empty() && shown.back() == '\x1a') shown.replace(shown.size() - 1, 1, "#26");
    if (!out.empty()) out += ", ";
    out += c.names.at(key) + " " + shown;
    // The next token would start at the same place again, so the scan stops and says why.
    if (last < static_cast<int64_t>(start)) return out + " (empty)";
    // Characters read after the last accept are scanned again as part of the next token.
    at = static_cast<size_t>(last + 1);
  }
  return out;
}

// Put before each case's definition. It skips the line end that the reader adds before the end
// marker, so "ab" gives kab and then only #26; inside a block that line end stays in the token.
const char* kSkip = "set ' ', #9, #10, #13 => skip;\n";

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct RuleCase {
  const char* name;
  std::string definition;
  const char* text;
  const char* tokens;
};

class LongestMatchRule : public testing::TestWithParam<RuleCase> {};

TEST_P(LongestMatchRule, GivesTheLongestToken) {
  const RuleCase& c = GetParam();
  const std::string definition = std::string(kSkip) + c.definition;
  EXPECT_EQ(Tokens(Compile(definition), c.text), c.tokens);
  const Compiled templated = Compile(definition, 0);
  // Makes sure that the second run really covers the other form of the table.
  ASSERT_TRUE(templated.states.Templated());
  EXPECT_EQ(Tokens(templated, c.text), c.tokens) << "kept by templates";
}

// Two cases worth tracing. For "12x" with digits '.' the walk takes 1 and 2, finds no move on x
// and has accepted nothing, so kundef takes 1 alone and scanning starts again at 2. For "abx y"
// the run letdig also contains x and takes it, leaving none for the 'x' that must follow, so a, b
// and x each become kundef.
INSTANTIATE_TEST_SUITE_P(
    Cases, LongestMatchRule,
    testing::Values(
        // What the cell walk's choice got wrong.
        RuleCase{"longer_literal_beats_earlier_shorter",
                 "set '0'..'9' more empty => digits0;\n"
                 "keyword 'ab' => kab; keyword 'abc' => kabc; keyword 'a' digits0 => ka;",
                 "ab", "kab ab, kundef #26"},
        RuleCase{"run_keeps_its_own_text",
                 "set '0'..'9' more => digits; set '+', '-', '^' more => opchars;\n"
                 "keyword digits '.' digits => kreal; keyword digits => kint;"
                 " keyword opchars => kop;",
                 "2+3", "kint 2, kop +, kint 3, kundef #26"},
        RuleCase{"failed_walk_takes_one_character",
                 "set '0'..'9' more => digits;\n"
                 "keyword digits '.' => kdotnum; keyword 'x' => kx;",
                 "12x", "kundef 1, kundef 2, kx x, kundef #26"},
        RuleCase{"two_characters_beat_one", "keyword \"<\" => kless; keyword '<=' => klesseq;",
                 "<=", "klesseq <=, kundef #26"},
        RuleCase{"block_beside_its_opening",
                 "keyword \"(\" => klparen; keyword '(*'..'*)' => kcomment;", "(* note *)",
                 "kcomment (* note *), kundef #26"},
        RuleCase{"escape_inside_a_run",
                 "set ' '..'!', '#'..'~' more empty control(\\) => dqchars;\n"
                 "keyword '\"' dqchars '\"' => kstring;",
                 "\"x\\\"y\"", "kstring \"x\\\"y\", kundef #26"},
        // Ties and the order patterns are tried in.
        RuleCase{"keyword_before_identifier",
                 "set 'a'..'z' => letter; set 'a'..'z', '0'..'9' more empty => letdig;\n"
                 "keyword 'begin' => kbegin; keyword \"Begin\" => kexact;"
                 " keyword letter letdig => kident;",
                 "begin Begin beginning",
                 "kbegin begin, kexact Begin, kident beginning, kundef #26"},
        RuleCase{"later_identical_pattern_wins", "keyword 'a' => ka; keyword 'a' => kb;", "a",
                 "kb a, kundef #26"},
        RuleCase{"run_gives_nothing_back",
                 "set 'a'..'z', 'x' more => letdig;\nkeyword letdig 'x' => kx;"
                 " keyword 'y' => ky;",
                 "abx y", "kundef a, kundef b, kundef x, ky y, kundef #26"},
        RuleCase{"block_closes_at_the_first_closing",
                 "keyword '(*'..'*)' => kcomment; keyword '(*)' => kparen; keyword '*' => kstar;"
                 " keyword ')' => krp;",
                 "(*) *) (*)", "kcomment (*) *), kparen (*), kundef #26"},
        RuleCase{"unclosed_block_does_not_match",
                 "keyword '{'..'}' => kcomment; keyword '{' => kbrace;", "{ a",
                 "kbrace {, kundef a, kundef #26"},
        RuleCase{"doubled_escape_in_a_run",
                 "set 'a'..'z' more empty double('') => quoted;\n"
                 "keyword #39 quoted #39 => kstring; keyword #39 => kquote;",
                 "'ab''c' 'd'", "kstring 'ab''c', kstring 'd', kundef #26"},
        RuleCase{"doubled_escape_not_a_member_ends_the_run",
                 "set 'a'..'z' more double('') => quoted;\n"
                 "keyword quoted => kword; keyword #39 => kquote;",
                 "ab'c ab''c", "kword ab, kquote ', kword c, kword ab''c, kundef #26"},
        RuleCase{"block_closed_by_the_end_marker", "keyword '{'..#26 => kc; keyword '{' => kb;",
                 "x { a", "kundef x, kc { a\n#26"},
        RuleCase{"end_token", "keyword #26 => keof; keyword 'a' => ka;", "a", "ka a, keof #26"}),
    [](const testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lexgen
