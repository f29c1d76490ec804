#pragma once
// The one lower-case mapping of the system: "A".."Z" become "a".."z", every other byte
// stays as it is. NoCase matching, name lookup and generated scanners all use it.

#include <cstdint>
#include <string>
#include <string_view>

namespace lexgen {

/// Lower case of one byte; only 'A'..'Z' change.
constexpr uint8_t LowerCase(uint8_t c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<uint8_t>(c + ('a' - 'A')) : c;
}

/// Lower case of a byte string, byte by byte.
inline std::string LowerCase(std::string_view text) {
  std::string result(text);
  for (char& ch : result) ch = static_cast<char>(LowerCase(static_cast<uint8_t>(ch)));
  return result;
}

}  // namespace lexgen
