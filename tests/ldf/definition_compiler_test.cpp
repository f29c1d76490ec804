// One whole compilation: the facade over readers, linking and emitters, and self-hosting
// (the definition language compiled from its own description gives the built-in tables).
#include "ldf/definition_compiler.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "engine/scan_engine.h"
#include "ldf/definition_tables.h"
#include "test_files.h"

namespace lexgen {
namespace {

const std::string kExamples = std::string(LEXGEN_SOURCE_DIR) + "/examples/";

TEST(SelfHosting, DefinitionLanguageCompilesToTheBuiltInTables) {
  CollectingDiagnostics diagnostics;
  DefinitionCompiler compiler(diagnostics);
  compiler.ParseDefinitionFile(kExamples + "ldf.ldf");
  compiler.Link();
  const ScanTables built = compiler.BuildScanTables();
  const ScanTables& expected = DefinitionLanguageTables();
  EXPECT_TRUE(diagnostics.messages.empty());
  EXPECT_EQ(compiler.SetCount(), 8);
  EXPECT_EQ(compiler.TokenKeyNames().size(), 28u);

  ASSERT_EQ(built.cells.size(), 93u);
  ASSERT_EQ(built.cells.size(), expected.cells.size());
  for (size_t i = 0; i < built.cells.size(); ++i) {
    SCOPED_TRACE("cell " + std::to_string(i));
    EXPECT_EQ(built.cells[i].next, expected.cells[i].next);
    EXPECT_EQ(built.cells[i].alternative, expected.cells[i].alternative);
    EXPECT_EQ(built.cells[i].ch, expected.cells[i].ch);
    EXPECT_EQ(built.cells[i].op, expected.cells[i].op);
    EXPECT_EQ(built.cells[i].key, expected.cells[i].key);
  }
  EXPECT_EQ(built.sets, expected.sets);
  EXPECT_EQ(built.escapeChars, expected.escapeChars);
  EXPECT_EQ(built.skipLetter, expected.skipLetter);
  EXPECT_EQ(built.endKey, expected.endKey);
}

// Every token of a text, as "line:col key text", read with the given tables.
std::vector<std::string> Tokens(const ScanTables& tables, const std::string& text) {
  ScanEngine engine(tables, nullptr);
  engine.LoadText(text, "input");
  std::vector<std::string> tokens;
  for (;;) {
    const uint8_t key = engine.NextKey();
    const SourceLocation where = engine.TokenLocation();
    tokens.push_back(std::to_string(where.line) + ":" + std::to_string(where.col) + " " +
                     std::to_string(key) + " " + engine.KeyText());
    if (engine.AtEnd() || key == tables.endKey) break;
  }
  return tokens;
}

TEST(SelfHosting, CompiledTablesScanLikeTheBuiltInOnes) {
  CollectingDiagnostics diagnostics;
  DefinitionCompiler compiler(diagnostics);
  compiler.ParseDefinitionFile(kExamples + "ldf.ldf");
  compiler.Link();
  const ScanTables built = compiler.BuildScanTables();

  std::vector<std::string> inputs = {
      ReadBytes(kExamples + "ldf.ldf"),
      ReadBytes(kExamples + "pascal.ldf"),
      // the lexical edge cases of the definition language, a line each
      "set SET settings se s\nab _x x1 1x\nkeyword keywords append appendix app(\n"
      "more,more single; skip skipper emptyset\ndouble('') double(a) Control(X) "
      "pred(a)succ(b)\ndouble()\n'a' 'ab' '''' 'it''s' '' '\n\"abc\" \"\" \"\"\"\" \"'\" '\"'\n"
      "#65 # 12 #1a\n=> = . .. ...\n&/)\n-- comment\n--\n-x\n--\tcomment\na\tb\n\f set\r\n"
      "x\ry\r\nz",
  };
  // and random text made of the characters that matter to the definition language
  std::mt19937 random(20261215);
  const std::string alphabet = "setkywordapn(),;=>-'\"#0123456789 \t\n\r\f._&/)xyzSEKC\x7f\xe9";
  for (int n = 0; n < 20; ++n) {
    std::string text;
    for (int i = 0; i < 400; ++i) text += alphabet[random() % alphabet.size()];
    inputs.push_back(text);
  }
  for (size_t i = 0; i < inputs.size(); ++i) {
    SCOPED_TRACE("input " + std::to_string(i));
    EXPECT_EQ(Tokens(built, inputs[i]), Tokens(DefinitionLanguageTables(), inputs[i]));
  }
}

TEST(DefinitionCompiler, EachCompilerStartsEmpty) {
  const std::string text = "set 'a'..'z' => letters;\nkeyword letters => kword;\n";
  CollectingDiagnostics diagnostics;
  DefinitionCompiler first(diagnostics);
  first.ParseDefinitionText(text);
  first.Link();
  DefinitionCompiler second(diagnostics);
  second.ParseDefinitionText(text);
  second.Link();
  EXPECT_EQ(second.SetCount(), 1);
  EXPECT_EQ(second.Symbols().keyNames.Count(), 2);
  EXPECT_EQ(first.EmitCellTable(), second.EmitCellTable());
  EXPECT_EQ(second.EmitSetTable().lines,
            (std::vector<std::string>{"  CSet: array ['A'..'A'] of set of char = (",
                                      "    ['a'..'z']);"}));
}

TEST(DefinitionCompiler, TokenKeyNamesAndWhereTheyWereWritten) {
  CollectingDiagnostics diagnostics;
  DefinitionCompiler compiler(diagnostics);
  compiler.ParseDefinitionText(
      "set ' ' => skip;\nset 'a'..'z' => letters;\n"
      "keyword letters => kWord;\nappend kerror,\n  keof;\nkeyword 'x' => kword;\n",
      "keys.ldf");
  EXPECT_EQ(compiler.TokenKeyNames(),
            (std::vector<std::string>{"kundef", "kword", "kerror", "keof"}));
  const std::vector<SourceLocation> where = compiler.TokenKeyLocations();
  ASSERT_EQ(where.size(), 4u);
  EXPECT_EQ(where[0].line, 0);
  EXPECT_EQ(where[1].ToString(), "keys.ldf:3:20");
  EXPECT_EQ(where[2].ToString(), "keys.ldf:4:8");
  EXPECT_EQ(where[3].ToString(), "keys.ldf:5:3");
}

TEST(DefinitionCompiler, SkipStepAndEscapeTable) {
  CollectingDiagnostics diagnostics;
  DefinitionCompiler compiler(diagnostics);
  compiler.ParseDefinitionText(
      "set '0'..'9' => digits;\nset #9, ' ' => skip;\nset 'a'..'z' double('') => lower;\n"
      "keyword digits => knumber;\n");
  const SetTableText sets = compiler.EmitSetTable();
  EXPECT_EQ(sets.skipLetter, 'B');
  EXPECT_EQ(DefinitionCompiler::EmitSkipStep(sets.skipLetter),
            "while Chx in CSet['B'] do ;  NextChar := False;");
  EXPECT_EQ(DefinitionCompiler::EmitSkipStep(0), "");
  EXPECT_EQ(compiler.EmitEscapeTable(),
            (std::vector<std::string>{"  CDXChar: array ['A'..'C'] of char = (",
                                      "       #0, #0, '''');"}));
}

// The scan stops at the end-marker token's key. Only a pattern that is #26 alone makes that
// key; a key that the linking passes copy onto the #26 cell (here kany, whose set holds #26)
// must not end the scan at the first "a".
TEST(DefinitionCompiler, EndKeyComesOnlyFromThePatternThatIsTheEndMarker) {
  const std::string anyChar = "set #0..'z' => anych;\nkeyword anych => kany;\n";
  struct Case {
    std::string definition;
    int32_t endKey;  // TKey ordinal; -1 none
  } cases[] = {
      {anyChar + "keyword #26 'x' => kzx;\n", -1},
      {anyChar + "keyword #26 'x' => kzx;\nkeyword #26 => keof;\n", 3},
      {anyChar + "keyword #26 => keof;\nkeyword 'y' #26 => kyeof;\n", 2},
      {"keyword #26 => ka;\nkeyword #26 => kb;\nkeyword 'a' => ka;\n", 2},  // the last one counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.definition);
    CollectingDiagnostics diagnostics;
    DefinitionCompiler compiler(diagnostics);
    compiler.ParseDefinitionText(c.definition);
    compiler.Link();
    EXPECT_EQ(compiler.BuildScanTables().endKey, c.endKey);
  }
}

}  // namespace
}  // namespace lexgen

