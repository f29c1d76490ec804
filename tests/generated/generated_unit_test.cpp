// Units generated from data/LexMatrix.pas: every variant must compile with Free Pascal without
// a diagnostic, and its scanner must give exactly what `lexgen scan` gives on the same input.
// Each variant is generated into its own folder and compiled together with the small program
// fixtures/lexdriver.pas, which prints tokens as `lexgen scan` does and checks the optional
// functions against plain loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "generated_unit_fixture.h"

namespace lexgen {
namespace {

namespace fs = std::filesystem;

// Which inputs a variant scans besides the edge cases: a few of the repository's own sources
// and of the Free Pascal sources, or all of the repository's and the whole sample.
enum class Inputs { kSome, kAll };

struct Variant {
  const char* name;
  const char* definition;  // relative to the source tree
  std::vector<std::string> options;
  Inputs inputs = Inputs::kSome;
};

const std::vector<std::string> kAllOptions = {"--key-images", "--show-tree",    "--skip-func",
                                              "--copy-func",  "--convert-list", "--clean-func",
                                              "--list-func",  "--save-list",    "--group-func"};

std::vector<std::string> With(std::vector<std::string> options, const std::string& more) {
  options.push_back(more);
  return options;
}

const char* const kPascal = "examples/pascal.ldf";
const char* const kLdf = "examples/ldf.ldf";
const char* const kEscapes = "tests/generated/fixtures/edge_escapes.ldf";
const char* const kMinimal = "tests/generated/fixtures/edge_minimal.ldf";
const char* const kNoKeys = "tests/generated/fixtures/edge_nokeys.ldf";
const char* const kSkipAll = "tests/generated/fixtures/edge_skipall.ldf";
const char* const kBlocks = "tests/generated/fixtures/edge_blocks.ldf";
const char* const kEmptyKundef = "tests/generated/fixtures/edge_empty_kundef.ldf";
const char* const kWalkOnly = "tests/generated/fixtures/edge_walk_only.ldf";
const char* const kManyKeys = "tests/tools/fixtures/many_keys.ldf";

const Variant kVariants[] = {
    // The Object Pascal token set: no option, each option alone, all, and some mixtures.
    {"pascal_plain", kPascal, {}},
    {"pascal_images", kPascal, {"--key-images"}},
    {"pascal_tree", kPascal, {"--show-tree"}},
    {"pascal_skip", kPascal, {"--skip-func"}},
    {"pascal_copy", kPascal, {"--copy-func"}},
    {"pascal_component", kPascal, {"--component", "TLexComp", "--page", "Lexers"}},
    {"pascal_list", kPascal, {"--convert-list"}},
    {"pascal_clean", kPascal, {"--convert-list", "--clean-func"}},
    {"pascal_lfunc", kPascal, {"--convert-list", "--list-func"}},
    {"pascal_save", kPascal, {"--convert-list", "--save-list"}},
    {"pascal_group", kPascal, {"--convert-list", "--group-func"}},
    {"pascal_removals_without_list", kPascal, {"--rem-blanks", "--rem-tabs", "--rem-eol"}},
    {"pascal_list_functions_without_list",
     kPascal,
     {"--clean-func", "--list-func", "--save-list", "--group-func"}},
    {"pascal_all", kPascal, kAllOptions, Inputs::kAll},
    {"pascal_all_component", kPascal,
     With(With(With(kAllOptions, "--component"), "TLexComp"), "--rem-blanks"), Inputs::kAll},
    {"pascal_component_list_save",
     kPascal,
     {"--component", "TLexComp", "--page", "It's a page", "--convert-list", "--save-list"}},
    {"pascal_component_skip_copy",
     kPascal,
     {"--component", "TLexComp", "--skip-func", "--copy-func", "--key-images"}},
    // The definition language's own token set.
    {"ldf_plain", kLdf, {}},
    {"ldf_all", kLdf, kAllOptions, Inputs::kAll},
    {"ldf_all_component", kLdf, With(With(kAllOptions, "--component"), "TLexComp")},
    // Small definitions for the corners of the engine and of the tables.
    {"escapes_all", kEscapes, kAllOptions, Inputs::kAll},
    {"escapes_component", kEscapes, {"--component", "TLexComp"}},
    {"minimal_plain", kMinimal, {}},
    {"minimal_all_component", kMinimal, With(With(kAllOptions, "--component"), "TLexComp")},
    {"nokeys_all", kNoKeys, With(kAllOptions, "--rem-eol")},
    // The tokens of the cell walk, with the walk's own state table, and without one where that
    // table cannot follow the walk: the unit walks its cells, as every unit did before.
    {"pascal_cell_walk", kPascal, {"--cell-walk"}, Inputs::kAll},
    {"ldf_all_cell_walk", kLdf, With(kAllOptions, "--cell-walk"), Inputs::kAll},
    {"escapes_cell_walk", kEscapes, {"--cell-walk"}},
    {"walk_only_cell_walk", kWalkOnly, {"--cell-walk"}, Inputs::kAll},
    {"skipall_plain", kSkipAll, {}},
    {"blocks_all", kBlocks, kAllOptions, Inputs::kAll},
    {"blocks_component", kBlocks, {"--component", "TLexComp", "--show-tree"}},
    {"empty_kundef_list", kEmptyKundef, {"--convert-list"}},
    // Key 255, the last there is: its accept does not fit a byte.
    {"many_keys_plain", kManyKeys, {"--key-images"}},
};

void PrintTo(const Variant& v, std::ostream* os) {
  *os << v.name;
}

class GeneratedUnitTest : public ::testing::TestWithParam<Variant> {};

// Generates the unit, compiles it with the driver, and checks everything the unit offers.
TEST_P(GeneratedUnitTest, CompilesCleanlyAndScansAsLexgenScan) {
  if (!HaveFpc()) GTEST_SKIP() << "fpc not found";
  const Variant& v = GetParam();
  const fs::path definition = fs::path(LEXGEN_SOURCE_DIR) / v.definition;
  UnitBuild build = BuildUnit(v.name, definition, v.options);
  ASSERT_TRUE(build.ok) << build.log;
  // A unit that walks its cells chooses its tokens as lexgen scan's cell walk does.
  const bool cellWalk =
      std::find(v.options.begin(), v.options.end(), "--cell-walk") != v.options.end();
  const std::vector<std::string> scanOptions =
      cellWalk ? std::vector<std::string>{"--cell-walk"} : std::vector<std::string>{};
  if (v.definition == kWalkOnly) {
    EXPECT_NE(ReadBytes(build.Path("LexUnit.pas")).find("LxStates: Boolean = False;"),
              std::string::npos);
  }

  std::vector<fs::path> inputs = EdgeInputs();
  if (v.definition == kManyKeys) {
    inputs.push_back(fs::path(LEXGEN_SOURCE_DIR) / "tests/tools/fixtures/many_keys.txt");
  }
  const size_t step = v.inputs == Inputs::kAll ? 1 : 8;
  const std::vector<fs::path> repository = RepositorySources();
  for (size_t i = 0; i < repository.size(); i += step) inputs.push_back(repository[i]);
  const std::vector<fs::path> fpc = FpcSample();
  for (size_t i = 0; i < fpc.size(); i += step) inputs.push_back(fpc[i]);
  int compared = 0;
  for (const fs::path& input : inputs) {
    const std::string expected = LexgenScan(definition, input, scanOptions);
    const std::string actual = RunDriver(build, {"scan", input.string()});
    ASSERT_EQ(expected, actual) << "input " << input << "\n" << FirstDifference(expected, actual);
    ++compared;
  }
  EXPECT_GT(compared, 0);

  // Two scanners at once, reading in turns, each give what they give alone.
  const std::vector<fs::path> edge = EdgeInputs();
  for (size_t i = 0; i + 1 < edge.size(); ++i) {
    const std::string expected = LexgenScan(definition, edge[i], scanOptions) +
                                 LexgenScan(definition, edge[i + 1], scanOptions);
    if (expected.find("error: ") != std::string::npos) continue;
    EXPECT_EQ(expected, RunDriver(build, {"twin", edge[i].string(), edge[i + 1].string()}))
        << edge[i] << " with " << edge[i + 1];
  }

  const bool list = build.Has("LIST");
  const bool removals = std::any_of(v.options.begin(), v.options.end(),
                                    [](const std::string& o) { return StartsWith(o, "--rem-"); });
  for (const fs::path& input : EdgeInputs()) {
    if (list) {
      const std::string out = RunDriver(build, {"list", input.string()});
      // Without the removal options the items join to the text exactly; what the removal
      // options drop is checked below.
      EXPECT_TRUE(removals
                      ? out.find("\njoined: ") != std::string::npos || StartsWith(out, "joined: ")
                      : EndsWith(out, "joined: same\n"))
          << input << "\n"
          << out;
    }
    if (build.Has("SAVE")) {
      const std::string out = RunDriver(build, {"save", input.string(), build.Path("saved.txt")});
      EXPECT_TRUE(StartsWith(out, "roundtrip: same")) << input << "\n" << out;
    }
    if (build.Has("COPY")) {
      EXPECT_EQ("copy: same\nlines: same\n", RunDriver(build, {"copy", input.string()})) << input;
    }
    if (build.Has("SKIP")) {
      EXPECT_TRUE(StartsWith(RunDriver(build, {"skip", input.string()}), "skip: same")) << input;
    }
    if (list && fs::file_size(input) > 0) {
      EXPECT_EQ("funcs: same\n", RunDriver(build, {"funcs", input.string()})) << input;
    }
  }
  if (build.Has("TREE")) {
    // One line per cell reached from cell 0, each cell shown once; later visits are
    // references "-> N".
    const std::vector<std::string> lines = SplitLines(RunDriver(build, {"tree"}));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("0 #0 Nop kundef", lines[0]);
    std::vector<int> shown;
    for (const std::string& line : lines) {
      const size_t indent = line.find_first_not_of(' ');
      ASSERT_NE(std::string::npos, indent) << line;
      EXPECT_EQ(0u, indent % 2) << line;
      if (line.compare(indent, 3, "-> ") == 0) continue;
      shown.push_back(std::stoi(line.substr(indent)));
    }
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown.end(), std::adjacent_find(shown.begin(), shown.end()));
    EXPECT_EQ(static_cast<size_t>(shown.back()) + 1, shown.size())
        << "every cell of a generated table is reached from cell 0";
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, GeneratedUnitTest, ::testing::ValuesIn(kVariants),
                         [](const ::testing::TestParamInfo<Variant>& info) {
                           return std::string(info.param.name);
                         });

// Whether an item text, escaped as the driver prints it, is of the kind that a removal option
// drops: a run of blanks, a run of tabs, or one line end.
bool DroppedBy(const std::string& option, const std::string& text) {
  auto runOf = [&](const std::string& unit) {
    if (text.empty() || text.size() % unit.size() != 0) return false;
    for (size_t i = 0; i < text.size(); i += unit.size()) {
      if (text.compare(i, unit.size(), unit) != 0) return false;
    }
    return true;
  };
  if (option == "--rem-blanks") return runOf(" ");
  if (option == "--rem-tabs") return runOf("\\t");
  return text == "\\n" || text == "\\r" || text == "\\r\\n";
}

// The removal options drop exactly the items of their kind from the list conversion: the list
// with them equals the list without them, less those items.
TEST(GeneratedUnitRemovals, DropExactlyTheChosenKinds) {
  if (!HaveFpc()) GTEST_SKIP() << "fpc not found";
  const fs::path definition = fs::path(LEXGEN_SOURCE_DIR) / kPascal;
  const UnitBuild full = BuildUnit("removal_none", definition, {"--convert-list"});
  ASSERT_TRUE(full.ok) << full.log;
  const std::vector<std::vector<std::string>> choices = {
      {"--rem-blanks"}, {"--rem-tabs"}, {"--rem-eol"}, {"--rem-blanks", "--rem-tabs", "--rem-eol"}};
  std::vector<UnitBuild> builds;
  for (const std::vector<std::string>& chosen : choices) {
    std::vector<std::string> options = {"--convert-list"};
    options.insert(options.end(), chosen.begin(), chosen.end());
    builds.push_back(BuildUnit("removal_" + std::to_string(builds.size()), definition, options));
    ASSERT_TRUE(builds.back().ok) << builds.back().log;
  }

  std::vector<fs::path> inputs = EdgeInputs();
  inputs.push_back(fs::path(LEXGEN_SOURCE_DIR) / "data/LexMatrix.pas");
  for (const fs::path& input : inputs) {
    const std::vector<std::string> items = SplitLines(RunDriver(full, {"list", input.string()}));
    ASSERT_FALSE(items.empty());
    ASSERT_EQ("joined: same", items.back()) << input;
    for (size_t c = 0; c < choices.size(); ++c) {
      std::vector<std::string> kept;
      for (size_t i = 0; i + 1 < items.size(); ++i) {
        const std::vector<std::string> fields = SplitTabs(items[i]);
        ASSERT_EQ(3u, fields.size()) << items[i];
        const bool drop = fields[1] == "kundef" && std::any_of(choices[c].begin(), choices[c].end(),
                                                               [&](const std::string& o) {
                                                                 return DroppedBy(o, fields[2]);
                                                               });
        if (!drop) kept.push_back(items[i]);
      }
      std::vector<std::string> got = SplitLines(RunDriver(builds[c], {"list", input.string()}));
      ASSERT_FALSE(got.empty());
      got.pop_back();  // whether the texts join to the source
      EXPECT_EQ(kept, got) << builds[c].name << " on " << input;
    }
  }
}

// A file's final line feed is its last line end in the unit as in lexgen scan, for LF as for
// CR LF: no empty line-end token after it, and the list's texts join to the file.
TEST(GeneratedUnitList, TheFinalLineFeedIsTheLastLineEnd) {
  if (!HaveFpc()) GTEST_SKIP() << "fpc not found";
  const fs::path dir = WorkDir() / "final_line_feed";
  fs::create_directories(dir);
  WriteBytes(dir / "eol.ldf",
             "set ' ' => skip;\nset 'a'..'z' more => word;\nkeyword word => kword;\n"
             "keyword #10 => keol;\nkeyword #26 => keof;\n");
  const UnitBuild build = BuildUnit("final_line_feed_unit", dir / "eol.ldf", {"--convert-list"});
  ASSERT_TRUE(build.ok) << build.log;
  const std::vector<std::string> texts = {"a b\nc\n", "a b\r\nc\r\n", "a\r\nb\n",
                                          "\n",       "\n\n",         "a\nb"};
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(testing::PrintToString(texts[i]));
    const fs::path input = dir / ("input" + std::to_string(i) + ".txt");
    WriteBytes(input, texts[i]);
    const std::string scanned = RunDriver(build, {"scan", input.string()});
    EXPECT_EQ(scanned, LexgenScan(dir / "eol.ldf", input));
    // No empty keol after a last line end (a last line without one gets its line feed).
    if (texts[i].back() == '\n') {
      EXPECT_EQ(scanned.find("keol\t\n"), std::string::npos) << scanned;
    }
    const std::vector<std::string> items = SplitLines(RunDriver(build, {"list", input.string()}));
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.back(), "joined: same");
  }
}

