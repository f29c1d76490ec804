#include "engine/run_memo.h"

#include <algorithm>
#include <limits>

namespace lexgen {

// note [linear time]
// A token that fails far ahead (an unclosed comment, say) makes the walk read a long run; if
// the next token starts inside that run, its walk reads the run again, and a text of such
// tokens takes time that grows with the square of its length. So a run longer than
// kShortRun is kept once read: for a plain set as a span of members, which gives the end of a
// run from any character within it (a run never gives characters back); for a set with an
// escape character as the end of the units from every step where a unit may start (a
// doubled or escape pair depends on where the reading began, so only those starts are known).
// A walk that meets a known run jumps to its end. Every character is then read by a long
// run at most once per set and kind of units, short runs and the first kShortRun steps of a
// run of units cost a bounded amount, and the walk does a bounded amount of work per cell, so
// a scan takes time linear in the text (times the logarithm of the runs kept). Runs that end
// before the current token are dropped as the lists fill. The tokens do not change: a run
// ends where it ended when it was first read. The generated unit does the same.

void RunMemo::Reset(size_t setCount) {
  spans_.resize(setCount);
  steps_.resize(2 * setCount);
  for (auto& s : spans_) s.clear();
  for (auto& s : steps_) s.clear();
}

int64_t RunMemo::SpanStop(size_t set, int64_t from, int64_t& nextFrom) const {
  const std::vector<Span>& list = spans_[set];
  // The first run that starts after `from`; the one before it may hold `from`.
  const auto after = std::upper_bound(list.begin(), list.end(), from,
                                      [](int64_t f, const Span& s) { return f < s.from; });
  nextFrom = after == list.end() ? std::numeric_limits<int64_t>::max() : after->from;
  if (after != list.begin() && from < (after - 1)->stop) return (after - 1)->stop;
  return -1;
}

void RunMemo::KeepSpan(size_t set, int64_t from, int64_t stop, int64_t keepFrom) {
  std::vector<Span>& list = spans_[set];
  auto after = std::upper_bound(list.begin(), list.end(), from,
                                [](int64_t f, const Span& s) { return f < s.from; });
  if (after != list.end() && after->stop == stop) {
    after->from = from;
    return;
  }
  if (list.size() == list.capacity()) {
    // Drop the runs that end before the current token before the list grows.
    const auto dropped =
        std::find_if(list.begin(), after, [keepFrom](const Span& s) { return s.stop > keepFrom; });
    const auto index = after - dropped;
    list.erase(list.begin(), dropped);
    // Unless that freed half the list, grow it, so that dropping stays rare.
    if (list.size() >= list.capacity() / 2) list.reserve(2 * list.capacity() + 4);
    after = list.begin() + index;
  }
  list.insert(after, Span{from, stop});
}

int64_t RunMemo::StepStop(size_t set, bool doubled, int64_t at) const {
  const std::vector<Step>& list = steps_[2 * set + (doubled ? 1 : 0)];
  const auto it = std::lower_bound(list.begin(), list.end(), at,
                                   [](const Step& s, int64_t a) { return s.at < a; });
  return it != list.end() && it->at == at ? it->stop : -1;
}

void RunMemo::KeepSteps(size_t set, bool doubled, const std::vector<int64_t>& ats, size_t first,
                        int64_t stop, int64_t keepFrom) {
  if (first >= ats.size()) return;
  std::vector<Step>& list = steps_[2 * set + (doubled ? 1 : 0)];
  if (list.size() + (ats.size() - first) > list.capacity()) {
    // Drop the steps before the current token before the list grows.
    const auto kept = std::find_if(list.begin(), list.end(),
                                   [keepFrom](const Step& s) { return s.at >= keepFrom; });
    list.erase(list.begin(), kept);
    const size_t needed = list.size() + (ats.size() - first);
    if (needed > list.capacity() / 2) list.reserve(2 * needed);
  }
  const size_t old = list.size();
  for (size_t i = first; i < ats.size(); ++i) list.push_back(Step{ats[i], stop});
  std::inplace_merge(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(old), list.end(),
                     [](const Step& a, const Step& b) { return a.at < b.at; });
}

}  // namespace lexgen
