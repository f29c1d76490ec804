#pragma once
// The smallest state table that scans as a given one: states that do the same on entry and
// go to alike states on every character become one.

#include "dfa/state_table.h"

namespace lexgen {

/// The table with alike states merged; the tokens, texts and errors of every scan stay the
/// same. The state of no move stays state 0; plain states come first as in every table.
StateTable MinimizeStateTable(const StateTable& table);

}  // namespace lexgen
