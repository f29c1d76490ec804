// Lazarus: the package that `lexgen generate --package` writes, built with lazbuild; the
// component set up in a form file; and the SynEdit highlighter of `lexgen highlighter`,
// compiled against Lazarus's SynEdit and fed Free Pascal sources line by line, token for token
// the same as `lexgen scan`.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "generated_unit_fixture.h"
#include "test_files.h"

namespace lexgen {
namespace {

namespace fs = std::filesystem;

const fs::path kPascal = fs::path(LEXGEN_SOURCE_DIR) / "examples/pascal.ldf";
const fs::path kFixtures = fs::path(LEXGEN_TEST_DIR) / "fixtures/lazarus";
// The same language with its comments described by sets instead of block tokens.
const fs::path kPascalSets = kFixtures / "pascal_sets.ldf";

bool HaveLazbuild() {
  const std::string lazbuild = LEXGEN_LAZBUILD;
  return !lazbuild.empty() && lazbuild.find("NOTFOUND") == std::string::npos &&
         fs::exists(lazbuild);
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// The Lazarus sources with their compiled units for the nogui widgetset, as the Debian
// packages install them: the directory and the target ("x86_64-linux").
struct LazarusUnits {
  fs::path dir;
  std::string target;
  fs::path Units(const std::string& relative) const { return dir / relative; }
};

std::optional<LazarusUnits> FindLazarusUnits() {
  if (!HaveFpc()) return std::nullopt;
  const std::string target = Trimmed(RunCommand({LEXGEN_FPC, "-iTP"}).out) + "-" +
                             Trimmed(RunCommand({LEXGEN_FPC, "-iTO"}).out);
  for (const char* root : {"/usr/lib/lazarus", "/usr/share/lazarus"}) {
    if (!fs::is_directory(root)) continue;
    for (const auto& entry : fs::directory_iterator(root)) {
      const fs::path synedit =
          entry.path() / "components/synedit/units" / target / "nogui/synedit.ppu";
      if (fs::exists(synedit)) return LazarusUnits{entry.path(), target};
    }
  }
  return std::nullopt;
}

bool IsSevenBitAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 128; });
}

// Free Pascal's messages about one source file: "File.pas(12,3) Warning: ...".
std::vector<std::string> MessagesAbout(const std::string& output, const std::string& file) {
  std::vector<std::string> messages;
  for (const std::string& line : SplitLines(output)) {
    if (line.find(file + "(") != std::string::npos) messages.push_back(line);
  }
  return messages;
}

TEST(LazarusPackage, BuildsWithLazbuildAndCarriesThePaletteIcon) {
  if (!HaveFpc() || !HaveLazbuild()) GTEST_SKIP() << "fpc or lazbuild not found";
  const fs::path dir = WorkDir() / "lazarus_package";
  fs::remove_all(dir);
  fs::create_directories(dir);
  // No --page: the component goes to the default page, with a note.
  const CommandResult generated =
      RunCommand({LEXGEN_EXE, "generate", kPascal.string(), "-o", (dir / "PasLex.pas").string(),
                  "--template", std::string(LEXGEN_SOURCE_DIR) + "/data/LexMatrix.pas",
                  "--component", "TPasLex", "--package", dir.string()});
  ASSERT_EQ(generated.status, 0) << generated.err;
  EXPECT_NE(generated.err.find("\"lexgen\""), std::string::npos) << generated.err;
  const std::string unit = ReadBytes((dir / "PasLex.pas").string());
  EXPECT_NE(unit.find("RegisterComponents('lexgen', [TPasLex]);"), std::string::npos);
  EXPECT_NE(unit.find("{$R PasLex_icon.res}"), std::string::npos);
  EXPECT_TRUE(IsSevenBitAscii(unit));
  ASSERT_TRUE(fs::exists(dir / "PasLexPkg.lpk"));

  // The package as the IDE's "Install" builds it, with a configuration of its own.
  const fs::path config = WorkDir() / "lazarus_config";
  fs::create_directories(config);
  const CommandResult built =
      RunCommand({LEXGEN_LAZBUILD, "--pcp=" + config.string(), (dir / "PasLexPkg.lpk").string()});
  ASSERT_EQ(built.status, 0) << built.out << built.err;
  EXPECT_EQ(MessagesAbout(built.out + built.err, "PasLex.pas"), std::vector<std::string>{})
      << built.out;
  bool compiled = false;
  for (const auto& entry : fs::recursive_directory_iterator(dir / "lib")) {
    compiled = compiled || entry.path().filename() == "PasLex.ppu";
  }
  EXPECT_TRUE(compiled) << built.out;

  // A program that uses the unit links its icons: 24, 36 and 48 pixels square.
  const fs::path out = dir / "iconcheck";
  fs::create_directories(out);
  const CommandResult program =
      RunCommand({LEXGEN_FPC, "-Sew", "-FU" + out.string(), "-Fu" + dir.string(),
                  "-o" + (out / "iconcheck").string(), (kFixtures / "iconcheck.pas").string()});
  ASSERT_EQ(program.status, 0) << program.out << program.err;
  EXPECT_EQ(RunCommand({(out / "iconcheck").string()}).out,
            "TPasLex 24 24\nTPasLex_150 36 36\nTPasLex_200 48 48\nkeof\n");
}

