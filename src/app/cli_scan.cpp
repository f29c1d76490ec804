// The 'scan' command.
#include <ostream>

#include "cli.h"

namespace lexgen {

int RunScanCommand(const std::vector<std::string>&, std::ostream&, std::ostream& err) {
  err << "lexgen scan: not available yet\n";
  return kExitUsage;
}

}  // namespace lexgen
