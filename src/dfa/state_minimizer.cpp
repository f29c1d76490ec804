/*
 * Merges states that no scan can tell apart and returns a dense table with one state per remaining
 * block. Blocks come from grouping states by a vector key in a hash map, over and over until the
 * block count stands still. One state then speaks for each block, and the blocks are renumbered
 * before the moves are written. Input moves are read through Move, so a table kept by templates
 * works too.
 */
#include "dfa/state_minimizer.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace lexgen {
namespace {

struct VectorHash {
  size_t operator()(const std::vector<int32_t>& v) const {
    uint64_t h = 0xcbf29ce484222325ull;
    for (int32_t x : v) h = (h ^ static_cast<uint32_t>(x)) * 0x100000001b3ull;
    return static_cast<size_t>(h);
  }
};

}  // namespace

// Moore's refinement: start from what a state does on entry (its accept, back and kind), then
// split every block by the blocks its moves lead to, until no block splits.
StateTable MinimizeStateTable(const StateTable& table) {
  const size_t count = table.StateCount();
  const auto classes = static_cast<size_t>(table.classCount);
  auto target = [&](size_t s, size_t k) { return static_cast<size_t>(table.Move(s, k)) / classes; };
  std::vector<int32_t> block(count, 0);
  int32_t blocks = 0;
  {
    std::unordered_map<std::vector<int32_t>, int32_t, VectorHash> ids;
    for (size_t s = 0; s < count; ++s) {
      // State 0 (no move) is a block of its own.
      const std::vector<int32_t> key =
          s == 0 ? std::vector<int32_t>{-1}
                 : std::vector<int32_t>{table.accept[s], table.back[s], table.kind[s]};
      // The id is the map's size before insertion, so new keys count up from 0 and a known key
      // keeps its id.
      block[s] = ids.try_emplace(key, static_cast<int32_t>(ids.size())).first->second;
    }
    blocks = static_cast<int32_t>(ids.size());
  }
  std::vector<int32_t> key(classes + 1);
  for (;;) {
    std::unordered_map<std::vector<int32_t>, int32_t, VectorHash> ids;
    ids.reserve(static_cast<size_t>(blocks) * 2);
    std::vector<int32_t> refined(count);
    for (size_t s = 0; s < count; ++s) {
      // With the old block in the key, states once split never rejoin, so an equal count means the
      // same partition.
      key[0] = block[s];
      for (size_t k = 0; k < classes; ++k) {
        // A state that ends the scan never uses its moves, so -1 hides them and lets such states
        // merge whatever their moves.
        key[k + 1] = s == 0 || table.kind[s] != StateTable::kLive ? -1 : block[target(s, k)];
      }
      refined[s] = ids.try_emplace(key, static_cast<int32_t>(ids.size())).first->second;
    }
    const auto now = static_cast<int32_t>(ids.size());
    block.swap(refined);
    if (now == blocks) break;
    blocks = now;
  }

  // One state per block: plain ones first, then the special ones, as a table orders them.
  std::vector<int32_t> representative(static_cast<size_t>(blocks), -1);
  for (size_t s = 0; s < count; ++s) {
    if (representative[static_cast<size_t>(block[s])] < 0)
      representative[static_cast<size_t>(block[s])] = static_cast<int32_t>(s);
  }
  auto special = [&](size_t s) {
    return table.accept[s] != 0 || table.kind[s] != StateTable::kLive;
  };
  std::vector<int32_t> number(static_cast<size_t>(blocks), -1);
  std::vector<size_t> order;
  order.push_back(0);
  number[static_cast<size_t>(block[0])] = 0;
  StateTable out;
  for (const bool wantSpecial : {false, true}) {
    // With state 0 and three plain blocks placed, firstSpecial becomes 4.
    if (wantSpecial) out.firstSpecial = static_cast<int32_t>(order.size());
    for (int32_t b = 0; b < blocks; ++b) {
      const auto s = static_cast<size_t>(representative[static_cast<size_t>(b)]);
      if (s == 0 || special(s) != wantSpecial) continue;
      number[static_cast<size_t>(b)] = static_cast<int32_t>(order.size());
      order.push_back(s);
    }
  }
  out.byteClass = table.byteClass;
  out.classCount = table.classCount;
  const size_t total = order.size();
  out.accept.resize(total);
  out.back.resize(total);
  out.kind.resize(total);
  out.next.assign(total * classes, 0);
  for (size_t n = 0; n < total; ++n) {
    const size_t s = order[n];
    out.accept[n] = table.accept[s];
    out.back[n] = table.back[s];
    out.kind[n] = table.kind[s];
    if (n == 0) continue;
    for (size_t k = 0; k < classes; ++k) {
      // Targets may come later in the order, so every block needs its number first. A move holds a
      // row: state 3 with 5 classes is stored as 15.
      out.next[n * classes + k] =
          number[static_cast<size_t>(block[target(s, k)])] * table.classCount;
    }
  }
  // The start may have merged into another state, so it is found through its block.
  out.start = number[static_cast<size_t>(block[static_cast<size_t>(table.start)])];
  return out;
}

}  // namespace lexgen
