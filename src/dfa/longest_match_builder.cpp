#include "dfa/longest_match_builder.h"

#include <cstdint>

#include "base/run_error.h"
#include "dfa/state_table_builder.h"

namespace lexgen {

// A stand-in until the builder of the rule lands: the table of the cell walk.
StateTable BuildLongestMatchTable(const PatternNode&, const ScanTables& tables,
                                  const std::vector<int32_t>&) {
  StateTableBuild build = BuildStateTable(tables, SIZE_MAX);
  if (!build.table) throw RunError(build.reason);
  return std::move(*build.table);
}

}  // namespace lexgen
