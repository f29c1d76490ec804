#include "dfa/scan_layout.h"

#include <algorithm>
#include <cstddef>

namespace lexgen {

// note [lazy register]
// In the state table a state with an accept sets the register when entered: inside an
// identifier every letter does, so a scan would store the register at nearly every character.
// The scan is the same if such a state only records that the register is due: the register
// is what the last state with an accept stands for, at the place where that state was
// entered, unless a state without one came after it. So the register is written only when
// the scan leaves a state with an accept for one without (the state entered then is special,
// and takes the token of the row it came from, entered one character before), or when the
// scan ends in a state with an accept (no move, or a stretch known to be read in vain; the
// state was entered at the character where the scan stands). States with an accept are then
// plain, unless they end the scan. The register itself is a row and a place: the token, its
// last character and the reader's cursor all follow from the state's accept and back. The
// scan starts with the register of the state of no move, which stands for an undefined token
// of one character. The start state is entered without a move; where it has an accept, the
// scan starts in a copy without one.
//
// So that a scan tests one number per character, the plain states come first, then the state
// of no move, then the special ones: a move below the no-move row does nothing else. Of the
// special ones, those that end the scan come last, so that one more number tells them.
namespace {

// note [compressed layout]
// A large table is laid out as flex lays out its default tables: each state has a template
// row (few templates, stored whole) and its own moves, placed in one array `moves` at
// base[s] + class, with check[base[s] + class] = s telling whose move a slot holds. The own
// moves of different states interleave wherever their classes leave room, so the array stays
// near the number of own moves: for a keyword trie, about one per state. A state's base is the
// first that puts its first move on a free slot and all its others too; one that does not fit
// within a few tries is placed near the end, where few slots are taken: the packing stays
// linear.
constexpr uint32_t kFreeSlot = UINT32_MAX;
constexpr int kFitTries = 32;

// The free slots: Find(i) is the first free one from i on (every slot past the taken ones is
// free), by a union-find over taken slots.
class FreeSlots {
 public:
  size_t Find(size_t i) {
    size_t root = i;
    while (root < next_.size() && next_[root] != root) root = next_[root];
    while (i < next_.size() && next_[i] != i) {
      const size_t up = next_[i];
      next_[i] = root;
      i = up;
    }
    return root;
  }
  void Take(size_t i) {
    while (next_.size() <= i + 1) next_.push_back(next_.size());
    next_[i] = i + 1;
  }