// A data module (the form of components without a window; a TForm needs a widgetset) with
// the calculator's scanner dropped on it and set up in its .lfm: Lines, SkipKeys, OnToken
// and OnError. Built with lazbuild, it scans the Lines of its form file, then a file given
// by FileName, then a missing file.
TEST(LazarusComponent, ScansWhatItsFormFileSetsUp) {
  if (!HaveFpc() || !HaveLazbuild()) GTEST_SKIP() << "fpc or lazbuild not found";
  const fs::path dir = WorkDir() / "lazarus_component";
  fs::remove_all(dir);
  fs::create_directories(dir / "gen");
  fs::copy(kFixtures / "form", dir, fs::copy_options::recursive);
  const CommandResult generated = RunCommand(
      {LEXGEN_EXE, "generate", (fs::path(LEXGEN_SOURCE_DIR) / "examples/calc/calc.ldf").string(),
       "-o", (dir / "gen/CalcLex.pas").string(), "--template",
       std::string(LEXGEN_SOURCE_DIR) + "/data/LexMatrix.pas", "--component", "TCalcLex", "--page",
       "Scanners"});
  ASSERT_EQ(generated.status, 0) << generated.err;

  const fs::path config = WorkDir() / "lazarus_config";
  fs::create_directories(config);
  const CommandResult built = RunCommand(
      {LEXGEN_LAZBUILD, "--pcp=" + config.string(), "--ws=nogui", (dir / "formscan.lpi").string()});
  ASSERT_EQ(built.status, 0) << built.out << built.err;
  EXPECT_EQ(MessagesAbout(built.out + built.err, "CalcLex.pas"), std::vector<std::string>{})
      << built.out;

  const fs::path input = dir / "input.txt";
  WriteBytes(input.string(), "7-\r\n8{c}");
  const CommandResult run = RunCommand({(dir / "formscan").string(), input.string()});
  EXPECT_EQ(run.status, 0) << run.err;
  // OnToken comes before OnError for the same kundef token; SkipKeys passes over the
  // comment of the form's Lines, and an empty SkipKeys returns the file's comment.
  EXPECT_EQ(run.out,
            "SkipKeys=kcomment lines=2\n"
            "scan 1:1 knumber [1]\n"
            "1:3 kplus [+]\n"
            "1:11 knumber [2]\n"
            "2:3 klparen [(]\n"
            "2:4 knumber [34]\n"
            "2:6 krparen [)]\n"
            "2:8 ktimes [*]\n"
            "2:10 kundef [x]\n"
            "2:10 error No key matches 'x'\n"
            "2:11 ksemicolon [;]\n"
            "3:1 keof [\x1A]\n"
            "TRUE\n"
            "scan 1:1 knumber [7]\n"
            "1:2 kminus [-]\n"
            "2:1 knumber [8]\n"
            "2:2 kcomment [{c}]\n"
            "2:5 keof [\x1A]\n"
            "TRUE\n"
            "scan 0:0 error Unable to open file \"" +
                input.string() +
                ".missing\": No such file or directory\n"
                "FALSE\n");
}

