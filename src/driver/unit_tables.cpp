#include "driver/unit_tables.h"

#include <filesystem>
#include <system_error>

#include "base/run_error.h"
#include "base/version.h"
#include "dfa/state_table_builder.h"
#include "driver/generation.h"
#include "driver/generation_options.h"
#include "lazarus/highlighter_states.h"
#include "lazarus/highlighter_words.h"
#include "ldf/definition_compiler.h"
#include "pascal/state_table_emitter.h"
#include "template/template_section.h"

namespace lexgen {

namespace {

// With --cell-walk, definitions with more cells than this get no state table of the walk:
// determinising them would take longer than the generation as a whole, and their tables would
// be larger than the unit.
constexpr size_t kStateTableCellLimit = 20000;

PlaceholderAnswer Text(std::string text) {
  return {{std::move(text)}, true};
}
PlaceholderAnswer Table(std::vector<std::string> lines) {
  return {std::move(lines), false};
}
// A table that is one line when the definition lacks what it lists (sets, blocks): that line
// takes the placeholder's place within its line.
PlaceholderAnswer TableOrLine(std::vector<std::string> lines, bool oneLine) {
  if (oneLine && lines.size() > 1) lines.resize(1);
  return {std::move(lines), oneLine};
}

}  // namespace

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

std::vector<std::string> AnsweredKeys(const GeneratorSettings& settings) {
  std::vector<std::string> keys{"unitname", "contact", "command", "compname", "page",
                                "keys",     "cset",    "clex",    "skipset",  "cdxchar",
                                "cclose",   "hlclass", "hllang",  "hlattrs",  "hlwords"};
  if (settings.highlighter) {
    keys.insert(keys.end(), {"cellstep", "hlstates"});
  } else {
    keys.push_back("cstates");
  }
  return keys;
}

// note [highlighter engines]
// The highlighter's template holds two engines: the state table's, in blocks "hltable", and
// the cell walk's, in blocks "hlcells"; one of them is kept. The table is the longest match's,
// the one the scanner unit gets, so the highlighter colours the scanner's tokens; it walks
// the cells with --cell-walk, exactly as before there was a table (and so reads the tokens of
// `lexgen scan --cell-walk`), or where the table is kept compressed (with a note). Empty
// lines of the dropped engine go with it, so the unit reads as if written for its engine.
UnitTables BuildUnitTables(const GeneratorSettings& settings, DefinitionCompiler& compiler,
                           const std::vector<HighlightAttribute>& attributes,
                           const std::string& templateFile) {
  UnitTables unit;
  auto& answers = unit.answers;
  const bool noSets = compiler.SetCount() == 0;
  unit.hasBlocks = compiler.HasBlocks();

  answers["unitname"] = Text(UnitNameFromPath(settings.unitNamePath));
  answers["contact"] = Text(settings.contactNote);
  answers["command"] = Text(std::string("{ Written by lexgen ") + LexgenVersion() +
                            " as: " + settings.commandLine + " }");
  answers["compname"] = Text(settings.componentName);
  answers["page"] = Text(PageLiteral(settings.palettePage));
  answers["keys"] = Table(compiler.EmitKeyTables(settings.keyImages));
  answers["cset"] = TableOrLine(compiler.EmitSetTable().lines, noSets);
  answers["skipset"] = Text(DefinitionCompiler::EmitSkipStep(compiler.Symbols().SkipLetter()));
  answers["cdxchar"] = TableOrLine(compiler.EmitEscapeTable(), noSets);
  answers["clex"] = Table(compiler.EmitCellTable("CLex"));
  answers["cclose"] = TableOrLine(compiler.EmitClosingTable(), !unit.hasBlocks);
  answers["hlclass"] = Text(settings.highlighterClass);
  answers["hllang"] = Text(PageLiteral(UnitNameFromPath(settings.definitionFileName)));
  answers["hlattrs"] = Table(EmitAttributeTable(attributes));
  answers["hlwords"] = Table(EmitWordTable(ParseWordLists(settings.highlighterWords)));

  // The table of the longest match; with --cell-walk the walk's own where it can be built
  // (see note [state table] in state_table_builder.cpp), else the cells. A highlighter walks
  // its cells with --cell-walk (see note [highlighter engines]).
  StateTableBuild build;
  const bool highlighterCells = settings.highlighter && settings.cellWalk;
  if (!settings.cellWalk) {
    build.table = compiler.BuildStateTable(compiler.BuildScanTables());
  } else if (highlighterCells) {
    build.reason = "--cell-walk";
  } else if (compiler.CellCount() > kStateTableCellLimit) {
    build.reason = "it has more than " + std::to_string(kStateTableCellLimit) + " cells";
  } else {
    build = BuildStateTable(compiler.BuildScanTables());
  }
  if (!build.table && !highlighterCells) unit.noStateTableReason = build.reason;
  if (settings.highlighter) {
    // See note [cell step].
    answers["cellstep"] =
        Table(TemplateSection(ScannerTemplateBeside(templateFile, settings), "cellstep"));
    // See note [highlighter engines].
    try {
      if (build.table) answers["hlstates"] = Table(EmitHighlighterStates(*build.table));
    } catch (const RunError& error) {
      unit.noStateTableReason = error.what();
    }
    return unit;
  }
  answers["cstates"] = Table(EmitStateTable(build));
  return unit;
}

}  // namespace lexgen
