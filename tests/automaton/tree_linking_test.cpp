// The walk, the optional-key step and the two linking passes.
#include "automaton/tree_linking.h"

#include <gtest/gtest.h>

#include <random>

#include "automaton/scan_tables.h"
#include "base/run_error.h"
#include "ldf/compiler_fixtures.h"
#include "pascal/table_emitter.h"

namespace lexgen {
namespace {

using testing::AddSet;
using testing::AddToken;
using testing::Chars;
using testing::DumpTree;
using testing::WorkedExample;

std::string RunErrorText(const std::function<void()>& action) {
  try {
    action();
  } catch (const RunError& e) {
    return e.what();
  }
  return "";
}

TEST(WalkPaths, PreorderWithThePathDownToEachNode) {
  auto root = MakePatternRoot();
  InsertPattern(*root, "abc", "???", 1);
  InsertPattern(*root, "ax", "??", 2);
  InsertPattern(*root, "b", "?", 3);
  std::string visits;
  WalkPaths(*root, [&visits](int depth, TreePath& path) {
    for (int a = 1; a <= depth; ++a) visits += static_cast<char>(path[a]->ch);
    visits += ' ';
  });
  EXPECT_EQ(visits, "a ab abc ax b ");
}

TEST(WalkPaths, SixtyFourLevelsWalkAndTheSixtyFifthIsARangeError) {
  for (int length : {64, 65}) {
    WorkedExample example;
    InsertPattern(*example.root, std::string(length, 'z'), std::string(length, '*'), example.kif);
    const std::string expected = length == 64 ? "" : "Range check error";
    EXPECT_EQ(RunErrorText([&] { PropagateOptionalKeysAll(*example.root); }), expected);
    EXPECT_EQ(RunErrorText([&] { LinkTree(*example.root, example.symbols); }), expected);
    EXPECT_EQ(RunErrorText([&] { PropagateKeys(*example.root, example.symbols); }), expected);
  }
}

TEST(PropagateOptionalKeys, TrailingOptionalElementsPassTheKeyBack) {
  auto root = MakePatternRoot();
  InsertPattern(*root, "abCD", "??eE", 7);
  PropagateOptionalKeysAll(*root);
  EXPECT_EQ(DumpTree(*root), "1:?:a:-1|2:?:b:7|3:e:C:7|4:E:D:7");
}

TEST(PropagateOptionalKeys, KeyedNodesKeepTheirKeyAndTheClimbGoesOn) {
  auto root = MakePatternRoot();
  InsertPattern(*root, "aC", "?e", 2);  // C keyed 2
  InsertPattern(*root, "aCD", "?eF", 9);
  PropagateOptionalKeysAll(*root);
  // C keeps 2; a got 2 from C's own climb, which the walk reaches first.
  EXPECT_EQ(DumpTree(*root), "1:?:a:2|2:e:C:2|3:F:D:9");

  auto other = MakePatternRoot();
  InsertPattern(*other, "aCD", "?eF", 9);
  InsertPattern(*other, "aC", "?s", 2);  // a required element: its key stays where it is
  PropagateOptionalKeysAll(*other);
  EXPECT_EQ(DumpTree(*other), "1:?:a:9|2:s:C:2|2:e:C:9|3:F:D:9");
}

TEST(PropagateOptionalKeys, OptionalFirstElementGivesNothingToTheTopLevel) {
  auto root = MakePatternRoot();
  InsertPattern(*root, "CD", "EE", 4);
  PropagateOptionalKeysAll(*root);
  EXPECT_EQ(DumpTree(*root), "1:E:C:4|2:E:D:4");
  EXPECT_EQ(root->key, 0);
}

TEST(LinkTree, WorkedExample) {
  WorkedExample example;
  EXPECT_EQ(example.SetA().key, example.kident);  // from the optional-key walk
  example.Link();
  EXPECT_EQ(example.I().key, example.kident);
  EXPECT_EQ(example.I().nextLink, nullptr);
  EXPECT_EQ(example.I().alternativeLink, nullptr);
  EXPECT_EQ(example.F().nextLink, &example.SetB());
  EXPECT_EQ(example.F().alternativeLink, nullptr);
  EXPECT_EQ(example.F().key, example.kif);
  EXPECT_EQ(example.N().nextLink, &example.SetB());
  EXPECT_EQ(example.N().alternativeLink, &example.SetB());
  EXPECT_EQ(example.N().key, example.kin);
  for (PatternNode* set : {&example.SetA(), &example.SetB()}) {
    EXPECT_EQ(set->nextLink, nullptr);
    EXPECT_EQ(set->alternativeLink, nullptr);
  }
}

TEST(LinkTree, LinksAreRecomputedFromScratch) {
  WorkedExample example;
  example.Link();
  const std::string once = DumpTree(*example.root);
  example.N().nextLink = &example.I();  // a stale link
  example.root->alternativeLink = &example.I();
  example.Link();
  EXPECT_EQ(DumpTree(*example.root), once);
  EXPECT_EQ(example.N().nextLink, &example.SetB());
  EXPECT_EQ(example.root->alternativeLink, nullptr);
}

TEST(LinkTree, NoPatternStartingWithASetLinksNothing) {
  SymbolTable symbols;
  AddSet(symbols, "digits", Chars({{'0', '9'}}), 'S');
  auto root = MakePatternRoot();
  InsertPattern(*root, "if", "**", 1);
  InsertPattern(*root, "in", "**", 2);
  InsertPattern(*root, "x1A", "??S", 3);
  const std::string before = DumpTree(*root);
  LinkTree(*root, symbols);
  PropagateKeys(*root, symbols);
  EXPECT_EQ(DumpTree(*root), before);
  WalkPaths(*root, [](int depth, TreePath& path) {
    EXPECT_EQ(path[depth]->nextLink, nullptr);
    EXPECT_EQ(path[depth]->alternativeLink, nullptr);
  });
}

TEST(LinkTree, RouteEndingInASingleSetGivesAltLinkOnly) {
  // "xy" and two single lower-case letters: "y" has neither alternative nor Next, and its
  // route ends in the second SSet node, which does not repeat.
  SymbolTable symbols;
  const std::string lower(1, static_cast<char>(AddSet(symbols, "lower", Chars({{'a', 'z'}}), 's')));
  const int32_t kxy = AddToken(symbols, "kxy");
  const int32_t kpair = AddToken(symbols, "kpair");
  auto root = MakePatternRoot();
  InsertPattern(*root, "xy", "??", kxy);
  InsertPattern(*root, lower + lower, "ss", kpair);
  LinkTree(*root, symbols);
  PatternNode& x = *root->alternative;
  PatternNode& y = *x.next;
  PatternNode& second = *x.alternative->next;
  EXPECT_EQ(y.alternativeLink, &second);
  EXPECT_EQ(y.nextLink, nullptr);
  EXPECT_EQ(y.key, kxy);
  EXPECT_EQ(x.alternativeLink, nullptr);  // x has an alternative of its own
  EXPECT_EQ(x.nextLink, nullptr);         // and a Next
}

TEST(LinkTree, LiteralWithoutAlternativeTakesRouteKeyAndLinks) {
  // "ab" then a repeating set of lower-case letters: the chain a-b lies in the top-level
  // list before the set node "A"; "b" has no alternative and its route is A (M kind).
  SymbolTable symbols;
  AddSet(symbols, "word", Chars({{'a', 'z'}}), 'S');
  const int32_t kab = AddToken(symbols, "kab");
  const int32_t kword = AddToken(symbols, "kword");
  auto root = MakePatternRoot();
  InsertPattern(*root, "abc", "???", kab);  // b has a next: no nextLink, but an alternativeLink
  InsertPattern(*root, "A", "S", kword);
  LinkTree(*root, symbols);
  PatternNode& a = *root->alternative;
  PatternNode& b = *a.next;
  PatternNode& c = *b.next;
  PatternNode& word = *a.alternative;
  EXPECT_EQ(b.alternativeLink, &word);
  EXPECT_EQ(b.nextLink, nullptr);
  EXPECT_EQ(b.key, kword);  // taken from the route
  EXPECT_EQ(c.alternativeLink, &word);
  EXPECT_EQ(c.nextLink, &word);
  EXPECT_EQ(c.key, kab);  // its own key stays
  EXPECT_EQ(a.alternativeLink, nullptr);
  EXPECT_EQ(a.key, -1);  // left for PropagateKeys
  PropagateKeys(*root, symbols);
  EXPECT_EQ(a.key, kword);
}

TEST(LinkTree, NodesBelowASetElementGetNoLinks) {
  SymbolTable symbols;
  const uint8_t word = AddSet(symbols, "word", Chars({{'a', 'z'}}), 'S');
  AddToken(symbols, "k");
  auto root = MakePatternRoot();
  InsertPattern(*root, std::string(1, static_cast<char>(word)) + "xy", "S??", 0);
  InsertPattern(*root, "A", "S", 0);
  LinkTree(*root, symbols);
  PropagateKeys(*root, symbols);
  EXPECT_EQ(DumpTree(*root), "1:S:A:0|2:?:x:-1|3:?:y:0");
}

// The two passes as they read with the plain search (FindAlternativeRoute) at every node.
// The passes themselves take up the search of a node's parent instead (see note [resumed
// route search]); they must give the same links and keys.
void LinkWithPlainSearch(PatternNode& root, const SymbolTable& symbols) {
  auto literal = [](int d, const TreePath& path) {
    for (int a = 1; a <= d; ++a) {
      if (!IsLiteralOp(path[a]->op)) return false;
    }
    return true;
  };
  WalkPaths(root, [&](int d, TreePath& path) {
    if (!literal(d, path)) return;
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
  WalkPaths(root, [&](int d, TreePath& path) {
    PatternNode& x = *path[d];
    if (x.key != -1 || !literal(d, path)) return;
    PatternNode* r = FindAlternativeRoute(path, d, symbols);
    if (r && r->key != -1) x.key = r->key;
  });
}

// Every cell as "number:key:next:alternative", the links by cell number.
std::string LinkedCells(PatternNode& root) {
  NumberCells(root);
  std::string text;
  WalkPaths(root, [&text](int d, TreePath& path) {
    const PatternNode& x = *path[d];
    text += std::to_string(x.number) + ":" + std::to_string(x.key) + ":" +
            (x.nextLink ? std::to_string(x.nextLink->number) : "-") + ":" +
            (x.alternativeLink ? std::to_string(x.alternativeLink->number) : "-") + " ";
  });
  return text;
}

TEST(LinkTree, LinksAndKeysAreThoseOfThePlainSearchAtEveryNode) {
  SymbolTable symbols;
  const uint8_t digits = AddSet(symbols, "digits", Chars({{'0', '9'}}), 'S');
  const uint8_t word = AddSet(symbols, "word", Chars({{'a', 'c'}, {'0', '9'}}), 'E');
  const uint8_t onlyA = AddSet(symbols, "onlya", Chars({{'a', 'a'}}), 's');
  const uint8_t maybeB = AddSet(symbols, "maybeb", Chars({{'b', 'b'}}), 'e');
  const int32_t keys[] = {-1, AddToken(symbols, "k1"), AddToken(symbols, "k2"),
                          AddToken(symbols, "k3")};
  // Elements that share characters, so that routes run through sets, repeating sets and
  // case variants, and chains hang below branches at every depth.
  const std::vector<std::pair<char, char>> elements = {{'a', '?'},
                                                       {'b', '?'},
                                                       {'A', '*'},
                                                       {'c', '*'},
                                                       {'1', '?'},
                                                       {static_cast<char>(digits), 'S'},
                                                       {static_cast<char>(word), 'E'},
                                                       {static_cast<char>(onlyA), 's'},
                                                       {static_cast<char>(maybeB), 'e'}};
  std::mt19937 random(11);
  for (int round = 0; round < 1000; ++round) {
    SCOPED_TRACE(round);
    auto resumed = MakePatternRoot();
    auto plain = MakePatternRoot();
    const int patterns = 1 + static_cast<int>(random() % 40);
    for (int p = 0; p < patterns; ++p) {
      std::string chars;
      std::string ops;
      const size_t length = 1 + random() % 5;
      for (size_t e = 0; e < length; ++e) {
        const auto& [ch, op] = elements[random() % elements.size()];
        chars += ch;
        ops += op;
      }
      const int32_t key = keys[random() % 4];
      InsertPattern(*resumed, chars, ops, key);
      InsertPattern(*plain, chars, ops, key);
    }
    LinkTree(*resumed, symbols);
    PropagateKeys(*resumed, symbols);
    LinkWithPlainSearch(*plain, symbols);
    EXPECT_EQ(LinkedCells(*resumed), LinkedCells(*plain));
  }
}

TEST(FindAlternativeRoute, RepeatingSetThenMismatchKeepsTheTextPosition) {
  // Path "12a". The search enters the digits set (M kind), which takes "1" and "2" and
  // fails on "a"; the letters set after it is then tried on "a", the last character, and
  // is returned, although it never saw "12". See note [alternative route].
  SymbolTable symbols;
  const uint8_t digits = AddSet(symbols, "digits", Chars({{'0', '9'}}), 'S');
  const uint8_t letters = AddSet(symbols, "letters", Chars({{'a', 'z'}}), 'E');
  auto root = MakePatternRoot();
  InsertPattern(*root, "12a", "???", 0);
  InsertPattern(*root, std::string(1, static_cast<char>(digits)), "S", 0);
  InsertPattern(*root, std::string(1, static_cast<char>(letters)), "E", 0);
  TreePath path{};
  path[1] = root->alternative;
  path[2] = path[1]->next;
  path[3] = path[2]->next;
  PatternNode* digitsNode = path[1]->alternative;
  EXPECT_EQ(FindAlternativeRoute(path, 3, symbols), digitsNode->alternative);
  EXPECT_EQ(FindAlternativeRoute(path, 2, symbols), digitsNode);
  EXPECT_EQ(FindAlternativeRoute(path, 1, symbols), digitsNode);
}

TEST(FindAlternativeRoute, ClimbsWithoutRetestingAndGivesUpAtTheTop) {
  // Path "ab" (b has no alternative): the search starts at the alternative of "a", the
  // set node X = {a}, goes down to its Next "c" which fails on "b" and has no alternative,
  // climbs back to X without testing it again, and finds no further alternative.
  SymbolTable symbols;
  const uint8_t onlyA = AddSet(symbols, "onlya", Chars({{'a', 'a'}}), 's');
  auto root = MakePatternRoot();
  InsertPattern(*root, "ab", "??", 0);
  InsertPattern(*root, std::string(1, static_cast<char>(onlyA)) + "c", "s?", 0);
  TreePath path{};
  path[1] = root->alternative;
  path[2] = path[1]->next;
  EXPECT_EQ(FindAlternativeRoute(path, 2, symbols), nullptr);
  // With a node after X that takes "a" and then "b", the climb moves on to it.
  const uint8_t any = AddSet(symbols, "any", Chars({{'a', 'z'}}), 's');
  InsertPattern(*root, std::string(1, static_cast<char>(any)) + "b", "s?", 0);
  PatternNode* found = FindAlternativeRoute(path, 2, symbols);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->ch, 'b');
  EXPECT_EQ(found, root->alternative->alternative->alternative->next);
}

TEST(ElementMatches, ByOperation) {
  SymbolTable symbols;
  const uint8_t quoted = AddSet(symbols, "quoted", Chars({{' ', '&'}}), 'D', '\'');
  const PatternNode useCase('a', UseCase), noCase('a', NoCase), set(quoted, MDSet),
      missing('Z', SSet), nop('a', Nop);
  EXPECT_TRUE(ElementMatches('a', useCase, symbols));
  EXPECT_FALSE(ElementMatches('A', useCase, symbols));
  EXPECT_TRUE(ElementMatches('A', noCase, symbols));
  EXPECT_TRUE(ElementMatches('a', noCase, symbols));
  EXPECT_TRUE(ElementMatches('&', set, symbols));
  EXPECT_FALSE(ElementMatches('\'', set, symbols));  // the escape character is no member
  EXPECT_FALSE(ElementMatches('a', missing, symbols));
  EXPECT_FALSE(ElementMatches('a', nop, symbols));
  EXPECT_FALSE(ElementMatches('&', set, SymbolTable{}));
}

}  // namespace
}  // namespace lexgen
