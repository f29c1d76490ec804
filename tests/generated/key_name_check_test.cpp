// Key names become identifiers of the generated unit: names that cannot be are refused before
// anything is written, and every other name that the template's code contains compiles.
#include "driver/key_name_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "base/diagnostics.h"
#include "base/lower_case.h"
#include "base/run_error.h"
#include "generated_unit_fixture.h"
#include "ldf/definition_compiler.h"
#include "pascal/pascal_names.h"

namespace lexgen {
namespace {

namespace fs = std::filesystem;

// Compiles a definition text and runs the check; returns the error text with its place, or
// "" when the names pass.
std::string CheckText(const std::string& text, const std::string& unitName = "Lex",
                      const std::string& componentName = "") {
  CollectingDiagnostics diagnostics;
  DefinitionCompiler compiler(diagnostics);
  compiler.ParseDefinitionText(text, "names.ldf");
  compiler.Link();
  try {
    CheckKeyNames(compiler, unitName, componentName);
  } catch (const RunError& e) {
    return e.Where().ToString() + ": " + e.what();
  }
  return "";
}

TEST(CheckKeyNames, RefusesReservedWordsAndTheTemplatesNames) {
  struct Case {
    const char* definition;
    const char* error;
  };
  const Case cases[] = {
      // Reserved words of Free Pascal's modes and of Delphi, in any letter case.
      {"keyword 'b' => Begin;",
       "names.ldf:1:16: Key name \"begin\" is a reserved word of Object Pascal"},
      {"keyword 'o' => otherwise;",
       "names.ldf:1:16: Key name \"otherwise\" is a reserved word of Object Pascal"},
      {"keyword 't' => threadvar;",
       "names.ldf:1:16: Key name \"threadvar\" is a reserved word of Object Pascal"},
      // The place is where the name is first written.
      {"-- operators\nkeyword ':=' => kassign;\n\nkeyword 'x' => kx; keyword 'n' => Nop;",
       "names.ldf:4:35: Key name \"nop\" clashes with a name of the generated unit"},
      // Operation names, the engine's types and routines, the library names it calls.
      {"keyword 'a' => MXESet;",
       "names.ldf:1:16: Key name \"mxeset\" clashes with a name of the generated unit"},
      {"keyword 'a' => tkey;",
       "names.ldf:1:16: Key name \"tkey\" clashes with a name of the generated unit"},
      {"keyword 'a' => NextKey;",
       "names.ldf:1:16: Key name \"nextkey\" clashes with a name of the generated unit"},
      {"keyword 'a' => kundef;",
       "names.ldf:1:16: Key name \"kundef\" clashes with a name of the generated unit"},
      {"keyword 'a' => length;",
       "names.ldf:1:16: Key name \"length\" clashes with a name of the generated unit"},
      {"keyword 'a' => ka; append sysutils;",
       "names.ldf:1:27: Key name \"sysutils\" clashes with a name of the generated unit"},
      // Ordinary names pass, also names close to the template's own.
      {"keyword 'b' => kbegin; keyword 'n' => nops; keyword 'c' => cells;", ""},
      {"set 'a'..'z' => nop;\nkeyword nop => kword;", ""},  // a set's name is no key
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.error, CheckText(c.definition)) << c.definition;
  }
}

TEST(CheckKeyNames, RefusesTheUnitsAndTheComponentsName) {
  const std::string definition = "keyword 'a' => klex;\nkeyword 'b' => tlexer;";
  EXPECT_EQ("names.ldf:1:16: Key name \"klex\" is also the name of the unit",
            CheckText(definition, "KLex"));
  EXPECT_EQ("names.ldf:2:16: Key name \"tlexer\" is also the name of the component",
            CheckText(definition, "Lex", "TLexer"));
  EXPECT_EQ("", CheckText(definition, "Lex", "TScanner"));
}

TEST(CheckKeyNames, KeyImagesHoldAtMostThirtyTwoCharacters) {
  const std::string name33 = "k" + std::string(32, 'x');
  const std::string name34 = name33 + "y";
  CollectingDiagnostics diagnostics;
  DefinitionCompiler compiler(diagnostics);
  compiler.ParseDefinitionText("keyword 'a' => " + name33 + ";\nkeyword 'b' => " + name34 + ";",
                               "long.ldf");
  compiler.Link();
  EXPECT_NO_THROW(CheckKeyNames(compiler, "Lex", "", false));
  try {
    CheckKeyNames(compiler, "Lex", "", true);
    ADD_FAILURE() << "a 34-character name passed";
  } catch (const RunError& e) {
    EXPECT_EQ(e.Where().ToString() + ": " + e.what(),
              "long.ldf:2:16: Key name \"" + name34 +
                  "\" is too long for its key image (at most 33 characters with key images)");
  }
}

TEST(CheckKeyNames, RefusedNameStopsGenerationBeforeAnythingIsWritten) {
  const fs::path dir = WorkDir() / "refused_name";
  fs::remove_all(dir);
  fs::create_directories(dir);
  WriteBytes(dir / "bad.ldf", "keyword 'x' => kx;\nkeyword 'e' => end;\n");
  WriteBytes(dir / "Lex.pas", "old unit");
  const CommandResult run = RunCommand(
      {LEXGEN_EXE, "generate", (dir / "bad.ldf").string(), "-o", (dir / "Lex.pas").string()});
  EXPECT_EQ(1, run.status);
  EXPECT_NE(
      std::string::npos,
      run.err.find("bad.ldf:2:16: error: Key name \"end\" is a reserved word of Object Pascal"))
      << run.err;
  std::ifstream in(dir / "Lex.pas", std::ios::binary);
  EXPECT_EQ("old unit", std::string(std::istreambuf_iterator<char>(in), {}));
}

TEST(CheckKeyNames, ListsAreLowerCaseAndDisjoint) {
  for (std::string_view word : PascalReservedWords()) {
    EXPECT_EQ(LowerCase(word), word);
    EXPECT_FALSE(IsTemplateName(word)) << word;
  }
  for (std::string_view name : TemplateNames()) EXPECT_EQ(LowerCase(name), name);
}

// The identifiers of the template's code: comments, strings and placeholders left out.
std::set<std::string> TemplateIdentifiers() {
  std::ifstream in(fs::path(LEXGEN_SOURCE_DIR) / "data/LexMatrix.pas", std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), {}};
  text = std::regex_replace(text, std::regex(R"(\{[%<>][A-Za-z_]\w*\})"), " ");
  text = std::regex_replace(text, std::regex(R"(\{[^}]*\})"), " ");
  text = std::regex_replace(text, std::regex(R"(//[^\n]*)"), " ");
  text = std::regex_replace(text, std::regex(R"('([^']|'')*')"), " ");
  std::set<std::string> names;
  const std::regex word(R"([A-Za-z_][A-Za-z0-9_]+)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator();
       ++it) {
    names.insert(LowerCase(it->str()));
  }
  return names;
}

