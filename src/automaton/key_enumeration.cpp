/*
 * Numbers the token names in one pass over the names list, recording each position's ordinal for
 * compiled cells.
 */
#include "automaton/key_enumeration.h"

#include "base/run_error.h"

namespace lexgen {

KeyEnumeration MakeKeyEnumeration(const SymbolTable& symbols) {
  KeyEnumeration result;
  result.names.push_back("kundef");
  const int32_t count = symbols.keyNames.Count();
  // Zero is kundef's ordinal, so positions skipped below are already right.
  result.ordinalOfKeyIndex.assign(static_cast<size_t>(count), 0);
  for (int32_t i = 0; i < count; ++i) {
    if (static_cast<size_t>(i) >= symbols.entries.size()) throw RunError(ListIndexOutOfBounds(i));
    if (symbols.entries[static_cast<size_t>(i)]->kind != SymbolKind::kToken) continue;
    const std::string& name = symbols.keyNames[i];
    // A cell keyed "skipset" is written kundef, whatever the enumeration holds.
    if (name != "skipset") {
      // Size before the push is the name's own ordinal: 1 for the first token.
      result.ordinalOfKeyIndex[static_cast<size_t>(i)] = static_cast<int32_t>(result.names.size());
    }
    // "skipset" still takes an ordinal, shifting later tokens.
    result.names.push_back(name);
  }
  return result;
}

}  // namespace lexgen
