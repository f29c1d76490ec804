#include "base/output_check.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <istream>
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

std::string ReadAll(std::istream& in, size_t most) {
  std::string text;
  char chunk[1 << 16];
  while (text.size() < most && in) {
    in.read(chunk, static_cast<std::streamsize>(std::min(sizeof chunk, most - text.size())));
    text.append(chunk, static_cast<size_t>(in.gcount()));
  }
  return text;
}

}  // namespace lexgen
