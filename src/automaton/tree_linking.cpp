#include "automaton/tree_linking.h"

#include <algorithm>
#include <array>
#include <vector>

#include "automaton/scan_tables.h"
#include "base/lower_case.h"
#include "base/run_error.h"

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

// One search of note [alternative route], stopped where it answered for path[1..n]: at the
// node that reads the last character, or with no route.
struct RouteSearch {
  const PatternNode* end = nullptr;  // path[n] of the search; nullptr: none made yet
  TreePath q;                        // q[1..j]: the route so far
  int i = 0;                         // the character of the path being read
  int j = 0;                         // the level of the route
  bool fresh = true;                 // q[j] is still to be tried (false after a climb)
  bool found = false;                // stopped at q[j], which read path[n]
  bool failed = false;               // no route
};

// note [resumed route search]
// A node without an alternative starts its search where its parent's starts: the deepest
// node with an alternative lies above it. The search for the parent and the one for the
// node then make the same steps until the parent's stops, for neither reads a character
// past the parent's before that, so the node's search is the parent's taken up where it
// stopped (and fails where the parent's failed). The passes visit a parent before its
// children, so the search for each depth is kept and taken up: a chain of nodes below a
// branch then climbs the lists above it once instead of once per node. The answers are
// those of the plain search (FindAlternativeRoute), which a test compares at every node.
class RouteFinder {
 public:
  explicit RouteFinder(const SymbolTable& symbols) : sets_(symbols) {}

  // The other route for path[1..n] (see note [alternative route]).
  PatternNode* Find(const TreePath& path, int n) {
    const RouteSearch& search = SearchFor(path, n);
    return search.found ? search.q[static_cast<size_t>(search.j)] : nullptr;
  }

  // The search for path[1..n] from its start, without the searches kept.
  PatternNode* FindFresh(const TreePath& path, int n) const {
    RouteSearch search;
    Start(search, path, n);
    Run(search, path, n);
    return search.found ? search.q[static_cast<size_t>(search.j)] : nullptr;
  }

 private:
  const RouteSearch& SearchFor(const TreePath& path, int n) {
    RouteSearch& search = searches_[static_cast<size_t>(n)];
    if (search.end == path[n]) return search;
    if (n >= 2 && !path[n]->alternative) {
      const RouteSearch& parent = SearchFor(path, n - 1);
      // q above j is written before it is read.
      std::copy(parent.q.begin() + 1, parent.q.begin() + parent.j + 1, search.q.begin() + 1);
      search.i = parent.i;
      search.j = parent.j;
      search.fresh = parent.fresh;
      search.found = parent.found;
      search.failed = parent.failed;
      search.end = path[n];
      Run(search, path, n);
    } else if (!path[n]->alternative) {
      Start(search, path, n);  // the top-level list is used up: no route
    } else {
      // The later nodes of its own list are tried for its character; after them the search
      // climbs, and that part it shares with every node of the list (see note [shared climb]).
      search.end = path[n];
      const uint8_t c = path[n]->ch;
      for (PatternNode* y = path[n]->alternative; y; y = y->alternative) {
        if (!sets_.Matches(c, *y)) continue;
        std::copy(path.begin() + 1, path.begin() + n, search.q.begin() + 1);
        search.q[static_cast<size_t>(n)] = y;
        search.i = n;
        search.j = n;
        search.fresh = true;
        search.found = true;
        search.failed = false;
        return search;
      }
      if (n == 1) {
        search.found = false;
        search.failed = true;
        return search;
      }
      const RouteSearch& climb = ClimbAbove(path, n);
      std::copy(climb.q.begin() + 1, climb.q.begin() + climb.j + 1, search.q.begin() + 1);
      search.i = climb.i;
      search.j = climb.j;
      search.fresh = climb.fresh;
      search.found = false;
      search.failed = climb.failed;
      Run(search, path, n);
    }
    return search;
  }