// One token as the highlighter colours it or as `lexgen scan` prints it.
struct Token {
  int line = 0;
  int col = 0;
  std::string key;
  std::string attribute;  // the highlighter's only
  std::string text;       // line ends as "\n"

  bool operator==(const Token& other) const {
    return line == other.line && col == other.col && key == other.key && text == other.text;
  }
};

std::ostream& operator<<(std::ostream& os, const Token& t) {
  return os << t.line << ':' << t.col << ' ' << t.key << ' ' << t.attribute << " [" << t.text
            << ']';
}

// The text that `lexgen scan` escapes, with every line end written as one line feed.
std::string Unescaped(const std::string& text) {
  std::string raw;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      raw += text[i];
      continue;
    }
    const char c = text[++i];
    if (c == 't') {
      raw += '\t';
    } else if (c == 'n') {
      raw += '\n';
    } else if (c == 'r') {
      raw += '\r';
    } else if (c == 'x' && i + 2 < text.size()) {
      raw += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      raw += c;
    }
  }
  std::string text2;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r') {
      text2 += '\n';
      if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
    } else {
      text2 += raw[i];
    }
  }
  return text2;
}

std::pair<int, int> Place(const std::string& text) {
  const size_t colon = text.find(':');
  return {std::stoi(text.substr(0, colon)), std::stoi(text.substr(colon + 1))};
}

// The driver prints the pieces of a token that spans lines one per line, the later ones
// marked "+"; they are joined with the line ends between them.
std::vector<Token> HighlighterTokens(const std::string& output) {
  std::vector<Token> tokens;
  for (const std::string& line : SplitLines(output)) {
    if (line.empty()) continue;
    const std::vector<std::string> fields = SplitTabs(line);
    if (fields.size() != 4) {
      tokens.push_back({0, 0, "driver", "", line});
      continue;
    }
    const bool continues = fields[0][0] == '+';
    const auto [lineNo, col] = Place(continues ? fields[0].substr(1) : fields[0]);
    if (continues && !tokens.empty()) {
      Token& last = tokens.back();
      const int lastLine =
          last.line + static_cast<int>(std::count(last.text.begin(), last.text.end(), '\n'));
      last.text.append(static_cast<size_t>(std::max(lineNo - lastLine, 0)), '\n');
      last.text += Unescaped(fields[3]);
      continue;
    }
    tokens.push_back({lineNo, col, fields[1], fields[2], Unescaped(fields[3])});
  }
  return tokens;
}

// `lexgen scan`'s tokens that show in the text.
std::vector<Token> ScanTokens(const std::string& output) {
  std::vector<Token> tokens;
  for (const std::string& line : SplitLines(output)) {
    const std::vector<std::string> fields = SplitTabs(line);
    if (fields.size() != 3 || fields[2].empty()) continue;
    const auto [lineNo, col] = Place(fields[0]);
    tokens.push_back({lineNo, col, fields[1], "", Unescaped(fields[2])});
  }
  // The end-marker token after the text (pascal.ldf's keof) is no text of any line.
  if (!tokens.empty() && tokens.back().text == "\x1A") tokens.pop_back();
  return tokens;
}

// The attributes that the highlighter was generated with (see the --style below).
std::string ExpectedAttribute(const Token& token) {
  static const std::map<std::string, std::string> kByKey = {
      {"kundef", "Text"},          {"kcomment", "Comment"},
      {"kdirective", "Directive"}, {"kidentifier", "Identifier"},
      {"kstringconst", "String"},  {"kcharcode", "Number"},
      {"kinteger", "Number"},      {"kreal", "Number"},
  };
  const auto found = kByKey.find(token.key);
  if (found != kByKey.end()) return found->second;
  const bool word = std::all_of(token.text.begin(), token.text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  });
  return word ? "Keyword" : "Symbol";
}

