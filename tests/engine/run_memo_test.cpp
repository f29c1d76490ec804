// The runs that a scan keeps: spans of plain sets and the ends of runs of units.
#include "engine/run_memo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace lexgen {
namespace {

constexpr int64_t kNone = std::numeric_limits<int64_t>::max();

TEST(RunMemo, SpansAnswerForEveryCharacterInsideThem) {
  RunMemo memo;
  memo.Reset(2);
  int64_t next = 0;
  EXPECT_EQ(memo.SpanStop(0, 10, next), -1);
  EXPECT_EQ(next, kNone);
  memo.KeepSpan(0, 10, 500, 0);
  memo.KeepSpan(0, 600, 700, 0);
  struct Case {
    int64_t from, stop, next;
  };
  const Case cases[] = {
      {10, 500, 600}, {11, 500, 600},    {499, 500, 600},  {500, -1, 600},
      {9, -1, 10},    {650, 700, kNone}, {700, -1, kNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(memo.SpanStop(0, c.from, next), c.stop) << c.from;
    EXPECT_EQ(next, c.next) << c.from;
  }
  EXPECT_EQ(memo.SpanStop(1, 11, next), -1) << "another set";
}

TEST(RunMemo, ARunThatReachesAKnownOneGrowsIt) {
  RunMemo memo;
  memo.Reset(1);
  memo.KeepSpan(0, 100, 200, 0);
  memo.KeepSpan(0, 40, 200, 0);  // read from 40 up to 100, then known
  int64_t next = 0;
  EXPECT_EQ(memo.SpanStop(0, 40, next), 200);
  EXPECT_EQ(memo.SpanStop(0, 150, next), 200);
  EXPECT_EQ(next, kNone);
}

TEST(RunMemo, DropsOnlyRunsThatEndBeforeTheToken) {
  RunMemo memo;
  memo.Reset(1);
  // Many runs, each new one after the token that passed the ones before.
  for (int64_t i = 0; i < 1000; ++i) memo.KeepSpan(0, 10 * i, 10 * i + 5, 10 * i - 20);
  int64_t next = 0;
  for (int64_t i = 998; i < 1000; ++i) EXPECT_EQ(memo.SpanStop(0, 10 * i + 1, next), 10 * i + 5);
  // Runs ahead of the token are never dropped, however many come in.
  RunMemo ahead;
  ahead.Reset(1);
  for (int64_t i = 0; i < 1000; ++i) ahead.KeepSpan(0, 10 * i, 10 * i + 5, 0);
  for (int64_t i = 0; i < 1000; ++i) EXPECT_EQ(ahead.SpanStop(0, 10 * i + 4, next), 10 * i + 5);
}

TEST(RunMemo, StepsAnswerOnlyAtTheirOwnStarts) {
  RunMemo memo;
  memo.Reset(1);
  memo.KeepSteps(0, true, {1, 3, 5, 7}, 1, 9, 0);  // the first is left out
  memo.KeepSteps(0, true, {2, 4, 6}, 0, 8, 0);     // other starts, interleaved
  struct Case {
    bool doubled;
    int64_t at, stop;
  };
  const Case cases[] = {
      {true, 1, -1}, {true, 3, 9}, {true, 4, 8},  {true, 5, 9},
      {true, 6, 8},  {true, 7, 9}, {true, 8, -1}, {false, 3, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(memo.StepStop(0, c.doubled, c.at), c.stop) << c.at;
}

}  // namespace
}  // namespace lexgen
