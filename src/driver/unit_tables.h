#pragma once
// Every table of a generated unit, built as data from the compiled definition and the
// settings before the template is read, so that the template is expanded by plain lookups
// and the order of its placeholders does not matter.

#include <map>
#include <string>
#include <vector>

#include "lazarus/highlighter_style.h"

namespace lexgen {

class DefinitionCompiler;
struct GeneratorSettings;

/// What takes the place of one replacement placeholder.
struct PlaceholderAnswer {
  std::vector<std::string> lines;  ///< lines put in place of the placeholder
  /// True: `lines` holds at most one line, which takes the placeholder's place within its
  /// own line (the one-line tables of a definition without sets or without blocks).
  bool inLine = false;
};

/// The answers of one run and what the run learnt while making them.
struct UnitTables {
  std::map<std::string, PlaceholderAnswer, std::less<>> answers;  ///< by replacement key
  /// The definition has blocks, so a template without "cclose" cannot take it.
  bool hasBlocks = false;
  /// Why the unit has no state table though its kind carries one; empty when it has one or
  /// when the cell walk was asked for.
  std::string noStateTableReason;
};

/// The replacement keys that `BuildUnitTables` answers, for the checks of a template: a
/// scanner unit's template takes "cstates", a highlighter's takes "cellstep" and "hlstates"
/// instead.
std::vector<std::string> AnsweredKeys(const GeneratorSettings& settings);

/// The scanner template that a highlighter whose template is `templateFile` takes the step of
/// one cell from: LexMatrix.pas beside it, else the one `lexgen generate` would read.
std::string ScannerTemplateBeside(const std::string& templateFile,
                                  const GeneratorSettings& settings);

/// Builds every answer of a run. `templateFile` is the template the run will read: a
/// highlighter takes the step of one cell from the scanner template beside it.
UnitTables BuildUnitTables(const GeneratorSettings& settings, DefinitionCompiler& compiler,
                           const std::vector<HighlightAttribute>& attributes,
                           const std::string& templateFile);

}  // namespace lexgen