// The highlighter of `definition`, written with the `lexgen highlighter` options and compiled
// with fixtures/lazarus/hldriver.pas into dir/hldriver, against the LCL for no widgetset and
// SynEdit as Lazarus compiled them. Fails the test on any message of Free Pascal about the
// unit.
fs::path BuildHighlighter(const LazarusUnits& lazarus, const fs::path& dir,
                          const fs::path& definition, const std::vector<std::string>& options) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::vector<std::string> generate = {LEXGEN_EXE,
                                       "highlighter",
                                       definition.string(),
                                       "-o",
                                       (dir / "SynPasHl.pas").string(),
                                       "--template",
                                       std::string(LEXGEN_SOURCE_DIR) + "/data/LexHighlighter.pas",
                                       "--class",
                                       "TSynPasHl"};
  generate.insert(generate.end(), options.begin(), options.end());
  const CommandResult generated = RunCommand(generate);
  EXPECT_EQ(generated.status, 0) << generated.err;
  EXPECT_TRUE(IsSevenBitAscii(ReadBytes((dir / "SynPasHl.pas").string())));

  const std::string t = lazarus.target;
  const CommandResult compiled =
      RunCommand({LEXGEN_FPC, "-vwnh", "-FU" + dir.string(), "-Fu" + dir.string(),
                  "-Fu" + lazarus.Units("components/synedit/units/" + t + "/nogui").string(),
                  "-Fu" + lazarus.Units("lcl/units/" + t + "/nogui").string(),
                  "-Fu" + lazarus.Units("lcl/units/" + t).string(),
                  "-Fu" + lazarus.Units("components/lazutils/lib/" + t).string(),
                  "-o" + (dir / "hldriver").string(), (kFixtures / "hldriver.pas").string()});
  EXPECT_EQ(compiled.status, 0) << compiled.out << compiled.err;
  EXPECT_EQ(MessagesAbout(compiled.out, "SynPasHl.pas"), std::vector<std::string>{})
      << compiled.out;
  return dir / "hldriver";
}

// What the highlighter is generated with, and the `lexgen scan` options whose tokens it colours.
struct HighlighterCase {
  std::string name;
  fs::path definition;
  std::vector<std::string> options;
  std::vector<std::string> scanOptions;
};

void PrintTo(const HighlighterCase& c, std::ostream* os) {
  *os << c.name;
}

// Comments as block tokens (examples/pascal.ldf) and as sets whose runs take line ends
// (pascal_sets.ldf): both carry a comment from line to line through the range, with the state
// table and with the cell walk. By the longest match, pascal_sets.ldf reads "(* a *) x", a
// line end and "(* b *)" as one comment (a pattern with more runs of stars takes it all),
// which a highlighter shown one line at a time cannot know: it ends a closed comment at its
// closing text, as the cell walk reads it.
class LazarusHighlighter : public testing::TestWithParam<HighlighterCase> {};