  // note [shared climb]
  // When no later node of a list takes a node's character, the search climbs to the list's
  // parent and goes on there with the characters before the node's own: it reads the node's
  // character only once it has come back down to the node's level. Up to there the search is
  // the same for every node of the list, so it is made once per list and kept, stopped where
  // it would read the node's character (or with no route).
  const RouteSearch& ClimbAbove(const TreePath& path, int n) {
    RouteSearch& climb = climbs_[static_cast<size_t>(n)];
    if (climb.end == path[n - 1]) return climb;
    climb.end = path[n - 1];
    std::copy(path.begin() + 1, path.begin() + n, climb.q.begin() + 1);
    climb.i = n - 1;
    climb.j = n - 1;
    climb.fresh = false;
    climb.found = false;
    climb.failed = false;
    Run(climb, path, n, /*stopAtCharacterN=*/true);
    return climb;
  }

  static void Start(RouteSearch& s, const TreePath& path, int n) {
    s.end = path[n];
    std::copy(path.begin() + 1, path.begin() + n + 1, s.q.begin() + 1);
    s.j = n;
    while (s.j >= 1 && !s.q[s.j]->alternative) --s.j;
    s.found = false;
    s.failed = s.j == 0;
    if (s.failed) return;
    s.q[s.j] = s.q[s.j]->alternative;
    s.i = s.j;
    s.fresh = true;
  }

  // After q[j] has read path[i]: on to the next character, in the same repeating set or
  // below the node.
  static void GoOn(RouteSearch& s) {
    PatternNode* x = s.q[s.j];
    if (IsMKindOp(x->op)) {
      ++s.i;
    } else if (!x->next) {
      s.failed = true;
    } else {
      ++s.i;
      ++s.j;
      s.q[s.j] = x->next;
    }
  }

  // Runs the search until it answers for path[1..n]; a search stopped at path[1..n-1]'s
  // answer goes on from there.
  void Run(RouteSearch& s, const TreePath& path, int n, bool stopAtCharacterN = false) const {
    if (s.found) {
      s.found = false;
      GoOn(s);
    }
    while (!s.failed) {
      if (stopAtCharacterN && s.i == n) return;
      PatternNode* x = s.q[s.j];
      if (s.fresh && sets_.Matches(path[s.i]->ch, *x)) {
        if (s.i == n) {
          s.found = true;
          return;
        }
        GoOn(s);
      } else if (x->alternative) {
        s.q[s.j] = x->alternative;
        s.fresh = true;
      } else if (s.j <= 1) {
        s.failed = true;
      } else {
        --s.j;
        --s.i;
        s.fresh = false;
      }
    }
  }

  const SetsByLetter sets_;
  std::array<RouteSearch, kMaxPathDepth + 1> searches_;  // by depth, for the current path
  std::array<RouteSearch, kMaxPathDepth + 1> climbs_;    // by depth, for the current path
};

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
  return RouteFinder(symbols).FindFresh(path, n);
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
  RouteFinder routes(symbols);
  ForEachPath(root, [&routes](int d, TreePath& path, bool literal) {
    if (!literal) return;
    PatternNode& x = *path[d];
    if (!x.alternative) {
      PatternNode* r = routes.Find(path, d);
      if (!r) return;
      x.alternativeLink = r;
      if (x.key == -1 && r->key != -1) x.key = r->key;
      if (!x.next && IsMKindOp(r->op)) x.nextLink = r;
    } else if (!x.next) {
      PatternNode* r = routes.Find(path, d);
      if (r && IsMKindOp(r->op)) x.nextLink = r;
    }
  });
}

void PropagateKeys(PatternNode& root, const SymbolTable& symbols) {
  RouteFinder routes(symbols);
  ForEachPath(root, [&routes](int d, TreePath& path, bool literal) {
    PatternNode& x = *path[d];
    if (x.key != -1 || !literal) return;
    PatternNode* r = routes.Find(path, d);
    if (r && r->key != -1) x.key = r->key;
  });
}

}  // namespace lexgen
