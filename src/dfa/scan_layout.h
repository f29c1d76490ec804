#pragma once
// The state table laid out as both engines scan with it (the C++ engine and the generated
// unit): rows a power of two long, the states that do nothing when entered first, and the
// register set lazily. See note [lazy register] in scan_layout.cpp.

#include <array>
#include <cstdint>
#include <vector>

#include "dfa/state_table.h"

namespace lexgen {

struct ScanLayout {
  int shift = 0;                         ///< a row is 1 << shift moves long; state = row >> shift
  std::array<uint8_t, 256> byteClass{};  ///< character -> class
  /// Moves: row + class -> the next state's row; the columns past the classes are never read.
  std::vector<uint32_t> moves;
  uint32_t startRow = 0;   ///< the state a token starts in
  /// Rows below firstSpecialRow are plain: a move into them does nothing else.
  /// firstSpecialRow itself is the state of no move (the register is the result), which
  /// stands for the register a scan starts with; the rows after it are special.
  uint32_t firstSpecialRow = 0;
  /// The special rows from firstStopRow on end the scan (their kind is not kLive).
  uint32_t firstStopRow = 0;
  std::vector<uint8_t> accept;  ///< per state: 0, or the key + 1 of the token it stands for
  std::vector<uint8_t> back;    ///< per state: as StateTable::back
  std::vector<uint8_t> kind;    ///< per state: a StateTable::Kind

  size_t StateCount() const { return accept.size(); }
  uint32_t NoMoveRow() const { return firstSpecialRow; }
};

/// Lays `table` out for scanning; the tokens found are those of the table.
ScanLayout LayOutStateTable(const StateTable& table);

}  // namespace lexgen
