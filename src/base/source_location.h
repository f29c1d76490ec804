#pragma once
// A place in a text file as a person counts it: 1-based line and column.

#include <cstdint>
#include <string>

namespace lexgen {

/// A position shown to people. Line ends are CR LF, a lone CR or a lone LF.
struct SourceLocation {
  std::string file;  ///< file name as given; empty when unknown
  int32_t line = 0;  ///< 1-based; 0 when unknown
  int32_t col = 0;   ///< 1-based; 0 when unknown
  std::string lineText = {};  ///< the text of that line, shown under a message; empty when unknown

  /// "file:line:col", leaving out the parts that are unknown.
  std::string ToString() const;
};

}  // namespace lexgen
