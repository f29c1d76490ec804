#include "automaton/scan_table_builder.h"

#include <unordered_map>
#include <vector>

#include "automaton/key_enumeration.h"
#include "base/run_error.h"

namespace lexgen {

namespace {

// Every node in numbering order (root first: a node, its Next subtree, then its Alt).
std::vector<const PatternNode*> CellsInOrder(const PatternNode& root) {
  std::vector<const PatternNode*> cells;
  std::vector<const PatternNode*> pending{&root};
  while (!pending.empty()) {
    const PatternNode* node = pending.back();
    pending.pop_back();
    cells.push_back(node);
    if (node->alternative) pending.push_back(node->alternative);
    if (node->next) pending.push_back(node->next);
  }
  return cells;
}

}  // namespace

ScanTables BuildScanTables(const PatternNode& root, const SymbolTable& symbols,
                           int32_t endMarkerKey) {
  ScanTables tables;

  // Sets and escape characters as the generated unit declares them: one entry per set
  // letter from 'A', or a single empty set 'A' when the definition has none.
  const int32_t setCount = symbols.setCount;
  if (setCount <= 0) {
    tables.sets.assign(1, CharSet{});
    tables.escapeChars.assign(1, 0);
  } else {
    for (int32_t i = 0; i < setCount; ++i) {
      if (static_cast<size_t>(i) >= symbols.entries.size()) throw RunError(ListIndexOutOfBounds(i));
      tables.sets.push_back(symbols.entries[static_cast<size_t>(i)]->members);
      tables.escapeChars.push_back(symbols.escapeChars[static_cast<uint8_t>('A' + i)]);
    }
  }
  tables.skipLetter = symbols.SkipLetter();

  const KeyEnumeration keys = MakeKeyEnumeration(symbols);
  auto ordinal = [&keys](int32_t key) -> int32_t {
    if (key < 0 || static_cast<size_t>(key) >= keys.ordinalOfKeyIndex.size()) return 0;
    return keys.ordinalOfKeyIndex[static_cast<size_t>(key)];
  };

  const std::vector<const PatternNode*> cells = CellsInOrder(root);
  std::unordered_map<const PatternNode*, int32_t> number;
  number.reserve(cells.size());
  for (size_t i = 0; i < cells.size(); ++i) number[cells[i]] = static_cast<int32_t>(i);
  auto numberOf = [&number](const PatternNode* link, const PatternNode* plain) {
    if (link) return number.at(link);
    return plain ? number.at(plain) : 0;
  };

  tables.cells.reserve(cells.size());
  for (const PatternNode* node : cells) {
    Cell cell;
    cell.next = numberOf(node->nextLink, node->next);
    cell.alternative = numberOf(node->alternativeLink, node->alternative);
    cell.ch = node->ch;
    cell.op = node->op;
    // The root's key is never written; a key outside the names list gets no key (the
    // emitter reports it and writes no line for it).
    const int32_t k = node == &root ? 0 : ordinal(node->key);
    if (k > 255) throw RunError(kRangeCheckError);
    cell.key = static_cast<uint8_t>(k);
    tables.cells.push_back(cell);
  }

  // The end-marker token's key; kundef (a token under "skipset") ends nothing.
  if (const int32_t k = ordinal(endMarkerKey); k > 0) tables.endKey = k;
  return tables;
}

}  // namespace lexgen
