#include "driver/generation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "lazarus/lazarus_package.h"
#include "pascal/pascal_names.h"
#include "test_files.h"

namespace lexgen {
namespace {

namespace fs = std::filesystem;

using Lines = std::vector<std::string>;

const fs::path kFixtures = fs::path(LEXGEN_TEST_DIR) / "fixtures";

// The unit's lines; every line must end with CR LF.
Lines UnitLines(const fs::path& path) {
  const std::string text = ReadBytes(path);
  Lines lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "the unit does not end with CR LF";
  return lines;
}

// The set-table example: 'A' digits, 'B' the skip set, 'C' lower case with escape "'".
const char* const kThreeSets =
    "set '0'..'9' more => digits;\n"
    "set #9, ' ' => skip;\n"
    "set 'a'..'z' double('') => lower;\n"
    "keyword digits => knumber;\n";

class GenerationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("generation_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    settings_.definitionFileName = (dir_ / "def.ldf").string();
    settings_.unitFileName = (dir_ / "Unit1.pas").string();
    settings_.unitNamePath = settings_.unitFileName;
    settings_.templateFileName = (dir_ / "template.pas").string();
    settings_.startDirectory = dir_.string();
    settings_.contactNote = "{ note }";
  }
  // The folder goes with the test; a failed test leaves it to be looked at.
  void TearDown() override {
    std::error_code ec;
    if (!HasFailure()) fs::remove_all(dir_, ec);
  }

  // Generates from a definition text and a template text; returns the unit's lines.
  Lines Generate(const std::string& definition, const std::string& templateText) {
    WriteBytes(settings_.definitionFileName, definition);
    WriteBytes(settings_.templateFileName, templateText);
    RunGeneration(settings_, diagnostics_);
    return UnitLines(settings_.unitFileName);
  }

  // The text of the RunError that a run raises.
  std::string RunErrorText() {
    try {
      RunGeneration(settings_, diagnostics_);
    } catch (const RunError& e) {
      return e.what();
    }
    ADD_FAILURE() << "the run succeeded";
    return {};
  }

