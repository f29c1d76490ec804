#include "driver/generation.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <system_error>

#include "base/file_replacement.h"
#include "base/lower_case.h"
#include "base/output_check.h"
#include "base/run_error.h"
#include "driver/generation_options.h"
#include "driver/key_name_check.h"
#include "driver/unit_tables.h"
#include "lazarus/highlighter_style.h"
#include "lazarus/highlighter_words.h"
#include "lazarus/lazarus_package.h"
#include "ldf/definition_compiler.h"
#include "pascal/pascal_names.h"
#include "pascal/used_units.h"
#include "template/template_check.h"
#include "template/template_expander.h"

namespace lexgen {

namespace {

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
    ParseWordLists(settings.highlighterWords);
    if (!settings.packageDirectory.empty() && settings.unitStream != nullptr) {
      throw RunError("A Lazarus package needs a unit file, not standard output");
    }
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
  // A unit named like a name that the template's code calls (Length, Exception) hides it.
  // The template's own units are left to CheckUsedUnits, which knows the options.
  if (IsTemplateName(unitName) && !IsLibraryUnit(unitName)) {
    throw RunError("Unit name \"" + unitName + "\" clashes with a name of the generated unit");
  }
}

// A unit cannot take the name of a unit that it uses: those of the template's uses clauses as
// its blocks leave them (the options decide) and the ones the compiler adds by itself.
void CheckUsedUnits(const GeneratorSettings& settings, const std::vector<std::string>& used) {
  const std::string unitName = UnitNameFromPath(settings.unitNamePath);
  for (const std::string& unit : used) {
    if (LowerCase(unit) == LowerCase(unitName)) {
      throw RunError("Unit name \"" + unitName +
                     "\" is the name of a unit that the generated unit uses");
    }
  }
  // See note [units behind the used units] in used_units.cpp.
  if (std::string via; IsUnitBehind(unitName, used, via)) {
    throw RunError("Unit name \"" + unitName + "\" is the name of a unit that the unit " + via +
                   " uses, which the generated unit uses");
  }
}

// A unit written over one of the run's own inputs would destroy it, and every later run
// that reads it would fail (gcc refuses the same). The files are compared by device and
// inode, so another name for an input (a link, a hard link, "./") is found as well.
void CheckUnitIsNoInput(const GeneratorSettings& settings) {
  if (settings.unitStream != nullptr) return;
  const auto refuse = [&settings](const std::string& input, const std::string& what) {
    if (NamesSameFile(settings.unitFileName, input)) {
      throw RunError("Cannot create file " + settings.unitFileName + ": it is the " + what +
                     " that this run reads");
    }
  };
  if (!settings.definitionText) refuse(settings.definitionFileName, "definition file");
  const std::string templateFile = LocateTemplate(settings);
  refuse(templateFile, "template");
  if (settings.highlighter) refuse(ScannerTemplateBeside(templateFile, settings), "template");
}

// The units that the unit uses: the template with its blocks kept or dropped as for the unit,
// its placeholders left as written (none of them stands in a uses clause).
std::vector<std::string> UsedUnitsOfTemplate(const TemplateExpander& loaded,
                                             const GeneratorSettings& settings) {
  TemplateExpander blocksOnly = loaded;
  blocksOnly.onNamePlaceholder = nullptr;
  blocksOnly.onNameBlock = [&settings](const std::string& key, bool& keep) {
    AnswerCondition(settings, key, keep);
  };
  blocksOnly.Expand();
  blocksOnly.DropMarks();
  return UsedUnits(blocksOnly.Lines());
}

// The template: found, not empty, its blocks closed and its keys known. Returns an expander
// holding its lines, and the number of times each replacement key stands in it.
TemplateExpander LoadTemplate(const GeneratorSettings& settings, const std::string& fileName,
                              std::map<std::string, int>& keyUses, Diagnostics& diagnostics) {
  const char* templateName = settings.highlighter ? kHighlighterTemplateName : kTemplateName;
  if (settings.templateFileName.empty() &&
      fileName == TemplateCandidates(settings.startDirectory, templateName).front()) {
    diagnostics.Note(SourceLocation{}, std::string("using the template ./") + templateName);
  }
  TemplateExpander expander;
  expander.keyMarker = '*';
  expander.keyKind = KeyKind::kIdentifier;
  expander.placeholder = "{%*}";
  expander.blockBegin = "{<*}";
  expander.blockEnd = "{>*}";
  expander.inputFileName = fileName;
  // See note [highlighter engines] in unit_tables.cpp.
  expander.dropEmptyLinesOfDroppedBlocks = settings.highlighter;
  expander.LoadTemplate();
  if (expander.Lines().empty()) {
    throw RunError(ListIndexOutOfBounds(0) + ": the template is empty", SourceLocation{fileName});
  }
  const std::vector<std::string> answered = AnsweredKeys(settings);
  const std::vector<std::string_view> replacementKeys(answered.begin(), answered.end());
  const std::vector<std::string_view> conditionKeys = ConditionKeys();
  const std::vector<Placeholder> placeholders = expander.FindPlaceholders();
  CheckTemplate(placeholders, expander.Lines(), fileName,
                TemplateKeys{replacementKeys, conditionKeys}, diagnostics);
  for (const Placeholder& p : placeholders) {
    if (p.kind == Placeholder::Kind::kReplacement) ++keyUses[p.key];
  }
  return expander;
}

// Expands the template: a placeholder with an answer is replaced by it (the last use of an
// answer takes its lines), one without stays as written; blocks are kept or dropped by the
// settings. Returns the keys that were answered.
std::set<std::string> Expand(TemplateExpander& expander, UnitTables& tables,
                             std::map<std::string, int> keyUses,
                             const GeneratorSettings& settings) {
  std::set<std::string> answered;
  expander.onNamePlaceholder = [&](const std::string& key, int32_t, int32_t, std::string_view) {
    const auto found = tables.answers.find(key);
    if (found == tables.answers.end()) return;
    answered.insert(key);
    PlaceholderAnswer& answer = found->second;
    if (answer.inLine) {
      expander.Replace(answer.lines.empty() ? std::string() : answer.lines.front());
    } else if (--keyUses[key] <= 0) {
      expander.ReplaceByLines(std::move(answer.lines));
    } else {
      expander.ReplaceByLines(answer.lines);
    }
  };
  expander.onNameBlock = [&settings](const std::string& key, bool& keep) {
    AnswerCondition(settings, key, keep);
  };
  expander.Expand();
  return answered;
}

// The name and first pattern of every key, in TKey order.
std::vector<KeyPattern> KeyPatterns(const DefinitionCompiler& compiler) {
  const SymbolTable& symbols = compiler.Symbols();
  std::vector<KeyPattern> keys{{"kundef", "", ""}};
  for (int32_t i = 0; i < symbols.keyNames.Count(); ++i) {
    const auto position = static_cast<size_t>(i);
    if (position < symbols.entries.size() &&
        symbols.entries[position]->kind == SymbolKind::kToken) {
      keys.push_back({symbols.keyNames[i], symbols.entries[position]->image,
                      symbols.entries[position]->opLetters});
    }
  }
  return keys;
}

// The unit's lines end in no blank or tab, whatever the template and the tables leave there.
std::string WithoutTrailingBlanks(std::string text) {
  size_t kept = 0;
  size_t lineStart = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      while (kept > lineStart && (text[kept - 1] == ' ' || text[kept - 1] == '\t')) --kept;
      text[kept++] = c;
      lineStart = kept;
    } else {
      text[kept++] = c;
    }
  }
  text.resize(kept);
  return text;
}

