// The 'tables' command.
#include <ostream>

#include "cli.h"

namespace lexgen {

int RunTablesCommand(const std::vector<std::string>&, std::ostream&, std::ostream& err) {
  err << "lexgen tables: not available yet\n";
  return kExitUsage;
}

}  // namespace lexgen
