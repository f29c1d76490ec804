#pragma once
// Symbol tables and trees built by hand for the tests of the passes and emitters, and a
// text dump of a tree that shows its whole shape at once.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "automaton/pattern_tree.h"
#include "automaton/scan_tables.h"
#include "automaton/symbol_table.h"
#include "automaton/tree_linking.h"
#include "pascal/str_op.h"

namespace lexgen::testing {

/// A character set from inclusive ranges, e.g. {{'a', 'z'}, {'_', '_'}}.
inline CharSet Chars(std::initializer_list<std::pair<uint8_t, uint8_t>> ranges) {
  CharSet set;
  for (auto [first, last] : ranges) set.AddRange(first, last);
  return set;
}

/// Appends a set record the way a set definition does; returns its letter.
inline uint8_t AddSet(SymbolTable& symbols, const std::string& name, const CharSet& members,
                      char opLetter, uint8_t escape = 0) {
  auto record = std::make_shared<SymbolEntry>();
  record->kind = SymbolKind::kSet;
  record->letter = static_cast<uint8_t>(65 + symbols.entries.size());
  record->opLetter = static_cast<uint8_t>(opLetter);
  record->members = members;
  record->image = SetLiteral(members);
  record->setName = name;
  symbols.keyNames.Add(name == "SkipSet" ? "skipset" : name);
  symbols.entries.push_back(record);
  ++symbols.setCount;
  symbols.escapeChars[record->letter] = escape;
  return record->letter;
}

/// Appends a token record and its name; returns the key index.
inline int32_t AddToken(SymbolTable& symbols, const std::string& name) {
  auto record = std::make_shared<SymbolEntry>();
  record->kind = SymbolKind::kToken;
  record->letter = kTokenLetter;
  record->opLetter = kTokenOpLetter;
  symbols.entries.push_back(record);
  return symbols.keyNames.Add(name);
}

/// Every node in walk order, one "depth:op:char:key" item each ("|" between items);
/// set letters and printable characters as they are, others as their code. Has no depth
/// limit, unlike the walks.
inline std::string DumpTree(const PatternNode& root) {
  std::string text;
  std::vector<std::pair<const PatternNode*, int>> pending;
  if (root.alternative) pending.emplace_back(root.alternative, 1);
  if (root.next) pending.emplace_back(root.next, 2);
  while (!pending.empty()) {
    auto [x, depth] = pending.back();
    pending.pop_back();
    if (x->alternative) pending.emplace_back(x->alternative, depth);
    if (x->next) pending.emplace_back(x->next, depth + 1);
    if (!text.empty()) text += '|';
    text += std::to_string(depth) + ':' + kOpLetters[x->op] + ':';
    if (x->ch > 32 && x->ch < 127) {
      text += static_cast<char>(x->ch);
    } else {
      text += '#' + std::to_string(x->ch);
    }
    text += ':' + std::to_string(x->key);
  }
  return text;
}

/// The tree of the linking passes' worked example: sets A (letters) and B (letters and
/// digits), an identifier "A" (SSet) "B" (MESet), and the keywords "if" and "in", each
/// followed by the optional-key walk. Key names: alpha, alnum, kif, kident, kin.
struct WorkedExample {
  SymbolTable symbols;
  std::unique_ptr<PatternTree> root = MakePatternRoot();
  int32_t kif = -1, kident = -1, kin = -1;

  WorkedExample() {
    AddSet(symbols, "alpha", Chars({{'A', 'Z'}, {'a', 'z'}}), 's');
    AddSet(symbols, "alnum", Chars({{'A', 'Z'}, {'a', 'z'}, {'0', '9'}}), 'E');
    kif = AddToken(symbols, "kif");
    kident = AddToken(symbols, "kident");
    kin = AddToken(symbols, "kin");
    InsertPattern(*root, "AB", "sE", kident);
    PropagateOptionalKeysAll(*root);
    InsertPattern(*root, "if", "**", kif);
    PropagateOptionalKeysAll(*root);
    InsertPattern(*root, "in", "**", kin);
    PropagateOptionalKeysAll(*root);
  }
  void Link() {
    LinkTree(*root, symbols);
    PropagateKeys(*root, symbols);
  }
  // Nodes by name, in numbering order: i, f, n, A, B.
  PatternNode& I() { return *root->alternative; }
  PatternNode& F() { return *I().next; }
  PatternNode& N() { return *F().alternative; }
  PatternNode& SetA() { return *I().alternative; }
  PatternNode& SetB() { return *SetA().next; }
};

}  // namespace lexgen::testing
