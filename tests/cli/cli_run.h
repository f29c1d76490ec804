#pragma once
// Runs the command line in-process and keeps what it printed.

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace lexgen {

struct CliRun {
  int status;
  std::string out;
  std::string err;
};

/// `lexgen ARGS...` with standard output and standard error captured.
inline CliRun RunLexgen(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = RunCommandLine(args, out, err);
  return {status, out.str(), err.str()};
}

}  // namespace lexgen