  fs::path dir_;
  GeneratorSettings settings_;
  CollectingDiagnostics diagnostics_;
};

TEST_F(GenerationTest, SetTablesOfTheWorkedExample) {
  EXPECT_EQ(Generate(kThreeSets, "{%cset}\n{%skipset}\n{%cdxchar}"),
            (Lines{
                "  CSet: array ['A'..'C'] of set of char = (",
                "    ['0'..'9'],",
                "    [#9, ' '],",
                "    ['a'..'z']);",
                "",
                "",
                "while Chx in CSet['B'] do ;  NextChar := False;",
                "  CDXChar: array ['A'..'C'] of char = (",
                "       #0, #0, '''');",
                "",
                "",
            }));
}

// The tables are made before the template is read, so where a placeholder stands does not
// matter: the skip step named before the set table, or with the set table in a dropped block,
// is the same step.
TEST_F(GenerationTest, PlaceholdersAnswerInAnyOrder) {
  const std::string skipStep = "while Chx in CSet['B'] do ;  NextChar := False;";
  EXPECT_EQ(Generate(kThreeSets, "[{%skipset}]\n{<tree}{%cset}{>tree}[{%skipset}]"),
            (Lines{"[" + skipStep + "]", "[" + skipStep + "]"}));

  // The whole scanner template with the skip step named once more before everything else.
  const std::string scanner = ReadBytes(fs::path(LEXGEN_SOURCE_DATA_DIR) / "LexMatrix.pas");
  ASSERT_FALSE(scanner.empty());
  WriteBytes(settings_.definitionFileName, kThreeSets);
  WriteBytes(settings_.templateFileName, scanner);
  RunGeneration(settings_, diagnostics_);
  const std::string usual = ReadBytes(settings_.unitFileName);
  WriteBytes(settings_.templateFileName, "{%skipset}\n" + scanner);
  RunGeneration(settings_, diagnostics_);
  EXPECT_EQ(ReadBytes(settings_.unitFileName), skipStep + "\r\n" + usual);
}

TEST_F(GenerationTest, OneLineTablesWithoutSets) {
  EXPECT_EQ(Generate("keyword 'x' => kx;\n", "a{%cset}b\na{%cdxchar}b\n[{%skipset}]"),
            (Lines{
                "a  CSet: array ['A'..'A'] of set of char = ([]);b",
                "a  CDXChar: array ['A'..'A'] of char = (#0);b",
                "[]",
            }));
}

TEST_F(GenerationTest, EscapeTableWraps) {
  // One set: a header and one line. Sixteen sets: 14 items fill the first line.
  EXPECT_EQ(Generate("set 'a' => one;\nkeyword one => kone;\n", "{%cdxchar}"),
            (Lines{"  CDXChar: array ['A'..'A'] of char = (", "       #0);", "", ""}));
  std::string sixteen;
  for (char name = 'a'; name < 'a' + 16; ++name) {
    sixteen += "set '" + std::string(1, name) + "' => s" + std::string(1, name) + ";\n";
  }
  const Lines lines = Generate(sixteen + "keyword sa => ka;\n", "{%cdxchar}");
  std::string full = "       ";
  for (int i = 0; i < 14; ++i) full += "#0, ";
  EXPECT_EQ(full.size(), 63u);
  full.pop_back();  // the unit's lines end in no blank
  EXPECT_EQ(lines,
            (Lines{"  CDXChar: array ['A'..'P'] of char = (", full, "       #0, #0);", "", ""}));
}

TEST_F(GenerationTest, ReplacementKeysFromTheSettings) {
  settings_.unitNamePath = "C:\\work\\MyLex.pas";
  settings_.contactNote = "{ made by hand }";
  settings_.componentName = "TScanner";
  settings_.palettePage = "Lex'ers";
  EXPECT_EQ(Generate("keyword 'x' => kx;\n",
                     "unit {%unitname};\n{%contact}\n{%compname} on {%page}\n"
                     "{%foo} {%Unitname} {%unitname"),
            (Lines{
                "unit MyLex;", "{ made by hand }", "TScanner on 'Lex''ers'",
                "{%foo} {%Unitname} {%unitname",  // unknown keys stay as written
            }));
}

TEST_F(GenerationTest, KeyAndCellTablesReplaceTheirPlaceholder) {
  settings_.keyImages = true;
  const Lines lines = Generate(kThreeSets, "type{%keys}\nconst{%clex}");
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines.front(), "type");
  EXPECT_NE(lines[1].find("TKey = (kundef, knumber);"), std::string::npos) << lines[1];
  EXPECT_NE(std::find(lines.begin(), lines.end(), "const"), lines.end());
  bool images = false, cells = false;
  for (const std::string& line : lines) {
    images = images || line.find("KwImage") != std::string::npos;
    cells = cells || line.find("CLex: array [0..") != std::string::npos;
  }
  EXPECT_TRUE(images);
  EXPECT_TRUE(cells);
}

// The closing texts of blocks take the place of "cclose"; a template without that place cannot
// take a definition with blocks (its engine has no Block cells), though it still takes one
// without blocks.
TEST_F(GenerationTest, ClosingTextsNeedTheirPlaceholder) {
  const std::string blocks = "keyword '(*'..'*)' => kcomment;\nkeyword '{'..\"}\" => kbrace;\n";
  EXPECT_EQ(Generate(blocks, "const{%cclose}"),
            (Lines{"const", "  CClose: array [0..1] of TLxClosing = (",
                   "    (Text: '*)'; Exact: False),", "    (Text: '}'; Exact: True));", ""}));
  EXPECT_EQ(Generate(kThreeSets, "const {%cclose} end"),
            (Lines{"const   CClose: array [0..0] of TLxClosing = ((Text: ''; Exact: True)); end"}));

  const std::string earlier = "an earlier unit\r\n";
  WriteBytes(settings_.unitFileName, earlier);
  WriteBytes(settings_.definitionFileName, blocks);
  WriteBytes(settings_.templateFileName, "{%keys}{<tree}{%cclose}{>tree}");
  EXPECT_EQ(RunErrorText(),
            "The template has no placeholder {%cclose} for the closing texts of blocks, so it "
            "cannot take this definition: " +
                settings_.templateFileName);
  EXPECT_EQ(ReadBytes(settings_.unitFileName), earlier);
  EXPECT_FALSE(Generate(kThreeSets, "{%keys}").empty());
}

