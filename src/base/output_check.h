#pragma once
// Output to standard output that cannot be written (a full disk, a pipe whose reader has
// gone) ends a command as failed instead of passing unnoticed.

#include <iosfwd>
#include <string>

namespace lexgen {

/// The name under which messages show standard input ("-" on the command line).
inline constexpr const char* kStandardInputName = "<stdin>";

/// Flushes `out` and raises RunError("Cannot write to standard output: " + the system's
/// reason) when anything written to it was lost.
void CheckWritten(std::ostream& out);

/// The whole of `in`, as bytes.
std::string ReadAll(std::istream& in);

}  // namespace lexgen
