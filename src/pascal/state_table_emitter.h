#pragma once
// The state table of a scanner unit, as Object Pascal constants.

#include <string>
#include <vector>

#include "dfa/state_table_builder.h"

namespace lexgen {

/// The lines of the state table constants (LxStates, LxClassShift, LxClass, LxNext, LxAccept,
/// LxBack, LxKind and the rows the scan starts in and tests against; for a compressed layout
/// LxComb, LxRow, LxTemplateShift and LxTemplateNext in place of LxNext, with LXPACKED defined).
/// Without a table, LxStates is False and the arrays hold one unused entry each.
std::vector<std::string> EmitStateTable(const StateTableBuild& build);

}  // namespace lexgen
