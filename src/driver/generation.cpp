#include "driver/generation.h"

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <system_error>

#include "lazarus/highlighter_style.h"
#include "driver/key_name_check.h"
#include "lazarus/lazarus_package.h"
#include "base/output_check.h"
#include "pascal/pascal_names.h"
#include "template/template_check.h"
#include "template/template_section.h"
#include "pascal/used_units.h"
#include "ldf/definition_compiler.h"
#include "pascal/state_table_emitter.h"
#include "base/lower_case.h"
#include "base/run_error.h"
#include "base/file_replacement.h"
#include "template/template_expander.h"

namespace lexgen {

namespace {

// The keys that AnswerPlaceholder and AnswerCondition answer, in both templates.
constexpr std::string_view kReplacementKeys[] = {
    "unitname", "contact", "compname", "page",    "keys",   "cset",    "clex",
    "skipset",  "cdxchar", "cclose",   "hlclass", "hllang", "hlattrs", "cellstep", "cstates"};
constexpr std::string_view kConditionKeys[] = {"tree", "copy",  "skip",   "list",  "clean",
                                               "save", "lfunc", "lgroup", "cunit", "ccomp",
                                               "remb", "remt",  "reme",   "icon",  "cellstep"};

// note [cell step]
// The step of one cell (the case over the cell operations) is written once, in the scanner's
// template LexMatrix.pas between "{<cellstep}" and "{>cellstep}" (a block that is always
// kept). The highlighter's template has "{%cellstep}" in its place and takes those lines from
// the scanner template beside it, or else from the one that `lexgen generate` would use; so
// the scanner unit and the highlighter walk the cells with the same code.
std::string ScannerTemplateBeside(const std::string& templateFile,
                                  const GeneratorSettings& settings) {
  std::error_code ec;
  const std::filesystem::path beside =
      std::filesystem::path(templateFile).parent_path() / kTemplateName;
  if (std::filesystem::is_regular_file(beside, ec)) return beside.string();
  GeneratorSettings scanner = settings;
  scanner.highlighter = false;
  scanner.templateFileName.clear();
  return LocateTemplate(scanner);
}

// The front end's side of the template expander for one run: the expander calls back for every
// placeholder and every block of the template, and the answers come from the compiled
// definition and the settings, computed when asked.
class GenerationRun {
 public:
  GenerationRun(const GeneratorSettings& settings, DefinitionCompiler& compiler,
                std::vector<HighlightAttribute> attributes)
      : settings_(settings), compiler_(compiler), attributes_(std::move(attributes)) {
    expander.keyMarker = '*';
    expander.keyKind = KeyKind::kIdentifier;
    expander.placeholder = "{%*}";
    expander.blockBegin = "{<*}";
    expander.blockEnd = "{>*}";
    expander.onNamePlaceholder = [this](const std::string& key, int32_t, int32_t, std::string) {
      AnswerPlaceholder(key);
    };
    expander.onNameBlock = [this](const std::string& key, bool& keep) {
      AnswerCondition(settings_, key, keep);
    };
  }
  GenerationRun(const GenerationRun&) = delete;
  GenerationRun& operator=(const GenerationRun&) = delete;

  TemplateExpander expander;

  /// Whether the template asked for the closing-text table ("cclose").
  bool ClosingTableWritten() const { return closingTableWritten_; }
  /// Why the unit has no state table although the template asked for one; empty otherwise.
  const std::string& NoStateTableReason() const { return noStateTable_; }

 private:
  void AnswerPlaceholder(const std::string& key);
  void ReplaceByTable(std::vector<std::string> lines);
  void ReplaceBySetTable(std::vector<std::string> lines);

