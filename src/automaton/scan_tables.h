#pragma once
// The tables that drive the scanning engine: sets, escape characters, skip set, cells.

#include <cstdint>
#include <vector>

#include "automaton/closing_text.h"
#include "base/char_set.h"

namespace lexgen {

// note [operation codes]
// A cell matches a character exactly (UseCase), in any letter case (NoCase), a run of a set,
// or a block (Block); Nop matches nothing. A set operation's name spells what it does:
//   S  single: one unit of the set          M  more: one unit or more
//   D  double(x): a doubled x is one unit   X  control(x): x and the character after it are
//                                              one unit
//   E  empty: the element may be absent (no D or X: the units are single characters)
// So SSet is one member, MESet any number of members, MDSet one or more units of a set whose
// doubled escape character counts as one. The definition reader writes a token's pattern as
// one operation letter per character (kOpLetters): '-' Nop, '?' UseCase, '*' NoCase, 'b'
// Block, and a set operation's letter in lower case for S, upper case for M: d x s e f q for
// D, X, plain, E, DE and XE.

/// Operation codes of a cell, in code order; see note [operation codes].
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

/// The operation letters in code order: kOpLetters[UseCase] is '?'.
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
