// The progress line of a long run: what it says when, that it keeps out of the way of the
// messages, and that it says nothing at all where it is not to be shown.
#include "cli/progress_line.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <sstream>
#include <thread>

namespace lexgen {
namespace {

using std::chrono::milliseconds;

TEST(ProgressLineTest, SaysTheStepAndTheTimeOnlyAfterTheDelay) {
  struct Row {
    const char* step;
    milliseconds elapsed;
    std::optional<std::string> shown;
  };
  const Row rows[] = {
      {"reading the definition", milliseconds(999), std::nullopt},
      {"reading the definition", milliseconds(1000),
       "lexgen generate: reading the definition (1.0 s)"},
      {"writing the unit", milliseconds(12345), "lexgen generate: writing the unit (12.3 s)"},
      {"", milliseconds(5000), std::nullopt},  // stopped: the run prints its result
  };
  for (const Row& r : rows) {
    EXPECT_EQ(ProgressText("generate", r.step, r.elapsed, milliseconds(1000)), r.shown)
        << r.step << " " << r.elapsed.count();
  }
}

// The stream as it stands, read while the line cannot write.
std::string Written(ProgressLine& line, const std::ostringstream& out) {
  std::string text;
  line.Around([&] { text = out.str(); });
  return text;
}

TEST(ProgressLineTest, ComesUpAndGoesAwayForEachMessageAndAtTheEnd) {
  std::ostringstream out;
  {
    ProgressLine line(out, "generate", true, milliseconds(0));
    line.Step("building the tables");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Written(line, out).find("building the tables") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(milliseconds(5));
    }
    ASSERT_EQ(Written(line, out).rfind("\rlexgen generate: building the tables (", 0), 0u)
        << Written(line, out);
    ProgressDiagnostics diagnostics(out, line);
    diagnostics.Note(SourceLocation{"big.ldf"}, "a fact");
  }
  const std::string text = out.str();
  // Wiped (spaces over it) before the message, and again at the end if it came back.
  const size_t message = text.find("big.ldf: note: a fact\n");
  ASSERT_NE(message, std::string::npos) << text;
  EXPECT_EQ(text.substr(message - 2, 2), " \r") << text;
  const std::string last = text.substr(text.rfind('\n') + 1);
  EXPECT_TRUE(last.empty() || last.ends_with(" \r")) << text;
}

TEST(ProgressLineTest, NotShownMeansNothingWritten) {
  std::ostringstream out;
  {
    ProgressLine line(out, "generate", false, milliseconds(0));
    line.Step("building the tables");
    std::this_thread::sleep_for(milliseconds(20));
    ProgressDiagnostics diagnostics(out, line);
    diagnostics.Note(SourceLocation{"big.ldf"}, "a fact");
  }
  EXPECT_EQ(out.str(), "big.ldf: note: a fact\n");
  EXPECT_FALSE(IsTerminal(out));
}

}  // namespace
}  // namespace lexgen
