#include "dfa/scan_layout.h"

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
ScanLayout LayOutStateTable(const StateTable& table) {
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
  auto acceptOf = [&](size_t s) { return s == start ? uint8_t{0} : table.accept[source[s]]; };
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
