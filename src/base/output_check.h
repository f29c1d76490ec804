#pragma once
// Output to standard output that cannot be written (a full disk, a pipe whose reader has
// gone) ends a command as failed instead of passing unnoticed.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace lexgen {

/// The name under which messages show standard input ("-" on the command line).
inline constexpr const char* kStandardInputName = "<stdin>";

/// Flushes `out` and raises RunError("Cannot write to standard output: " + the system's
/// reason) when anything written to it was lost.
void CheckWritten(std::ostream& out);

/// The whole of `in`, as bytes, but no more than `most` of them: a caller that holds at most
/// so many bytes passes one more, and so learns that the input is too long without reading
/// an endless one (standard input from /dev/zero) to its end.
std::string ReadAll(std::istream& in, size_t most = SIZE_MAX);

}  // namespace lexgen