  const GeneratorSettings& settings_;
  DefinitionCompiler& compiler_;
  std::vector<HighlightAttribute> attributes_;  // of each key, for a highlighter
  uint8_t skipLetter_ = 0;  // letter of the skip set, known once "cset" is answered
  bool closingTableWritten_ = false;
  std::string noStateTable_;
};

// With --cell-walk, definitions with more cells than this get no state table of the walk:
// determinising them would take longer than the generation as a whole, and their tables would
// be larger than the unit.
constexpr size_t kStateTableCellLimit = 20000;

void GenerationRun::AnswerPlaceholder(const std::string& key) {
  if (key == "unitname") {
    expander.Replace(UnitNameFromPath(settings_.unitNamePath));
  } else if (key == "contact") {
    expander.Replace(settings_.contactNote);
  } else if (key == "compname") {
    expander.Replace(settings_.componentName);
  } else if (key == "page") {
    expander.Replace(PageLiteral(settings_.palettePage));
  } else if (key == "keys") {
    ReplaceByTable(compiler_.EmitKeyTables(settings_.keyImages));
  } else if (key == "cset") {
    SetTableText table = compiler_.EmitSetTable();
    skipLetter_ = table.skipLetter;
    ReplaceBySetTable(std::move(table.lines));
  } else if (key == "clex") {
    ReplaceByTable(compiler_.EmitCellTable("CLex"));
  } else if (key == "skipset") {
    // Before "cset" has been answered the skip set is not known: the step is left out.
    expander.Replace(DefinitionCompiler::EmitSkipStep(skipLetter_));
  } else if (key == "cdxchar") {
    ReplaceBySetTable(compiler_.EmitEscapeTable());
  } else if (key == "cclose") {
    // Without blocks the table is one line, which takes the placeholder's place in its line.
    closingTableWritten_ = true;
    std::vector<std::string> lines = compiler_.EmitClosingTable();
    if (compiler_.HasBlocks()) {
      ReplaceByTable(std::move(lines));
    } else {
      expander.Replace(lines.front());
    }
  } else if (key == "hlclass") {
    expander.Replace(settings_.highlighterClass);
  } else if (key == "hllang") {
    expander.Replace(PageLiteral(UnitNameFromPath(settings_.definitionFileName)));
  } else if (key == "hlattrs") {
    ReplaceByTable(EmitAttributeTable(attributes_));
  } else if (key == "cstates") {
    // The table of the longest match, or with --cell-walk the walk's own where it can be
    // built (see note [state table] in state_table_builder.cpp).
    StateTableBuild build;
    if (!settings_.cellWalk) {
      try {
        build.table = compiler_.BuildStateTable(compiler_.BuildScanTables());
      } catch (const RunError& error) {
        build.reason = error.what();  // no table for some definitions for now
      }
    } else if (compiler_.CellCount() > kStateTableCellLimit) {
      build.reason = "it has more than " + std::to_string(kStateTableCellLimit) + " cells";
    } else {
      build = BuildStateTable(compiler_.BuildScanTables());
    }
    noStateTable_ = build.table ? std::string() : build.reason;
    ReplaceByTable(EmitStateTable(build));
  } else if (key == "cellstep") {
    // See note [cell step].
    ReplaceByTable(
        TemplateSection(ScannerTemplateBeside(expander.inputFileName, settings_), "cellstep"));
  }
  // Any other key gets no answer and stays in the unit as written.
}

void GenerationRun::ReplaceByTable(std::vector<std::string> lines) {
  expander.ReplaceByLines(std::move(lines));
}

// Without sets, the set and escape tables are one line each, which takes the placeholder's
// place within its line.
void GenerationRun::ReplaceBySetTable(std::vector<std::string> lines) {
  if (compiler_.SetCount() == 0) {
    expander.Replace(lines.empty() ? std::string() : lines.front());
  } else {
    ReplaceByTable(std::move(lines));
  }
}

// Settings that would give a unit that cannot compile are refused before any work is done.
// The component name becomes the name of the component's class.
void CheckSettings(const GeneratorSettings& settings) {
  if (settings.highlighter) {
    const std::string& name = settings.highlighterClass;
    if (!IsUsablePascalName(name)) {
      throw RunError("Highlighter class name is not an identifier: \"" + name + "\"");
    }
    if (IsTemplateName(name)) {
      throw RunError("Highlighter class name \"" + name +
                     "\" clashes with a name of the generated unit");
    }
    ParseStyle(settings.highlighterStyle);  // refuses a malformed style before any work
    return;
  }
  if (!settings.packageDirectory.empty() && !settings.createComponent) {
    throw RunError("A Lazarus package needs a component (--component NAME)");
  }
  if (!settings.packageDirectory.empty() && settings.unitStream != nullptr) {
    throw RunError("A Lazarus package needs a unit file, not standard output");
  }
  if (!settings.createComponent) return;
  const std::string& name = settings.componentName;
  if (!IsPascalIdentifier(name)) {
    throw RunError("Component name is not an identifier: \"" + name + "\"");
  }
  if (const std::string reason = UnusableNameReason(name); !reason.empty()) {
    throw RunError("Component name \"" + name + "\" " + reason);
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
  const std::string unitName = UnitNameFromPath(settings.unitNamePath);
  if (!IsPascalIdentifier(unitName)) {
    throw RunError("Unit name is not an identifier: \"" + unitName + "\" (from \"" +
                   settings.unitNamePath + "\")");
  }
  if (const std::string reason = UnusableNameReason(unitName); !reason.empty()) {
    throw RunError("Unit name \"" + unitName + "\" " + reason);
  }
}

// A unit cannot take the name of a unit that it uses: those of the expanded template's uses
// clauses (which depend on the options) and the ones the compiler adds by itself.
void CheckUsedUnits(const GeneratorSettings& settings, std::string_view unit) {
  const std::string unitName = UnitNameFromPath(settings.unitNamePath);
  for (const std::string& used : UsedUnitsOfText(unit)) {
    if (LowerCase(used) == LowerCase(unitName)) {
      throw RunError("Unit name \"" + unitName +
                     "\" is the name of a unit that the generated unit uses");
    }
  }
}

// The template: found, not empty, its blocks closed and its keys known.
void LoadTemplate(const GeneratorSettings& settings, TemplateExpander& expander,
                  Diagnostics& diagnostics) {
  const std::string fileName = LocateTemplate(settings);
  const char* templateName = settings.highlighter ? kHighlighterTemplateName : kTemplateName;
  if (settings.templateFileName.empty() &&
      fileName == TemplateCandidates(settings.startDirectory, templateName).front()) {
    diagnostics.Note(SourceLocation{}, std::string("using the template ./") + templateName);
  }
  expander.inputFileName = fileName;
  expander.LoadTemplate();
  if (expander.Lines().empty()) {
    throw RunError(ListIndexOutOfBounds(0) + ": the template is empty", SourceLocation{fileName});
  }
  CheckTemplate(expander.FindPlaceholders(), expander.Lines(), fileName,
                TemplateKeys{kReplacementKeys, kConditionKeys}, diagnostics);
}

// The name and first pattern of every key, in TKey order.
std::vector<KeyPattern> KeyPatterns(const DefinitionCompiler& compiler) {
  const SymbolTable& symbols = compiler.Symbols();
  std::vector<KeyPattern> keys{{"kundef", "", ""}};
  for (int32_t i = 0; i < symbols.keyNames.Count(); ++i) {
    const auto position = static_cast<size_t>(i);
    if (position < symbols.entries.size() && symbols.entries[position]->kind == 2) {
      keys.push_back({symbols.keyNames[i], symbols.entries[position]->image,
                      symbols.entries[position]->detail});
    }
  }
  return keys;
}

// note [package files]
// The package's .lpk goes into the package folder; the icon resource goes beside the unit,
// whose "{$R ...}" names it without a path (Free Pascal finds it in the unit's folder). Both
// are written before the unit, each whole, so a failed run leaves no unit that links a
// missing icon.
void WritePackage(const GeneratorSettings& settings) {
  namespace fs = std::filesystem;
  const std::string unitName = UnitNameFromPath(settings.unitNamePath);
  const fs::path packageDir = settings.packageDirectory;
  std::error_code ec;
  fs::create_directories(packageDir, ec);
  const fs::path unitFile = fs::absolute(settings.unitFileName, ec);
  fs::path unitPath = unitFile.lexically_relative(fs::absolute(packageDir, ec).lexically_normal());
  if (unitPath.empty()) unitPath = unitFile;
  ReplaceFile((unitFile.parent_path() / IconResourceNameFor(unitName)).string(),
              PaletteIconResource(settings.componentName));
  ReplaceFile((packageDir / (PackageNameFor(unitName) + ".lpk")).string(),
              PackageFileText({PackageNameFor(unitName), unitName, unitPath.generic_string(),
                               settings.componentName, FileNamePart(settings.definitionFileName)}));
}

}  // namespace

GenerationSummary RunGeneration(const GeneratorSettings& given, Diagnostics& diagnostics) {
  const int errorsBefore = diagnostics.ErrorCount();
  CheckSettings(given);
  GeneratorSettings settings = given;
  if (settings.createComponent && !settings.highlighter && settings.palettePage.empty()) {
    settings.palettePage = kDefaultPalettePage;
    diagnostics.Note({}, "No palette page given: " + settings.componentName +
                             " goes to the page \"" + kDefaultPalettePage + "\"");
  }

  // Compile the definition into a compiler state of this run alone; errors in it end the
  // run here, after all of them have been reported.
  DefinitionCompiler compiler(diagnostics);
  if (settings.definitionText) {
    compiler.ParseDefinitionText(*settings.definitionText, settings.definitionFileName);
  } else {
    compiler.ParseDefinitionFile(settings.definitionFileName);
  }
  // Link the pattern tree into the scanner automaton.
  compiler.Link();
  CheckUnitName(settings);
  CheckKeyNames(compiler, UnitNameFromPath(settings.unitNamePath),
                settings.createComponent ? settings.componentName : std::string(),
                settings.keyImages);
  std::vector<HighlightAttribute> attributes;
  if (settings.highlighter) {
    attributes = KeyAttributes(KeyPatterns(compiler), ParseStyle(settings.highlighterStyle));
  }

  // Load and check the template, and expand it: every placeholder is answered as it is met.
  GenerationRun run(settings, compiler, std::move(attributes));
  LoadTemplate(settings, run.expander, diagnostics);
  diagnostics.StopOnErrorsSince(errorsBefore);
  run.expander.Expand();
  // A template without the closing-text table has no engine for blocks either.
  if (compiler.HasBlocks() && !run.ClosingTableWritten()) {
    throw RunError(
        "The template has no placeholder {%cclose} for the closing texts of blocks, "
        "so it cannot take this definition: " +
        run.expander.inputFileName);
  }
  if (!run.NoStateTableReason().empty()) {
    diagnostics.Note(SourceLocation{settings.definitionFileName},
                     "the unit walks its cells for every token, which is slower, because it has "
                     "no state table: " + run.NoStateTableReason());
  }
  // The unit's text is made once, for the check of its uses clauses and for saving.
  const std::string unitText = run.expander.TakeResultText();
  CheckUsedUnits(settings, unitText);
  diagnostics.StopOnErrorsSince(errorsBefore);  // warnings that count as errors

  // See note [package files].
  if (!settings.packageDirectory.empty() && !settings.highlighter) WritePackage(settings);

  // Save the unit; see note [saving without loss] in file_replacement.cpp.
  if (settings.unitStream != nullptr) {
    *settings.unitStream << unitText;
    CheckWritten(*settings.unitStream);
  } else {
    ReplaceFile(settings.unitFileName, unitText);
  }

  return {compiler.TokenKeyNames().size(), compiler.CellCount()};
}

bool GenerateUnit(const GeneratorSettings& settings, Diagnostics& diagnostics) {
  try {
    RunGeneration(settings, diagnostics);
    return true;
  } catch (const RunError& error) {
    ReportRunError(diagnostics, error);
    return false;
  }
}

void AnswerCondition(const GeneratorSettings& settings, const std::string& key, bool& keep) {
  const GeneratorSettings& s = settings;
  if (key == "tree") {
    keep = s.showTree;
  } else if (key == "copy") {
    keep = s.copyFunctions;
  } else if (key == "skip") {
    keep = s.skipFunctions;
  } else if (key == "list") {
    keep = s.convertList;
  } else if (key == "clean") {
    keep = s.cleanFunctions && s.convertList;
  } else if (key == "save") {
    keep = s.saveList && s.convertList;
  } else if (key == "lfunc") {
    keep = s.listFunctions && s.convertList;
  } else if (key == "lgroup") {
    keep = s.groupFunctions && s.convertList;
  } else if (key == "cunit") {
    keep = !s.createComponent;
  } else if (key == "ccomp") {
    keep = s.createComponent;
  } else if (key == "remb") {  // the three removals are not gated by convertList
    keep = s.removeBlanks;
  } else if (key == "remt") {
    keep = s.removeTabs;
  } else if (key == "reme") {
    keep = s.removeLineEnds;
  } else if (key == "icon") {  // the palette icon of a Lazarus package
    keep = s.createComponent && !s.packageDirectory.empty();
  }
  // Any other key keeps its block.
}

std::string UnitNameFromPath(std::string_view path) {
  const std::string name = FileNamePart(path);
  return name.substr(0, name.find('.'));
}

// Apostrophes are doubled, and control characters and bytes from 127 up written as #n between
// quoted runs, so the text is always one string literal: 'a''b', 'a'#10'b', ''.
std::string PageLiteral(std::string_view page) {
  std::string literal;
  bool quoted = false;
  for (char c : page) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code >= 127) {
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
    if (c == '}' || static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) >= 127)
      c = '_';
  }
  return "{ Scanner generated by lexgen from " + name + " }";
}

