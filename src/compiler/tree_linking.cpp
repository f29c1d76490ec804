#include "compiler/tree_linking.h"

#include <algorithm>
#include <array>
#include <vector>

#include "scanner/lower_case.h"
#include "scanner/run_error.h"
#include "scanner/scan_tables.h"

namespace lexgen {

bool IsLiteralOp(uint8_t op) {
  return op <= NoCase;
}
bool IsMKindOp(uint8_t op) {
  return op >= MDSet && op <= MXESet;
}
bool IsEKindOp(uint8_t op) {
  return (op >= SESet && op <= SXESet) || (op >= MESet && op <= MXESet);
}

namespace {

// The walk of WalkPaths, with the visitor inlined: the linking passes visit every node of
// trees of hundreds of thousands of nodes. The visitor is also told whether every element of
// path[1..d] is literal, which is kept up to date level by level instead of being read
// again down the whole path at every node.
template <typename Visit>
void ForEachPath(PatternNode& root, Visit&& visit) {
  TreePath path{};
  std::array<bool, kMaxPathDepth + 1> literal{};  // path[1..d] all literal
  literal[0] = true;
  int d = 1;
  path[1] = &root;
  literal[1] = IsLiteralOp(root.op);
  for (;;) {
    if (path[d]->next) {
      if (d == kMaxPathDepth) throw RunError(kRangeCheckError);
      ++d;
      path[d] = path[d - 1]->next;
    } else {
      while (d >= 1 && !path[d]->alternative) --d;
      if (d == 0) return;
      path[d] = path[d]->alternative;
    }
    literal[d] = literal[d - 1] && IsLiteralOp(path[d]->op);
    visit(d, path, literal[d]);
  }
}

}  // namespace

void WalkPaths(PatternNode& root, const PathVisitor& visitor) {
  ForEachPath(root, [&visitor](int d, TreePath& path, bool) { visitor(d, path); });
}

// note [optional keys]
// An element of E kind may match nothing, so a pattern ending in a run of them also ends at
// the node before the run, and at every node inside it. Such a node takes the pattern's
// key unless it has one of its own; the climb goes on past keyed nodes, and stops at the
// first element that must match something or at the top-level list, which never takes a
// key this way.
void PropagateOptionalKeys(int depth, TreePath& path) {
  const PatternNode& x = *path[depth];
  if (x.key == -1) return;
  for (int a = depth; a >= 2 && IsEKindOp(path[a]->op); --a) {
    if (path[a - 1]->key == -1) path[a - 1]->key = x.key;
  }
}

void PropagateOptionalKeysAll(PatternNode& root) {
  ForEachPath(root, [](int d, TreePath& path, bool) { PropagateOptionalKeys(d, path); });
}

namespace {

// The members of each set letter, as SymbolTable::FindSetByLetter finds them. A route search
// tests an element at every step, and the symbol table may hold a hundred thousand tokens,
// so the sets are looked up once for a whole pass.
class SetsByLetter {
 public:
  explicit SetsByLetter(const SymbolTable& symbols) {
    for (const auto& record : symbols.entries) {
      if (!sets_[record->letter]) sets_[record->letter] = &record->members;
    }
  }

  bool Matches(uint8_t c, const PatternNode& node) const {
    if (node.op == UseCase) return c == node.ch;
    if (node.op == NoCase) return LowerCase(c) == node.ch;
    if (node.op >= SDSet && node.op <= MXESet) {
      // Membership only: the escape rules of the D and X operations play no part here.
      const CharSet* set = sets_[node.ch];
      return set != nullptr && set->Has(c);
    }
    return false;
  }

 private:
  std::array<const CharSet*, 256> sets_{};
};

}  // namespace

bool ElementMatches(uint8_t c, const PatternNode& node, const SymbolTable& symbols) {
  return SetsByLetter(symbols).Matches(c, node);
}

// note [alternative route]
// The search answers: which other route through the tree reads the same text as the path?
// It starts at the deepest node of the path that has an alternative and tries the
// alternatives after it, going down through Next as long as characters match; a repeating
// set (M kind) takes further characters on the spot. When a list is used up it climbs one
// level and moves on to the alternative of the node there (that node itself is not tried
// again). Only Next and Alt are followed, never links, so the answer does not depend on
// which nodes were linked first. Note that the text position is not reset when an
// alternative is tried after a repeating set has taken characters: the search is the one
// the generated tables have always been built with, and it is kept as it is.
namespace {

PatternNode* FindRoute(const TreePath& path, int n, const SetsByLetter& sets) {
  TreePath q;
  std::copy(path.begin() + 1, path.begin() + n + 1, q.begin() + 1);
  int j = n;
  while (j >= 1 && !q[j]->alternative) --j;
  if (j == 0) return nullptr;
  q[j] = q[j]->alternative;
  int i = j;
  bool fresh = true;
  for (;;) {
    PatternNode* x = q[j];
    if (fresh && sets.Matches(path[i]->ch, *x)) {
      if (i == n) return x;
      if (IsMKindOp(x->op)) {
        ++i;
      } else if (!x->next) {
        return nullptr;
      } else {
        ++i;
        ++j;
        q[j] = x->next;
      }
    } else if (x->alternative) {
      q[j] = x->alternative;
      fresh = true;
    } else if (j <= 1) {
      return nullptr;
    } else {
      --j;
      --i;
      fresh = false;
    }
  }
}

void ClearLinks(PatternNode& root) {
  std::vector<PatternNode*> pending{&root};
  while (!pending.empty()) {
    PatternNode* node = pending.back();
    pending.pop_back();
    node->nextLink = nullptr;
    node->alternativeLink = nullptr;
    if (node->alternative) pending.push_back(node->alternative);
    if (node->next) pending.push_back(node->next);
  }
}

}  // namespace

PatternNode* FindAlternativeRoute(const TreePath& path, int n, const SymbolTable& symbols) {
  return FindRoute(path, n, SetsByLetter(symbols));
}

// note [literal links]
// Only nodes reached through literal elements get links. A literal node without an
// alternative would end the scan on a mismatch; its alternativeLink sends the character to the
// other route's node for the same position (and it takes that route's key when it has
// none). A literal node where its own pattern ends continues, through nextLink, in the
// other route's repeating set, so that "ifx" goes on as an identifier after "if". A node
// with an alternative gets no alternativeLink: its alternatives already lead to the set nodes,
// which sort after every literal of the list.
void LinkTree(PatternNode& root, const SymbolTable& symbols) {
  ClearLinks(root);
  const SetsByLetter sets(symbols);
  ForEachPath(root, [&sets](int d, TreePath& path, bool literal) {
    if (!literal) return;
    PatternNode& x = *path[d];
    if (!x.alternative) {
      PatternNode* r = FindRoute(path, d, sets);
      if (!r) return;
      x.alternativeLink = r;
      if (x.key == -1 && r->key != -1) x.key = r->key;
      if (!x.next && IsMKindOp(r->op)) x.nextLink = r;
    } else if (!x.next) {
      PatternNode* r = FindRoute(path, d, sets);
      if (r && IsMKindOp(r->op)) x.nextLink = r;
    }
  });
}

void PropagateKeys(PatternNode& root, const SymbolTable& symbols) {
  const SetsByLetter sets(symbols);
  ForEachPath(root, [&sets](int d, TreePath& path, bool literal) {
    PatternNode& x = *path[d];
    if (x.key != -1 || !literal) return;
    PatternNode* r = FindRoute(path, d, sets);
    if (r && r->key != -1) x.key = r->key;
  });
}

}  // namespace lexgen
