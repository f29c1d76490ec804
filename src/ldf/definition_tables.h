#pragma once
// The built-in tables with which definition files are read, and the names of their keys.

#include <cstdint>

#include "automaton/scan_tables.h"

namespace lexgen {

/// The token keys of the definition language.
enum DefKey : uint8_t {
  kDefUndef = 0,      ///< a character that begins no token
  kSet = 1,           ///< "set"
  kKeyword = 2,       ///< "keyword"
  kAppend = 3,        ///< "append"
  kSingle = 4,        ///< "single"
  kMore = 5,          ///< "more"
  kEmpty = 6,         ///< "empty"
  kDouble = 7,        ///< "double(x)"
  kPred = 8,          ///< "pred(x)"
  kSucc = 9,          ///< "succ(x)"
  kSkip = 10,         ///< "skip"
  kControl = 11,      ///< "control(x)"
  kArrow = 12,        ///< "=>"
  kComma = 13,        ///< ","
  kSemicolon = 14,    ///< ";"
  kSlash = 15,        ///< "/"
  kDotDot = 16,       ///< ".."
  kCharLiteral = 17,  ///< one character in apostrophes
  kTextLiteral = 18,  ///< two or more characters in apostrophes
  kAmpersand = 19,    ///< "&"
  kComment = 20,      ///< "--" and the rest of the line
  kQuotedText = 21,   ///< one or more characters in double quotes
  kCharCode = 22,     ///< "#" and decimal digits
  kNumber = 23,       ///< decimal digits
  kCloseParen = 24,   ///< ")"
  kIdentifier = 25,   ///< a letter or "_", then one or more letters, digits or "_"
  kLineFeedKey = 26,  ///< line feed (never returned: skipped)
  kEndMarker = 27,    ///< the end of the file; endKey of these tables
};

/// The eight sets "A".."H" with their escape characters, skip set "A", the 93 cells, endKey 27.
/// Built once; immutable.
const ScanTables& DefinitionLanguageTables();

}  // namespace lexgen
