// The literal helpers: tables of inputs and the exact texts they give.
#include "pascal/str_op.h"

#include <gtest/gtest.h>

#include "base/run_error.h"
#include "ldf/compiler_fixtures.h"

namespace lexgen {
namespace {

using testing::Chars;

TEST(PadRight, PadsButNeverCuts) {
  EXPECT_EQ(PadRight("12;", 5), "12;  ");
  EXPECT_EQ(PadRight("12345;", 5), "12345;");
  EXPECT_EQ(PadRight("abcde", 5), "abcde");
  EXPECT_EQ(PadRight("", 3), "   ");
}

TEST(CharLiteral, Table) {
  const struct {
    uint8_t c;
    std::string expected;
  } cases[] = {
      {0, "#0"},    {9, "#9"},    {10, "#10"},  {31, "#31"},   {32, "' '"},   {39, "''''"},
      {'a', "'a'"}, {'#', "'#'"}, {126, "'~'"}, {127, "#127"}, {200, "#200"}, {255, "#255"},
  };
  for (const auto& c : cases) EXPECT_EQ(CharLiteral(c.c), c.expected) << int(c.c);
}

TEST(SetLiteral, Table) {
  CharSet all;
  all.AddRange(0, 255);
  const struct {
    CharSet members;
    std::string expected;
  } cases[] = {
      {CharSet{}, "[]"},
      {Chars({{10, 10}, {12, 12}, {' ', ' '}}), "[#10, #12, ' ']"},
      {Chars({{'0', '9'}, {'A', 'Z'}, {'_', '_'}, {'a', 'z'}}),
       "['0'..'9', 'A'..'Z', '_', 'a'..'z']"},
      {Chars({{'\'', '\''}}), "['''']"},
      // Two neighbours are a range, never two items.
      {Chars({{'A', 'B'}}), "['A'..'B']"},
      {Chars({{'A', 'A'}, {'C', 'C'}}), "['A', 'C']"},
      // Runs across the control-character boundary and the apostrophe.
      {Chars({{30, 33}}), "[#30..'!']"},
      {Chars({{'&', '('}}), "['&'..'(']"},
      // 255 ends a run or stands alone.
      {Chars({{253, 253}, {255, 255}}), "[#253, #255]"},
      {Chars({{254, 255}}), "[#254..#255]"},
      {all, "[#0..#255]"},
  };
  for (const auto& c : cases) EXPECT_EQ(SetLiteral(c.members), c.expected);
}

TEST(CharCodeValue, Table) {
  const struct {
    const char* text;
    int32_t expected;
  } cases[] = {
      {"", 0},
      {"#", 0},
      {"#65", 65},
      {"#007", 7},
      {"#0321", 321},
      {"#2147483647", 2147483647},
      // Characters after '#' are digits without a check: 'A' counts as 65 - 48.
      {"#A", 17},
  };
  for (const auto& c : cases) EXPECT_EQ(CharCodeValue(c.text), c.expected) << c.text;
}

TEST(CharCodeValue, OverflowRaisesIntegerOverflow) {
  for (const char* text : {"#2147483648", "#99999999999", "#00000000000000000004294967296"}) {
    try {
      CharCodeValue(text);
      ADD_FAILURE() << text;
    } catch (const RunError& e) {
      EXPECT_STREQ(e.what(), "Integer overflow") << text;
    }
  }
}

}  // namespace
}  // namespace lexgen
