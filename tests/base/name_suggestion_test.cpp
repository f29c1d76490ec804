#include "base/name_suggestion.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace lexgen {
namespace {

TEST(NameSuggestionTest, SuggestsTheNameOneSlipAway) {
  const std::vector<std::string> names = {"skipset", "letter", "letdig", "digits", "kident"};
  struct Case {
    std::string name;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"letdg", "letdig"},    // a letter left out
      {"digitss", "digits"},  // a letter added
      {"lettar", "letter"},   // a letter changed
      {"kidnet", "kident"},   // two letters swapped
      {"LETDG", "letdig"},    // letter case does not count
      {"letdi", "letdig"},    // closer to letdig than to letter
      {"number", ""},         // nothing close
      {"ab", ""},             // too short to guess
      {"letter", ""},         // the name itself is no suggestion
      {"xxxxxxx", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ClosestName(c.name, names), c.expected) << c.name;
}

TEST(NameSuggestionTest, OfEquallyCloseNamesTheFirstWins) {
  const std::vector<std::string> names = {"kab", "kac"};
  EXPECT_EQ(ClosestName("kad", names), "kab");
}

TEST(NameSuggestionTest, LongerNamesMayCarryMoreSlips) {
  const std::vector<std::string_view> words = {"keyword", "append", "control", "single"};
  EXPECT_EQ(ClosestName("keywrod", words), "keyword");
  EXPECT_EQ(ClosestName("kyewrod", words), "keyword");  // two swaps
  EXPECT_EQ(ClosestName("apend", words), "append");
  EXPECT_EQ(ClosestName("contorl", words), "control");
  EXPECT_EQ(ClosestName("sngl", words), "");  // two slips in a name of four
}

}  // namespace
}  // namespace lexgen
