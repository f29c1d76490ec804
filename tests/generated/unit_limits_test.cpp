// The generated unit at its edges, compiled with range and overflow checks on: line and
// column asked in either order, and a text of exactly the most the unit holds (MaxText, read
// from the template) in a sparse file, which nothing writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>

#include "generated_unit_fixture.h"

namespace lexgen {
namespace {

namespace fs = std::filesystem;

// MaxText of the template, "High(Integer) - N".
uintmax_t TemplateMaxText() {
  const std::string text = ReadBytes(fs::path(LEXGEN_SOURCE_DIR) / "data/LexMatrix.pas");
  std::smatch match;
  if (!std::regex_search(text, match, std::regex(R"(MaxText = High\(Integer\) - (\d+);)"))) {
    return 0;
  }
  return uintmax_t{2147483647} - std::stoul(match[1]);
}

class UnitLimitsTest : public ::testing::Test {
 protected:
  // The unit of the Pascal example with a token list, its {$R-}{$Q-} turned into {$R+}{$Q+},
  // and fixtures/unit_edges.pas compiled with it, in a folder of this process: ctest runs
  // each test in a process of its own, several at a time.
  static void SetUpTestSuite() {
    if (!HaveFpc()) return;
    dir_ = WorkDir() / ("unit_limits_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const fs::path unit = dir_ / "LexUnit.pas";
    const CommandResult generated = RunCommand(
        {LEXGEN_EXE, "generate", LEXGEN_SOURCE_DIR "/examples/pascal.ldf", "-o", unit.string(),
         "--template", LEXGEN_SOURCE_DIR "/data/LexMatrix.pas", "--convert-list"});
    log_ = generated.err;
    std::string text = ReadBytes(unit);
    const size_t checksOff = text.find("{$R-}{$Q-}");
    if (generated.status != 0 || checksOff == std::string::npos) return;
    text.replace(checksOff, 10, "{$R+}{$Q+}");
    WriteBytes(unit, text);
    const CommandResult compiled = RunCommand(
        {LEXGEN_FPC, "-O2", "-FU" + dir_.string(), "-Fu" + dir_.string(),
         "-o" + (dir_ / "unit_edges").string(), LEXGEN_TEST_DIR "/fixtures/unit_edges.pas"});
    log_ += compiled.out + compiled.err;
    built_ = compiled.status == 0;
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }
  void SetUp() override {
    if (!HaveFpc()) GTEST_SKIP() << "fpc not found";
    ASSERT_TRUE(built_) << log_;
  }
  static std::string Run(const std::vector<std::string>& args) {
    std::vector<std::string> command{(dir_ / "unit_edges").string()};
    command.insert(command.end(), args.begin(), args.end());
    const CommandResult run = RunCommand(command);
    return run.out + (run.status != 0 ? "exit " + std::to_string(run.status) + "\n" : "");
  }

  static inline fs::path dir_;
  static inline std::string log_;
  static inline bool built_ = false;
};

// TokenCol asked before TokenLine raised an access violation: the column read the line index
// before the call that makes it. The token list takes its columns the same way.
TEST_F(UnitLimitsTest, ColumnsAskedBeforeLines) {
  EXPECT_EQ("1 1 2\n", Run({"col"}));
  EXPECT_EQ("1:1 ab\n1:3  \n1:4 cd\n1:6 \r\n\n2:1 ef\n", Run({"list"}));
}

// A text of exactly MaxText bytes without a final line end loads (it raised "Range check
// error" where the scanner set up its search for closing texts); one byte more is refused.
TEST_F(UnitLimitsTest, ATextOfExactlyMaxTextBytes) {
  const uintmax_t maxText = TemplateMaxText();
  ASSERT_GT(maxText, uintmax_t{1} << 30);
  const fs::path input = dir_ / "max.txt";
  for (const uintmax_t size : {maxText, maxText + 1}) {
    SCOPED_TRACE(size);
    fs::remove(input);
    WriteBytes(input, "");
    fs::resize_file(input, size);
    EXPECT_EQ(size == maxText
                  ? "loaded\n"
                  : "error: File \"" + input.string() + "\" is too long: a scanner holds at most " +
                        std::to_string(maxText) + " bytes\n",
              Run({"load", input.string()}));
  }
  fs::remove(input);
}

}  // namespace
}  // namespace lexgen
