#pragma once
// The units that an Object Pascal unit uses, read from its text: a generated unit cannot
// take the name of one of them.

#include <string>
#include <string_view>
#include <vector>

namespace lexgen {

/// The names in the uses clauses of `lines` (an Object Pascal unit), in order, and the units
/// that the compiler adds by itself: System, and ObjPas where a {$MODE} directive selects
/// Delphi or ObjFPC mode. Comments and string literals are passed over.
std::vector<std::string> UsedUnits(const std::vector<std::string>& lines);
/// The same for the unit's whole text.
std::vector<std::string> UsedUnitsOfText(std::string_view text);

}  // namespace lexgen
