#pragma once
// What the automaton knows about a definition and says to its writer: tokens that no text
// gives, and the shortest text that the cell walk reads otherwise.

#include <string>
#include <vector>

#include "automaton/pattern_tree.h"
#include "automaton/scan_tables.h"
#include "automaton/symbol_table.h"
#include "base/diagnostics.h"
#include "base/source_location.h"
#include "dfa/state_table.h"

namespace lexgen {

struct RuleFindingsInput {
  const PatternNode& root;
  const SymbolTable& symbols;
  const ScanTables& tables;                      ///< the cells, sets and closing texts
  const StateTable& states;                      ///< the longest-match table of `tables`
  const std::vector<int32_t>& keyOrdinal;        ///< key index -> TKey ordinal
  const std::vector<std::string>& keyNames;      ///< TKey names by ordinal
  const std::vector<SourceLocation>& keyPlaces;  ///< where each TKey name was first written
  size_t cellCount;                              ///< cells of the linked tree
};

/// Warns "Token NAME can never be returned: ..." for every key that has patterns but that no
/// text gives, with the reason and a text that shows it; notes the shortest text on which the
/// cell walk (--cell-walk) gives other tokens, when the definition is small enough to search.
void ReportRuleFindings(const RuleFindingsInput& input, Diagnostics& diagnostics);

}  // namespace lexgen
