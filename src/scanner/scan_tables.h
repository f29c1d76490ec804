#pragma once
// The tables that drive the scanning engine: sets, escape characters, skip set, cells.

#include <cstdint>
#include <vector>

#include "char_set.h"

namespace lexgen {

/// Operation codes of a cell, in code order; their letters are "-?*dxsefqDXSEFQ".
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
};

/// The operation letters in code order.
inline constexpr char kOpLetters[] = "-?*dxsefqDXSEFQ";

/// One cell of the automaton.
struct TICell {
  int32_t Nha = 0;  ///< next cell on a match; 0 = the walk ends
  int32_t Nva = 0;  ///< alternative cell on a mismatch; 0 = none
  uint8_t Ch = 0;   ///< character (lower case for NoCase) or set letter
  uint8_t Op = 0;   ///< operation code
  uint8_t K = 0;    ///< token key; 0 = none
};

/// Everything the engine needs. Set letter L selects CSet[L - 'A'] and CDXChar[L - 'A'].
struct ScanTables {
  std::vector<CharSet> CSet;     ///< at least one entry ("A")
  std::vector<uint8_t> CDXChar;  ///< same size as CSet; 0 = no escape character
  uint8_t SkipLetter = 0;        ///< letter of the skip set; 0 = no skip step
  std::vector<TICell> CLex;      ///< cell 0 is the start cell
  int32_t EndKey = -1;           ///< key of the end-marker token; -1 when the tables have none
};

}  // namespace lexgen