// The whole unit for a template with every key and every condition, against a reviewed copy.
// LEXGEN_UPDATE_GOLDENS=1 rewrites the copy instead.
TEST_F(GenerationTest, EveryKeyGolden) {
  settings_.definitionFileName = (kFixtures / "three_sets.ldf").string();
  settings_.templateFileName = (kFixtures / "every_key.pas").string();
  settings_.unitNamePath = "out/MyLex.pas";
  settings_.contactNote = ContactNoteFor(settings_.definitionFileName);
  settings_.componentName = "MyScanner";
  settings_.palettePage = "Lex'ers";
  settings_.createComponent = true;
  settings_.keyImages = true;
  settings_.showTree = true;
  settings_.copyFunctions = true;
  settings_.cleanFunctions = true;  // gated by ConvertList: dropped
  settings_.removeBlanks = true;    // not gated: kept
  RunGeneration(settings_, diagnostics_);
  const std::string unit = ReadBytes(settings_.unitFileName);
  const fs::path golden = fs::path(LEXGEN_TEST_DIR) / "golden" / "every_key.pas";
  if (const char* update = std::getenv("LEXGEN_UPDATE_GOLDENS"); update && *update == '1') {
    WriteBytes(golden, unit);
  }
  EXPECT_EQ(unit, ReadBytes(golden)) << "compare " << settings_.unitFileName << " with " << golden;
  // The keys that no answer knows are warnings at their place in the template.
  std::vector<std::string> shown;
  for (const auto& m : diagnostics_.messages) {
    EXPECT_EQ(m.severity, Severity::kWarning);
    shown.push_back(std::to_string(m.where.line) + ":" + std::to_string(m.where.col) + " " +
                    m.text);
  }
  EXPECT_EQ(shown, (Lines{"13:20 Unknown placeholder {%foo}: it stays in the unit as written",
                          "13:27 Unknown placeholder {%Unitname}: it stays in the unit as "
                          "written",
                          "17:58 Unknown block key {<foo}: the block is always kept"}));
}

TEST_F(GenerationTest, ComponentWithoutPageGoesToTheDefaultPageWithANote) {
  settings_.createComponent = true;
  settings_.componentName = "TMyLex";
  EXPECT_EQ(Generate(kThreeSets, "RegisterComponents({%page}, [{%compname}]);"),
            (Lines{"RegisterComponents('lexgen', [TMyLex]);"}));
  ASSERT_EQ(diagnostics_.messages.size(), 1u);
  EXPECT_EQ(diagnostics_.messages[0].severity, Severity::kNote);
  EXPECT_EQ(diagnostics_.messages[0].text,
            "No palette page given: TMyLex goes to the page \"lexgen\"");
  // A page that is given is taken as it is, without a note.
  diagnostics_.messages.clear();
  settings_.palettePage = "Scanners";
  EXPECT_EQ(Generate(kThreeSets, "RegisterComponents({%page}, [{%compname}]);"),
            (Lines{"RegisterComponents('Scanners', [TMyLex]);"}));
  EXPECT_TRUE(diagnostics_.messages.empty());
}

TEST_F(GenerationTest, PackageWritesTheLpkAndTheIconThatTheUnitLinks) {
  settings_.createComponent = true;
  settings_.componentName = "TMyLex";
  settings_.palettePage = "Scanners";
  settings_.packageDirectory = (dir_ / "pkg").string();
  EXPECT_EQ(Generate(kThreeSets, "{<icon}{$R {%unitname}_icon.res}{>icon}"),
            (Lines{"{$R Unit1_icon.res}"}));
  const std::string lpk = ReadBytes(dir_ / "pkg" / "Unit1Pkg.lpk");
  EXPECT_NE(lpk.find("<Filename Value=\"../Unit1.pas\"/>"), std::string::npos) << lpk;
  EXPECT_EQ(ReadBytes(dir_ / "Unit1_icon.res"), PaletteIconResource("TMyLex"));
  // Without a package the block is dropped and nothing else is written.
  settings_.packageDirectory.clear();
  settings_.unitFileName = settings_.unitNamePath = (dir_ / "Unit2.pas").string();
  EXPECT_EQ(Generate(kThreeSets, "a{<icon}{$R {%unitname}_icon.res}{>icon}b"), (Lines{"ab"}));
  EXPECT_FALSE(fs::exists(dir_ / "Unit2_icon.res"));
}

