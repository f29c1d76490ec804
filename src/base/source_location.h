#pragma once
// A place in a text file as a person counts it: 1-based line and column.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lexgen {

/// A position shown to people. Line ends are CR LF, a lone CR or a lone LF.
struct SourceLocation {
  std::string file;           ///< file name as given; empty when unknown
  int32_t line = 0;           ///< 1-based; 0 when unknown
  int32_t col = 0;            ///< 1-based; 0 when unknown
  std::string lineText = {};  ///< the text of that line, shown under a message; empty when unknown
  /// 0 when lineText is the whole line; else lineText is the part of a long line shown
  /// (see ShowLineAround) and the caret stands under its character lineTextCol (from 1).
  int32_t lineTextCol = 0;

  /// "file:line:col", leaving out the parts that are unknown.
  std::string ToString() const;
};

/// The most characters of a line that a message shows; a longer line is shown as a window of
/// that many around the column, "..." marking what is cut off.
inline constexpr size_t kShownLineWidth = 100;

/// Sets where.lineText to the part of `line` that a message shows around where.col: all of
/// it, or a window of a long one (then lineTextCol says where the column falls in it).
void ShowLineAround(SourceLocation& where, std::string_view line);

}  // namespace lexgen