// note [package files]
// The package's .lpk goes into the package folder; the icon resource goes beside the unit,
// whose "{$R ...}" names it without a path (Free Pascal finds it in the unit's folder). They
// are written with the unit, all or none (see note [files of one run] in
// file_replacement.cpp), so a failed run leaves no package folder, no icon and no unit that
// links a missing icon.
void AddPackageFiles(const GeneratorSettings& settings, std::vector<FileContents>& files) {
  namespace fs = std::filesystem;
  const std::string unitName = UnitNameFromPath(settings.unitNamePath);
  const std::string& className =
      settings.highlighter ? settings.highlighterClass : settings.componentName;
  const fs::path packageDir = settings.packageDirectory;
  std::error_code ec;
  const fs::path unitFile = fs::absolute(settings.unitFileName, ec);
  fs::path unitPath = unitFile.lexically_relative(fs::absolute(packageDir, ec).lexically_normal());
  if (unitPath.empty()) unitPath = unitFile;
  // A unit inside the package's folder goes into it as the package does, also when the
  // folder is yet to be made; files.front() is the unit.
  const bool unitInPackage =
      !unitPath.empty() && unitPath.is_relative() && *unitPath.begin() != fs::path("..");
  if (unitInPackage) files.front().makeFolder = true;
  files.push_back({(unitFile.parent_path() / IconResourceNameFor(unitName)).string(),
                   PaletteIconResource(className)});
  files.push_back(
      {(packageDir / (PackageNameFor(unitName) + ".lpk")).string(),
       PackageFileText({PackageNameFor(unitName), unitName, unitPath.generic_string(), className,
                        FileNamePart(settings.definitionFileName), settings.highlighter}),
       true});
}

}  // namespace