TEST_P(LazarusHighlighter, ColoursExactlyTheTokensOfLexgenScan) {
  const std::optional<LazarusUnits> lazarus = FindLazarusUnits();
  if (!lazarus) GTEST_SKIP() << "fpc or Lazarus's SynEdit units not found";
  const HighlighterCase& param = GetParam();
  std::vector<std::string> options = param.options;
  options.insert(options.end(), {"--style", "kcharcode=Number"});
  const fs::path driver = BuildHighlighter(
      *lazarus, WorkDir() / ("lazarus_highlighter_" + param.name), param.definition, options);
  if (HasFailure()) return;

  // A closed comment that a longer pattern would read on from, up to the end of the text.
  const fs::path closed = driver.parent_path() / "closed.pas";
  WriteBytes(closed.string(), "x := (* a *) y;\nz := 1;\n");
  std::vector<fs::path> inputs = {closed, kFixtures / "spanning.pas"};
  for (const fs::path& file : FpcSample()) inputs.push_back(file);
  int compared = 0;
  for (const fs::path& input : inputs) {
    SCOPED_TRACE(input.string());
    const CommandResult run = RunCommand({driver.string(), input.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<Token> coloured = HighlighterTokens(run.out);
    // The tokens that the highlighter colours, read by the scanner (see the cases below).
    const std::vector<Token> scanned =
        ScanTokens(LexgenScan(param.definition, input, param.scanOptions));
    ASSERT_EQ(coloured.size(), scanned.size());
    for (size_t i = 0; i < coloured.size(); ++i) {
      ASSERT_EQ(coloured[i], scanned[i]) << "token " << i;
      ASSERT_EQ(coloured[i].attribute, ExpectedAttribute(coloured[i])) << coloured[i];
    }
    ++compared;
  }
  EXPECT_GT(compared, 5);

  // A comment that the text never closes: the scanner takes "(" and "*" instead, but a line
  // does not show the text after it, so the highlighter colours a comment to the end.
  const fs::path unclosed = driver.parent_path() / "unclosed.pas";
  WriteBytes(unclosed.string(), "x (* a\n\nb\n");
  EXPECT_EQ(RunCommand({driver.string(), unclosed.string()}).out,
            "1:1\tkidentifier\tIdentifier\tx\n"
            "1:3\tkcomment\tComment\t(* a\n"
            "+3:1\tkcomment\tComment\tb\n");
}

INSTANTIATE_TEST_SUITE_P(
    Comments, LazarusHighlighter,
    testing::Values(HighlighterCase{"Blocks", kPascal, {}, {}},
                    HighlighterCase{"Sets", kPascalSets, {}, {"--cell-walk"}},
                    HighlighterCase{"SetsCellWalk", kPascalSets, {"--cell-walk"}, {"--cell-walk"}},
                    HighlighterCase{"BlocksCellWalk", kPascal, {"--cell-walk"}, {"--cell-walk"}}),
    [](const testing::TestParamInfo<HighlighterCase>& info) { return info.param.name; });

// Tokens that read on past a line end, with the state table: a block goes on to its closing
// text on a later line; a run of a set that takes line ends goes on as long as the next lines
// begin with its members, and is cut at the start of the first that does not; a token that
// the next line's first character would decide is coloured as the nearest token it could
// become, and the next line starts afresh.
// `lexgen highlighter --package`: lazbuild builds the package, and the unit's Register puts
// the highlighter, with its attributes published, on the page given, with its icons.
TEST(LazarusHighlighterPackage, BuildsWithLazbuildAndRegistersTheHighlighter) {
  const std::optional<LazarusUnits> lazarus = FindLazarusUnits();
  if (!lazarus || !HaveLazbuild()) GTEST_SKIP() << "lazbuild or Lazarus's SynEdit units not found";
  const fs::path dir = WorkDir() / "lazarus_highlighter_package";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const CommandResult generated = RunCommand(
      {LEXGEN_EXE, "highlighter", (fs::path(LEXGEN_SOURCE_DIR) / "examples/calc/calc.ldf").string(),
       "-o", (dir / "SynCalcHl.pas").string(), "--template",
       std::string(LEXGEN_SOURCE_DIR) + "/data/LexHighlighter.pas", "--class", "TSynCalcHl",
       "--page", "Highlighters", "--package", dir.string()});
  ASSERT_EQ(generated.status, 0) << generated.err;
  EXPECT_TRUE(IsSevenBitAscii(ReadBytes((dir / "SynCalcHl.pas").string())));
  const std::string package = ReadBytes((dir / "SynCalcHlPkg.lpk").string());
  EXPECT_NE(package.find("<PackageName Value=\"SynEdit\"/>"), std::string::npos) << package;

  const fs::path config = WorkDir() / "lazarus_config";
  fs::create_directories(config);
  const CommandResult built = RunCommand({LEXGEN_LAZBUILD, "--pcp=" + config.string(), "--ws=nogui",
                                          (dir / "SynCalcHlPkg.lpk").string()});
  ASSERT_EQ(built.status, 0) << built.out << built.err;
  EXPECT_EQ(MessagesAbout(built.out + built.err, "SynCalcHl.pas"), std::vector<std::string>{})
      << built.out;

  const std::string t = lazarus->target;
  const fs::path out = dir / "register";
  fs::create_directories(out);
  const CommandResult program =
      RunCommand({LEXGEN_FPC, "-FU" + out.string(), "-Fu" + dir.string(),
                  "-Fu" + lazarus->Units("components/synedit/units/" + t + "/nogui").string(),
                  "-Fu" + lazarus->Units("lcl/units/" + t + "/nogui").string(),
                  "-Fu" + lazarus->Units("lcl/units/" + t).string(),
                  "-Fu" + lazarus->Units("components/lazutils/lib/" + t).string(),
                  "-o" + (out / "hlregister").string(), (kFixtures / "hlregister.pas").string()});
  ASSERT_EQ(program.status, 0) << program.out << program.err;
  EXPECT_EQ(RunCommand({(out / "hlregister").string()}).out,
            "page Highlighters\n"
            "class TSynCalcHl\n"
            "  TextAttri\n"
            "  CommentAttri\n"
            "  DirectiveAttri\n"
            "  IdentifierAttri\n"
            "  KeywordAttri\n"
            "  NumberAttri\n"
            "  SpaceAttri\n"
            "  StringAttri\n"
            "  SymbolAttri\n"
            "TSYNCALCHL 24 24\n"
            "TSYNCALCHL_200 48 48\n");
}

// Word lists colour identifiers with their own attribute, in any letter case and only as
// whole tokens, while the key stays the scanner's; a file gives a list as well.
TEST(LazarusHighlighterWords, ColoursListedIdentifiersWithTheirAttribute) {
  const std::optional<LazarusUnits> lazarus = FindLazarusUnits();
  if (!lazarus) GTEST_SKIP() << "fpc or Lazarus's SynEdit units not found";
  const fs::path dir = WorkDir() / "lazarus_highlighter_words";
  const fs::path definition = WorkDir() / "lazarus_highlighter_words.ldf";
  WriteBytes(definition,
             "set ' ', #9 => skip;\n"
             "set 'a'..'z', 'A'..'Z' more => letters;\n"
             "keyword letters => kident;\n"
             "keyword 'begin' => kbegin;\n"
             "keyword '{'..'}' => kcomment;\n");
  const fs::path wordFile = WorkDir() / "lazarus_highlighter_words.txt";
  WriteBytes(wordFile, "stdcall\r\ncdecl\n");
  const fs::path driver =
      BuildHighlighter(*lazarus, dir, definition,
                       {"--words", "Keyword=overload,virtual", "--words",
                        "Directive=@" + wordFile.string(), "--words", "Symbol=begin"});
  if (HasFailure()) return;
  const fs::path input = dir / "input.txt";
  WriteBytes(input, "Overload overloaded x StdCall {overload} begin\n");
  // "begin" is the scanner's keyword, not an identifier: its list does not apply.
  EXPECT_EQ(RunCommand({driver.string(), input.string()}).out,
            "1:1\tkident\tKeyword\tOverload\n"
            "1:10\tkident\tIdentifier\toverloaded\n"
            "1:21\tkident\tIdentifier\tx\n"
            "1:23\tkident\tDirective\tStdCall\n"
            "1:31\tkcomment\tComment\t{overload}\n"
            "1:42\tkbegin\tKeyword\tbegin\n");
}

TEST(LazarusHighlighterLines, CarriesTokensOverLineEndsAsDocumented) {
  const std::optional<LazarusUnits> lazarus = FindLazarusUnits();
  if (!lazarus) GTEST_SKIP() << "fpc or Lazarus's SynEdit units not found";
  const fs::path dir = WorkDir() / "lazarus_highlighter_lines";
  const fs::path definition = WorkDir() / "lazarus_highlighter_lines.ldf";
  WriteBytes(definition,
             "set ' ', #9 => skip;\n"
             "set 'a', #10 more => as;\n"
             "set 'c' more => cs;\n"
             "keyword as => kas;\n"
             "keyword 'b' => kb;\n"
             "keyword 'x' => kx;\n"
             "keyword 'x' #10 'y' => kxy;\n"
             "keyword '<'..'>' => kangle;\n"
             "keyword 'c' => kc;\n"
             "keyword cs 'd' => kcd;\n");
  const fs::path driver = BuildHighlighter(*lazarus, dir, definition, {});
  if (HasFailure()) return;
  struct Case {
    const char* text;
    const char* coloured;
  };
  const Case cases[] = {
      {"x <y\nzz\nz> b\n",
       "1:1\tkx\tKeyword\tx\n1:3\tkangle\tText\t<y\n+2:1\tkangle\tText\tzz\n"
       "+3:1\tkangle\tText\tz>\n3:4\tkb\tKeyword\tb\n"},
      {"aa\na\nb a\n",
       "1:1\tkas\tText\taa\n+2:1\tkas\tText\ta\n3:1\tkb\tKeyword\tb\n3:3\tkas\tText\ta\n"},
      // The scanner takes "x" alone, as the next line does not begin with "y".
      {"x\nb\n", "1:1\tkxy\tSymbol\tx\n2:1\tkb\tKeyword\tb\n"},
      {"x\ny\n", "1:1\tkxy\tSymbol\tx\n+2:1\tkxy\tSymbol\ty\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const fs::path input = dir / "input.txt";
    WriteBytes(input, c.text);
    EXPECT_EQ(RunCommand({driver.string(), input.string()}).out, c.coloured);
  }

  // Every "c" but the last reads the run to its end in vain, looking for a "d"; the later
  // tokens stop where an earlier one read in the same state (and so the line takes linear
  // time). The tokens are the scanner's all the same.
  const fs::path input = dir / "vain.txt";
  WriteBytes(input, std::string(100, 'c') + " " + std::string(80, 'c') + "d c\n");
  std::vector<Token> scanned = ScanTokens(LexgenScan(definition, input));
  ASSERT_FALSE(scanned.empty());
  EXPECT_EQ(scanned.back().text, "\n");
  scanned.pop_back();
  EXPECT_EQ(HighlighterTokens(RunCommand({driver.string(), input.string()}).out), scanned);
  EXPECT_EQ(scanned.size(), 102u);
}

// Random definitions: sets with and without line feeds, runs, escapes, blocks closed by a
// line feed or by text, with and without a skip set; random texts of lines. On the lines
// before the first one whose range is not 0 and before the first token of `lexgen scan` that
// spans lines, no token goes on past a line end, and there the highlighter must colour
// exactly the tokens of `lexgen scan` (without their line ends, which it does not show).
TEST(LazarusHighlighterRandom, ColoursTheTokensOfLexgenScanOnRandomDefinitions) {
  const std::optional<LazarusUnits> lazarus = FindLazarusUnits();
  if (!lazarus) GTEST_SKIP() << "fpc or Lazarus's SynEdit units not found";
  std::mt19937 random(11u);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  const char* const members[] = {"'a'..'c'", "'x', 'y'", "'A'..'Z'", "'0'..'9'",
                                 "#9, ' '",  "'\\'",     "#10",      "'a'..'z', '1'"};
  const char* const escapes[] = {"\\", "''", "#"};
  int compared = 0;
  for (int round = 0; round < 10; ++round) {
    std::string definition;
    if (pick(3) != 0) {
      definition += pick(2) ? "set ' ', #9, #10 => skip;\n" : "set ' ' => skip;\n";
    }
    const int sets = 2 + pick(4);
    for (int i = 0; i < sets; ++i) {
      definition += "set " + std::string(members[pick(8)]) + ", " + members[pick(8)];
      if (pick(2)) definition += " more";
      if (pick(3) == 0) definition += " empty";
      const int escape = pick(4);
      if (escape == 1) definition += std::string(" double(") + escapes[pick(3)] + ")";
      if (escape == 2) definition += std::string(" control(") + escapes[pick(3)] + ")";
      definition += " => s" + std::to_string(i) + ";\n";
    }
    std::vector<std::string> pieces = {"a", "b", "c",  "x",  "y", "A", "Z",  "0", "9",
                                       "1", " ", "\t", "\\", "'", "#", "ab", "\n"};
    const int keywords = 4 + pick(8);
    for (int i = 0; i < keywords; ++i) {
      std::string pattern;
      const int parts = 1 + pick(3);
      for (int j = 0; j < parts; ++j) {
        const int kind = j == 0 ? pick(2) : pick(4);
        if (kind == 0) {
          std::string text(1, "abx<"[pick(4)]);
          if (pick(2)) text += "bcy"[pick(3)];
          const std::string quote = pick(2) ? "'" : "\"";
          pattern += quote + text + quote;
          pieces.push_back(text);
        } else if (kind == 1) {
          pattern += "#" + std::to_string(static_cast<int>("ab1\n"[pick(4)]));
        } else if (kind == 2) {
          pattern += 's' + std::to_string(pick(sets));
        } else {
          const char* const closings[] = {"'>'", "#10", "'ab'"};
          pattern += std::string(pick(2) ? "'<'" : "'x'") + ".." + closings[pick(3)];
          pieces.push_back("<");
          pieces.push_back(">");
        }
        pattern += ' ';
      }
      definition += "keyword " + pattern + "=> k" + std::to_string(pick(keywords)) + ";\n";
    }
    const fs::path dir = WorkDir() / ("lazarus_random" + std::to_string(round));
    const fs::path ldf = WorkDir() / ("lazarus_random" + std::to_string(round) + ".ldf");
    WriteBytes(ldf, definition);
    const fs::path driver = BuildHighlighter(*lazarus, dir, ldf, {});
    ASSERT_FALSE(HasFailure()) << definition;
    for (int i = 0; i < 8; ++i) {
      std::string text;
      const int length = pick(50);
      for (int j = 0; j < length; ++j) {
        text += pieces[static_cast<size_t>(pick(static_cast<int>(pieces.size())))];
      }
      text += '\n';
      const fs::path input = dir / ("input" + std::to_string(i) + ".txt");
      WriteBytes(input, text);
      const std::string scan = LexgenScan(ldf, input);
      if (scan.find("error: ") != std::string::npos) continue;
      const CommandResult run = RunCommand({driver.string(), input.string(), "ranges"});
      ASSERT_EQ(run.status, 0) << run.err;
      int firstSpan = INT_MAX;
      std::string pieceLines;
      for (const std::string& line : SplitLines(run.out)) {
        if (StartsWith(line, "range ")) {
          firstSpan = std::min(firstSpan, std::stoi(line.substr(6)));
        } else {
          pieceLines += line + "\n";
        }
      }
      const std::vector<Token> scanned = ScanTokens(scan);
      for (const Token& token : scanned) {
        const size_t lineEnd = token.text.find('\n');
        if (lineEnd != std::string::npos && lineEnd + 1 < token.text.size()) {
          firstSpan = std::min(firstSpan, token.line);
        }
      }
      std::vector<Token> expected;
      for (Token token : scanned) {
        if (token.line >= firstSpan) break;
        if (!token.text.empty() && token.text.back() == '\n') token.text.pop_back();
        if (!token.text.empty()) expected.push_back(token);
      }
      std::vector<Token> coloured;
      for (const Token& token : HighlighterTokens(pieceLines)) {
        if (token.line < firstSpan) coloured.push_back(token);
      }
      ASSERT_EQ(coloured, expected) << definition << "input " << input << "\n" << run.out;
      compared += static_cast<int>(expected.size());
    }
  }
  EXPECT_GT(compared, 200);
}

}  // namespace
}  // namespace lexgen
