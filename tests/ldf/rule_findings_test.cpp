// What a definition's writer is told about the rule: tokens that no text gives, with why, and
// the shortest text that the cell walk reads otherwise.
#include "ldf/rule_findings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/diagnostics.h"
#include "ldf/definition_compiler.h"

namespace lexgen {
namespace {

// The warnings and notes of building the state table, one per line.
std::string Findings(const std::string& definition) {
  CollectingDiagnostics diagnostics;
  DefinitionCompiler compiler(diagnostics);
  compiler.ParseDefinitionText("set ' ', #10, #13 => skip;\n" + definition, "t.ldf");
  compiler.Link();
  // Messages of parsing and linking lie below this index and stay out of the result.
  const size_t before = diagnostics.messages.size();
  const ScanTables tables = compiler.BuildScanTables();
  compiler.BuildStateTable(tables);
  std::string out;
  for (size_t i = before; i < diagnostics.messages.size(); ++i) {
    const auto& m = diagnostics.messages[i];
    // Anything but a warning is labelled "note", and a message whose line is 0 gets no number, as
    // with the cell walk note.
    out += std::string(m.severity == Severity::kWarning ? "warning " : "note ") +
           (m.where.line > 0 ? std::to_string(m.where.line) + ": " : "") + m.text + "\n";
  }
  return out;
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores. The findings are compared as one exact text: each message ends with a line feed,
// and an empty text means that nothing may be reported.
struct FindingCase {
  const char* name;
  const char* definition;
  const char* findings;
};

class RuleFindings : public testing::TestWithParam<FindingCase> {};

TEST_P(RuleFindings, SayWhatTheRuleDoes) {
  EXPECT_EQ(Findings(GetParam().definition), GetParam().findings);
}

// In tie_always_lost both patterns match just 'a', so kset, tried second, never wins. In
// nothing_to_say 'begin' also fits kident, but other words still reach kident, so no warning is
// due.
INSTANTIATE_TEST_SUITE_P(
    Cases, RuleFindings,
    testing::Values(
        FindingCase{"run_takes_the_next_element",
                    "set 'a'..'z' more empty => letdig;\n"
                    "keyword letdig \"x\" => kx; keyword 'y' => ky;",
                    "warning 3: Token kx can never be returned: no text matches its pattern: the "
                    "run letdig takes every character that the element after it needs, as in "
                    "'x'\n"
                    "note the cell walk (--cell-walk) reads some texts otherwise; the shortest "
                    "is 'a': kundef 'a', and with --cell-walk kundef 'a'#10\n"},
        FindingCase{"tie_always_lost", "set 'a' => aset;\nkeyword 'a' => ka; keyword aset => kset;",
                    "warning 3: Token kset can never be returned: a pattern tried before it "
                    "always wins: 'a' scans as ka 'a'\n"},
        FindingCase{"walk_reads_otherwise", "keyword \"<\" => kless; keyword '<=' => klesseq;",
                    "note the cell walk (--cell-walk) reads some texts otherwise; the shortest "
                    "is '<=': klesseq '<=', and with --cell-walk kless '<', kundef '='\n"},
        FindingCase{"nothing_to_say",
                    "set 'a'..'z', 'A'..'Z' => letter;\n"
                    "set 'a'..'z', 'A'..'Z', '0'..'9' more empty => letdig;\n"
                    "keyword 'begin' => kbegin; keyword letter letdig => kident;"
                    " keyword ':=' => kassign; keyword ':' => kcolon;",
                    ""}),
    [](const testing::TestParamInfo<FindingCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lexgen
