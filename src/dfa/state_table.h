#pragma once
// The cell automaton determinised: a table of states over byte classes that scans each token
// in one forward pass with a last-accept register, giving exactly the tokens of the cell walk.
// See note [state table] in state_table_builder.cpp.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace lexgen {

struct StateTable {
  /// What entering a state does besides moving on.
  enum Kind : uint8_t {
    kLive = 0,     ///< reads on
    kStop = 1,     ///< the token is decided: its register is the result
    kPastEnd = 2,  ///< the walk would read past the end marker ("List index out of bounds")
  };

  std::array<uint8_t, 256> byteClass{};  ///< character -> class
  int32_t classCount = 0;
  /// Moves: row + class -> the next state's row, where a state's row is state * classCount;
  /// row 0 (state 0) = no move: the register is the result. Empty when the table is kept by
  /// templates (see below), as a large table is.
  std::vector<int32_t> next;
  /// The moves of a table kept by templates: a state's move on a class is its own where it
  /// lists one (ownClass and ownRow from ownFirst[state] up to ownFirst[state + 1], classes
  /// ascending), else that of its template, the row templateOf[state] of templateNext
  /// (classCount moves a row). The moves hold rows as `next` does.
  std::vector<int32_t> templateNext;
  std::vector<int32_t> templateOf;
  std::vector<uint32_t> ownFirst;
  std::vector<uint8_t> ownClass;
  std::vector<int32_t> ownRow;
  /// Per state: 0, or key + 1: entering the state sets the register to that key and to the
  /// character just read (back 0) or the one before it (back 1) as the token's last.
  std::vector<uint16_t> accept;  // 1..256: a key is a byte
  /// Per state: 0 or 1 as above, plus kCursorAfter when the walk leaves its cursor on the
  /// character after the token (not yet read) rather than on its last.
  std::vector<uint8_t> back;
  static constexpr uint8_t kCursorAfter = 2;
  std::vector<uint8_t> kind;  ///< per state, a Kind
  /// States from this one on set the register or are not kLive; those before do neither.
  int32_t firstSpecial = 1;
  /// The state a token starts in; the register starts as an undefined token of one character.
  int32_t start = 1;

  size_t StateCount() const { return accept.size(); }
  bool Templated() const { return next.empty(); }
  /// The row that state `state` moves to on class `cls`.
  int32_t Move(size_t state, size_t cls) const {
    const auto classes = static_cast<size_t>(classCount);
    if (!next.empty()) return next[state * classes + cls];
    for (uint32_t i = ownFirst[state]; i < ownFirst[state + 1]; ++i) {
      if (ownClass[i] == cls) return ownRow[i];
      if (ownClass[i] > cls) break;
    }
    return templateNext[static_cast<size_t>(templateOf[state]) * classes + cls];
  }
  /// The row of the state after reading c in the state of row `row`.
  int32_t NextRow(int32_t row, uint8_t c) const {
    if (!next.empty()) return next[static_cast<size_t>(row) + byteClass[c]];
    return Move(static_cast<size_t>(row / classCount), byteClass[c]);
  }
};

}  // namespace lexgen