// Long runs of blank lines, ended by CR LF and by CR, each come out as one item per line end
// at its own place (each line is found from the one before it).
TEST(GeneratedUnitList, RunsOfBlankLinesKeepTheirPlaces) {
  if (!HaveFpc()) GTEST_SKIP() << "fpc not found";
  const fs::path dir = WorkDir() / "blank_lines";
  fs::create_directories(dir);
  constexpr int kRun = 300000;
  std::string text = "x";
  for (int i = 0; i < kRun; ++i) text += "\r\n";
  text += "y";
  for (int i = 0; i < kRun; ++i) text += "\r";
  text += "z";
  WriteBytes(dir / "blank.txt", text);
  const UnitBuild build =
      BuildUnit("blank_lines_unit", fs::path(LEXGEN_SOURCE_DIR) / kPascal, {"--convert-list"});
  ASSERT_TRUE(build.ok) << build.log;
  const std::vector<std::string> items =
      SplitLines(RunDriver(build, {"list", (dir / "blank.txt").string()}));
  ASSERT_EQ(items.size(), 2u * kRun + 4);
  EXPECT_TRUE(StartsWith(items[1], "1:2\tkundef\t\\r\\n")) << items[1];
  EXPECT_TRUE(StartsWith(items[kRun], std::to_string(kRun) + ":1\tkundef\t\\r\\n"));
  EXPECT_TRUE(StartsWith(items[kRun + 1], std::to_string(kRun + 1) + ":1\t")) << items[kRun + 1];
  EXPECT_TRUE(EndsWith(items[kRun + 1], "\ty"));
  EXPECT_TRUE(StartsWith(items[2 * kRun + 1], std::to_string(2 * kRun) + ":1\tkundef\t\\r"));
  EXPECT_TRUE(StartsWith(items[2 * kRun + 2], std::to_string(2 * kRun + 1) + ":1\t"));
  EXPECT_TRUE(EndsWith(items[2 * kRun + 2], "\tz"));
  EXPECT_EQ(items.back(), "joined: same");
}

