/*
 * Writes closing texts as the lines of a Pascal constant array, passing each text through a
 * literal writer that switches between quoted stretches and character codes.
 */
#include "pascal/closing_table_emitter.h"

#include <cstdint>

namespace lexgen {

std::string PascalStringLiteral(std::string_view text) {
  std::string out;
  bool quoted = false;
  for (const char ch : text) {
    const auto c = static_cast<uint8_t>(ch);
    if (c >= 32 && c < 127) {
      if (!quoted) out += '\'';
      quoted = true;
      // An apostrophe stays inside the quotes, doubled: it's becomes 'it''s'.
      out += c == '\'' ? "''" : std::string(1, ch);
    } else {
      if (quoted) out += '\'';
      quoted = false;
      out += '#' + std::to_string(c);
    }
  }
  if (quoted) out += '\'';
  return out.empty() ? "''" : out;
}

std::vector<std::string> EmitClosingTable(const std::vector<ClosingText>& closings) {
  if (closings.empty())
    return {"  CClose: array [0..0] of TLxClosing = ((Text: ''; Exact: True));"};
  std::vector<std::string> lines;
  // Pascal bounds are inclusive, so three entries give [0..2]. The early return for an empty list
  // keeps this subtraction from wrapping.
  lines.push_back("  CClose: array [0.." + std::to_string(closings.size() - 1) +
                  "] of TLxClosing = (");
  for (size_t i = 0; i < closings.size(); ++i) {
    lines.push_back("    (Text: " + PascalStringLiteral(closings[i].text) +
                    "; Exact: " + (closings[i].exact ? "True" : "False") + ")" +
                    (i + 1 == closings.size() ? ");" : ","));
  }
  return lines;
}

}  // namespace lexgen
