#pragma once
// The tables that drive the scanning engine: sets, escape characters, skip set, cells.

#include <cstdint>
#include <vector>

#include "base/char_set.h"
#include "automaton/closing_text.h"

namespace lexgen {

/// Operation codes of a cell, in code order; their letters are "-?*dxsefqDXSEFQb".
enum OpCode : uint8_t {
  Nop = 0,
  UseCase,
  NoCase,
  SDSet,
  SXSet,
  SSet,
  SESet,
  SDESet,
  SXESet,
  MDSet,
  MXSet,
  MSet,
  MESet,
  MDESet,
  MXESet,
  Block,  ///< any characters up to and including the first occurrence of a closing text
};

/// Whether a set operation has an escape character: doubled (D) or prefixed (X).
inline bool HasEscape(uint8_t op) {
  switch (op) {
    case SDSet:
    case SXSet:
    case SDESet:
    case SXESet:
    case MDSet:
    case MXSet:
    case MDESet:
    case MXESet:
      return true;
    default:
      return false;
  }
}

/// The operation letters in code order.
inline constexpr char kOpLetters[] = "-?*dxsefqDXSEFQb";

/// One cell of the automaton.
struct Cell {
  int32_t next = 0;         ///< next cell on a match; 0 = the walk ends
  int32_t alternative = 0;  ///< alternative cell on a mismatch; 0 = none
  uint8_t ch = 0;           ///< character (lower case for NoCase), set letter, or for Block
                            ///< the index of the closing text
  uint8_t op = 0;           ///< operation code
  uint8_t key = 0;          ///< token key; 0 = none
};

/// Everything the engine needs. Set letter L selects sets[L - 'A'] and escapeChars[L - 'A'].
struct ScanTables {
  std::vector<CharSet> sets;          ///< at least one entry ("A")
  std::vector<uint8_t> escapeChars;   ///< same size as sets; 0 = no escape character
  uint8_t skipLetter = 0;             ///< letter of the skip set; 0 = no skip step
  std::vector<Cell> cells;            ///< cell 0 is the start cell
  int32_t endKey = -1;                ///< key of the end-marker token; -1 when the tables have none
  std::vector<ClosingText> closings;  ///< the closing texts of Block cells, by index
};

}  // namespace lexgen