GenerationSummary RunGeneration(const GeneratorSettings& given, Diagnostics& diagnostics) {
  const int errorsBefore = diagnostics.ErrorCount();
  CheckSettings(given);
  CheckUnitIsNoInput(given);
  GeneratorSettings settings = given;
  settings.commandLine = CommandLineFor(given);  // before the defaults below
  const bool onPalette =
      settings.highlighter ? !settings.packageDirectory.empty() : settings.createComponent;
  if (onPalette && settings.palettePage.empty()) {
    settings.palettePage = kDefaultPalettePage;
    diagnostics.Note(
        {}, "No palette page given: " +
                (settings.highlighter ? settings.highlighterClass : settings.componentName) +
                " goes to the page \"" + kDefaultPalettePage + "\"");
  }

  // Compile the definition into a compiler state of this run alone; errors in it end the
  // run here, after all of them have been reported. Then link the pattern tree into the
  // scanner automaton.
  const auto step = [&settings](const char* what) {
    if (settings.onStep) settings.onStep(what);
  };
  step("reading the definition");
  DefinitionCompiler compiler(diagnostics);
  if (settings.definitionText) {
    compiler.ParseDefinitionText(*settings.definitionText, settings.definitionFileName);
  } else {
    compiler.ParseDefinitionFile(settings.definitionFileName);
  }
  step("linking the automaton");
  compiler.Link();

  // Check the names that the unit will declare.
  CheckUnitName(settings);
  CheckKeyNames(compiler, UnitNameFromPath(settings.unitNamePath),
                settings.createComponent ? settings.componentName : std::string(),
                settings.keyImages);
  std::vector<HighlightAttribute> attributes;
  if (settings.highlighter) {
    attributes = KeyAttributes(KeyPatterns(compiler), ParseStyle(settings.highlighterStyle));
  }

  // Build every table of the unit as data.
  step("building the tables");
  const std::string templateFile = LocateTemplate(settings);
  UnitTables tables = BuildUnitTables(settings, compiler, attributes, templateFile);
  // A highlighter without a state table keeps its cell walk.
  if (settings.highlighter && !tables.answers.contains("hlstates")) settings.cellWalk = true;

  // Load and check the template, and expand it by looking up the answers.
  step("filling the template");
  std::map<std::string, int> keyUses;
  TemplateExpander expander = LoadTemplate(settings, templateFile, keyUses, diagnostics);
  diagnostics.StopOnErrorsSince(errorsBefore);
  const std::vector<std::string> usedUnits = UsedUnitsOfTemplate(expander, settings);
  const std::set<std::string> answered = Expand(expander, tables, keyUses, settings);
  // A template without the closing-text table has no engine for blocks either, unless it
  // reads them with a highlighter's state table.
  if (tables.hasBlocks && !answered.contains("cclose") && !answered.contains("hlstates")) {
    throw RunError(
        "The template has no placeholder {%cclose} for the closing texts of blocks, "
        "so it cannot take this definition: " +
        templateFile);
  }
  if ((answered.contains("cstates") || settings.highlighter) &&
      !tables.noStateTableReason.empty()) {
    diagnostics.Note(SourceLocation{settings.definitionFileName},
                     std::string(settings.highlighter ? "the highlighter" : "the unit") +
                         " walks its cells for every token, which is slower, because it has "
                         "no state table: " +
                         tables.noStateTableReason);
  }
  CheckUsedUnits(settings, usedUnits);
  diagnostics.StopOnErrorsSince(errorsBefore);  // warnings that count as errors

  // Write the unit, and its package (see note [package files]); see note [saving without
  // loss] in file_replacement.cpp.
  step("writing the unit");
  std::string unitText = WithoutTrailingBlanks(expander.TakeResultText());
  if (settings.unitStream != nullptr) {
    *settings.unitStream << unitText;
    CheckWritten(*settings.unitStream);
  } else {
    std::vector<FileContents> files{{settings.unitFileName, std::move(unitText)}};
    if (!settings.packageDirectory.empty()) AddPackageFiles(settings, files);
    ReplaceFiles(files);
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
