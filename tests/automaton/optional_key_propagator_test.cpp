// The fast optional-key walk must leave exactly the keys of the plain walk, after every
// keyword definition, on any sequence of definitions.
#include "automaton/optional_key_propagator.h"

#include <gtest/gtest.h>

#include <random>

#include "automaton/tree_linking.h"
#include "base/run_error.h"
#include "ldf/compiler_fixtures.h"

namespace lexgen {
namespace {

using testing::DumpTree;

struct Definition {
  std::string chars;
  std::string ops;
  int32_t key = 0;
  bool keyword = true;  // keyword definitions are followed by the walk, append ones are not
};

// Short patterns over a few literals and set letters, so that they share many nodes; the
// E kinds are frequent, and now and then an element equals the root's (code 0, Nop).
Definition RandomDefinition(std::mt19937& random, int maxLength) {
  static const std::string kSetOps = "sSeEfFqQdDxXEEeF";
  auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  Definition d;
  const int length = pick(8) == 0 ? 0 : 1 + pick(maxLength);
  for (int i = 0; i < length; ++i) {
    switch (pick(10)) {
      case 0:
      case 1:
      case 2:
        d.chars += "abA"[pick(3)];
        d.ops += "*?"[pick(2)];
        break;
      case 9:
        if (pick(4) == 0) {
          d.chars += '\0';
          d.ops += '-';
          break;
        }
        [[fallthrough]];
      default:
        d.chars += "ABC"[pick(3)];
        d.ops += kSetOps[static_cast<size_t>(pick(static_cast<int>(kSetOps.size())))];
    }
  }
  d.key = pick(6);
  d.keyword = pick(5) != 0;
  return d;
}

std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const RunError& e) {
    return e.what();
  }
  return "";
}

// Runs the same definitions on two trees, one with the plain walk and one with the
// propagator, and compares the trees after every definition. Stops after a walk raises.
void ExpectSameAsPlainWalk(const std::vector<Definition>& definitions, const std::string& label) {
  auto plain = MakePatternRoot();
  auto fast = MakePatternRoot();
  OptionalKeyPropagator propagator;
  for (size_t step = 0; step < definitions.size(); ++step) {
    const Definition& d = definitions[step];
    InsertPattern(*plain, d.chars, d.ops, d.key);
    propagator.Insert(*fast, d.chars, d.ops, d.key);
    std::string plainError, fastError;
    if (d.keyword) {
      plainError = ErrorOf([&] { PropagateOptionalKeysAll(*plain); });
      fastError = ErrorOf([&] { propagator.AfterKeywordDefinition(*fast); });
    }
    ASSERT_EQ(fastError, plainError) << label << " step " << step;
    ASSERT_EQ(DumpTree(*fast), DumpTree(*plain)) << label << " step " << step;
    if (!plainError.empty()) return;
  }
}

TEST(OptionalKeyPropagator, SameKeysAsThePlainWalkOnRandomDefinitions) {
  for (unsigned seed = 1; seed <= 400; ++seed) {
    std::mt19937 random(seed);
    std::vector<Definition> definitions;
    const int count = 5 + static_cast<int>(random() % 60);
    for (int i = 0; i < count; ++i) definitions.push_back(RandomDefinition(random, 5));
    ExpectSameAsPlainWalk(definitions, "seed " + std::to_string(seed));
    if (HasFatalFailure()) return;
  }
}

TEST(OptionalKeyPropagator, SameRangeErrorAndKeysBeyondSixtyFourLevels) {
  for (unsigned seed = 1; seed <= 60; ++seed) {
    std::mt19937 random(seed);
    std::vector<Definition> definitions;
    for (int i = 0; i < 30; ++i) definitions.push_back(RandomDefinition(random, 5));
    // A long pattern, ending in optional elements, somewhere in the sequence; append
    // definitions insert it without a walk, so the error may come a few steps later.
    Definition deep = RandomDefinition(random, 5);
    deep.chars = std::string(60 + random() % 10, 'A') + "BC";
    deep.ops = std::string(deep.chars.size() - 2, 's') + "EE";
    definitions.insert(definitions.begin() + random() % 20, deep);
    ExpectSameAsPlainWalk(definitions, "seed " + std::to_string(seed));
    if (HasFatalFailure()) return;
  }
}

TEST(OptionalKeyPropagator, KeysGivenByEarlierWalksAndLaterInsertions) {
  // Hand-picked orders in which a key set by one walk sits next to keys of later patterns.
  const std::vector<std::vector<Definition>> cases = {
      {{"aBC", "?eE", 1, true}, {"aB", "?e", 2, true}, {"a", "?", 3, true}},
      {{"aBC", "?eE", 1, false}, {"aBD", "?eE", 2, true}},  // two climbs meet: walk order
      {{"aBD", "?eE", 2, false}, {"aBC", "?eE", 1, true}},
      {{"aC", "?E", 4, true}, {"aCC", "?EE", 5, true}, {"aB", "?s", 6, true}},
      {{std::string(1, '\0') + "B", "-E", 3, true}, {"B", "E", 4, true}},  // below the root
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    ExpectSameAsPlainWalk(cases[i], "case " + std::to_string(i));
  }
}

}  // namespace
}  // namespace lexgen