// The unit in the package's own folder, which does not exist yet (as the README shows it:
// -o out/pkg/PasLex.pas --package out/pkg): the folder is made for both.
TEST_F(GenerationTest, PackageFolderIsMadeForAUnitInsideIt) {
  settings_.createComponent = true;
  settings_.componentName = "TMyLex";
  settings_.palettePage = "Scanners";
  settings_.packageDirectory = (dir_ / "pkg").string();
  settings_.unitFileName = settings_.unitNamePath = (dir_ / "pkg" / "Unit1.pas").string();
  EXPECT_EQ(Generate(kThreeSets, "unit {%unitname};"), (Lines{"unit Unit1;"}));
  const std::string lpk = ReadBytes(dir_ / "pkg" / "Unit1Pkg.lpk");
  EXPECT_NE(lpk.find("<Filename Value=\"Unit1.pas\"/>"), std::string::npos) << lpk;
  EXPECT_TRUE(fs::exists(dir_ / "pkg" / "Unit1_icon.res"));
}

// A run that fails when it writes its unit writes no package either: no folder, no .lpk and
// no icon resource, and an earlier package is left as it was.
TEST_F(GenerationTest, PackageOfAFailedRunIsNotWritten) {
  settings_.createComponent = true;
  settings_.componentName = "TMyLex";
  settings_.palettePage = "Scanners";
  settings_.packageDirectory = (dir_ / "pkg").string();
  fs::create_directories(settings_.unitFileName);  // the unit cannot replace a folder
  WriteBytes(settings_.definitionFileName, kThreeSets);
  WriteBytes(settings_.templateFileName, "{<icon}{$R {%unitname}_icon.res}{>icon}");
  EXPECT_EQ(RunErrorText(), "Cannot create file " + settings_.unitFileName + ": it is a directory");
  EXPECT_FALSE(fs::exists(dir_ / "pkg"));
  EXPECT_FALSE(fs::exists(dir_ / "Unit1_icon.res"));

  fs::create_directories(dir_ / "pkg");
  WriteBytes(dir_ / "pkg" / "Unit1Pkg.lpk", "an earlier package");
  EXPECT_FALSE(RunErrorText().empty());
  EXPECT_EQ(ReadBytes(dir_ / "pkg" / "Unit1Pkg.lpk"), "an earlier package");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "pkg"), fs::directory_iterator()), 1);
}

TEST_F(GenerationTest, RefusedSettingsWriteNothing) {
  struct Case {
    const char* name;
    void (*set)(GeneratorSettings&);
    const char* error;
  };
  const Case cases[] = {
      {"package without component", [](GeneratorSettings& s) { s.packageDirectory = "pkg"; },
       "A Lazarus package needs a component (--component NAME)"},
      {"highlighter class",
       [](GeneratorSettings& s) {
         s.highlighter = true;
         s.highlighterClass = "T Syn";
       },
       "Highlighter class name is not an identifier: \"T Syn\""},
      {"style of a key the definition lacks",
       [](GeneratorSettings& s) {
         s.highlighter = true;
         s.highlighterClass = "TSynLex";
         s.highlighterStyle = "knumber=Number,kcomment=Comment";
       },
       "The definition has no key \"kcomment\" to style"},
      {"malformed style",
       [](GeneratorSettings& s) {
         s.highlighter = true;
         s.highlighterClass = "TSynLex";
         s.highlighterStyle = "knumber";
       },
       "Style item is not KEY=ATTRIBUTE: \"knumber\""},
  };
  WriteBytes(settings_.definitionFileName, kThreeSets);
  WriteBytes(settings_.templateFileName, "{%hlattrs}");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GeneratorSettings saved = settings_;
    c.set(settings_);
    EXPECT_EQ(RunErrorText(), c.error);
    EXPECT_FALSE(fs::exists(settings_.unitFileName));
    EXPECT_FALSE(fs::exists(dir_ / "pkg"));
    settings_ = saved;
  }
}

