#pragma once
// Words that a highlighter colours with an attribute of their own where they stand as
// identifiers, such as Pascal's "overload" or "stdcall": the scanner still returns them as
// identifiers.

#include <string>
#include <string_view>
#include <vector>

#include "lazarus/highlighter_style.h"

namespace lexgen {

/// One word and its attribute; the word is in lower case, for the highlighter matches words
/// in any letter case.
struct HighlightWord {
  std::string text;
  HighlightAttribute attribute;

  bool operator==(const HighlightWord&) const = default;
};

/// Reads the lists "ATTRIBUTE=WORD,WORD ..." (words separated by commas, blanks or line
/// ends), one list an item. Returns the words sorted, each once: where a word is in several
/// lists the last one counts. Raises RunError on an item without '=', an unknown attribute,
/// an empty list, or a word with a character other than a printable 7-bit one.
std::vector<HighlightWord> ParseWordLists(const std::vector<std::string>& lists);

/// The "hlwords" lines: LxWordCount and the sorted table LxWords of TLxWord records.
std::vector<std::string> EmitWordTable(const std::vector<HighlightWord>& words);

}  // namespace lexgen
