#include "base/source_location.h"

#include <algorithm>

namespace lexgen {

void ShowLineAround(SourceLocation& where, std::string_view line) {
  where.lineTextCol = 0;
  if (line.size() <= kShownLineWidth || where.col < 1) {
    where.lineText = std::string(line);
    return;
  }
  // Half the window before the column, half from it; at the ends of the line, the first or
  // the last kShownLineWidth characters.
  const size_t caret = std::min(static_cast<size_t>(where.col) - 1, line.size());
  const size_t from = std::min(caret > kShownLineWidth / 2 ? caret - kShownLineWidth / 2 : 0,
                               line.size() - kShownLineWidth);
  where.lineText = std::string(from > 0 ? "..." : "");
  where.lineText += line.substr(from, kShownLineWidth);
  if (from + kShownLineWidth < line.size()) where.lineText += "...";
  where.lineTextCol = static_cast<int32_t>(caret - from + (from > 0 ? 3 : 0)) + 1;
}

}  // namespace lexgen
