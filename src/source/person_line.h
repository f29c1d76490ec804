#pragma once
// The line of text that a person sees around a character of a reader entry.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace lexgen {

/// The text of the person line (CR LF, CR and LF each end a line; see note [person
/// positions] in source_reader.cpp) that holds the character at `col` (1-based) of a reader
/// entry, without its line end. A lone LF belongs to the line it ends. Empty for the
/// end-marker entry.
inline std::string PersonLineText(std::string_view entry, int32_t col) {
  if (!entry.empty() && entry.back() == '\n') entry.remove_suffix(1);  // the appended LF
  if (entry == "\x1a") return {};
  const size_t at = static_cast<size_t>(std::clamp<int64_t>(col - 1, 0, entry.size()));
  const size_t before = at == 0 ? std::string_view::npos : entry.rfind('\n', at - 1);
  const size_t start = before == std::string_view::npos ? 0 : before + 1;
  const size_t end = std::min(entry.find('\n', at), entry.size());
  return std::string(entry.substr(start, end - start));
}

}  // namespace lexgen
