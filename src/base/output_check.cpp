#include "base/output_check.h"

#include <cerrno>
#include <cstring>
#include <istream>
#include <iterator>
#include <ostream>

#include "base/run_error.h"

namespace lexgen {

void CheckWritten(std::ostream& out) {
  // The stream keeps no reason, so the system's error number is read right after the
  // flush; a write that failed earlier left it set, and nothing in between resets it.
  if (out) out.flush();
  if (out) return;
  const int error = errno;
  throw RunError(std::string("Cannot write to standard output: ") +
                 (error != 0 ? std::strerror(error) : "Input/output error"));
}

std::string ReadAll(std::istream& in) {
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace lexgen