// A walk that records more accepting points than the engine holds ends with the range error,
// in the generated unit as in `lexgen scan` (both with --cell-walk): every prefix of a's written
// in both letter cases carries a key, and the input leaves every path after its seventh letter.
TEST(GeneratedUnitErrors, AcceptListOverflowIsTheRangeErrorOfLexgenScan) {
  if (!HaveFpc()) GTEST_SKIP() << "fpc not found";
  const fs::path dir = WorkDir() / "accept_overflow";
  fs::create_directories(dir);
  std::string definition = "set ' ', #10, #13 => skip;\n";
  for (int length = 1; length <= 7; ++length) {
    for (int mask = 0; mask < (1 << length); ++mask) {
      std::string pattern;
      for (int i = 0; i < length; ++i) pattern += (mask >> i & 1) ? "'a' " : "\"a\" ";
      definition += "keyword " + pattern + "=> ka;\n";
      if (length == 7) definition += "keyword " + pattern + "'b' => kb;\n";
    }
  }
  WriteBytes(dir / "overflow.ldf", definition);
  WriteBytes(dir / "input.txt", "a aa aaaaaaab\naaaaaaaX\nafter\n");
  const UnitBuild build = BuildUnit("accept_overflow_unit", dir / "overflow.ldf", {"--cell-walk"});
  ASSERT_TRUE(build.ok) << build.log;
  const std::string expected = LexgenScan(dir / "overflow.ldf", dir / "input.txt", {"--cell-walk"});
  EXPECT_NE(std::string::npos, expected.find("error: Range check error")) << expected;
  EXPECT_EQ(expected, RunDriver(build, {"scan", (dir / "input.txt").string()}));
}

