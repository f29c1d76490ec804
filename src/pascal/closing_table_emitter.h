#pragma once
// The closing-text table of a definition with blocks, as Object Pascal text.

#include <string>
#include <string_view>
#include <vector>

#include "automaton/closing_text.h"

namespace lexgen {

/// A Pascal string literal: printable characters between apostrophes (an apostrophe
/// doubled), every other byte as "#code"; "''" for the empty text.
std::string PascalStringLiteral(std::string_view text);

/// The lines of the constant "CClose", one entry per closing text in table order. A
/// definition without blocks gets a one-entry table holding an empty text, which no cell uses.
std::vector<std::string> EmitClosingTable(const std::vector<ClosingText>& closings);

}  // namespace lexgen