namespace lexgen {
namespace {

// Random definitions made of the language's own words: every one either compiles through
// to tables or stops with a run error, and names and records always stay in step.
TEST(DefinitionCompiler, RandomDefinitionsCompileOrStopCleanly) {
  // A definition word inside a definition stands for a missing ";" (an error), so the words
  // come in definitions: a definition word, other words, mostly a ";".
  const std::vector<std::string> opening = {"set", "keyword", "append"};
  const std::vector<std::string> words = {
      "=>",     "=>",    ";",          ",",           "..",      "'a'",       "'Z'",
      "'xy'",   "\"q\"", "\"Ab\"",     "#65",         "#10",     "more",      "empty",
      "single", "skip",  "double('')", "control(\\)", "pred(b)", "succ(y)",   "letters",
      "digits", "kone",  "ktwo",       "kthree",      "x",       "-- note\n", "\n"};
  std::mt19937 random(7);
  int compiled = 0;
  for (int n = 0; n < 1000; ++n) {
    std::string text;
    const int length = 5 + static_cast<int>(random() % 60);
    for (int i = 0; i < length; ++i) {
      if (random() % 6 == 0) text += "; " + opening[random() % opening.size()] + " ";
      text += words[random() % words.size()] + " ";
    }
    SCOPED_TRACE(text);
    CollectingDiagnostics diagnostics;
    DefinitionCompiler compiler(diagnostics);
    try {
      compiler.ParseDefinitionText(text, "random.ldf");
      compiler.Link();
      compiler.EmitKeyTables(true);
      compiler.EmitSetTable();
      compiler.EmitEscapeTable();
      compiler.EmitCellTable();
      compiler.BuildScanTables();
      ++compiled;
      EXPECT_EQ(compiler.Symbols().entries.size(),
                static_cast<size_t>(compiler.Symbols().keyNames.Count()));
      EXPECT_EQ(compiler.TokenKeyNames().size(), compiler.TokenKeyLocations().size());
    } catch (const ErrorsReported&) {
      // The run stopped after reporting its errors, each in the file.
      EXPECT_GT(diagnostics.ErrorCount(), 0);
      for (const auto& message : diagnostics.messages) {
        EXPECT_EQ(message.where.file, "random.ldf");
      }
    } catch (const RunError& error) {
      EXPECT_EQ(error.Where().file, "random.ldf");
      EXPECT_GT(error.Where().line, 0);
    }
  }
  // Most of these soups are wrong (an undefined name, a set after a keyword); enough of
  // them must still reach the emitters to matter.
  EXPECT_GT(compiled, 10);
}

}  // namespace
}  // namespace lexgen
