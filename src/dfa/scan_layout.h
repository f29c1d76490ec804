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
  /// The compressed layout of a table kept by templates (see note [compressed layout] in
  /// scan_layout.cpp): a state's row is its number, and the move of state s on class k is
  /// moves[base[s] + k] where check[base[s] + k] is s, else templateMoves[templateRow[s] + k]
  /// (template rows are 1 << shift moves long). The rows below are then state numbers too.
  bool compressed = false;
  std::vector<uint32_t> check;
  std::vector<uint32_t> base;
  std::vector<uint32_t> templateRow;
  std::vector<uint32_t> templateMoves;
  uint32_t startRow = 0;  ///< the state a token starts in
  /// Rows below firstSpecialRow are plain: a move into them does nothing else.
  /// firstSpecialRow itself is the state of no move (the register is the result), which
  /// stands for the register a scan starts with; the rows after it are special.
  uint32_t firstSpecialRow = 0;
  /// The special rows from firstStopRow on end the scan (their kind is not kLive).
  uint32_t firstStopRow = 0;
  std::vector<uint16_t> accept;  ///< per state: 0, or the key + 1 of the token it stands for
  std::vector<uint8_t> back;     ///< per state: as StateTable::back
  std::vector<uint8_t> kind;     ///< per state: a StateTable::Kind

  size_t StateCount() const { return accept.size(); }
  uint32_t NoMoveRow() const { return firstSpecialRow; }
  /// The state of a row.
  uint32_t StateOf(uint32_t row) const { return compressed ? row : row >> shift; }
  /// The row after reading c in the state of row `row`.
  uint32_t NextRow(uint32_t row, uint8_t c) const {
    const uint32_t k = byteClass[c];
    if (!compressed) return moves[row + k];
    const uint32_t at = base[row] + k;
    return check[at] == row ? moves[at] : templateMoves[templateRow[row] + k];
  }
};

/// Lays `table` out for scanning, compressed when it is kept by templates; the tokens found are
/// those of the table.
ScanLayout LayOutStateTable(const StateTable& table);

}  // namespace lexgen
