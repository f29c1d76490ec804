#include "dfa/table_analysis.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

#include "source/source_reader.h"

namespace lexgen {
namespace {

// One byte of each class.
std::vector<uint8_t> ClassMembers(const StateTable& table) {
  std::vector<uint8_t> members(static_cast<size_t>(table.classCount), 0);
  for (unsigned c = 256; c-- > 0;) members[table.byteClass[c]] = static_cast<uint8_t>(c);
  return members;
}

size_t Classes(const StateTable& table) {
  return static_cast<size_t>(table.classCount);
}

// The state entered from `state` on c; 0 for no move.
size_t Move(const StateTable& table, size_t state, uint8_t c) {
  return static_cast<size_t>(table.Move(state, table.byteClass[c])) / Classes(table);
}

}  // namespace

std::vector<bool> KeysTaken(const StateTable& table) {
  std::vector<bool> taken(256, false);
  for (uint16_t accept : table.accept)
    if (accept != 0) taken[accept - 1u] = true;
  return taken;
}

std::optional<std::string> ShortestTextTaking(const StateTable& table, uint8_t key) {
  const std::vector<uint8_t> members = ClassMembers(table);
  const size_t count = table.StateCount();
  std::vector<int64_t> from(count, -1);  // the state and character a state was reached by
  std::vector<uint8_t> by(count, 0);
  std::deque<size_t> pending{static_cast<size_t>(table.start)};
  from[static_cast<size_t>(table.start)] = static_cast<int64_t>(table.start);
  while (!pending.empty()) {
    const size_t state = pending.front();
    pending.pop_front();
    if (table.kind[state] != StateTable::kLive) continue;
    for (uint8_t c : members) {
      const size_t next = Move(table, state, c);
      if (next == 0 || from[next] >= 0) continue;
      from[next] = static_cast<int64_t>(state);
      by[next] = c;
      if (table.accept[next] == key + 1u) {
        std::string text;
        for (size_t s = next; s != static_cast<size_t>(table.start);
             s = static_cast<size_t>(from[s])) {
          text.insert(text.begin(), static_cast<char>(by[s]));
        }
        return text;
      }
      pending.push_back(next);
    }
  }
  return std::nullopt;
}

// note [first token difference]
// Both tables read the same characters in lock step. Each scan's register holds a key and
// where the token ends, kept as its age: how many characters back from the one just read it
// ends (the first register, an undefined token of one character, starts at age -1). A later
// set of a register ends at most one character back, so two registers of age 2 or more can
// only be compared once, when they get old: that comparison is kept as `oldSame`. A scan that
// has stopped keeps its register and its age grows. When both have stopped, their tokens
// differ exactly when their registers do.
namespace {

struct Register {
  int16_t key = 0;  // 0..255, or 256 for a scan that would read past the end
  int8_t age = -1;  // -1, 0, 1, or 2 for two or more

  friend bool operator==(const Register&, const Register&) = default;
};

struct Pair {
  int32_t a = 0;  // the state of each scan; 0 once it has stopped
  int32_t b = 0;
  Register ra;
  Register rb;
  bool oldSame = false;

