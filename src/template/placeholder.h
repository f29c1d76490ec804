#pragma once
// A placeholder as it stands in a template, for checks made before expanding it.

#include <cstdint>
#include <string>

namespace lexgen {

struct Placeholder {
  enum class Kind { kReplacement, kBlockOpening, kBlockClosing };
  Kind kind = Kind::kReplacement;
  std::string key;   ///< the key as written (a number in decimal for numeric keys)
  std::string text;  ///< the whole placeholder as written, e.g. "{<list}"
  int32_t line = 0;  ///< 1-based line of the template
  int32_t col = 0;   ///< 1-based column of its first character
};

}  // namespace lexgen
