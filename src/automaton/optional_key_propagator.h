#pragma once
// The optional-key walk after every keyword definition, without walking the whole tree.
// See note [fast optional-key walk] in optional_key_propagator.cpp.

#include <cstdint>
#include <string_view>
#include <vector>

#include "automaton/pattern_tree.h"

namespace lexgen {

/// Gives, after each keyword definition, exactly the keys that
/// PropagateOptionalKeysAll(root) would give, at a cost that grows with the patterns
/// inserted since the previous walk instead of with the whole tree.
///
/// Use one propagator per tree, and insert EVERY pattern of that tree (keyword and append
/// definitions alike) through Insert; nothing else may change the tree's keys or shape
/// until parsing is over (the linking passes come after).
class OptionalKeyPropagator {
 public:
  /// InsertPattern(root, chars, opLetters, key), remembering the pattern's path. Returns the
  /// pattern's last node (nullptr for an empty pattern, which changes nothing).
  PatternNode* Insert(PatternTree& root, std::string_view chars, std::string_view opLetters,
                      int32_t key);

  /// Same effect as PropagateOptionalKeysAll(root), including the "Range check error"
  /// (and the keys set before it) once a pattern of more than 64 elements is in the tree.
  void AfterKeywordDefinition(PatternNode& root);

 private:
  std::vector<std::vector<PatternNode*>> pending_;  // paths of last nodes inserted since the walk
  size_t deepest_ = 0;                              // longest pattern inserted so far
};

}  // namespace lexgen
