#pragma once
// Runs that a scan has read once, kept so that no later walk reads them again; see
// note [linear time] in run_memo.cpp.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lexgen {

class RunMemo {
 public:
  /// Runs up to this many characters (or steps of units) are read afresh every time.
  static constexpr int64_t kShortRun = 64;

  /// Forgets every run and makes room for `setCount` sets.
  void Reset(size_t setCount);

  /// For a run of set `set` from offset `from` (a member): the end of the known run that
  /// holds `from` (the offset of the first non-member), or -1; `nextFrom` is then the start
  /// of the next known run after `from` (INT64_MAX when none).
  int64_t SpanStop(size_t set, int64_t from, int64_t& nextFrom) const;
  /// Keeps the run [from, stop); a known run that ends at `stop` too grows to start at
  /// `from`. Runs that end at or before `keepFrom` may be dropped.
  void KeepSpan(size_t set, int64_t from, int64_t stop, int64_t keepFrom);

  /// The end of the units of set `set` (doubled pairs when `doubled`, else escape pairs)
  /// from the step start `at`, or -1 when not known.
  int64_t StepStop(size_t set, bool doubled, int64_t at) const;
  /// Keeps the step starts `ats` (in text order, none known yet) with the end of their
  /// units. Steps before `keepFrom` may be dropped.
  void KeepSteps(size_t set, bool doubled, const std::vector<int64_t>& ats, size_t first,
                 int64_t stop, int64_t keepFrom);

 private:
  struct Span {
    int64_t from;
    int64_t stop;
  };
  struct Step {
    int64_t at;
    int64_t stop;
  };
  std::vector<std::vector<Span>> spans_;  // per set: disjoint, in text order
  std::vector<std::vector<Step>> steps_;  // per set and kind of units: in text order
};

}  // namespace lexgen
