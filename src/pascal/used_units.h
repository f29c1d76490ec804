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

/// Whether `name` (any letter case) is one of the units of the run-time library that a unit
/// using `used` needs through them: the units they use, directly or further on. Sets `via` to
/// the unit of `used` that needs it. See note [units behind the used units].
bool IsUnitBehind(std::string_view name, const std::vector<std::string>& used, std::string& via);
/// Whether `name` is a unit of that part of the run-time library (the template's units and
/// those behind them).
bool IsLibraryUnit(std::string_view name);

}  // namespace lexgen
