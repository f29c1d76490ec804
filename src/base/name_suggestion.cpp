#include "base/name_suggestion.h"

#include <algorithm>
#include <vector>

#include "base/lower_case.h"

namespace lexgen {

namespace {

// How many slips a name of this length may carry and still be recognised: one in a short
// name, two from five letters on, three from nine on.
size_t AllowedDistance(size_t length) {
  return length <= 4 ? 1 : length <= 8 ? 2 : 3;
}

// Edit distance with swaps of neighbours (optimal string alignment), giving up once every
// value of a row exceeds `limit`. Returns limit + 1 for "too far".
size_t Distance(const std::string& a, const std::string& b, size_t limit) {
  const size_t n = a.size();
  const size_t m = b.size();
  if ((n > m ? n - m : m - n) > limit) return limit + 1;
  std::vector<size_t> before(m + 1), previous(m + 1), current(m + 1);
  for (size_t j = 0; j <= m; ++j) previous[j] = j;
  for (size_t i = 1; i <= n; ++i) {
    current[0] = i;
    size_t rowMin = current[0];
    for (size_t j = 1; j <= m; ++j) {
      const size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      size_t d = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d = std::min(d, before[j - 2] + 1);
      }
      current[j] = d;
      rowMin = std::min(rowMin, d);
    }
    if (rowMin > limit) return limit + 1;
    std::swap(before, previous);
    std::swap(previous, current);
  }
  return previous[m];
}

template <typename Names>
std::string Closest(std::string_view name, const Names& candidates) {
  const std::string wanted = LowerCase(name);
  size_t best = AllowedDistance(wanted.size());
  // A candidate must also keep more than half of the name: "ab" is no slip for "xy".
  best = std::min(best, (wanted.size() - 1) / 2 + (wanted.size() > 2 ? 1 : 0));
  std::string found;
  for (const auto& candidate : candidates) {
    const std::string other = LowerCase(candidate);
    if (other == wanted) continue;
    const size_t d = Distance(wanted, other, best);
    if (d <= best && (found.empty() || d < best)) {
      found = std::string(candidate);
      best = d;
      if (d == 0) break;
    }
  }
  return found;
}

}  // namespace

std::string ClosestName(std::string_view name, std::span<const std::string> candidates) {
  return Closest(name, candidates);
}

std::string ClosestName(std::string_view name, std::span<const std::string_view> candidates) {
  return Closest(name, candidates);
}

}  // namespace lexgen
