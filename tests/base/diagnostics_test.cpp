#include "base/diagnostics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lexgen {
namespace {

// The line and the caret line of a message at `col` of `lineText`.
std::string Shown(const std::string& lineText, int32_t col) {
  const std::string message =
      FormatDiagnostic(Severity::kError, SourceLocation{"f.ldf", 1, col, lineText}, "x");
  return message.substr(message.find('\n') + 1);
}

TEST(FormatDiagnosticTest, ALongLineIsShownAroundTheColumn) {
  const std::string digits = "0123456789";
  std::string line;
  for (int i = 0; i < 30; ++i) line += digits;  // 300 characters: column c shows digit (c-1)%10
  struct Case {
    std::string lineText;
    int32_t col;
    std::string shown;
  };
  const std::string window = line.substr(100, 100);
  const std::vector<Case> cases = {
      {"keyword a;", 9, "keyword a;\n        ^"},
      {"\tkeyword a;", 10, "\tkeyword a;\n\t        ^"},  // tabs before the caret stay
      {"ab", 3, "ab\n  ^"},                               // just after the line's end
      {line.substr(0, 100), 100, line.substr(0, 100) + "\n" + std::string(99, ' ') + "^"},
      // Near the start: the first 100 characters, the rest cut off.
      {line, 5, line.substr(0, 100) + "...\n    ^"},
      // In the middle: 50 characters before the column, 50 from it.
      {line, 151, "..." + window + "...\n" + std::string(53, ' ') + "^"},
      // At the end, and just after it: the last 100 characters.
      {line, 300, "..." + line.substr(200) + "\n" + std::string(102, ' ') + "^"},
      {line, 301, "..." + line.substr(200) + "\n" + std::string(103, ' ') + "^"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lineText.size()) + " characters, column " +
                 std::to_string(c.col));
    EXPECT_EQ(Shown(c.lineText, c.col), c.shown);
  }
  // The caret stands under the character of the column.
  const std::string middle = Shown(line, 151);
  const size_t caret = middle.size() - 1 - middle.find('\n') - 1;
  EXPECT_EQ(middle[caret], line[150]);
}

TEST(DiagnosticsTest, TheRunStopsAfterTheLimitOfErrorsAndWarningsStopShowing) {
  CollectingDiagnostics diagnostics;
  diagnostics.SetMessageLimit(3);
  const SourceLocation where{"f.ldf", 1, 1};
  for (int i = 0; i < 5; ++i) {
    diagnostics.Warning(where, "w" + std::to_string(i));
    diagnostics.Note(where, "n" + std::to_string(i));  // goes with its warning
  }
  diagnostics.Error(where, "e0");
  diagnostics.Error(where, "e1");
  diagnostics.Error(where, "e2");
  EXPECT_THROW(diagnostics.Error(where, "e3"), ErrorsReported);
  std::vector<std::string> texts;
  for (const auto& message : diagnostics.messages) texts.push_back(message.text);
  EXPECT_EQ(texts,
            (std::vector<std::string>{"w0", "n0", "w1", "n1", "w2", "n2",
                                      "Too many warnings (more than 3): the rest are not shown; "
                                      "--message-limit raises the limit",
                                      "e0", "e1", "e2",
                                      "Too many errors (more than 3): the reading stops here; "
                                      "--message-limit raises the limit"}));
  EXPECT_EQ(diagnostics.WarningCount(), 5);  // counted all the same
  EXPECT_EQ(diagnostics.messages.back().where.file, "f.ldf");
}

TEST(DiagnosticsTest, NoLimitAndWarningsMadeErrors) {
  CollectingDiagnostics diagnostics;
  diagnostics.SetMessageLimit(0);
  for (int i = 0; i < 200; ++i) diagnostics.Error(SourceLocation{}, "e");
  EXPECT_EQ(diagnostics.messages.size(), 200u);

  CollectingDiagnostics strict;
  strict.SetWarningsAsErrors(true);
  strict.Warning(SourceLocation{}, "unexpected '(' in a keyword definition; it is ignored");
  ASSERT_EQ(strict.messages.size(), 1u);
  EXPECT_EQ(strict.messages[0].severity, Severity::kError);
  EXPECT_EQ(strict.messages[0].text,
            "unexpected '(' in a keyword definition; it is ignored (a warning; "
            "--warnings-as-errors makes it an error)");
  EXPECT_EQ(strict.ErrorCount(), 1);
}

}  // namespace
}  // namespace lexgen
