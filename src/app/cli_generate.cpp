// The 'generate' command.
#include <ostream>

#include "cli.h"

namespace lexgen {

int RunGenerateCommand(const std::vector<std::string>&, std::ostream&, std::ostream& err) {
  err << "lexgen generate: not available yet\n";
  return kExitUsage;
}

}  // namespace lexgen
