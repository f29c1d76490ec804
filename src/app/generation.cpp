#include "generation.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "app/key_name_check.h"
#include "app/pascal_names.h"
#include "compiler/definition_compiler.h"
#include "scanner/run_error.h"
#include "template/matrix.h"

namespace lexgen {

namespace {

constexpr const char* kTemplateName = "LexMatrix.pas";

// The front end's side of the template expander for one run: Matrix1 calls back for every
// placeholder and every block of the template, and the answers come from the compiled
// definition and the settings, computed when asked.
class GenerationRun {
 public:
  GenerationRun(const GeneratorSettings& settings, DefinitionCompiler& compiler)
      : settings_(settings), compiler_(compiler) {
    Matrix1.RefChar = '*';
    Matrix1.PatternType = ptString;
    Matrix1.Pattern = "{%*}";
    Matrix1.CondBegin = "{<*}";
    Matrix1.CondEnd = "{>*}";
    Matrix1.OnReplaceStr = [this](const std::string& key, int32_t, int32_t, std::string) {
      Matrix1ReplaceStr(key);
    };
    Matrix1.OnCondStr = [this](const std::string& key, bool& copySrc) {
      Matrix1CondStr(settings_, key, copySrc);
    };
  }
  GenerationRun(const GenerationRun&) = delete;
  GenerationRun& operator=(const GenerationRun&) = delete;

  TMatrix Matrix1;

 private:
  void Matrix1ReplaceStr(const std::string& ReplacedStr);
  void ReplaceByTable(std::vector<std::string> lines);
  void ReplaceBySetTable(std::vector<std::string> lines);

