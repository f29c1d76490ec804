#pragma once
// The Object Pascal text of the cell table (one cell record per tree node) and of the TKey
// enumeration with its optional KwImage table.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "automaton/pattern_tree.h"
#include "automaton/symbol_table.h"
#include "base/diagnostics.h"

namespace lexgen {

/// Numbers the nodes in preorder (node, Next subtree, Alt), the root 0; returns the highest.
int32_t NumberCells(PatternNode& root);

/// Replaces `lines` with the cell table of the tree: a header, then one line per cell.
/// A cell whose key lies outside KeyNames is reported as "Error on rec: ..." through
/// `diagnostics` (at `where`) and gets no line.
void EmitCellTable(std::vector<std::string>& lines, PatternNode& root, std::string_view tableName,
                   const SymbolTable& symbols, Diagnostics& diagnostics,
                   const SourceLocation& where = {});

/// Replaces `lines` with the TKey enumeration and, when `withImages`, the KwImage table.
void EmitKeyTables(std::vector<std::string>& lines, bool withImages, const SymbolTable& symbols);

}  // namespace lexgen
