#pragma once
// The passes that turn the pattern trie into the scanner automaton: the walk over every
// node with its path, the optional-key step run while parsing, and the two linking passes
// (shortcut links to another route for the same text, and keys copied from that route).

#include <array>
#include <cstdint>
#include <functional>

#include "automaton/pattern_tree.h"
#include "automaton/symbol_table.h"

namespace lexgen {

/// Deepest level a walk can reach; a pattern may have this many elements.
inline constexpr int kMaxPathDepth = 64;

/// path[1..depth]: path[1] is in the top-level list, path[d] in the list under path[d-1].
/// path[0] is not used.
using TreePath = std::array<PatternNode*, kMaxPathDepth + 1>;

/// Called with the visited node's depth d; the node is path[d].
using PathVisitor = std::function<void(int depth, TreePath& path)>;

/// Visits every node except the root in preorder (node, its Next subtree, then its Alt).
/// Entering level 65 raises RunError(kRangeCheckError); visits made before it stay done.
void WalkPaths(PatternNode& root, const PathVisitor& visitor);

/// Visitor: a keyed node gives its key to every unkeyed node before its trailing run of
/// elements that may match nothing (E kinds).
void PropagateOptionalKeys(int depth, TreePath& path);

/// WalkPaths(root, PropagateOptionalKeys): the plain walk after a keyword definition.
void PropagateOptionalKeysAll(PatternNode& root);

/// First linking pass: clears all links, then gives literal nodes alternativeLink/nextLink/key from
/// the alternative route for their text.
void LinkTree(PatternNode& root, const SymbolTable& symbols);

/// Second linking pass: literal nodes without a key take the key of the alternative route.
void PropagateKeys(PatternNode& root, const SymbolTable& symbols);

/// Another route through the tree (Next and Alt only) that matches the whole text of
/// path[1..n]; the node where it consumes the last character, or nullptr.
PatternNode* FindAlternativeRoute(const TreePath& path, int n, const SymbolTable& symbols);

/// Whether character c matches the node's element (sets by membership only).
bool ElementMatches(uint8_t c, const PatternNode& node, const SymbolTable& symbols);

/// Operation kinds used by the passes.
bool IsLiteralOp(uint8_t op);  ///< Nop, UseCase, NoCase
bool IsMKindOp(uint8_t op);    ///< repeating sets: MDSet .. MXESet
bool IsEKindOp(uint8_t op);    ///< may match nothing: SESet, SDESet, SXESet, MESet, MDESet, MXESet

}  // namespace lexgen
