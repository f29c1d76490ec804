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
    if (path[d]->Next) {
      if (d == kMaxPathDepth) throw RunError(kRangeCheckError);
      ++d;
      path[d] = path[d - 1]->Next.get();
      visitor(d, path);
      continue;
    }
    while (d >= 1 && !path[d]->Alt) --d;
    if (d == 0) return;
    path[d] = path[d]->Alt.get();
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
  if (x.Key == -1) return;
  for (int a = depth; a >= 2 && IsEKindOp(path[a]->Op); --a) {
    if (path[a - 1]->Key == -1) path[a - 1]->Key = x.Key;
  }
}

void PropagateOptionalKeysAll(PatternNode& root) {
  WalkPaths(root, PropagateOptionalKeys);
}

bool ElementMatches(uint8_t c, const PatternNode& node, const SymbolTable& symbols) {
  if (node.Op == UseCase) return c == node.Ch;
  if (node.Op == NoCase) return LowerCase(c) == node.Ch;
  if (node.Op >= SDSet && node.Op <= MXESet) {
    // Membership only: the escape rules of the D and X operations play no part here.
    const TObjDef* set = symbols.FindSetByLetter(node.Ch);
    return set != nullptr && set->Members.Has(c);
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
  while (j >= 1 && !q[j]->Alt) --j;
  if (j == 0) return nullptr;
  q[j] = q[j]->Alt.get();
  int i = j;
  bool fresh = true;
  for (;;) {
    PatternNode* x = q[j];
    if (fresh && ElementMatches(path[i]->Ch, *x, symbols)) {
      if (i == n) return x;
      if (IsMKindOp(x->Op)) {
        ++i;
      } else if (!x->Next) {
        return nullptr;
      } else {
        ++i;
        ++j;
        q[j] = x->Next.get();
      }
    } else if (x->Alt) {
      q[j] = x->Alt.get();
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
    if (!IsLiteralOp(path[a]->Op)) return false;
  }
  return true;
}

void ClearLinks(PatternNode& root) {
  std::vector<PatternNode*> pending{&root};
  while (!pending.empty()) {
    PatternNode* node = pending.back();
    pending.pop_back();
    node->NextLink = nullptr;
    node->AltLink = nullptr;
    if (node->Alt) pending.push_back(node->Alt.get());
    if (node->Next) pending.push_back(node->Next.get());
  }
}

}  // namespace

// note [literal links]
// Only nodes reached through literal elements get links. A literal node without an
// alternative would end the scan on a mismatch; its AltLink sends the character to the
// other route's node for the same position (and it takes that route's key when it has
// none). A literal node where its own pattern ends continues, through NextLink, in the
// other route's repeating set, so that "ifx" goes on as an identifier after "if". A node
// with an alternative gets no AltLink: its alternatives already lead to the set nodes,
// which sort after every literal of the list.
void LinkTree(PatternNode& root, const SymbolTable& symbols) {
  ClearLinks(root);
  WalkPaths(root, [&symbols](int d, TreePath& path) {
    if (!IsLiteralPath(d, path)) return;
    PatternNode& x = *path[d];
    if (!x.Alt) {
      PatternNode* r = FindAlternativeRoute(path, d, symbols);
      if (!r) return;
      x.AltLink = r;
      if (x.Key == -1 && r->Key != -1) x.Key = r->Key;
      if (!x.Next && IsMKindOp(r->Op)) x.NextLink = r;
    } else if (!x.Next) {
      PatternNode* r = FindAlternativeRoute(path, d, symbols);
      if (r && IsMKindOp(r->Op)) x.NextLink = r;
    }
  });
}

void PropagateKeys(PatternNode& root, const SymbolTable& symbols) {
  WalkPaths(root, [&symbols](int d, TreePath& path) {
    PatternNode& x = *path[d];
    if (x.Key != -1 || !IsLiteralPath(d, path)) return;
    PatternNode* r = FindAlternativeRoute(path, d, symbols);
    if (r && r->Key != -1) x.Key = r->Key;
  });
}

}  // namespace lexgen
