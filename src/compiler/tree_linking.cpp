#include "compiler/tree_linking.h"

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

void WalkPaths(PatternNode& root, const PathVisitor& visitor) {
  TreePath path{};
  int d = 1;
  path[1] = &root;
  for (;;) {
    if (path[d]->next) {
      if (d == kMaxPathDepth) throw RunError(kRangeCheckError);
      ++d;
      path[d] = path[d - 1]->next.get();
      visitor(d, path);
      continue;
    }
    while (d >= 1 && !path[d]->alternative) --d;
    if (d == 0) return;
    path[d] = path[d]->alternative.get();
    visitor(d, path);
  }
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
  WalkPaths(root, PropagateOptionalKeys);
}

bool ElementMatches(uint8_t c, const PatternNode& node, const SymbolTable& symbols) {
  if (node.op == UseCase) return c == node.ch;
  if (node.op == NoCase) return LowerCase(c) == node.ch;
  if (node.op >= SDSet && node.op <= MXESet) {
    // Membership only: the escape rules of the D and X operations play no part here.
    const SymbolEntry* set = symbols.FindSetByLetter(node.ch);
    return set != nullptr && set->members.Has(c);
  }
  return false;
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
PatternNode* FindAlternativeRoute(const TreePath& path, int n, const SymbolTable& symbols) {
  TreePath q = path;
  int j = n;
  while (j >= 1 && !q[j]->alternative) --j;
  if (j == 0) return nullptr;
  q[j] = q[j]->alternative.get();
  int i = j;
  bool fresh = true;
  for (;;) {
    PatternNode* x = q[j];
    if (fresh && ElementMatches(path[i]->ch, *x, symbols)) {
      if (i == n) return x;
      if (IsMKindOp(x->op)) {
        ++i;
      } else if (!x->next) {
        return nullptr;
      } else {
        ++i;
        ++j;
        q[j] = x->next.get();
      }
    } else if (x->alternative) {
      q[j] = x->alternative.get();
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

namespace {

bool IsLiteralPath(int depth, const TreePath& path) {
  for (int a = 1; a <= depth; ++a) {
    if (!IsLiteralOp(path[a]->op)) return false;
  }
  return true;
}

void ClearLinks(PatternNode& root) {
  std::vector<PatternNode*> pending{&root};
  while (!pending.empty()) {
    PatternNode* node = pending.back();
    pending.pop_back();
    node->nextLink = nullptr;
    node->alternativeLink = nullptr;
    if (node->alternative) pending.push_back(node->alternative.get());
    if (node->next) pending.push_back(node->next.get());
  }
}

}  // namespace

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
  WalkPaths(root, [&symbols](int d, TreePath& path) {
    if (!IsLiteralPath(d, path)) return;
    PatternNode& x = *path[d];
    if (!x.alternative) {
      PatternNode* r = FindAlternativeRoute(path, d, symbols);
      if (!r) return;
      x.alternativeLink = r;
      if (x.key == -1 && r->key != -1) x.key = r->key;
      if (!x.next && IsMKindOp(r->op)) x.nextLink = r;
    } else if (!x.next) {
      PatternNode* r = FindAlternativeRoute(path, d, symbols);
      if (r && IsMKindOp(r->op)) x.nextLink = r;
    }
  });
}

void PropagateKeys(PatternNode& root, const SymbolTable& symbols) {
  WalkPaths(root, [&symbols](int d, TreePath& path) {
    PatternNode& x = *path[d];
    if (x.key != -1 || !IsLiteralPath(d, path)) return;
    PatternNode* r = FindAlternativeRoute(path, d, symbols);
    if (r && r->key != -1) x.key = r->key;
  });
}

}  // namespace lexgen
