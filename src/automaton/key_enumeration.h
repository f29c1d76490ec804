#pragma once
// The TKey enumeration of a compiled definition: kundef, then every token key in names-list
// order. A tree node's key is a position in keyNames; a compiled cell carries the key's
// position in this enumeration instead.

#include <cstdint>
#include <string>
#include <vector>

#include "automaton/symbol_table.h"

namespace lexgen {

struct KeyEnumeration {
  std::vector<std::string> names;  ///< "kundef" first, then the token keys in keyNames order
  /// For each keyNames position: the ordinal in `names` of the name written for it in a cell
  /// ("skipset" and names that are not token keys give 0, kundef).
  std::vector<int32_t> ordinalOfKeyIndex;
};

/// The enumeration for the symbol table (a position is a token key when its symbol entry
/// has kind 2).
KeyEnumeration MakeKeyEnumeration(const SymbolTable& symbols);

}  // namespace lexgen
