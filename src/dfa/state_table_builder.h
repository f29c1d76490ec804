#pragma once
// Determinises the cells of a ScanTables into a StateTable, or says why it cannot.

#include <cstddef>
#include <optional>
#include <string>

#include "automaton/scan_tables.h"
#include "dfa/state_table.h"

namespace lexgen {

struct StateTableBuild {
  std::optional<StateTable> table;  ///< empty when the cell walk must be used
  std::string reason;               ///< why there is no table, for a note
};

/// The most states a table may have unless asked otherwise.
inline constexpr size_t kDefaultStateLimit = 20000;

/// Builds the state table of `tables`. There is none when it would need more than
/// `stateLimit` states, when the walk can raise "Range check error" on some input, or when
/// the token a walk chooses cannot be told by one register (see note [state table]).
StateTableBuild BuildStateTable(const ScanTables& tables, size_t stateLimit = kDefaultStateLimit);

}  // namespace lexgen