// A large automaton: 20,000 case-insensitive keywords sharing one key plus an identifier rule
// give a unit of over 100,000 cells that still compiles cleanly and scans as lexgen scan does.
TEST(GeneratedUnitSize, TwentyThousandKeywordsCompileAndScan) {
  if (!HaveFpc()) GTEST_SKIP() << "fpc not found";
  const fs::path dir = WorkDir() / "keywords20000";
  fs::create_directories(dir);
  std::mt19937 random(20000u);
  std::uniform_int_distribution<int> length(4, 12);
  std::uniform_int_distribution<int> letter(0, 25);
  std::set<std::string> words;
  while (words.size() < 20000) {
    std::string word(static_cast<size_t>(length(random)), 'a');
    for (char& c : word) c = static_cast<char>('a' + letter(random));
    words.insert(word);
  }
  std::string definition =
      "set ' ', #9, #10, #13 => skip;\n"
      "set 'a'..'z', 'A'..'Z', '_' => letter;\n"
      "set 'a'..'z', 'A'..'Z', '_', '0'..'9' more empty => letdig;\n";
  std::string input;
  int n = 0;
  for (const std::string& word : words) {
    definition += "keyword '" + word + "' => kkeyword;\n";
    // Every 97th keyword in the input, in upper case, and with a letter more or less.
    if (n++ % 97 == 0) {
      std::string upper = word;
      for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
      input += upper + " " + word + "x " + word.substr(0, word.size() - 1) + "\r\n";
    }
  }
  definition += "keyword letter letdig => kident;\n";
  WriteBytes(dir / "keywords.ldf", definition);
  WriteBytes(dir / "input.txt", input);
  const UnitBuild build = BuildUnit("keywords20000_unit", dir / "keywords.ldf", {});
  ASSERT_TRUE(build.ok) << build.log;
  const std::string expected = LexgenScan(dir / "keywords.ldf", dir / "input.txt");
  EXPECT_NE(std::string::npos, expected.find("\tkkeyword\t")) << expected.substr(0, 500);
  EXPECT_EQ(expected, RunDriver(build, {"scan", (dir / "input.txt").string()}));
}

