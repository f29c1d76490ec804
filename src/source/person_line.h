#pragma once
// The line of text that a person sees around a character of a reader entry.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/source_location.h"

namespace lexgen {

/// The text of the person line (CR LF, CR and LF each end a line; see note [person
/// positions] in source_reader.cpp) that holds the character at `col` (1-based) of a reader
/// entry, without its line end. A lone LF belongs to the line it ends. Empty for the
/// end-marker entry.
inline std::string_view PersonLineView(std::string_view entry, int32_t col) {
  if (!entry.empty() && entry.back() == '\n') entry.remove_suffix(1);  // the appended LF
  if (entry == "\x1a") return {};
  const size_t at = static_cast<size_t>(std::clamp<int64_t>(col - 1, 0, entry.size()));
  const size_t before = at == 0 ? std::string_view::npos : entry.rfind('\n', at - 1);
  const size_t start = before == std::string_view::npos ? 0 : before + 1;
  const size_t end = std::min(entry.find('\n', at), entry.size());
  return entry.substr(start, end - start);
}

/// The part of that person line that a message can show (see ShowLineAround): from the
/// line's start, which is `personCol` - 1 characters before the character (as Locate counts
/// them), to at most kShownLineWidth characters past it. It costs no more than that, however
/// long the line.
inline std::string_view PersonLineAround(std::string_view entry, int32_t col, int32_t personCol) {
  const auto at =
      static_cast<size_t>(std::clamp<int64_t>(col, 1, std::max<size_t>(entry.size(), 1)) - 1);
  if (!entry.empty() && entry.back() == '\n') entry.remove_suffix(1);  // the appended LF
  if (entry == "\x1a" || personCol < 1) return {};
  const size_t start =
      at >= static_cast<size_t>(personCol - 1) ? at - static_cast<size_t>(personCol - 1) : 0;
  if (start >= entry.size()) return {};
  const size_t limit = std::min(entry.size(), std::max(at, start) + kShownLineWidth + 1);
  const void* lineEnd = std::memchr(entry.data() + start, '\n', limit - start);
  const size_t end =
      lineEnd ? static_cast<size_t>(static_cast<const char*>(lineEnd) - entry.data()) : limit;
  return entry.substr(start, end - start);
}

inline std::string PersonLineText(std::string_view entry, int32_t col) {
  return std::string(PersonLineView(entry, col));
}

}  // namespace lexgen
