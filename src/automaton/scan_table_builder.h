#pragma once
// The tables for the built-in scanning engine from a compiled definition: the same sets,
// escape characters, skip set and cells that the generated unit would carry.

#include "automaton/pattern_tree.h"
#include "automaton/scan_tables.h"
#include "automaton/symbol_table.h"

namespace lexgen {

/// Builds ScanTables from the linked tree, cells in numbering order (the tree is not changed). Cell
/// keys are TKey ordinals (see key_enumeration.h); endKey is the ordinal of `endMarkerKey`, the key
/// index of the pattern #26 alone (-1: none; the linking passes may copy other keys onto the #26
/// cell, which do not count). Raises RunError(kRangeCheckError) when a cell's key ordinal does not
/// fit in 8 bits.
ScanTables BuildScanTables(const PatternNode& root, const SymbolTable& symbols,
                           int32_t endMarkerKey);

}  // namespace lexgen
