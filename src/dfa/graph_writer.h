#pragma once
// The automaton as a picture: Graphviz DOT text of the state table or of the cells, with keys
// and sets by the names the definition gives them.

#include <string>
#include <vector>

#include "automaton/scan_tables.h"
#include "automaton/symbol_table.h"
#include "dfa/state_table.h"

namespace lexgen {

/// Names for the picture: TKey names by ordinal, and the symbol table for set names.
struct GraphNames {
  const std::vector<std::string>& keys;
  const SymbolTable& symbols;
};

/// The state table: a node per state (the start, and the token each state stands for), an edge
/// per target with the characters that lead there (by a set's name where they are its members).
std::string StateTableGraph(const StateTable& table, const ScanTables& tables,
                            const GraphNames& names);

/// The cells: a node per cell with its character or set and key, solid edges to the next cell
/// (on a match), dashed ones to the alternative.
std::string CellGraph(const ScanTables& tables, const GraphNames& names);

}  // namespace lexgen
