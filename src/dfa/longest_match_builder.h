#pragma once
// The state table of the longest-match rule: each pattern reads the text on its own, the
// longest match is the token, and of two matches of the same length the pattern that the
// tree tries first wins. See note [longest match] in longest_match_builder.cpp.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "automaton/pattern_tree.h"
#include "automaton/scan_tables.h"
#include "dfa/state_table.h"

namespace lexgen {

/// The most moves a state table holds as a dense array; larger ones are kept by templates.
inline constexpr size_t kDenseMoveLimit = size_t{1} << 20;

/// Builds the state table for the patterns of the tree under `root`: a pattern ends at each
/// node with a patternKey, and reads its elements with the sets, escape characters and closing
/// texts of `tables`. `keyOrdinal` maps a key index to the key the table gives (0 = kundef);
/// the table's endKey-less shape matches the cells' (see state_table.h). A table of more than
/// `denseMoves` moves (states x classes) is kept by templates (StateTable::Templated).
StateTable BuildLongestMatchTable(const PatternNode& root, const ScanTables& tables,
                                  const std::vector<int32_t>& keyOrdinal,
                                  size_t denseMoves = kDenseMoveLimit);

}  // namespace lexgen