std::string StartDirectory() {
  std::error_code ec;
  const std::filesystem::path current = std::filesystem::current_path(ec);
  return ec ? std::string(".") : current.string();
}

std::vector<std::string> TemplateCandidates(const std::string& startDirectory,
                                            const std::string& templateName) {
  namespace fs = std::filesystem;
  std::vector<std::string> candidates{(fs::path(startDirectory) / templateName).string()};
  const fs::path programDirectory = ProgramDirectory();
  if (!programDirectory.empty()) {
    candidates.push_back((programDirectory / templateName).string());
    candidates.push_back(
        (programDirectory / ".." / "share" / "lexgen" / templateName).lexically_normal().string());
  }
  candidates.push_back((fs::path(LEXGEN_DATA_DIR) / templateName).string());
  candidates.push_back((fs::path(LEXGEN_SOURCE_DATA_DIR) / templateName).string());
  return candidates;
}

std::string LocateTemplate(const GeneratorSettings& settings) {
  if (!settings.templateFileName.empty()) return settings.templateFileName;
  const std::vector<std::string> candidates = TemplateCandidates(
      settings.startDirectory, settings.highlighter ? kHighlighterTemplateName : kTemplateName);
  for (const std::string& candidate : candidates) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  return candidates.front();
}

}  // namespace lexgen