TEST_F(GenerationTest, HighlighterKeysFromTheDefinitionAndTheStyle) {
  settings_.highlighter = true;
  settings_.highlighterClass = "TSynLex";
  settings_.highlighterStyle = "KNUMBER=String";
  settings_.definitionFileName = (dir_ / "three.ldf").string();
  EXPECT_EQ(
      Generate(kThreeSets + std::string("keyword 'begin' => kbegin;\n"),
               "{%hlclass} {%hllang}\n{%hlattrs}"),
      (Lines{"TSynLex 'three'", "  LxKeyAttr: array [TKey] of TLxAttrKind = (lakText, lakString,",
             "    lakKeyword);", "", ""}));
}

// The highlighter's template takes the step of a cell from the scanner's template beside
// it, where that block is kept as written; without the block there is no step to take.
TEST_F(GenerationTest, HighlighterTakesTheCellStepFromTheScannerTemplateBesideIt) {
  const std::string scanner = "begin\n{<cellstep}\n  case Op of\n  end;\n{>cellstep}\nend.\n";
  WriteBytes(dir_ / "LexMatrix.pas", scanner);
  EXPECT_EQ(Generate(kThreeSets, scanner), (Lines{"begin", "  case Op of", "  end;", "end."}));
  settings_.highlighter = true;
  settings_.highlighterClass = "TSynLex";
  EXPECT_EQ(Generate(kThreeSets, "procedure Step;\nbegin\n{%cellstep}\nend;"),
            (Lines{"procedure Step;", "begin", "  case Op of", "  end;", "", "", "end;"}));

  WriteBytes(dir_ / "LexMatrix.pas", "begin\n  {<cellstep}case Op of end;{>cellstep}\nend.\n");
  EXPECT_EQ(RunErrorText(),
            "The template has no section {<cellstep} ... {>cellstep} on lines of their own");
}

// With --cell-walk the highlighter is the one that walked the cells before it had a state
// table, byte for byte (a reviewed copy of that one; LEXGEN_UPDATE_GOLDENS=1 rewrites it).
TEST_F(GenerationTest, CellWalkHighlighterGolden) {
  settings_.definitionFileName = (kFixtures / "three_sets.ldf").string();
  settings_.templateFileName = std::string(LEXGEN_SOURCE_DIR) + "/data/LexHighlighter.pas";
  settings_.unitNamePath = "out/SynThree.pas";
  settings_.contactNote = ContactNoteFor(settings_.definitionFileName);
  settings_.highlighter = true;
  settings_.highlighterClass = "TSynThree";
  settings_.cellWalk = true;
  RunGeneration(settings_, diagnostics_);
  const std::string unit = ReadBytes(settings_.unitFileName);
  const fs::path golden = fs::path(LEXGEN_TEST_DIR) / "golden" / "cell_walk_highlighter.pas";
  if (const char* update = std::getenv("LEXGEN_UPDATE_GOLDENS"); update && *update == '1') {
    WriteBytes(golden, unit);
  }
  EXPECT_EQ(unit, ReadBytes(golden)) << "compare " << settings_.unitFileName << " with " << golden;
}

