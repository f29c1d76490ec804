// The inputs that put a generated scanner at risk, one row each with what it must give: the
// tokens, or a clear exception where it cannot go on. The unit's driver prints tokens as
// `lexgen scan` does and an exception as "error: MESSAGE".
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "generated_unit_fixture.h"

namespace lexgen {
namespace {

namespace fs = std::filesystem;

struct RiskyInput {
  const char* name;
  // Makes the input at `path` (or leaves it missing); returns the path to scan.
  std::function<fs::path(const fs::path& path)> make;
  // The driver's output for `scan`; empty: whatever `lexgen scan` gives on the same file.
  std::function<std::string(const fs::path& path)> expected;
  bool sameAsLexgenScan;  // also compare with `lexgen scan` (not for what it reads otherwise)
};

fs::path Text(const fs::path& path, const std::string& bytes) {
  WriteBytes(path, bytes);
  return path;
}

const std::string kLongName(70000, 'a');

// A Pascal text of exactly `size` bytes, lines ended by `lineEnd`, for the files that the unit
// maps rather than reads (4 MB and more).
std::string LargeText(size_t size, const std::string& lineEnd) {
  const std::string line = "  if x[i] <> 'it''s' then { note } Inc(Total, $1F) (* done *);";
  std::string text;
  while (text.size() + line.size() + lineEnd.size() <= size) text += line + lineEnd;
  text.append(size - text.size(), ' ');
  return text;
}

const size_t kMapped = size_t{4} << 20;

const RiskyInput kRiskyInputs[] = {
    {"missing_file", [](const fs::path& p) { return p; },
     [](const fs::path& p) {
       return "error: Unable to open file \"" + p.string() + "\": No such file or directory\n";
     },
     false},
    // A sparse file: the size is refused before anything is read.
    {"file_over_2_gb",
     [](const fs::path& p) {
       WriteBytes(p, "begin");
       fs::resize_file(p, (uintmax_t{1} << 31) + 1);
       return p;
     },
     [](const fs::path& p) {
       return "error: File \"" + p.string() +
              "\" is too long: a scanner holds at most 2147483644 bytes\n";
     },
     false},
    {"token_over_64_kb", [](const fs::path& p) { return Text(p, kLongName + " end"); },
     [](const fs::path&) {
       return "1:1\tkidentifier\t" + kLongName + "\n1:70002\tkend\tend\n1:70005\tkeof\t\\x1A\n";
     },
     true},
    {"nul_bytes", [](const fs::path& p) { return Text(p, std::string("x\0y \0\0", 6)); },
     [](const fs::path&) -> std::string {
       return "1:1\tkidentifier\tx\n1:2\tkundef\t\\x00\n1:3\tkidentifier\ty\n"
              "1:5\tkundef\t\\x00\n1:6\tkundef\t\\x00\n1:7\tkeof\t\\x1A\n";
     },
     true},
    // Nothing after a Ctrl-Z counts, however much follows.
    {"ctrl_z_in_the_middle",
     [](const fs::path& p) { return Text(p, "begin\x1a end\r\n" + std::string(100000, 'z')); },
     [](const fs::path&) -> std::string { return "1:1\tkbegin\tbegin\n1:6\tkeof\t\\x1A\n"; }, true},
    {"no_line_end_at_all", [](const fs::path& p) { return Text(p, "begin end"); },
     [](const fs::path&) -> std::string {
       return "1:1\tkbegin\tbegin\n1:7\tkend\tend\n1:10\tkeof\t\\x1A\n";
     },
     true},
    // A FIFO reports no size; it is read to its end.
    {"fifo",
     [](const fs::path& p) {
       fs::remove(p);
       EXPECT_EQ(0, ::mkfifo(p.c_str(), 0644));
       std::thread([p] { std::ofstream(p, std::ios::binary) << "begin\r\nend x\r\n"; }).detach();
       return p;
     },
     [](const fs::path&) -> std::string {
       return "1:1\tkbegin\tbegin\n2:1\tkend\tend\n2:5\tkidentifier\tx\n3:1\tkeof\t\\x1A\n";
     },
     false},
    // A /proc file reports the size 0, and holds a text all the same.
    {"proc_file", [](const fs::path&) { return fs::path("/proc/version"); }, nullptr, true},
    // Large files are mapped: the line end and the end marker go after the text in the last
    // page of the file, or in a page of their own when the text fills its last page.
    {"large_file", [](const fs::path& p) { return Text(p, LargeText(kMapped + 1000, "\n")); },
     nullptr, true},
    {"large_file_of_whole_pages",
     [](const fs::path& p) { return Text(p, LargeText(kMapped + 4096, "\n")); }, nullptr, true},
    {"large_file_with_crlf",
     [](const fs::path& p) { return Text(p, LargeText(kMapped + 1, "\r\n")); }, nullptr, true},
    {"large_file_with_ctrl_z",
     [](const fs::path& p) {
       std::string text = LargeText(kMapped + 3000, "\n");
       text[kMapped / 2] = '\x1a';
       return Text(p, text);
     },
     nullptr, true},
};

void PrintTo(const RiskyInput& row, std::ostream* os) {
  *os << row.name;
}

// One unit for all rows that one test program runs, built on first use. ctest runs every row
// in a process of its own and several at a time, so each process builds into a folder named
// after the test it runs first.
const UnitBuild& RiskyUnit() {
  static const UnitBuild build = [] {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("risky_unit_") + test->test_suite_name() + "_" + test->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    return BuildUnit(name, fs::path(LEXGEN_SOURCE_DIR) / "examples/pascal.ldf",
                     {"--convert-list", "--save-list"});
  }();
  return build;
}

class RiskyInputTest : public ::testing::TestWithParam<RiskyInput> {};

TEST_P(RiskyInputTest, ScansOrFailsClearly) {
  if (!HaveFpc()) GTEST_SKIP() << "fpc not found";
  const UnitBuild& build = RiskyUnit();
  ASSERT_TRUE(build.ok) << build.log;
  const RiskyInput& row = GetParam();
  const fs::path dir = WorkDir() / (std::string("risky_input_") + row.name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path input = row.make(dir / "input.txt");
  const bool file = fs::is_regular_file(input) && fs::file_size(input) < (uintmax_t{1} << 30);
  const std::string before = file ? ReadBytes(input) : "";
  const std::string actual = RunDriver(build, {"scan", input.string()});
  if (file) {
    EXPECT_TRUE(before == ReadBytes(input)) << "the scanner changed the file it read";
  }
  if (row.expected) {
    EXPECT_EQ(row.expected(input), actual);
  }
  if (row.sameAsLexgenScan) {
    EXPECT_EQ(LexgenScan(fs::path(LEXGEN_SOURCE_DIR) / "examples/pascal.ldf", input), actual);
  }
  if (!row.expected) {
    EXPECT_GT(SplitLines(actual).size(), 2u) << actual;
  }
  fs::remove_all(dir);  // the sparse file
}

INSTANTIATE_TEST_SUITE_P(Rows, RiskyInputTest, ::testing::ValuesIn(kRiskyInputs),
                         [](const ::testing::TestParamInfo<RiskyInput>& info) {
                           return std::string(info.param.name);
                         });

// A large file is mapped, not read: one that another program shortens while it is scanned makes
// the scanner raise an exception where it reads past the new end, and the program goes on.
TEST(RiskyInputMapped, AFileShortenedWhileScannedRaises) {
  if (!HaveFpc()) GTEST_SKIP() << "fpc not found";
  const UnitBuild& build = RiskyUnit();
  ASSERT_TRUE(build.ok) << build.log;
  const fs::path input = WorkDir() / "risky_shrunk.txt";
  WriteBytes(input, LargeText(kMapped + 100, "\n"));
  const std::string out = RunDriver(build, {"shrunk", input.string()});
  EXPECT_TRUE(EndsWith(out, "error: Access violation\n")) << out.substr(0, 300);
  EXPECT_EQ(100u, fs::file_size(input));
  fs::remove(input);
}

// A list of a large (mapped) file keeps its texts after the scanner has let go of the file for
// the next text.
TEST(RiskyInputList, AListOutlivesTheMappedFile) {
  if (!HaveFpc()) GTEST_SKIP() << "fpc not found";
  const UnitBuild& build = RiskyUnit();
  ASSERT_TRUE(build.ok) << build.log;
  const fs::path input = WorkDir() / "risky_list_large.txt";
  WriteBytes(input, LargeText(kMapped + 100, "\r\n"));
  const fs::path other = WorkDir() / "risky_list_other.txt";
  WriteBytes(other, "begin end");
  const std::string out = RunDriver(build, {"list", input.string(), other.string()});
  EXPECT_TRUE(EndsWith(out, "\njoined: same\n")) << out.substr(out.size() - 200);
  fs::remove(input);
}

// A saved list holds a token of any length, and loads back the same.
TEST(RiskyInputList, ALongTokenSavesAndLoadsBack) {
  if (!HaveFpc()) GTEST_SKIP() << "fpc not found";
  const UnitBuild& build = RiskyUnit();
  ASSERT_TRUE(build.ok) << build.log;
  const fs::path input = WorkDir() / "risky_long_token.txt";
  WriteBytes(input, "x " + kLongName + "\t\x01\xff\\ 'it''s'\r\n" + kLongName + "\n");
  EXPECT_EQ("roundtrip: same, 12 items\n",
            RunDriver(build, {"save", input.string(), build.Path("saved.txt")}));
}

}  // namespace
}  // namespace lexgen
