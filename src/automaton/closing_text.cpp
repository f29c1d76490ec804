#include "automaton/closing_text.h"

#include <cstring>

#include "base/lower_case.h"

namespace lexgen {
namespace {

// Whether `closing` begins at offset `at` of `text`.
bool MatchesAt(std::string_view text, const ClosingText& closing, size_t at) {
  if (closing.text.size() > text.size() - at) return false;
  for (size_t k = 0; k < closing.text.size(); ++k) {
    auto ch = static_cast<uint8_t>(text[at + k]);
    if (!closing.exact) ch = LowerCase(ch);
    if (ch != static_cast<uint8_t>(closing.text[k])) return false;
  }
  return true;
}

}  // namespace

// The search keeps what it has learnt per closing text, as the generated unit does (note
// [closing texts] in data/LexMatrix.pas): from `failFrom` on the text does not begin
// anywhere, and from any offset in [foundFrom, foundAt] its first occurrence begins at
// foundAt. So every stretch of text is searched in vain at most once. The entries stand one
// after the other in the text searched, so an occurrence may run on over an entry's line
// feed into the next entry.
int64_t ClosingSearch::Find(std::string_view text, size_t index, const ClosingText& closing,
                            int64_t from) {
  if (closing.text.empty()) return -1;
  if (memo_.size() <= index) memo_.resize(index + 1);
  Memo& memo = memo_[index];
  if (from >= memo.failFrom) return -1;
  const auto last = static_cast<int64_t>(closing.text.size()) - 1;
  if (from >= memo.foundFrom && from <= memo.foundAt) return memo.foundAt + last;

  const auto first = static_cast<uint8_t>(closing.text[0]);
  const bool letter = !closing.exact && first >= 'a' && first <= 'z';
  const auto stop =
      static_cast<size_t>(std::min<int64_t>(memo.failFrom, static_cast<int64_t>(text.size())));
  int64_t found = -1;
  for (auto at = static_cast<size_t>(from); at < stop; ++at) {
    if (!letter) {
      // Only a byte equal to the first character can begin it.
      const void* hit = std::memchr(text.data() + at, first, stop - at);
      if (hit == nullptr) break;
      at = static_cast<size_t>(static_cast<const char*>(hit) - text.data());
    }
    if (MatchesAt(text, closing, at)) {
      found = static_cast<int64_t>(at);
      break;
    }
  }
  if (found < 0) {
    memo.failFrom = from;
    return -1;
  }
  memo.foundFrom = from;
  memo.foundAt = found;
  return found + last;
}

}  // namespace lexgen
