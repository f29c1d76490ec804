// The minimised table scans every text as the table it was made from, with fewer states.
#include "dfa/state_minimizer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "automaton/key_enumeration.h"
#include "base/diagnostics.h"
#include "dfa/longest_match_builder.h"
#include "dfa/table_analysis.h"
#include "ldf/definition_compiler.h"

namespace lexgen {
namespace {

const std::string kSourceDir = LEXGEN_SOURCE_DIR;

// Exactly one of file and text is filled: an empty file makes the test compile text instead.
struct Case {
  const char* name;
  std::string file;      // a definition file, or
  std::string text;      // a definition's text
  const char* alphabet;  // the characters of the random texts
};

class StateMinimizer : public testing::TestWithParam<Case> {};

TEST_P(StateMinimizer, ScansAsTheTableItWasMadeFrom) {
  const Case& c = GetParam();
  CollectingDiagnostics diagnostics;
  DefinitionCompiler compiler(diagnostics);
  if (c.file.empty()) {
    compiler.ParseDefinitionText(c.text, "t.ldf");
  } else {
    compiler.ParseDefinitionFile(c.file);
  }
  compiler.Link();
  const ScanTables tables = compiler.BuildScanTables();
  const StateTable full = BuildLongestMatchTable(
      compiler.Root(), tables, MakeKeyEnumeration(compiler.Symbols()).ordinalOfKeyIndex);
  const StateTable small = MinimizeStateTable(full);
  // Strictly fewer states are required, so a definition whose full table has no states to merge
  // would fail here even if both tables scan alike.
  EXPECT_LT(small.StateCount(), full.StateCount());
  // Letters count from 'A', so 'C' picks sets[2], and 0 means there is no skip set. The pointer
  // leads into tables, which must outlive the scans below.
  const CharSet* skip = tables.skipLetter ? &tables.sets[tables.skipLetter - 'A'] : nullptr;
  // The fixed seed gives the same texts on every run, so a failure can be repeated.
  std::mt19937 random(7);
  const std::string alphabet = c.alphabet;
  for (int round = 0; round < 300; ++round) {
    std::string text;
    // Lengths run from 0 to 39, so the empty text can come up too.
    const int length = static_cast<int>(random() % 40);
    // A character that stands twice in the alphabet, as the blank and 'n' do for pascal, is drawn
    // twice as often.
    for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    const auto a = TokensOf(full, skip, text);
    // These few characters often spell "if" and longer words such as "ifa0", where the keyword and
    // the name rule compete for the same beginning.
    const auto b = TokensOf(small, skip, text);
    // The loop indexes b by the size of a, so unequal counts must end the test first.
    ASSERT_EQ(a.size(), b.size()) << text;
    // The name becomes part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    for (size_t i = 0; i < a.size(); ++i) {
      ASSERT_EQ(a[i].key, b[i].key) << text;
      ASSERT_EQ(a[i].text, b[i].text) << text;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Definitions, StateMinimizer,
    testing::Values(
        Case{"pascal", kSourceDir + "/examples/pascal.ldf", "", "abegin nd019.'{}(*)$#&^ \n\r:=<>"},
        Case{"identifier_and_number", "",
             "set ' ', #10 => skip; set '0'..'9' more => digits; set 'a'..'z' => letter;\n"
             "set 'a'..'z', '0'..'9' more empty => letdig;\n"
             "keyword digits => knumber; keyword letter letdig => kname; keyword 'if' => kif;\n"
             "keyword #26 => keof;",
             "ifa01 \n"}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lexgen