// Random definitions: sets with every modifier and escape characters, keywords that mix sets
// with exact and case-insensitive characters, with and without a skip set; random inputs over
// the same characters, line ends of every kind included. The unit and lexgen scan must agree
// on every one. Every keyword begins with a character, so that no token is empty.
TEST(GeneratedUnitRandom, AgreesWithLexgenScanOnRandomDefinitions) {
  if (!HaveFpc()) GTEST_SKIP() << "fpc not found";
  std::mt19937 random(5u);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  // Inputs are made of pieces: the characters of the sets, escape pairs, line ends, and the
  // texts of the keywords, so that tokens of several elements occur.
  const std::vector<std::string> common = {"a",  "b", "c",  "x", "y",  "A",   "B",    "Z",
                                           "0",  "9", "1",  " ", "\t", "\n",  "\r",   "\r\n",
                                           "\\", "'", "\"", "#", "''", "\\a", "\\\n", "##"};
  const char* const escapes[] = {"\\", "''", "\"", "#"};
  const char* const members[] = {"'a'..'c'", "'x', 'y'", "'A'..'Z'", "'0'..'9'",
                                 "#9, ' '",  "'\\'",     "#10",      "'a'..'z', '1'"};
  for (int round = 0; round < 20; ++round) {
    std::string definition;
    if (pick(3) != 0) {
      definition += pick(2) ? "set ' ', #9, #10, #13 => skip;\n" : "set ' ', 'y' => skip;\n";
    }
    const int sets = 2 + pick(4);
    for (int i = 0; i < sets; ++i) {
      definition += "set " + std::string(members[pick(8)]) + ", " + members[pick(8)];
      if (pick(2)) definition += " more";
      if (pick(3) == 0) definition += " empty";
      const int escape = pick(4);
      if (escape == 1) definition += std::string(" double(") + escapes[pick(4)] + ")";
      if (escape == 2) definition += std::string(" control(") + escapes[pick(4)] + ")";
      definition += " => s" + std::to_string(i) + ";\n";
    }
    std::vector<std::string> pieces = common;
    const int keywords = 4 + pick(8);
    for (int i = 0; i < keywords; ++i) {
      std::string pattern;
      const int parts = 1 + pick(4);
      for (int j = 0; j < parts; ++j) {
        const int kind = j == 0 ? pick(2) : pick(4);
        if (kind == 0) {
          const std::string quote = pick(2) ? "'" : "\"";
          std::string text(1, "abx"[pick(3)]);
          if (pick(2)) text += "bcy"[pick(3)];
          pattern += quote + text + quote;
          pieces.push_back(text);
          if (quote == "'") {
            for (char& c : text) c = static_cast<char>(c - 'a' + 'A');
            pieces.push_back(text);
          }
        } else if (kind == 1) {
          const char c = "abc1'\\"[pick(6)];
          pattern += '#';
          pattern += std::to_string(static_cast<int>(c));
          pieces.push_back(std::string(1, c));
        } else if (kind == 2) {
          pattern += 's';
          pattern += std::to_string(pick(sets));
        } else {
          // A block: the opening is the text before it, when there is one.
          const char* const closings[] = {"'ab'", "\"B\"", "#10", "'\\'"};
          const char* const opening[] = {"'x'", "\"a\"", "#98"};
          pattern += std::string(opening[pick(3)]) + ".." + closings[pick(4)];
          pieces.push_back("ab");
          pieces.push_back("B");
        }
        pattern += " ";
      }
      definition += "keyword " + pattern + "=> k" + std::to_string(pick(keywords)) + ";\n";
    }
    const fs::path dir = WorkDir() / ("random" + std::to_string(round));
    fs::create_directories(dir);
    WriteBytes(dir / "random.ldf", definition);
    std::vector<fs::path> inputs;
    for (int i = 0; i < 6; ++i) {
      std::string text;
      const int length = pick(60);
      for (int j = 0; j < length; ++j) {
        text += pieces[static_cast<size_t>(pick(static_cast<int>(pieces.size())))];
      }
      inputs.push_back(dir / ("input" + std::to_string(i) + ".txt"));
      WriteBytes(inputs.back(), text);
    }
    const UnitBuild build =
        BuildUnit("random_unit" + std::to_string(round), dir / "random.ldf", {"--convert-list"});
    ASSERT_TRUE(build.ok) << definition << build.log;
    for (const fs::path& input : inputs) {
      const std::string expected = LexgenScan(dir / "random.ldf", input);
      ASSERT_EQ(expected, RunDriver(build, {"scan", input.string()}))
          << definition << "input " << input;
      if (expected.find("error: ") == std::string::npos) {
        EXPECT_TRUE(EndsWith(RunDriver(build, {"list", input.string()}), "joined: same\n"))
            << definition << "input " << input;
      }
    }
  }
}

}  // namespace
}  // namespace lexgen
