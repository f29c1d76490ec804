// Each option of a run must reach the unit: its block in the scanner template is kept only
// when it is on (and, for those that need it, the list conversion too), and the README lists
// the options as the program knows them.
#include "driver/generation_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "base/diagnostics.h"
#include "test_files.h"

namespace lexgen {
namespace {

namespace fs = std::filesystem;

// A unit of the real scanner template for a small definition with the given settings.
std::string UnitWith(GeneratorSettings settings) {
  std::ostringstream unit;
  settings.definitionFileName = "def.ldf";
  settings.definitionText =
      "set ' ' => skip;\nset 'a'..'z' more => word;\nkeyword word => kword;\n";
  settings.templateFileName = (fs::path(LEXGEN_SOURCE_DATA_DIR) / "LexMatrix.pas").string();
  settings.unitNamePath = "Lex.pas";
  settings.componentName = "TLex";
  settings.palettePage = "Scanners";
  settings.unitStream = &unit;
  CollectingDiagnostics diagnostics;
  RunGeneration(settings, diagnostics);
  // The header names the options: the rest of the unit is what they change.
  std::string text = unit.str();
  const size_t header = text.find("{ Written by lexgen ");
  if (header != std::string::npos) text.erase(header, text.find('\n', header) + 1 - header);
  return text;
}

// The units are compared whole but not printed: they are long.
TEST(GenerationOptionsTest, EveryOptionChangesTheUnit) {
  const std::string plain = UnitWith({});
  for (const GenerationOption& option : GenerationOptions()) {
    SCOPED_TRACE(std::string(option.flag) + " " + std::string(option.caption));
    GeneratorSettings on;
    on.*option.setting = true;
    if (option.needsList) {
      EXPECT_TRUE(UnitWith(on) == plain) << "kept without the list conversion";
    }
    // The options that the window offers only with "Convert to List" stand in its block.
    on.convertList = on.convertList || option.needsList || option.boxFollowsList;
    GeneratorSettings off = on;
    off.*option.setting = false;
    EXPECT_TRUE(UnitWith(on) != UnitWith(off)) << "no change";
  }
}

// The blocks that follow from more than one setting, and keys that no option answers.
TEST(GenerationOptionsTest, DerivedAndUnknownBlockKeys) {
  struct Case {
    const char* key;
    bool component;
    bool package;
    bool arrives;
    bool kept;
  };
  const Case cases[] = {
      {"cunit", false, false, false, true},
      {"cunit", true, false, true, false},
      {"icon", true, true, false, true},
      {"icon", true, false, true, false},
      {"icon", false, true, true, false},
      {"foo", true, true, false, false},
      {"foo", false, false, true, true},
      {"CCOMP", true, false, false, false},  // case counts
      {"cellstep", false, false, true, true},
      // A highlighter's engines follow --cell-walk (here: `component` stands for it).
      {"hltable", false, false, false, true},
      {"hltable", true, false, true, false},
      {"hlcells", true, false, false, true},
      {"hlcells", false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    GeneratorSettings settings;
    settings.createComponent = c.component;
    settings.cellWalk = c.component;
    if (c.package) settings.packageDirectory = "pkg";
    bool keep = c.arrives;
    AnswerCondition(settings, c.key, keep);
    EXPECT_EQ(keep, c.kept);
  }
}

// The header's command: files without their folders, options in the order of the rows, and
// texts quoted as a shell takes them back.
TEST(GenerationOptionsTest, CommandLineOfTheHeader) {
  struct Case {
    const char* name;
    void (*set)(GeneratorSettings&);
    const char* command;
  };
  const Case cases[] = {
      {"plain", [](GeneratorSettings&) {}, "lexgen generate pascal.ldf -o Pascal.pas"},
      {"flags in row order",
       [](GeneratorSettings& s) { s.cellWalk = s.convertList = s.keyImages = true; },
       "lexgen generate pascal.ldf -o Pascal.pas --key-images --convert-list --cell-walk"},
      {"component",
       [](GeneratorSettings& s) {
         s.createComponent = true;
         s.componentName = "TLex";
         s.palettePage = "It's mine";
         s.packageDirectory = "/tmp/out/pkg/";
       },
       "lexgen generate pascal.ldf -o Pascal.pas --component TLex --page 'It'\\''s mine' "
       "--package pkg"},
      {"standard input and output",
       [](GeneratorSettings& s) {
         s.definitionText = "";
         s.unitStream = &std::cout;
         s.unitNamePath = "Lex";
       },
       "lexgen generate - -o - --unit-name Lex"},
      {"highlighter",
       [](GeneratorSettings& s) {
         s.highlighter = true;
         s.highlighterClass = "TSynLex";
         s.highlighterStyle = "kcomment=Comment";
         s.templateFileName = "/usr/share/lexgen/LexHighlighter.pas";
       },
       "lexgen highlighter pascal.ldf -o Pascal.pas --template LexHighlighter.pas --class "
       "TSynLex --style kcomment=Comment"},
      {"no comment end", [](GeneratorSettings& s) { s.unitFileName = "a}b.pas"; },
       "lexgen generate pascal.ldf -o a_b.pas --unit-name Pascal.pas"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GeneratorSettings settings;
    settings.definitionFileName = "examples/pascal.ldf";
    settings.unitFileName = settings.unitNamePath = "out/Pascal.pas";
    c.set(settings);
    EXPECT_EQ(CommandLineFor(settings), c.command);
  }
}

// The README's table of options is the one the program makes from its rows.
TEST(GenerationOptionsTest, ReadmeListsTheOptions) {
  const std::string readme = ReadBytes(fs::path(LEXGEN_SOURCE_DIR) / "README.md");
  std::string table;
  for (const std::string& line : ReadmeTableLines()) table += line + "\n";
  EXPECT_NE(readme.find(table), std::string::npos)
      << "README.md should hold this table of the options:\n"
      << table;
}

}  // namespace
}  // namespace lexgen
