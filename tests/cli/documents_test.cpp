// The documents against the program: the manual page describes every option of every
// command in the words of its --help, and the README's examples print what it says they
// print.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli_run.h"
#include "option_texts.h"
#include "test_files.h"

namespace lexgen {
namespace {

const std::filesystem::path kSource = LEXGEN_SOURCE_DIR;

// The commands that `lexgen --help` lists.
std::vector<std::string> Commands() {
  std::vector<std::string> commands;
  std::istringstream lines(RunLexgen({"--help"}).out);
  bool listed = false;
  for (std::string line; std::getline(lines, line);) {
    if (line == "commands:") {
      listed = true;
    } else if (listed && line.starts_with("  ")) {
      commands.push_back(line.substr(2, line.find(' ', 2) - 2));
    } else {
      listed = false;
    }
  }
  return commands;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

TEST(DocumentsTest, TheManualPageDescribesEveryOptionAsItsHelpDoes) {
  const std::string man = ReadBytes(kSource / "data/desktop/lexgen.1");
  const auto sections = ManOptions(man);
  const std::vector<std::string> commands = Commands();
  ASSERT_GE(commands.size(), 4u);  // generate, tables, scan, highlighter, ...
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    const CliRun help = RunLexgen({command, "--help"});
    ASSERT_EQ(help.status, kExitOk);
    const OptionTexts options = UsageOptions(help.out);
    EXPECT_GT(options.count("--help"), 0u);  // the usage text was read
    const auto section = sections.find("OPTIONS OF " + Upper(command));
    ASSERT_NE(section, sections.end()) << "no section OPTIONS OF " << Upper(command);
    // Both ways: an option the page lacks, or one the program no longer has, shows here.
    EXPECT_EQ(section->second, options);
    EXPECT_NE(man.find(".B lexgen " + command + "\n"), std::string::npos) << "synopsis";
  }
}

// The README's small definition and its error example, run as a user would.
class ReadmeTest : public ::testing::Test {
 protected:
  ReadmeTest() {
    std::istringstream lines(ReadBytes(kSource / "README.md"));
    for (std::string line; std::getline(lines, line);) readme_.push_back(line);
  }

  // The first indented block after the line that starts with `heading`, unindented.
  std::vector<std::string> BlockAfter(const std::string& heading) const {
    std::vector<std::string> block;
    size_t i = 0;
    while (i < readme_.size() && !readme_[i].starts_with(heading)) ++i;
    while (i < readme_.size() && !readme_[i].starts_with("    ")) ++i;
    for (; i < readme_.size() && readme_[i].starts_with("    "); ++i) {
      block.push_back(readme_[i].substr(4));
    }
    return block;
  }

  std::vector<std::string> readme_;
};

TEST_F(ReadmeTest, TheErrorExampleIsWhatTheProgramPrints) {
  std::vector<std::string> calc = BlockAfter("A complete small definition, `calc.ldf`:");
  const std::vector<std::string> example = BlockAfter("Messages go to standard error");
  ASSERT_EQ(calc.size(), 10u);
  ASSERT_EQ(example.size(), 3u);
  // The example is calc.ldf with its line 5 as the example shows it.
  const std::smatch place = [&] {
    std::smatch m;
    std::regex_search(example[0], m, std::regex("^calc\\.ldf:([0-9]+):([0-9]+): "));
    return m;
  }();
  ASSERT_FALSE(place.empty()) << example[0];
  const size_t line = std::stoul(place.str(1));
  ASSERT_LE(line, calc.size());
  calc[line - 1] = example[1];

  // A folder of this run's own: other builds run the same test at the same time.
  std::string pattern = (std::filesystem::temp_directory_path() / "lexgen-readme-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  std::string text;
  for (const std::string& l : calc) text += l + "\n";
  WriteBytes(dir / "calc.ldf", text);
  const CliRun run = RunLexgen({"tables", (dir / "calc.ldf").string()});
  std::filesystem::remove_all(dir);
  EXPECT_EQ(run.status, kExitRunError);
  const std::string prefix = (dir / "").string();
  std::string printed = run.err;
  for (size_t at; (at = printed.find(prefix)) != std::string::npos;)
    printed.erase(at, prefix.size());
  EXPECT_EQ(printed, example[0] + "\n" + example[1] + "\n" + example[2] + "\n");
}

}  // namespace
}  // namespace lexgen