  uint64_t Code() const {
    return static_cast<uint64_t>(static_cast<uint32_t>(a)) * 0x9E3779B97F4A7C15ull ^
           static_cast<uint64_t>(static_cast<uint32_t>(b)) * 0xC2B2AE3D27D4EB4Full ^
           (static_cast<uint64_t>(static_cast<uint16_t>(ra.key)) << 48) ^
           (static_cast<uint64_t>(static_cast<uint8_t>(ra.age)) << 40) ^
           (static_cast<uint64_t>(static_cast<uint16_t>(rb.key)) << 24) ^
           (static_cast<uint64_t>(static_cast<uint8_t>(rb.age)) << 16) ^
           static_cast<uint64_t>(oldSame);
  }
  friend bool operator==(const Pair&, const Pair&) = default;
};

struct PairHash {
  size_t operator()(const Pair& p) const { return static_cast<size_t>(p.Code()); }
};

bool Same(const Pair& p) {
  if (p.ra.age == 2 && p.rb.age == 2) return p.oldSame;
  return p.ra == p.rb;
}

// One scan reads c: its new state (0: stopped) and register.
void Read(const StateTable& table, int32_t& state, Register& reg, uint8_t c) {
  if (state == 0) return;
  const size_t next = Move(table, static_cast<size_t>(state), c);
  if (next == 0) {
    state = 0;
    return;
  }
  if (table.kind[next] == StateTable::kPastEnd) {
    reg = Register{256, 0};
    state = 0;
    return;
  }
  if (table.accept[next] != 0) {
    reg = Register{static_cast<int16_t>(table.accept[next] - 1),
                   static_cast<int8_t>(table.back[next] & 1)};
  }
  state = table.kind[next] == StateTable::kStop ? 0 : static_cast<int32_t>(next);
}

}  // namespace

std::optional<std::string> FirstTokenDifference(const StateTable& a, const StateTable& b,
                                                size_t budget) {
  // The characters that either table tells apart.
  std::vector<uint8_t> members;
  {
    std::unordered_map<uint32_t, uint8_t> seen;
    for (unsigned c = 0; c < 256; ++c) {
      const uint32_t pair = static_cast<uint32_t>(a.byteClass[c]) << 8 | b.byteClass[c];
      if (seen.emplace(pair, static_cast<uint8_t>(c)).second)
        members.push_back(static_cast<uint8_t>(c));
    }
  }
  struct Visit {
    Pair pair;
    size_t from;
    uint8_t by;
  };
  std::vector<Visit> visits{{Pair{a.start, b.start, {}, {}, false}, 0, 0}};
  std::unordered_map<Pair, size_t, PairHash> index{{visits[0].pair, 0}};
  for (size_t at = 0; at < visits.size(); ++at) {
    if (visits.size() > budget) return std::nullopt;
    const Pair here = visits[at].pair;
    for (uint8_t c : members) {
      Pair p = here;
      // Every register gets a character older; see note [first token difference].
      const auto older = [](int8_t age) { return static_cast<int8_t>(std::min(age + 1, 2)); };
      if (older(p.ra.age) == 2 && older(p.rb.age) == 2) {
        if (p.ra.age != 2 || p.rb.age != 2) {
          // They get old now: the same place only when both end at the same character.
          p.oldSame = p.ra.age == 1 && p.rb.age == 1 && p.ra.key == p.rb.key;
        }
      } else {
        p.oldSame = false;
      }
      p.ra.age = older(p.ra.age);
      p.rb.age = older(p.rb.age);
      Read(a, p.a, p.ra, c);
      Read(b, p.b, p.rb, c);
      if (p.a == 0 && p.b == 0) {
        if (Same(p)) continue;
        std::string text(1, static_cast<char>(c));
        for (size_t v = at; v != 0; v = visits[v].from)
          text.insert(text.begin(), static_cast<char>(visits[v].by));
        return text;
      }
      if (index.emplace(p, visits.size()).second) visits.push_back(Visit{p, at, c});
    }
  }
  return std::nullopt;
}

std::vector<TableToken> TokensOf(const StateTable& table, const CharSet* skip,
                                 std::string_view text) {
  SourceReader reader;
  reader.LoadText(text, "");
  const std::string_view buffer = reader.Buffer();
  std::vector<TableToken> tokens;
  size_t at = 0;
  for (;;) {
    while (skip != nullptr && at < buffer.size() && skip->Has(static_cast<uint8_t>(buffer[at])))
      ++at;
    if (at >= buffer.size()) break;
    const size_t start = at;
    uint8_t key = 0;
    auto last = static_cast<int64_t>(start);  // an undefined token of one character
    auto state = static_cast<size_t>(table.start);
    for (size_t i = start;; ++i) {
      const size_t next =
          i < buffer.size() ? Move(table, state, static_cast<uint8_t>(buffer[i])) : 0;
      if (i >= buffer.size() || table.kind[next] == StateTable::kPastEnd) {
        tokens.push_back(TableToken{0, "past the end"});
        return tokens;
      }
      if (next == 0) break;
      state = next;
      if (table.accept[state] != 0) {
        key = static_cast<uint8_t>(table.accept[state] - 1);
        last = static_cast<int64_t>(i) - (table.back[state] & 1);
      }
      if (table.kind[state] == StateTable::kStop) break;
    }
    const auto length =
        static_cast<size_t>(std::max<int64_t>(last + 1 - static_cast<int64_t>(start), 0));
    tokens.push_back(TableToken{key, std::string(buffer.substr(start, length))});
    if (length == 0 || buffer[start + length - 1] == static_cast<char>(kEndMarkerChar)) break;
    at = start + length;
  }
  return tokens;
}

}  // namespace lexgen