// The highlighter keeps one of its template's two engines: the state table's, or with
// --cell-walk the cell walk's, each without the other's empty lines.
TEST_F(GenerationTest, HighlighterKeepsTheEngineOfItsTable) {
  settings_.highlighter = true;
  settings_.highlighterClass = "TSynLex";
  const std::string definition = kThreeSets + std::string("keyword '{'..'}' => kcomment;\n");
  const std::string engines =
      "{<hltable}\n{%hlstates}\n\n{>hltable}\n{<hlcells}\n{%cclose}\ncells\n\n{>hlcells}\nend";
  const Lines table = Generate(definition, engines);
  ASSERT_GE(table.size(), 4u);
  EXPECT_EQ(table.front().rfind("  LxClassShift = ", 0), 0u) << table.front();
  EXPECT_EQ(table.back(), "end");
  // The block's own empty line and the two that the lines of a placeholder leave.
  EXPECT_EQ(std::count(table.begin(), table.end(), ""), 3);
  EXPECT_EQ(std::count(table.begin(), table.end(), "cells"), 0);
  EXPECT_TRUE(diagnostics_.messages.empty());

  settings_.cellWalk = true;
  const Lines cells = Generate(definition, engines);
  ASSERT_GE(cells.size(), 4u);
  EXPECT_EQ(cells.front().rfind("  CClose: array", 0), 0u) << cells.front();
  EXPECT_EQ((Lines(cells.end() - 4, cells.end())), (Lines{"", "cells", "", "end"}));
}

TEST(GenerationTextTest, UnitName) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\work\\MyLex.pas", "MyLex"},
      {"a.b.pas", "a"},
      {"out/dir.d/Lex.pas", "Lex"},
      {"d:Lex.pas", "Lex"},
      {"Lex", "Lex"},  // no "." gives the whole file name
      {"dir/", ""},
      {"", ""},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(UnitNameFromPath(path), name) << path;
}

TEST(GenerationTextTest, PageLiteral) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "''"},
      {"Samples", "'Samples'"},
      {"It's", "'It''s'"},
      {"'", "''''"},
      {"a\nb", "'a'#10'b'"},
      {"\t", "#9"},
      {"Caf\xE9s", "'Caf'#233's'"},  // the unit stays 7-bit ASCII
  };
  for (const auto& [page, literal] : cases) EXPECT_EQ(PageLiteral(page), literal) << page;
}

TEST(GenerationTextTest, ContactNoteIsOneComment) {
  EXPECT_EQ(ContactNoteFor("examples/pascal.ldf"),
            "{ Scanner generated by lexgen from pascal.ldf }");
  EXPECT_EQ(ContactNoteFor("odd}name\n.ldf"), "{ Scanner generated by lexgen from odd_name_.ldf }");
  EXPECT_EQ(ContactNoteFor("d\xE9"
                           "f.ldf"),
            "{ Scanner generated by lexgen from d_f.ldf }");
}

TEST(GenerationTextTest, PascalIdentifiers) {
  for (const char* name : {"TScanner", "_x", "a1_b", "X"}) EXPECT_TRUE(IsPascalIdentifier(name));
  for (const char* name : {"", "1abc", "my scanner", "a-b", "T\xe9", "a.b"}) {
    EXPECT_FALSE(IsPascalIdentifier(name)) << name;
  }
}

TEST_F(GenerationTest, UndefinedNameIsReportedAndTheRunStopsAfterTheReading) {
  WriteBytes(settings_.definitionFileName, "keyword nosuch => kx;\nkeyword 'y' nosuch2 => ky;\n");
  WriteBytes(settings_.templateFileName, "{%unitname}");
  EXPECT_EQ(RunErrorText(), "Stopped after 2 errors");
  EXPECT_FALSE(fs::exists(settings_.unitFileName));
  ASSERT_EQ(diagnostics_.messages.size(), 2u);
  EXPECT_EQ(diagnostics_.messages[0].text, "Undefined Keyword or identifier: nosuch");
  EXPECT_EQ(diagnostics_.messages[0].where.line, 1);
}

