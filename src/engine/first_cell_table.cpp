#include "engine/first_cell_table.h"

#include "base/lower_case.h"

namespace lexgen {

// note [first cell]
// Every token starts at cell 0, a Nop cell, and goes on through its alternatives, which hold
// the first element of every token: a long chain (44 cells for examples/pascal.ldf). A
// literal cell (UseCase, NoCase) that does not match, and a Nop cell, leave no trace but the
// move to their alternative, so the walk may pass over every such cell at once: for each
// position of the chain and each character, the table gives the next position whose cell is
// not one of them. The last cell of the chain is never passed over, so that a walk that
// fails there fails as it did. The generated unit keeps the same table.
void FirstCellTable::Build(const std::vector<Cell>& cells) {
  chain_.clear();
  after_.clear();
  builtData_ = cells.data();
  builtSize_ = cells.size();
  if (cells.empty() || cells[0].op != Nop) return;
  int64_t i = cells[0].alternative;
  while (i > 0 && static_cast<size_t>(i) < cells.size() && chain_.size() < cells.size()) {
    chain_.push_back(static_cast<int32_t>(i));
    i = cells[static_cast<size_t>(i)].alternative;
  }
  if (i != 0 || chain_.empty()) {
    chain_.clear();
    return;
  }
  const auto length = static_cast<int32_t>(chain_.size());
  after_.assign(static_cast<size_t>(length) * 256, 0);
  for (int c = 0; c < 256; ++c) {
    const auto ch = static_cast<uint8_t>(c);
    for (int32_t p = length - 1; p >= 0; --p) {
      const Cell& cell = cells[static_cast<size_t>(chain_[static_cast<size_t>(p)])];
      const bool passOver = cell.op == Nop || (cell.op == UseCase && cell.ch != ch) ||
                            (cell.op == NoCase && cell.ch != LowerCase(ch));
      // after_[p * 256 + c]: the first position from p on that is not passed over.
      const size_t slot = static_cast<size_t>(p) * 256 + ch;
      after_[slot] = passOver && p < length - 1 ? after_[slot + 256] : p;
    }
  }
}

}  // namespace lexgen
