/*
 * Builds the texts of error places and of list index errors.
 */
#include "base/run_error.h"

namespace lexgen {

std::string SourceLocation::ToString() const {
  std::string text = file;
  if (line > 0) {
    if (!text.empty()) text += ':';
    text += std::to_string(line);
    if (col > 0) text += ':' + std::to_string(col);
  }
  return text;
}

std::string ListIndexOutOfBounds(long index) {
  return "List index out of bounds (" + std::to_string(index) + ")";
}

}  // namespace lexgen