TEST_F(GenerationTest, FailedRunsWriteNothing) {
  const std::string earlier = "an earlier unit\r\n";
  WriteBytes(settings_.definitionFileName, "keyword 'x' => kx;\n");
  WriteBytes(settings_.templateFileName, "{%unitname}");
  WriteBytes(settings_.unitFileName, earlier);
  const fs::path missing = dir_ / "missing.pas";

  settings_.templateFileName = missing.string();
  EXPECT_EQ(RunErrorText(), "Cannot open file " + missing.string() + ": No such file or directory");
  EXPECT_EQ(ReadBytes(settings_.unitFileName), earlier);

  WriteBytes(dir_ / "empty.pas", "");
  settings_.templateFileName = (dir_ / "empty.pas").string();
  EXPECT_EQ(RunErrorText(), "List index out of bounds (0): the template is empty");
  EXPECT_EQ(ReadBytes(settings_.unitFileName), earlier);

  // The component name is checked before the definition is even read.
  settings_.templateFileName = (dir_ / "template.pas").string();
  settings_.definitionFileName = (dir_ / "missing.ldf").string();
  settings_.createComponent = true;
  settings_.componentName = "my scanner";
  EXPECT_EQ(RunErrorText(), "Component name is not an identifier: \"my scanner\"");
  settings_.componentName = "";
  EXPECT_EQ(RunErrorText(), "Component name is not an identifier: \"\"");
  settings_.componentName = "Begin";
  EXPECT_EQ(RunErrorText(), "Component name \"Begin\" is a reserved word of Object Pascal");
  settings_.componentName = "TComponent";
  EXPECT_EQ(RunErrorText(),
            "Component name \"TComponent\" clashes with a name of the generated unit");
  EXPECT_EQ(ReadBytes(settings_.unitFileName), earlier);

  settings_.createComponent = false;
  EXPECT_FALSE(RunErrorText().empty());  // the source reader's own text
  EXPECT_EQ(ReadBytes(settings_.unitFileName), earlier);

  // A unit name that is not an identifier, once the definition has been read.
  settings_.definitionFileName = (dir_ / "def.ldf").string();
  for (const char* path : {"/tmp/my-lex.pas", "/tmp/.pas", "9lives.pas"}) {
    settings_.unitNamePath = path;
    EXPECT_EQ(RunErrorText(), "Unit name is not an identifier: \"" + UnitNameFromPath(path) +
                                  "\" (from \"" + path + "\")");
  }
  settings_.unitNamePath = "/tmp/begin.pas";
  EXPECT_EQ(RunErrorText(), "Unit name \"begin\" is a reserved word of Object Pascal");
  EXPECT_EQ(ReadBytes(settings_.unitFileName), earlier);

  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 4)
      << "a stray file was written";
}

TEST_F(GenerationTest, UnitThatCannotBeCreated) {
  settings_.unitFileName = (dir_ / "no" / "such" / "Unit1.pas").string();
  WriteBytes(settings_.definitionFileName, "keyword 'x' => kx;\n");
  WriteBytes(settings_.templateFileName, "x");
  EXPECT_EQ(RunErrorText(),
            "Cannot create file " + settings_.unitFileName + ": No such file or directory");
}

TEST_F(GenerationTest, TemplateLookup) {
  const std::vector<std::string> candidates = TemplateCandidates(dir_.string());
  ASSERT_GE(candidates.size(), 2u);
  EXPECT_EQ(candidates.front(), (dir_ / "LexMatrix.pas").string());
  EXPECT_EQ(candidates.back(), (fs::path(LEXGEN_DATA_DIR) / "LexMatrix.pas").string());

  // --template wins; then the start directory; then the installed template.
  EXPECT_EQ(LocateTemplate(settings_), settings_.templateFileName);
  settings_.templateFileName.clear();
  std::string installed = candidates.front();  // reported missing when none is installed
  for (size_t i = candidates.size(); i-- > 1;) {
    if (fs::is_regular_file(candidates[i])) installed = candidates[i];
  }
  EXPECT_EQ(LocateTemplate(settings_), installed);
  // A program of the build tree finds the source tree's template without holding its path.
  EXPECT_EQ(ReadBytes(installed), ReadBytes(fs::path(LEXGEN_SOURCE_DATA_DIR) / "LexMatrix.pas"));
  WriteBytes(dir_ / "LexMatrix.pas", "local {%unitname}");
  EXPECT_EQ(LocateTemplate(settings_), candidates.front());
  WriteBytes(settings_.definitionFileName, "keyword 'x' => kx;\n");
  RunGeneration(settings_, diagnostics_);
  EXPECT_EQ(UnitLines(settings_.unitFileName), Lines{"local Unit1"});
}

}  // namespace
}  // namespace lexgen
