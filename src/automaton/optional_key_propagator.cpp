#include "automaton/optional_key_propagator.h"

#include <algorithm>

#include "automaton/tree_linking.h"

namespace lexgen {

// note [fast optional-key walk]
// The plain walk visits the whole tree after every keyword definition, which makes parsing
// quadratic. Its outcome can be had from the patterns inserted since the previous walk:
//
// 1. The visitor only ever gives a key to an unkeyed ancestor of a keyed node (see note
//    [optional keys]), and a walk visits ancestors before descendants, so a key given during
//    a walk never feeds that same walk: each node acts with the key it had when the walk began.
// 2. After a walk, every keyed node has keys on all the nodes its E-run climb reaches (a node
//    keyed during the walk lies inside the climb of the node that keyed it, so its own climb
//    is part of that one). Walking again would change nothing.
// 3. Between walks only InsertPattern changes the tree: it keys the last node of each
//    pattern and adds unkeyed nodes that are ancestors of new nodes only. So the only nodes
//    whose climb can meet an unkeyed node are the last nodes of the patterns inserted since.
// 4. Where two such climbs meet the same unkeyed node, the first in walk order wins. Walk
//    order is preorder, and preorder is the order of the element sequences of the paths
//    (lists are sorted by element, an ancestor comes before its descendants).
//
// So each pending path is replayed in that order, reading its last node's key at that
// moment. A tree deeper than 64 levels makes the walk raise "Range check error" part way;
// then the plain walk itself runs, so that the keys set before the error are the same too.

PatternNode* OptionalKeyPropagator::Insert(PatternTree& root, std::string_view chars,
                                           std::string_view opLetters, int32_t key) {
  if (chars.empty()) return nullptr;
  deepest_ = std::max(deepest_, chars.size());
  std::vector<PatternNode*> path;
  path.reserve(chars.size());
  InsertPattern(root, chars, opLetters, key, &path);
  PatternNode* last = path.back();
  pending_.push_back(std::move(path));
  return last;
}

void OptionalKeyPropagator::AfterKeywordDefinition(PatternNode& root) {
  if (deepest_ > static_cast<size_t>(kMaxPathDepth)) {
    PropagateOptionalKeysAll(root);  // raises; see the note above
    pending_.clear();
    return;
  }
  auto preorder = [](const std::vector<PatternNode*>& a, const std::vector<PatternNode*>& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](const PatternNode* x, const PatternNode* y) {
                                          return CompareElements(x->ch, x->op, y->ch, y->op) < 0;
                                        });
  };
  std::sort(pending_.begin(), pending_.end(), preorder);
  pending_.erase(std::unique(pending_.begin(), pending_.end()), pending_.end());

  TreePath path{};
  for (const auto& nodes : pending_) {
    const int depth = static_cast<int>(nodes.size());
    std::copy(nodes.begin(), nodes.end(), path.begin() + 1);
    PropagateOptionalKeys(depth, path);
  }
  pending_.clear();
}

}  // namespace lexgen