 private:
  std::vector<size_t> next_;
};

ScanLayout LayOutCompressed(const StateTable& table) {
  const size_t classes = static_cast<size_t>(table.classCount);
  size_t count = table.StateCount();
  std::vector<size_t> source(count);
  for (size_t s = 0; s < count; ++s) source[s] = s;
  size_t start = static_cast<size_t>(table.start);
  if (table.accept[start] != 0) {
    source.push_back(start);
    start = count++;
  }
  auto acceptOf = [&](size_t s) { return s == start ? uint16_t{0} : table.accept[source[s]]; };
  auto backOf = [&](size_t s) { return s == start ? uint8_t{0} : table.back[source[s]]; };
  auto stateOfRow = [&](int32_t row) { return static_cast<size_t>(row) / classes; };

  // Special states, as in LayOutStateTable; a template's targets count for every state with
  // an accept that uses it, whether or not the state overrides them (one more special state
  // costs only time).
  std::vector<bool> special(count, false);
  for (size_t s = 1; s < count; ++s) {
    if (table.kind[source[s]] != StateTable::kLive) special[s] = true;
  }
  const size_t templates = table.templateNext.size() / classes;
  std::vector<bool> templateSeen(templates, false);
  auto markTarget = [&](int32_t row) {
    const size_t target = stateOfRow(row);
    if (target != 0 && table.accept[target] == 0) special[target] = true;
  };
  for (size_t s = 1; s < count; ++s) {
    if (acceptOf(s) == 0) continue;
    const size_t from = source[s];
    for (uint32_t i = table.ownFirst[from]; i < table.ownFirst[from + 1]; ++i)
      markTarget(table.ownRow[i]);
    const auto t = static_cast<size_t>(table.templateOf[from]);
    if (!templateSeen[t]) {
      templateSeen[t] = true;
      for (size_t k = 0; k < classes; ++k) markTarget(table.templateNext[t * classes + k]);
    }
  }

  std::vector<size_t> order;
  for (size_t s = 1; s < count; ++s) {
    if (!special[s]) order.push_back(s);
  }
  const size_t noMove = order.size();
  order.push_back(0);
  for (size_t s = 1; s < count; ++s) {
    if (special[s] && table.kind[source[s]] == StateTable::kLive) order.push_back(s);
  }
  const size_t firstStop = order.size();
  for (size_t s = 1; s < count; ++s) {
    if (special[s] && table.kind[source[s]] != StateTable::kLive) order.push_back(s);
  }
  std::vector<uint32_t> number(count);
  for (size_t n = 0; n < order.size(); ++n) number[order[n]] = static_cast<uint32_t>(n);
  auto numberOfRow = [&](int32_t row) { return number[stateOfRow(row)]; };

  ScanLayout layout;
  layout.compressed = true;
  while ((size_t{1} << layout.shift) < classes) ++layout.shift;
  const size_t width = size_t{1} << layout.shift;
  layout.byteClass = table.byteClass;
  layout.templateMoves.assign(templates * width, number[0]);
  for (size_t t = 0; t < templates; ++t) {
    for (size_t k = 0; k < classes; ++k)
      layout.templateMoves[t * width + k] = numberOfRow(table.templateNext[t * classes + k]);
  }
  const size_t states = order.size();
  layout.accept.resize(states);
  layout.back.resize(states);
  layout.kind.resize(states);
  layout.base.assign(states, 0);
  layout.templateRow.assign(states, 0);
  FreeSlots free;
  size_t end = 0;  // every slot from here on is free
  for (size_t n = 0; n < states; ++n) {
    const size_t s = order[n];
    layout.accept[n] = acceptOf(s);
    layout.back[n] = backOf(s);
    layout.kind[n] = table.kind[source[s]];
    if (s == 0) continue;  // no move: template 0 moves nowhere
    const size_t from = source[s];
    layout.templateRow[n] =
        static_cast<uint32_t>(static_cast<size_t>(table.templateOf[from]) * width);
    const uint32_t first = table.ownFirst[from];
    const uint32_t last = table.ownFirst[from + 1];
    if (first == last) continue;  // base 0: no slot names this state
    const size_t low = table.ownClass[first];
    auto fits = [&](size_t b) {
      for (uint32_t i = first + 1; i < last; ++i) {
        const size_t at = b + table.ownClass[i];
        if (at < layout.check.size() && layout.check[at] != kFreeSlot) return false;
      }
      return true;
    };
    // Bases that put the state's first move on a free slot, lowest first.
    size_t slot = free.Find(low);
    int tries = 0;
    while (!fits(slot - low)) {
      // Then near the end, where few slots are taken.
      const size_t frontier = end > width ? end - width : 0;
      slot = free.Find(++tries == kFitTries ? std::max(slot + 1, frontier) : slot + 1);
    }
    const size_t b = slot - low;
    const size_t need = b + width;
    if (layout.check.size() < need) {
      layout.check.resize(std::max(need, layout.check.size() * 3 / 2), kFreeSlot);
      layout.moves.resize(layout.check.size(), 0);
    }
    for (uint32_t i = first; i < last; ++i) {
      const size_t at = b + table.ownClass[i];
      layout.check[at] = static_cast<uint32_t>(n);
      layout.moves[at] = numberOfRow(table.ownRow[i]);
      free.Take(at);
      end = std::max(end, at + 1);
    }
    layout.base[n] = static_cast<uint32_t>(b);
  }
  // Every base + class lies inside the arrays.
  layout.check.resize(end + width, kFreeSlot);
  layout.moves.resize(end + width, 0);
  layout.check.shrink_to_fit();
  layout.moves.shrink_to_fit();
  layout.accept[noMove] = 1;  // see note [lazy register]
  layout.startRow = number[start];
  layout.firstSpecialRow = static_cast<uint32_t>(noMove);
  layout.firstStopRow = static_cast<uint32_t>(firstStop);
  return layout;
}

}  // namespace

ScanLayout LayOutStateTable(const StateTable& table) {
  if (table.Templated()) return LayOutCompressed(table);
  const size_t classes = static_cast<size_t>(table.classCount);
  size_t count = table.StateCount();
  auto targetOf = [&](size_t state, size_t c) {
    return static_cast<size_t>(table.next[state * classes + c]) / classes;
  };

  // The scan's first state: the start, or a copy of it without its accept.
  std::vector<size_t> source(count);  // the table's state that each state copies
  for (size_t s = 0; s < count; ++s) source[s] = s;
  size_t start = static_cast<size_t>(table.start);
  if (table.accept[start] != 0) {
    source.push_back(start);
    start = count++;
  }
  auto acceptOf = [&](size_t s) { return s == start ? uint16_t{0} : table.accept[source[s]]; };
  auto backOf = [&](size_t s) { return s == start ? uint8_t{0} : table.back[source[s]]; };

  std::vector<bool> special(count, false);
  for (size_t s = 1; s < count; ++s) {
    if (table.kind[source[s]] != StateTable::kLive) special[s] = true;
  }
  for (size_t s = 1; s < count; ++s) {
    if (acceptOf(s) == 0) continue;
    for (size_t c = 0; c < classes; ++c) {
      const size_t target = targetOf(source[s], c);
      if (target != 0 && table.accept[target] == 0) special[target] = true;
    }
  }

  std::vector<size_t> order;  // new number -> state
  for (size_t s = 1; s < count; ++s) {
    if (!special[s]) order.push_back(s);
  }
  const size_t noMove = order.size();
  order.push_back(0);
  for (size_t s = 1; s < count; ++s) {
    if (special[s] && table.kind[source[s]] == StateTable::kLive) order.push_back(s);
  }
  const size_t firstStop = order.size();
  for (size_t s = 1; s < count; ++s) {
    if (special[s] && table.kind[source[s]] != StateTable::kLive) order.push_back(s);
  }
  std::vector<uint32_t> number(count);
  for (size_t n = 0; n < order.size(); ++n) number[order[n]] = static_cast<uint32_t>(n);

  ScanLayout layout;
  while ((size_t{1} << layout.shift) < classes) ++layout.shift;
  const int shift = layout.shift;
  layout.byteClass = table.byteClass;
  layout.moves.assign(order.size() << shift, 0);
  layout.accept.resize(order.size());
  layout.back.resize(order.size());
  layout.kind.resize(order.size());
  for (size_t n = 0; n < order.size(); ++n) {
    const size_t s = order[n];
    layout.accept[n] = acceptOf(s);
    layout.back[n] = backOf(s);
    layout.kind[n] = table.kind[source[s]];
    for (size_t c = 0; c < classes; ++c) {
      const uint32_t row = s == 0 ? number[0] : number[targetOf(source[s], c)];
      layout.moves[(n << shift) + c] = row << shift;
    }
  }
  // The register a scan starts with: an undefined token (key 0) of one character, as if the
  // state of no move had been entered at the character after the first.
  layout.accept[noMove] = 1;
  layout.startRow = number[start] << shift;
  layout.firstSpecialRow = static_cast<uint32_t>(noMove) << shift;
  layout.firstStopRow = static_cast<uint32_t>(firstStop) << shift;
  return layout;
}

}  // namespace lexgen
