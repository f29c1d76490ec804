#include "lazarus/highlighter_states.h"

#include <algorithm>
#include <deque>
#include <limits>

#include "base/run_error.h"
#include "source/source_reader.h"

namespace lexgen {
namespace {

constexpr uint32_t kFar = std::numeric_limits<uint32_t>::max();

// "  Name: array [0..n-1] of Type = (" with the values, 16 to a line.
template <typename T>
void AppendArray(std::vector<std::string>& lines, const std::string& head,
                 const std::vector<T>& values) {
  lines.push_back(head);
  std::string line = "   ";
  for (size_t i = 0; i < values.size(); ++i) {
    line += ' ' + std::to_string(values[i]) + (i + 1 == values.size() ? ");" : ",");
    if (i % 16 == 15 || i + 1 == values.size()) {
      lines.push_back(line);
      line = "   ";
    }
  }
}

// The states of a layout and their moves, as numbers of states rather than rows.
class LayoutMoves {
 public:
  explicit LayoutMoves(const ScanLayout& layout) : layout_(layout) {
    for (const uint8_t c : layout.byteClass) classes_ = std::max<size_t>(classes_, c + size_t{1});
  }
  size_t States() const { return layout_.StateCount(); }
  size_t Classes() const { return classes_; }
  size_t NoMove() const { return layout_.firstSpecialRow >> layout_.shift; }
  size_t FirstStop() const { return layout_.firstStopRow >> layout_.shift; }
  /// Whether a scan can stand in the state and read on.
  bool Live(size_t state) const { return state != NoMove() && state < FirstStop(); }
  size_t Target(size_t state, size_t c) const {
    return layout_.moves[(state << layout_.shift) + c] >> layout_.shift;
  }

 private:
  const ScanLayout& layout_;
  size_t classes_ = 0;
};

}  // namespace

std::vector<uint16_t> CarriedKeys(const ScanLayout& layout) {
  const LayoutMoves m(layout);
  const size_t states = m.States();
  const size_t endClass = layout.byteClass[kEndMarkerChar];
  const size_t lineFeedClass = layout.byteClass[kLineFeed];

  // The moves that a scan can make on a character of a line, backwards, grouped by target.
  std::vector<uint32_t> firstInto(states + 1, 0);
  auto eachMove = [&](auto&& use) {
    for (size_t s = 0; s < states; ++s) {
      if (!m.Live(s)) continue;
      for (size_t c = 0; c < m.Classes(); ++c) {
        const size_t t = m.Target(s, c);
        if (c != endClass && t != m.NoMove()) use(s, t);
      }
    }
  };
  eachMove([&](size_t, size_t t) { ++firstInto[t + 1]; });
  for (size_t s = 0; s < states; ++s) firstInto[s + 1] += firstInto[s];
  std::vector<uint32_t> from(firstInto.back());
  std::vector<uint32_t> filled(firstInto.begin(), firstInto.end() - 1);
  eachMove([&](size_t s, size_t t) { from[filled[t]++] = static_cast<uint32_t>(s); });

  // Moves to the nearest state that stands for a token.
  std::vector<uint32_t> distance(states, kFar);
  std::deque<size_t> queue;
  for (size_t s = 0; s < states; ++s) {
    if (s != m.NoMove() && layout.accept[s] != 0) {
      distance[s] = 0;
      queue.push_back(s);
    }
  }
  while (!queue.empty()) {
    const size_t t = queue.front();
    queue.pop_front();
    for (uint32_t i = firstInto[t]; i < firstInto[t + 1]; ++i) {
      if (distance[from[i]] != kFar) continue;
      distance[from[i]] = distance[t] + 1;
      queue.push_back(from[i]);
    }
  }
  // The key of the nearest such state, by the first class on the way where two are as near.
  auto nearestKey = [&](size_t s) -> uint16_t {
    if (distance[s] == kFar) return 1;  // none: kundef
    while (layout.accept[s] == 0) {
      for (size_t c = 0; c < m.Classes(); ++c) {
        const size_t t = m.Target(s, c);
        if (c != endClass && t != m.NoMove() && distance[t] + 1 == distance[s]) {
          s = t;
          break;
        }
      }
    }
    return layout.accept[s];
  };

  std::vector<uint16_t> carried(states, 0);
  for (size_t s = 0; s < states; ++s) {
    if (!m.Live(s)) continue;
    const size_t t = m.Target(s, lineFeedClass);
    if (!m.Live(t) || carried[t] != 0) continue;
    for (size_t c = 0; c < m.Classes(); ++c) {
      if (c != endClass && m.Target(t, c) != m.NoMove()) {
        carried[t] = nearestKey(t);
        break;
      }
    }
  }
  return carried;
}

std::vector<std::string> EmitHighlighterStates(const StateTable& table) {
  // A large table is kept compressed (see note [compressed layout] in scan_layout.cpp); the
  // highlighter's scan reads the plain layout only.
  if (table.Templated()) {
    throw RunError("its state table is kept compressed, which the highlighter does not read");
  }
  // See note [lazy register] in scan_layout.cpp.
  const ScanLayout layout = LayOutStateTable(table);
  const LayoutMoves m(layout);
  // A line is followed by the end marker, which must end every scan that reads it.
  const size_t endClass = layout.byteClass[kEndMarkerChar];
  for (size_t s = 0; s < m.States(); ++s) {
    const size_t t = m.Target(s, endClass);
    if (m.Live(s) && t != m.NoMove() && t < m.FirstStop()) {
      throw RunError("The state table reads on past the end of the text in state " +
                     std::to_string(s) + ", which the highlighter's scan of a line cannot take");
    }
  }

  std::vector<std::string> lines;
  lines.push_back("  LxClassShift = " + std::to_string(layout.shift) + ";");
  lines.push_back("  LxStartRow = " + std::to_string(layout.startRow) + ";");
  lines.push_back("  LxSpecialRow = " + std::to_string(layout.firstSpecialRow) + ";");
  lines.push_back("  LxStopRow = " + std::to_string(layout.firstStopRow) + ";");
  const std::vector<int> byteClasses(layout.byteClass.begin(), layout.byteClass.end());
  AppendArray(lines, "  LxClass: array [AnsiChar] of Byte = (", byteClasses);
  const bool small = std::all_of(layout.moves.begin(), layout.moves.end(),
                                 [](uint32_t row) { return row < 65536; });
  AppendArray(lines,
              "  LxNext: array [0.." + std::to_string(layout.moves.size() - 1) + "] of " +
                  (small ? "Word" : "LongInt") + " = (",
              layout.moves);
  const std::string states = "array [0.." + std::to_string(layout.StateCount() - 1) + "] of ";
  const std::vector<uint16_t> carried = CarriedKeys(layout);
  // A key is a byte, so the accept of the last key (key + 1) needs a word.
  const bool wide =
      std::any_of(layout.accept.begin(), layout.accept.end(), [](uint16_t a) { return a > 255; });
  const std::string keys = states + (wide ? "Word = (" : "Byte = (");
  AppendArray(lines, "  LxAccept: " + keys,
              std::vector<int>(layout.accept.begin(), layout.accept.end()));
  AppendArray(lines, "  LxBack: " + states + "Byte = (",
              std::vector<int>(layout.back.begin(), layout.back.end()));
  AppendArray(lines, "  LxCarry: " + keys, std::vector<int>(carried.begin(), carried.end()));
  return lines;
}

}  // namespace lexgen
