#pragma once
// The chain of first cells (the alternatives of cell 0) with a table that passes over the
// literal cells that cannot match a character; see note [first cell] in first_cell_table.cpp.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "automaton/scan_tables.h"

namespace lexgen {

class FirstCellTable {
 public:
  /// Builds the table for `cells`; Usable() is false when cell 0 is not a Nop cell or its
  /// chain of alternatives is not a plain list of valid links.
  void Build(const std::vector<Cell>& cells);
  bool Usable() const { return !chain_.empty(); }
  /// Whether the table was built for exactly this cell vector.
  bool BuiltFor(const std::vector<Cell>& cells) const {
    return builtData_ == cells.data() && builtSize_ == cells.size();
  }

  /// The position in the chain of the first cell after `position` (-1: from the start) that
  /// may match `c`; the last cell of the chain is never passed over.
  int32_t After(int32_t position, uint8_t c) const {
    return after_[static_cast<size_t>(position + 1) * 256 + c];
  }
  /// The cell at a position of the chain.
  int32_t CellAt(int32_t position) const { return chain_[static_cast<size_t>(position)]; }

 private:
  std::vector<int32_t> chain_;
  std::vector<int32_t> after_;  // (position + 1) * 256 + character -> position
  const Cell* builtData_ = nullptr;
  size_t builtSize_ = 0;
};

}  // namespace lexgen
