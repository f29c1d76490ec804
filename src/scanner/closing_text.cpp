#include "scanner/closing_text.h"

#include <cstring>

#include "scanner/lower_case.h"

namespace lexgen {
namespace {

int64_t Key(int32_t line, int32_t col) {
  return (static_cast<int64_t>(line) << 32) | static_cast<uint32_t>(col);
}

int32_t LineOf(int64_t key) {
  return static_cast<int32_t>(key >> 32);
}

int32_t ColOf(int64_t key) {
  return static_cast<int32_t>(key & 0xFFFFFFFF);
}

// Whether `closing` begins at column `col` (1-based) of entry `line`; it may run on into the
// entries after it. On a match, `line` and `col` are left on its last character.
bool MatchesAt(const std::vector<std::string>& lines, const ClosingText& closing, int32_t& line,
               int32_t& col) {
  int32_t l = line;
  int32_t c = col;
  for (size_t k = 0; k < closing.text.size(); ++k) {
    if (static_cast<size_t>(c) > lines[static_cast<size_t>(l)].size()) {
      ++l;
      c = 1;
      if (static_cast<size_t>(l) >= lines.size()) return false;
    }
    auto ch = static_cast<uint8_t>(lines[static_cast<size_t>(l)][static_cast<size_t>(c - 1)]);
    if (!closing.exact) ch = LowerCase(ch);
    if (ch != static_cast<uint8_t>(closing.text[k])) return false;
    if (k + 1 < closing.text.size()) ++c;
  }
  line = l;
  col = c;
  return true;
}

}  // namespace

// note [closing texts]
// A text that holds many openings of a block and no closing text would make every opening
// search the rest of the text again: quadratic time. So the search keeps, per closing text,
// what it has learnt: from `failFrom` on the text does not begin anywhere, and from any position
// in [foundFrom, foundAt] its first occurrence begins at foundAt. A search that starts at or
// after failFrom fails at once, one inside the found range answers at once, and any other search
// stops where a failed one started. Every stretch of text is thus searched in vain at most once.
bool ClosingSearch::Find(const std::vector<std::string>& lines, size_t index,
                         const ClosingText& closing, const SourcePos& from, SourcePos& last) {
  if (closing.text.empty()) return false;
  if (memo_.size() <= index) memo_.resize(index + 1);
  Memo& memo = memo_[index];
  const int64_t start = Key(from.line, from.col);
  if (start >= memo.failFrom) return false;

  int64_t found = -1;
  int32_t endLine = 0;
  int32_t endCol = 0;
  if (start >= memo.foundFrom && start <= memo.foundAt) {
    found = memo.foundAt;
  } else {
    const auto first = static_cast<uint8_t>(closing.text[0]);
    const bool letter = !closing.exact && first >= 'a' && first <= 'z';
    for (int32_t l = from.line; found < 0 && static_cast<size_t>(l) < lines.size(); ++l) {
      const std::string& entry = lines[static_cast<size_t>(l)];
      const int32_t size = static_cast<int32_t>(entry.size());
      for (int32_t c = l == from.line ? from.col : 1; c <= size; ++c) {
        if (Key(l, c) >= memo.failFrom) break;
        const char* p = entry.data() + (c - 1);
        if (!letter) {
          // Only a byte equal to the first character can begin it.
          const void* hit = std::memchr(p, first, static_cast<size_t>(size - c + 1));
          if (hit == nullptr) break;
          c += static_cast<int32_t>(static_cast<const char*>(hit) - p);
          if (Key(l, c) >= memo.failFrom) break;
        }
        int32_t ml = l;
        int32_t mc = c;
        if (MatchesAt(lines, closing, ml, mc)) {
          found = Key(l, c);
          endLine = ml;
          endCol = mc;
          break;
        }
      }
      if (l + 1 > LineOf(memo.failFrom)) break;
    }
    if (found < 0) {
      memo.failFrom = start;
      return false;
    }
    memo.foundFrom = start;
    memo.foundAt = found;
  }
  if (endCol == 0) {
    endLine = LineOf(found);
    endCol = ColOf(found);
    MatchesAt(lines, closing, endLine, endCol);
  }
  last.line = endLine;
  last.col = endCol;
  last.length = static_cast<int32_t>(lines[static_cast<size_t>(endLine)].size());
  return true;
}

}  // namespace lexgen
