// Pattern insertion: the shapes it builds, the keys it sets, and the iterative release.
#include "automaton/pattern_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "automaton/scan_tables.h"
#include "base/run_error.h"
#include "ldf/compiler_fixtures.h"
#include "pascal/table_emitter.h"

namespace lexgen {
namespace {

using testing::DumpTree;

TEST(OpFromLetter, EveryLetterAndOthers) {
  for (uint8_t code = 0; code < 15; ++code) EXPECT_EQ(OpFromLetter(kOpLetters[code]), code);
  for (char other : {'#', '.', 'z', 'M', '\0'}) EXPECT_EQ(OpFromLetter(other), Nop) << other;
}

TEST(CompareElements, OperationFirstThenCharacterUnsigned) {
  EXPECT_EQ(CompareElements('z', UseCase, 'a', NoCase), -1);
  EXPECT_EQ(CompareElements('a', NoCase, 'z', UseCase), 1);
  EXPECT_EQ(CompareElements('a', SSet, 'b', SSet), -1);
  EXPECT_EQ(CompareElements(200, UseCase, 100, UseCase), 1);  // unsigned bytes
  EXPECT_EQ(CompareElements('q', MSet, 'q', MSet), 0);
}

TEST(PatternTree, RootAloneAndEmptyPatternChangesNothing) {
  auto root = MakePatternRoot();
  EXPECT_EQ(root->key, 0);
  EXPECT_EQ(root->ch, 0);
  EXPECT_EQ(root->op, Nop);
  InsertPattern(*root, "", "", 3);
  EXPECT_EQ(DumpTree(*root), "");
  EXPECT_FALSE(root->next);
  EXPECT_FALSE(root->alternative);
}

TEST(PatternTree, SharedBeginningsAndElementOrder) {
  auto root = MakePatternRoot();
  InsertPattern(*root, "in", "**", 2);
  InsertPattern(*root, "If", "**", 1);  // NoCase is stored in lower case
  InsertPattern(*root, "A", "S", 4);    // a set element sorts after every literal
  InsertPattern(*root, "A", "s", 5);    // same letter, smaller operation
  InsertPattern(*root, "a", "?", 6);    // UseCase before NoCase at one position
  EXPECT_EQ(DumpTree(*root), "1:?:a:6|1:*:i:-1|2:*:f:1|2:*:n:2|1:s:A:5|1:S:A:4");
}

TEST(PatternTree, KeysOfEqualPrefixAndLongerPatterns) {
  auto root = MakePatternRoot();
  InsertPattern(*root, "BEGIN", "*****", 3);
  InsertPattern(*root, "Begin", "*****", 5);  // same nodes: the later key wins
  EXPECT_EQ(DumpTree(*root), "1:*:b:-1|2:*:e:-1|3:*:g:-1|4:*:i:-1|5:*:n:5");

  auto abcFirst = MakePatternRoot();
  InsertPattern(*abcFirst, "abc", "???", 1);
  InsertPattern(*abcFirst, "ab", "??", 2);  // a proper beginning keys the inner node
  EXPECT_EQ(DumpTree(*abcFirst), "1:?:a:-1|2:?:b:2|3:?:c:1");

  auto abFirst = MakePatternRoot();
  InsertPattern(*abFirst, "ab", "??", 2);
  InsertPattern(*abFirst, "abc", "???", 1);  // an extension keeps the earlier key
  EXPECT_EQ(DumpTree(*abFirst), "1:?:a:-1|2:?:b:2|3:?:c:1");
}

TEST(PatternTree, InsertsBeforeTheFirstNodeOfAListAndBetweenNodes) {
  auto root = MakePatternRoot();
  InsertPattern(*root, "xz", "??", 1);
  InsertPattern(*root, "xa", "??", 2);  // new first node under x
  InsertPattern(*root, "xm", "??", 3);  // between a and z
  InsertPattern(*root, "b", "?", 4);    // between the root and x
  EXPECT_EQ(DumpTree(*root), "1:?:b:4|1:?:x:-1|2:?:a:2|2:?:m:3|2:?:z:1");
}

TEST(PatternTree, ShapeDoesNotDependOnInsertionOrder) {
  std::vector<std::pair<std::string, std::string>> patterns = {
      {"begin", "*****"}, {"be", "**"}, {"BC", "sE"}, {"b", "?"},   {"end", "?**"},
      {"e", "*"},         {"D", "S"},   {"D", "E"},   {"x1", "**"}, {"xA", "?s"},
      {"'E'", "?F?"},     {":=", "**"}, {"B", "s"},
  };
  std::string expected;
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    std::shuffle(patterns.begin(), patterns.end(), random);
    auto root = MakePatternRoot();
    // Distinct patterns each get a key of their own, so keys do not depend on the order.
    for (const auto& [chars, ops] : patterns) {
      InsertPattern(*root, chars, ops,
                    static_cast<int32_t>(std::hash<std::string>{}(chars + ops) % 1000));
    }
    const std::string dump = DumpTree(*root);
    if (round == 0) expected = dump;
    EXPECT_EQ(dump, expected) << "round " << round;
    // Every node made is a cell.
    EXPECT_EQ(root->NodeCount(), static_cast<size_t>(NumberCells(*root)) + 1);
  }
}

TEST(PatternTree, PathListsTheNodeOfEveryElement) {
  auto root = MakePatternRoot();
  InsertPattern(*root, "ab", "**", 1);
  std::vector<PatternNode*> path;
  InsertPattern(*root, "abc", "***", 2, &path);
  ASSERT_EQ(path.size(), 3u);
  EXPECT_EQ(path[0], root->alternative);
  EXPECT_EQ(path[1], root->alternative->next);
  EXPECT_EQ(path[2], root->alternative->next->next);
  EXPECT_EQ(path[2]->key, 2);
  InsertPattern(*root, "b", "*", 3, &path);
  ASSERT_EQ(path.size(), 1u);
  EXPECT_EQ(path[0]->ch, 'b');
}

TEST(PatternTree, TooFewOperationLettersIsARangeError) {
  auto root = MakePatternRoot();
  try {
    InsertPattern(*root, "abc", "**", 1);
    FAIL();
  } catch (const RunError& e) {
    EXPECT_STREQ(e.what(), "Range check error");
  }
}

TEST(PatternTree, LongChainsAreReleasedWithoutRecursion) {
  // Deep enough that a recursive release would exhaust the stack.
  auto root = MakePatternRoot();
  PatternNode* alt = root.get();
  PatternNode* next = root.get();
  for (int i = 0; i < 200000; ++i) {
    alt->alternative = root->NewNode('a', UseCase);
    alt = alt->alternative;
    next->next = root->NewNode('b', UseCase);
    next = next->next;
  }
  root.reset();
  SUCCEED();
}

}  // namespace
}  // namespace lexgen
