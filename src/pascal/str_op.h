#pragma once
// Small text helpers shared by the definition readers and the emitters: blank padding,
// the Object Pascal literal of a character and of a character set, and "#nn" values.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/char_set.h"

namespace lexgen {

/// `s` followed by blanks up to `width` characters; never cut.
std::string PadRight(std::string_view s, size_t width);

/// "#9" below code 32, "''''" for the apostrophe, otherwise the byte between apostrophes.
std::string CharLiteral(uint8_t c);

/// "[...]" listing the members in ascending order, runs of two or more as "a..b".
std::string SetLiteral(const CharSet& members);

/// Value of "#" followed by decimal digits ("#65" gives 65); 0 for fewer than 2 characters.
/// Raises RunError(kIntegerOverflow) when the value leaves the 32-bit signed range.
int32_t CharCodeValue(std::string_view s);

}  // namespace lexgen
