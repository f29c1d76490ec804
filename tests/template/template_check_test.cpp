/*
 * Feeds hand-built placeholder lists to CheckTemplate, so no template text is parsed here, and
 * compares the messages it reports with the expected text. Open, Close and Replace build the
 * placeholders, and Check runs them against two fixed key tables and turns each collected message
 * into one string. Broken block nesting must come out as errors, unknown keys as warnings.
 */
#include "template/template_check.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace lexgen {
namespace {

// A key outside its table draws a warning: "keyz" is missing here but close enough to "keys" to
// get a suggestion.
constexpr std::string_view kReplacementKeys[] = {"unitname", "keys", "clex"};
constexpr std::string_view kConditionKeys[] = {"list", "clean", "tree"};

using Kind = Placeholder::Kind;

// The column is fixed at 1, which is why the block messages below start with "line:1:".
Placeholder Open(const std::string& key, int32_t line) {
  return {Kind::kBlockOpening, key, "{<" + key + "}", line, 1};
}
Placeholder Close(const std::string& key, int32_t line) {
  return {Kind::kBlockClosing, key, "{>" + key + "}", line, 1};
}
Placeholder Replace(const std::string& key, int32_t line, int32_t col) {
  return {Kind::kReplacement, key, "{%" + key + "}", line, col};
}

// Each message as "line:col: severity: text".
std::vector<std::string> Check(const std::vector<Placeholder>& placeholders) {
  // Line numbers count from 1 and the tests go up to 6, so ten lines give each placeholder a line
  // text to report.
  std::vector<std::string> lines(10, "template line");
  CollectingDiagnostics diagnostics;
  CheckTemplate(placeholders, lines, "T.pas", TemplateKeys{kReplacementKeys, kConditionKeys},
                diagnostics);
  std::vector<std::string> shown;
  for (const auto& m : diagnostics.messages) {
    EXPECT_EQ(m.where.file, "T.pas");
    EXPECT_EQ(m.where.lineText, "template line");
    shown.push_back(std::to_string(m.where.line) + ":" + std::to_string(m.where.col) + ": " +
                    (m.severity == Severity::kError ? "error: " : "warning: ") + m.text);
  }
  return shown;
}

TEST(TemplateCheckTest, NestedBlocksAndKnownKeysPass) {
  EXPECT_TRUE(Check({Replace("unitname", 1, 6), Open("list", 2), Open("clean", 3),
                     Close("clean", 4), Replace("clex", 5, 1), Close("list", 6)})
                  .empty());
}

TEST(TemplateCheckTest, BlockFaultsAreErrorsAtTheirLine) {
  EXPECT_EQ(Check({Open("list", 2)}),
            (std::vector<std::string>{"2:1: error: Block {<list} is not closed"}));
  EXPECT_EQ(Check({Close("list", 3)}),
            (std::vector<std::string>{"3:1: error: Block closing {>list} closes no open block"}));
  // A closing of the outer block closes the inner one with it: one message.
  EXPECT_EQ(Check({Open("list", 1), Open("clean", 2), Close("list", 3)}),
            (std::vector<std::string>{"3:1: error: Block closing {>list} does not close the "
                                      "block {<clean} opened at line 2"}));
  EXPECT_EQ(Check({Open("list", 1), Close("tree", 2), Close("list", 3)}),
            (std::vector<std::string>{"2:1: error: Block closing {>tree} does not close the "
                                      "block {<list} opened at line 1"}));
}

TEST(TemplateCheckTest, UnknownKeysAreWarnings) {
  EXPECT_EQ(Check({Replace("keyz", 4, 3)}),
            (std::vector<std::string>{"4:3: warning: Unknown placeholder {%keyz}: it stays in "
                                      "the unit as written; did you mean 'keys'?"}));
  // The warning comes once, at the opening; the matching {>foo} adds none.
  EXPECT_EQ(Check({Open("foo", 1), Close("foo", 2)}),
            (std::vector<std::string>{
                "1:1: warning: Unknown block key {<foo}: the block is always kept"}));
}

}  // namespace
}  // namespace lexgen
