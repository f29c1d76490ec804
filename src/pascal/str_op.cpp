#include "pascal/str_op.h"

#include "base/run_error.h"

namespace lexgen {

std::string PadRight(std::string_view s, size_t width) {
  std::string result(s);
  if (result.size() < width) result.append(width - result.size(), ' ');
  return result;
}

// Control characters and the bytes from 127 up are written as codes, so that a unit is 7-bit
// ASCII and reads the same in every editor and with every source code page.
std::string CharLiteral(uint8_t c) {
  if (c < 32 || c >= 127) {
    // Appended rather than written as `"#" + std::to_string(c)`, on which GCC 12 at -O3
    // reports a false -Wrestrict.
    std::string result = "#";
    result += std::to_string(c);
    return result;
  }
  if (c == '\'') return "''''";
  std::string result = "'";
  result += static_cast<char>(c);
  result += '\'';
  return result;
}

std::string SetLiteral(const CharSet& members) {
  std::string result = "[";
  bool first = true;
  unsigned c = 0;
  while (c < 256) {
    if (!members.Has(static_cast<uint8_t>(c))) {
      ++c;
      continue;
    }
    unsigned last = c;
    while (last < 255 && members.Has(static_cast<uint8_t>(last + 1))) ++last;
    if (!first) result += ", ";
    first = false;
    result += CharLiteral(static_cast<uint8_t>(c));
    if (last > c) result += ".." + CharLiteral(static_cast<uint8_t>(last));
    c = last + 1;
  }
  result += ']';
  return result;
}

int32_t CharCodeValue(std::string_view s) {
  if (s.size() < 2) return 0;
  int32_t value = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    // Characters after '#' are taken as digits without a check, as the literal promises.
    int32_t digit = static_cast<int32_t>(static_cast<uint8_t>(s[i])) - 48;
    if (__builtin_mul_overflow(value, 10, &value) || __builtin_add_overflow(value, digit, &value))
      throw RunError(kIntegerOverflow);
  }
  return value;
}

}  // namespace lexgen
