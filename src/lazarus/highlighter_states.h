#pragma once
// The state table of a SynEdit highlighter, as Object Pascal constants: the scanner's table,
// laid out as the scanner unit scans with it, and what a line end inside a token does.

#include <cstdint>
#include <string>
#include <vector>

#include "dfa/scan_layout.h"
#include "dfa/state_table.h"

namespace lexgen {

/// Per state of `layout`: 0 when a scan that stands in the state at a line end, with the line
/// end read, is decided whatever the next line holds; otherwise the key + 1 that the token
/// carried over to the next line is coloured with, the key of the nearest state (in moves)
/// that stands for a token. Only states entered by a line feed are looked at; the others
/// get 0. See note [range] in LexHighlighter.pas.
std::vector<uint16_t> CarriedKeys(const ScanLayout& layout);

/// The lines of the highlighter's table constants: LxClassShift, LxStartRow, LxSpecialRow,
/// LxStopRow, LxClass, LxNext, LxAccept, LxBack (as in the scanner unit) and LxCarry (see
/// CarriedKeys). Raises RunError for a table kept compressed (StateTable::Templated), and
/// when a move on the end marker reads on, which the highlighter's scan of a line relies on
/// not to happen.
std::vector<std::string> EmitHighlighterStates(const StateTable& table);

}  // namespace lexgen