  const GeneratorSettings& settings_;
  DefinitionCompiler& compiler_;
  std::vector<std::string> EmitList;  // the lines of the last multi-line answer
  uint8_t SkipLetter = 0;             // letter of the skip set, known once "cset" is answered
};

void GenerationRun::Matrix1ReplaceStr(const std::string& ReplacedStr) {
  const std::string& key = ReplacedStr;
  if (key == "unitname") {
    Matrix1.Replace(UnitNameFromPath(settings_.UnitNamePath));
  } else if (key == "contact") {
    Matrix1.Replace(settings_.ContactNote);
  } else if (key == "compname") {
    Matrix1.Replace(settings_.ComponentName);
  } else if (key == "page") {
    Matrix1.Replace(PageLiteral(settings_.PalettePage));
  } else if (key == "keys") {
    ReplaceByTable(compiler_.EmitKeyTables(settings_.KeyImages));
  } else if (key == "cset") {
    SetTableText table = compiler_.EmitSetTable();
    SkipLetter = table.skipLetter;
    ReplaceBySetTable(std::move(table.lines));
  } else if (key == "clex") {
    ReplaceByTable(compiler_.EmitCellTable("CLex"));
  } else if (key == "skipset") {
    // Before "cset" has been answered the skip set is not known: the step is left out.
    Matrix1.Replace(DefinitionCompiler::EmitSkipStep(SkipLetter));
  } else if (key == "cdxchar") {
    ReplaceBySetTable(compiler_.EmitEscapeTable());
  }
  // Any other key gets no answer and stays in the unit as written.
}

void GenerationRun::ReplaceByTable(std::vector<std::string> lines) {
  EmitList = std::move(lines);
  Matrix1.ReplaceByLines(EmitList);
}

// Without sets, the set and escape tables are one line each, which takes the placeholder's
// place within its line.
void GenerationRun::ReplaceBySetTable(std::vector<std::string> lines) {
  if (compiler_.SetCount() == 0) {
    Matrix1.Replace(lines.empty() ? std::string() : lines.front());
  } else {
    ReplaceByTable(std::move(lines));
  }
}

// Settings that would give a unit that cannot compile are refused before any work is done.
// The component name becomes the name of the component's class.
void CheckSettings(const GeneratorSettings& settings) {
  if (!settings.CreateComp) return;
  const std::string& name = settings.ComponentName;
  if (!IsUsablePascalName(name)) {
    throw RunError("Component name is not an identifier: \"" + name + "\"");
  }
  if (IsTemplateName(name)) {
    throw RunError("Component name \"" + name + "\" clashes with a name of the generated unit");
  }
}

std::string FileNamePart(std::string_view path) {
  const size_t separator = path.find_last_of("/\\:");
  return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

std::filesystem::path ProgramDirectory() {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : program.parent_path();
}

// The unit name comes from the unit's file name, which may be anything; a name that is not
// an identifier would make a unit that cannot compile. Checked once the definition has been
// read, so that errors in the definition are reported first.
void CheckUnitName(const GeneratorSettings& settings) {
  const std::string unitName = UnitNameFromPath(settings.UnitNamePath);
  if (!IsUsablePascalName(unitName)) {
    throw RunError("Unit name is not an identifier: \"" + unitName + "\" (from \"" +
                   settings.UnitNamePath + "\")");
  }
}

}  // namespace

void RunGeneration(const GeneratorSettings& settings, Diagnostics& diagnostics) {
  CheckSettings(settings);

  // Compile the definition into a compiler state of this run alone.
  DefinitionCompiler compiler(diagnostics);
  compiler.ParseDefinitionFile(settings.DefinitionFileName);
  // Link the pattern tree into the scanner automaton.
  compiler.Link();
  CheckUnitName(settings);
  CheckKeyNames(compiler, UnitNameFromPath(settings.UnitNamePath),
                settings.CreateComp ? settings.ComponentName : std::string(), settings.KeyImages);

  // Load the template and expand it: every placeholder is answered as it is met.
  GenerationRun run(settings, compiler);
  run.Matrix1.InputFileName = LocateTemplate(settings);
  run.Matrix1.LoadTemplate();
  run.Matrix1.Expand();

  // Save the unit; see note [saving without loss] in the template expander.
  run.Matrix1.OutputFileName = settings.UnitFileName;
  run.Matrix1.SaveResult();
}

void Matrix1CondStr(const GeneratorSettings& settings, const std::string& CondStr, bool& CopySrc) {
  const GeneratorSettings& s = settings;
  const std::string& key = CondStr;
  if (key == "tree") {
    CopySrc = s.AddShowTree;
  } else if (key == "copy") {
    CopySrc = s.CopyFunc;
  } else if (key == "skip") {
    CopySrc = s.SkipFunc;
  } else if (key == "list") {
    CopySrc = s.ConvertList;
  } else if (key == "clean") {
    CopySrc = s.CleanFunc && s.ConvertList;
  } else if (key == "save") {
    CopySrc = s.SaveList && s.ConvertList;
  } else if (key == "lfunc") {
    CopySrc = s.ListFunc && s.ConvertList;
  } else if (key == "lgroup") {
    CopySrc = s.GroupFunc && s.ConvertList;
  } else if (key == "cunit") {
    CopySrc = !s.CreateComp;
  } else if (key == "ccomp") {
    CopySrc = s.CreateComp;
  } else if (key == "remb") {  // the three removals are not gated by ConvertList
    CopySrc = s.RemBlanks;
  } else if (key == "remt") {
    CopySrc = s.RemTabs;
  } else if (key == "reme") {
    CopySrc = s.RemEol;
  }
  // Any other key keeps its block.
}

std::string UnitNameFromPath(std::string_view path) {
  const std::string name = FileNamePart(path);
  return name.substr(0, name.find('.'));
}

// Apostrophes are doubled and control characters written as #n between quoted runs, so
// the text is always one string literal: 'a''b', 'a'#10'b', ''.
std::string PageLiteral(std::string_view page) {
  std::string literal;
  bool quoted = false;
  for (char c : page) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 32) {
      if (quoted) literal += '\'';
      quoted = false;
      literal += '#' + std::to_string(code);
      continue;
    }
    if (!quoted) literal += '\'';
    quoted = true;
    literal += c;
    if (c == '\'') literal += c;
  }
  if (quoted) literal += '\'';
  return literal.empty() ? "''" : literal;
}

std::string ContactNoteFor(std::string_view definitionFileName) {
  std::string name = FileNamePart(definitionFileName);
  for (char& c : name) {
    // The note is one comment on one line.
    if (c == '}' || static_cast<unsigned char>(c) < 32) c = '_';
  }
  return "{ Scanner generated by lexgen from " + name + " }";
}

std::string StartDirectory() {
  std::error_code ec;
  const std::filesystem::path current = std::filesystem::current_path(ec);
  return ec ? std::string(".") : current.string();
}

std::vector<std::string> TemplateCandidates(const std::string& startDirectory) {
  namespace fs = std::filesystem;
  std::vector<std::string> candidates{(fs::path(startDirectory) / kTemplateName).string()};
  const fs::path programDirectory = ProgramDirectory();
  if (!programDirectory.empty()) {
    candidates.push_back((programDirectory / kTemplateName).string());
    candidates.push_back(
        (programDirectory / ".." / "share" / "lexgen" / kTemplateName).lexically_normal().string());
  }
  candidates.push_back((fs::path(LEXGEN_DATA_DIR) / kTemplateName).string());
  candidates.push_back((fs::path(LEXGEN_SOURCE_DATA_DIR) / kTemplateName).string());
  return candidates;
}

std::string LocateTemplate(const GeneratorSettings& settings) {
  if (!settings.TemplateFileName.empty()) return settings.TemplateFileName;
  const std::vector<std::string> candidates = TemplateCandidates(settings.StartDirectory);
  for (const std::string& candidate : candidates) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  return candidates.front();
}

}  // namespace lexgen