// A key may take any name of the template's code that the check lets through: the unit and
// the component still compile without a diagnostic. This keeps the check's lists complete.
TEST(CheckKeyNames, EveryOtherNameOfTheTemplateCompilesAsAKey) {
  if (!HaveFpc()) GTEST_SKIP() << "fpc not found";
  // Words of the definition language cannot be written as names.
  const std::set<std::string> definitionWords = {"set",  "keyword", "append", "single",
                                                 "more", "empty",   "skip"};
  std::vector<std::string> free;
  for (const std::string& name : TemplateIdentifiers()) {
    if (IsPascalReservedWord(name) || IsTemplateName(name) || definitionWords.count(name)) {
      continue;
    }
    free.push_back(name);
  }
  ASSERT_GT(free.size(), 50u);
  const std::vector<std::string> all = {
      "--key-images", "--show-tree", "--skip-func", "--copy-func",  "--convert-list",
      "--clean-func", "--list-func", "--save-list", "--group-func", "--rem-blanks"};
  // Keys are 8-bit, so the names go into definitions of at most 200 keys each.
  const size_t perDefinition = 200;
  for (size_t first = 0; first < free.size(); first += perDefinition) {
    std::string definition = "set ' ', #10, #13 => skip;\n";
    for (size_t i = first; i < std::min(free.size(), first + perDefinition); ++i) {
      definition += "keyword \"x" + std::to_string(i) + "\" => " + free[i] + ";\n";
    }
    const std::string part = std::to_string(first / perDefinition);
    const fs::path dir = WorkDir() / ("free_names_" + part);
    fs::create_directories(dir);
    WriteBytes(dir / "names.ldf", definition);
    ASSERT_EQ("", CheckText(definition));
    // The unit alone: a program using it would see its own names hidden by the keys.
    UnitBuild plain = BuildUnit("free_names_unit_" + part, dir / "names.ldf", all, false);
    EXPECT_TRUE(plain.ok) << plain.log;
    std::vector<std::string> component = all;
    component.insert(component.end(), {"--component", "TLexComp"});
    UnitBuild comp = BuildUnit("free_names_component_" + part, dir / "names.ldf", component, false);
    EXPECT_TRUE(comp.ok) << comp.log;
  }
}

}  // namespace
}  // namespace lexgen
