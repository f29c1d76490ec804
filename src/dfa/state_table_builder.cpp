#include "dfa/state_table_builder.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/lower_case.h"
#include "source/source_reader.h"

namespace lexgen {
namespace {

// note [state table]
// The cell walk is a depth-first search: a matched cell goes on with its next cell, and only
// when everything below it has failed is its alternative tried, at the character the cell
// read last. It records every matched cell that carries a key, in that order, and chooses
// among the records when it stops (see note [accept point] in data/LexMatrix.pas).
//
// The builder runs that search on all characters at once, in lock step: a configuration is
// the list of the search's pending branches in the order the search would take them (a
// "thread" per branch, each with a summary of the records it has made), and one character
// moves every thread on. An alternative is started as a thread of its own, behind the
// branch it is the alternative of, as soon as the character it would read is read. The
// cases where the walk goes back further are handled thus:
// - a doubled or escaped unit whose second character does not fit: the escape character
//   is known, so the branches that read it again are run on it before the current character;
// - a block, which fails only at the end of the text: its alternative runs at once beside
//   it, under the condition that the block fails, and is dropped when it closes.
// A thread that ends the walk (a matched cell without next cell) cuts every thread after it.
//
// Positions (where a record ends, where the last match at level 0 left the cursor) are kept
// relative to the current character: the current one and the one before exactly, older ones
// only by their order, so that the configurations are finitely many.
//
// The table then needs a single register at run time: a state that a token may end right
// after sets it on entry (its key and the character just read), and a walk that stops takes
// the register. A second pass follows the register through every configuration and checks
// that each stop gives exactly the walk's token; where it would not, or where the walk can
// raise "Range check error", there is no table and the engines keep the cell walk.

using Pos = int32_t;
constexpr Pos kNoPos = INT32_MIN;

struct Abort {
  std::string reason;
};

struct Summary {
  int32_t count = 0;  // records made
  bool any = false;
  bool allSame = true;   // all records end where the last one does
  uint8_t groupKey = 0;  // key of the first record of the last run that ends where the last does
  bool groupAdvance = true;  // whether that record's cursor is on its last character
  Pos lastEnd = kNoPos;
  Pos rootEnd = kNoPos;  // cursor of the last match at level 0

  friend bool operator==(const Summary&, const Summary&) = default;
};

Summary Concat(const Summary& a, const Summary& b) {
  Summary r = a;
  r.count = a.count + b.count;
  if (b.rootEnd != kNoPos) r.rootEnd = b.rootEnd;
  if (!b.any) return r;
  r.any = true;
  r.lastEnd = b.lastEnd;
  if (a.any && b.allSame && a.lastEnd == b.lastEnd) {
    r.groupKey = a.groupKey;
    r.groupAdvance = a.groupAdvance;
    r.allSame = a.allSame;
  } else {
    r.groupKey = b.groupKey;
    r.groupAdvance = b.groupAdvance;
    r.allSame = b.allSame && !a.any;
  }
  return r;
}

Summary Record(const Summary& s, uint8_t key, Pos end, bool advance) {
  Summary one;
  one.groupAdvance = advance;
  one.count = 1;
  one.any = true;
  one.groupKey = key;
  one.lastEnd = end;
  return Concat(s, one);
}

enum class Mode : uint8_t {
  kApply,         // the cell is applied to the next character
  kRun,           // inside a run of members (MSet, MESet)
  kUnits,         // a run of units: testing for the next one
  kUnitsMembers,  // a run of units: inside a run of members
  kUnitPending,   // single unit: the escape character was read, the next decides
  kUnitsPending,  // run of units: the same
  kBlock,         // looking for the closing text; aux = characters of it matched
};

struct Item {
  enum Kind : uint8_t { kThread, kDead, kDecided };
  Kind kind = kThread;
  Mode mode = Mode::kApply;
  int32_t cell = 0;
  int32_t level = 0;
  int32_t aux = 0;     // block: closing characters matched; units: a unit was taken
  int32_t block = -1;  // a block thread's id
  int32_t weight = 1;  // how many alike branches this one stands for; see note [alike branches]
  int32_t conds = 0;   // the list of blocks that must fail for this item to count (CondLists)
  Summary sum;
  uint8_t outKey = 0;  // decided: the walk's result
  Pos outEnd = kNoPos;
  bool outAdvance = true;

  friend bool operator==(const Item&, const Item&) = default;
};

// Lists of block ids, each held once: an item names its list by number, so that items copy as
// plain values, and lists are equal exactly when their numbers are.
class CondLists {
 public:
  CondLists() { Intern({}); }
  /// The list numbered `id`; 0 is the empty list. Stays valid while lists are added.
  const std::vector<int32_t>& operator[](int32_t id) const {
    return lists_[static_cast<size_t>(id)];
  }
  int32_t Intern(const std::vector<int32_t>& list) {
    auto [at, added] = ids_.try_emplace(list, static_cast<int32_t>(lists_.size()));
    if (added) lists_.push_back(list);
    return at->second;
  }

 private:
  std::deque<std::vector<int32_t>> lists_;
  std::map<std::vector<int32_t>, int32_t> ids_;
};

struct Config {
  std::vector<Item> items;
  Pos start = 0;
};

// What one character does to a configuration. The configuration and the map are the
// determiniser's, valid up to its next step: most steps lead to a configuration already
// known, so only a new one is copied.
struct StepResult {
  enum Kind { kLive, kDone, kPastEnd } kind = kLive;
  const Config* next = nullptr;           // kLive
  uint8_t key = 0;                        // kDone
  Pos end = kNoPos;                       // kDone, in the step's frame
  bool advance = true;                    // kDone: whether the cursor stays on the last character
  const std::vector<Pos>* map = nullptr;  // kLive: the step's positions, by canonical index of
                                          // the old frame
};

class Determiniser {
 public:
  explicit Determiniser(const ScanTables& tables) : t_(tables) { BuildClosingAutomata(); }

  StepResult Step(const Config& config, uint8_t c);
  /// The cells that the last step tried.
  int32_t StepFeeds() const { return feeds_; }
  /// Counts `feeds` cells tried, for a step not made again: see note [classes alike].
  void CountRepeatedStep(int32_t feeds) {
    totalFeeds_ += feeds;
    if (totalFeeds_ > kTotalFeedLimit) throw Abort{"determinising it would take too long"};
  }
  /// Writes into `key` a text that configurations are equal exactly when their texts are.
  void Key(const Config& config, std::string& key) const;

 private:
  const Cell& CellAt(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= t_.cells.size())
      throw Abort{"a cell link is out of range"};
    return t_.cells[static_cast<size_t>(index)];
  }
  const CharSet& Set(uint8_t letter) const {
    const auto index = static_cast<size_t>(letter - 'A');
    if (letter < 'A' || index >= t_.sets.size()) throw Abort{"a set letter is out of range"};
    return t_.sets[index];
  }
  uint8_t Escape(uint8_t letter) const {
    const auto index = static_cast<size_t>(letter - 'A');
    if (letter < 'A' || index >= t_.escapeChars.size()) throw Abort{"a set letter is out of range"};
    const uint8_t x = t_.escapeChars[index];
    // Whether an escape character ends its line decides a unit there; only a line feed or the
    // end marker can, and the table does not know which line feeds are line ends.
    if (x == kLineFeed || x == kEndMarkerChar) throw Abort{"an escape character is a line end"};
    return x;
  }
  void BuildClosingAutomata();

  char CharAt(Pos at) const;
  void Feed(Item item, uint8_t ch, Pos at);
  void Continue(Item item, Pos at);
  void Matched(const Item& item, Pos cursor, bool advance);
  void NoMatch(Item item, uint8_t ch, Pos at);
  void Emit(Item item);

  const ScanTables& t_;
  std::vector<std::vector<int32_t>> closingNext_;  // per closing: (matched * 256 + ch) -> matched
  // The step in progress.
  Pos now_ = 1;          // the character being read
  uint8_t current_ = 0;  // ... and its value
  int retroChar_ = -1;   // the escape character before it, when a unit is being taken back
  int32_t nextBlock_ = 0;
  static constexpr int32_t kFeedLimit = 1024;
  int32_t feeds_ = 0;  // cells tried in this step
  // Cells tried in all steps: a budget that keeps generation within a fraction of a second;
  // examples/pascal.ldf needs a small part of it.
  static constexpr int64_t kTotalFeedLimit = 1000000;
  int64_t totalFeeds_ = 0;
  CondLists conds_;
  std::vector<int32_t> list_;  // a list being made
  std::vector<Item> out_;
  std::vector<int32_t> cuts_;  // lists of conditions
  std::vector<int32_t> closed_;
  // The lists of a step, kept from step to step for their room.
  Config config_;
  std::vector<Item> items_;
  std::vector<Item> alike_;
  std::vector<int32_t> failed_;
  std::vector<Pos> older_;
  std::vector<int32_t> ids_;
  Config next_;
  std::vector<Pos> map_;
};

void Determiniser::BuildClosingAutomata() {
  for (const ClosingText& closing : t_.closings) {
    const std::string& p = closing.text;
    const auto n = static_cast<int32_t>(p.size());
    std::vector<int32_t> next(static_cast<size_t>(n + 1) * 256, 0);
    if (n > 0) {
      // Knuth-Morris-Pratt: the longest prefix of p that ends the text read.
      std::vector<int32_t> fail(static_cast<size_t>(n + 1), 0);
      for (int32_t i = 1, k = 0; i < n; ++i) {
        while (k > 0 && p[static_cast<size_t>(i)] != p[static_cast<size_t>(k)])
          k = fail[static_cast<size_t>(k)];
        if (p[static_cast<size_t>(i)] == p[static_cast<size_t>(k)]) ++k;
        fail[static_cast<size_t>(i + 1)] = k;
      }
      for (int32_t m = 0; m <= n; ++m) {
        for (int ch = 0; ch < 256; ++ch) {
          int32_t k = m == n ? fail[static_cast<size_t>(n)] : m;
          while (k > 0 && static_cast<uint8_t>(p[static_cast<size_t>(k)]) != ch)
            k = fail[static_cast<size_t>(k)];
          if (static_cast<uint8_t>(p[static_cast<size_t>(k)]) == ch) ++k;
          next[static_cast<size_t>(m) * 256 + static_cast<size_t>(ch)] = k;
        }
      }
    }
    closingNext_.push_back(std::move(next));
  }
}

char Determiniser::CharAt(Pos at) const {
  if (at == now_) return static_cast<char>(current_);
  if (at == now_ - 1 && retroChar_ >= 0) return static_cast<char>(retroChar_);
  throw Abort{"the walk goes back further than the table can"};
}

// The item reads the character at `at` next: now, or in the next step.
void Determiniser::Continue(Item item, Pos at) {
  if (at > now_) {
    Emit(std::move(item));
    return;
  }
  const auto ch = static_cast<uint8_t>(CharAt(at));
  Feed(std::move(item), ch, at);
}

void Determiniser::Emit(Item item) {
  const std::vector<int32_t>& conds = conds_[item.conds];
  for (int32_t id : conds) {
    if (std::find(closed_.begin(), closed_.end(), id) != closed_.end()) return;
  }
  for (const int32_t cutConds : cuts_) {
    const std::vector<int32_t>& cut = conds_[cutConds];
    const bool within = std::all_of(cut.begin(), cut.end(), [&](int32_t id) {
      return std::find(conds.begin(), conds.end(), id) != conds.end();
    });
    if (within) return;
  }
  if (item.kind == Item::kDecided) cuts_.push_back(item.conds);
  out_.push_back(std::move(item));
}

// The cell of `item` matched and left the cursor at `cursor`.
void Determiniser::Matched(const Item& item, Pos cursor, bool advance) {
  const Cell& cell = CellAt(item.cell);
  const Pos end = advance ? cursor : cursor - 1;
  Item go = item;
  go.mode = Mode::kApply;
  go.aux = 0;
  go.block = -1;
  if (cell.key != 0) {
    go.sum = Record(go.sum, cell.key, end, advance);
    go.sum.count += item.weight - 1;
  }
  if (item.level == 0) go.sum.rootEnd = cursor;
  if (cell.next == 0) {
    go.kind = Item::kDecided;
    go.outKey = go.sum.any ? go.sum.groupKey : cell.key;
    go.outEnd = go.sum.any ? go.sum.lastEnd : end;
    go.outAdvance = go.sum.any ? go.sum.groupAdvance : advance;
    Emit(std::move(go));
    return;
  }
  if (item.level >= 127) throw Abort{"a walk can go deeper than the path holds"};
  go.cell = cell.next;
  ++go.level;
  Continue(std::move(go), advance ? cursor + 1 : cursor);
  if (cell.alternative != 0) {
    Item alt;
    alt.cell = cell.alternative;
    alt.level = item.level;
    alt.weight = item.weight;
    alt.conds = item.conds;
    Continue(std::move(alt), cursor);
  }
}

void Determiniser::NoMatch(Item item, uint8_t ch, Pos at) {
  const Cell& cell = CellAt(item.cell);
  if (cell.alternative != 0) {
    item.cell = cell.alternative;
    item.mode = Mode::kApply;
    item.aux = 0;
    item.block = -1;
    Feed(std::move(item), ch, at);
    return;
  }
  item.kind = Item::kDead;
  item.mode = Mode::kApply;
  item.cell = 0;
  item.level = 0;
  item.aux = 0;
  item.block = -1;
  Emit(std::move(item));
}

void Determiniser::Feed(Item item, uint8_t ch, Pos at) {
  // A walk that keeps trying cells on one character without end, or with more branches than
  // anyone writes, is left to the cell walk.
  if (++feeds_ > kFeedLimit) throw Abort{"a character starts too many branches of the walk"};
  if (++totalFeeds_ > kTotalFeedLimit) throw Abort{"determinising it would take too long"};
  const Cell& cell = CellAt(item.cell);
  const uint8_t op = cell.op;
  const bool doubled = op == SDSet || op == SDESet || op == MDSet || op == MDESet;
  const bool orEmpty = op == SDESet || op == SXESet || op == MDESet || op == MXESet;
  switch (item.mode) {
    case Mode::kApply:
      switch (op) {
        case UseCase:
          if (ch == cell.ch) return Matched(item, at, true);
          return NoMatch(std::move(item), ch, at);
        case NoCase:
          if (LowerCase(ch) == cell.ch) return Matched(item, at, true);
          return NoMatch(std::move(item), ch, at);
        case SSet:
          if (Set(cell.ch).Has(ch)) return Matched(item, at, true);
          return NoMatch(std::move(item), ch, at);
        case SESet:
          return Matched(item, at, Set(cell.ch).Has(ch));
        case SDSet:
        case SXSet:
        case SDESet:
        case SXESet:
          if (ch == Escape(cell.ch)) {
            item.mode = Mode::kUnitPending;
            return Continue(std::move(item), at + 1);
          }
          if (Set(cell.ch).Has(ch)) return Matched(item, at, true);
          if (orEmpty) return Matched(item, at, false);
          return NoMatch(std::move(item), ch, at);
        case MSet:
        case MESet:
          if (Set(cell.ch).Has(ch)) {
            item.mode = Mode::kRun;
            return Continue(std::move(item), at + 1);
          }
          if (op == MESet) return Matched(item, at, false);
          return NoMatch(std::move(item), ch, at);
        case MDSet:
        case MXSet:
        case MDESet:
        case MXESet:
          Escape(cell.ch);
          item.mode = Mode::kUnits;
          item.aux = 0;
          return Feed(std::move(item), ch, at);
        case Block: {
          if (cell.ch >= t_.closings.size()) throw Abort{"a closing text index is out of range"};
          if (t_.closings[cell.ch].text.empty()) throw Abort{"a closing text is empty"};
          item.mode = Mode::kBlock;
          item.aux = 0;
          item.block = nextBlock_++;
          Item alt;
          if (cell.alternative != 0) {
            alt.cell = cell.alternative;
            alt.level = item.level;
            alt.weight = item.weight;
            list_ = conds_[item.conds];
            list_.push_back(item.block);
            alt.conds = conds_.Intern(list_);
          }
          Feed(std::move(item), ch, at);
          if (alt.cell != 0) Continue(std::move(alt), at);
          return;
        }
        default:
          return NoMatch(std::move(item), ch, at);
      }
    case Mode::kRun:
      if (Set(cell.ch).Has(ch)) return Continue(std::move(item), at + 1);
      return Matched(item, at, false);
    case Mode::kUnits: {
      const uint8_t x = Escape(cell.ch);
      if (ch == x) {
        item.mode = Mode::kUnitsPending;
        return Continue(std::move(item), at + 1);
      }
      if (Set(cell.ch).Has(ch)) {
        item.mode = Mode::kUnitsMembers;
        item.aux = 1;
        return Continue(std::move(item), at + 1);
      }
      if (orEmpty || item.aux != 0) return Matched(item, at, false);
      return NoMatch(std::move(item), ch, at);
    }
    case Mode::kUnitsMembers:
      if (Set(cell.ch).Has(ch)) return Continue(std::move(item), at + 1);
      item.mode = Mode::kUnits;
      return Feed(std::move(item), ch, at);
    case Mode::kUnitPending:
    case Mode::kUnitsPending: {
      // ch follows the escape character x, read at at - 1.
      const uint8_t x = Escape(cell.ch);
      const bool single = item.mode == Mode::kUnitPending;
      if (!doubled || ch == x) {
        if (single) return Matched(item, at, true);
        item.mode = Mode::kUnits;
        item.aux = 1;
        return Continue(std::move(item), at + 1);
      }
      // Not a unit: x is tested as a member, and whatever reads it again reads it now.
      const int savedRetro = retroChar_;
      retroChar_ = x;
      if (Set(cell.ch).Has(x)) {
        if (single) {
          Matched(item, at - 1, true);
        } else {
          item.mode = Mode::kUnitsMembers;
          item.aux = 1;
          Feed(std::move(item), ch, at);
        }
      } else if (orEmpty || (!single && item.aux != 0)) {
        Matched(item, at - 1, false);
      } else {
        NoMatch(std::move(item), x, at - 1);
      }
      retroChar_ = savedRetro;
      return;
    }
    case Mode::kBlock: {
      const ClosingText& closing = t_.closings[cell.ch];
      const uint8_t folded = closing.exact ? ch : LowerCase(ch);
      const auto n = static_cast<int32_t>(closing.text.size());
      item.aux = closingNext_[cell.ch][static_cast<size_t>(item.aux) * 256 + folded];
      if (item.aux == n) {
        closed_.push_back(item.block);
        return Matched(item, at, true);
      }
      return Continue(std::move(item), at + 1);
    }
  }
}

StepResult Determiniser::Step(const Config& stored, uint8_t c) {
  // Frame: the new character is at 1, the configuration's last at 0, older ones below: a
  // stored position a (0 the last character read, 1 the one before, then older ones by
  // their order; -1 the next character) stands at -a.
  Config& config = config_;
  config = stored;
  auto frame = [](Pos& p) {
    if (p != kNoPos) p = -p;
  };
  frame(config.start);
  Pos oldest = 1;
  for (Item& item : config.items) {
    for (Pos* p : {&item.sum.lastEnd, &item.sum.rootEnd, &item.outEnd}) {
      if (*p != kNoPos) oldest = std::max(oldest, *p);
      frame(*p);
    }
  }
  if (stored.start != kNoPos) oldest = std::max(oldest, stored.start);
  now_ = 1;
  feeds_ = 0;
  current_ = c;
  retroChar_ = -1;
  out_.clear();
  out_.reserve(config.items.size() * 2 + 4);
  cuts_.clear();
  closed_.clear();
  nextBlock_ = 0;
  for (const Item& item : config.items) nextBlock_ = std::max(nextBlock_, item.block + 1);
  for (const Item& item : config.items) {
    if (item.kind == Item::kThread) {
      Feed(item, c, now_);
    } else {
      Emit(item);
    }
  }
  std::vector<Item>& items = items_;
  items.swap(out_);
  out_.clear();

  StepResult result;
  if (c == kEndMarkerChar) {
    // Nothing follows: every block still open fails, and its alternatives count.
    std::vector<int32_t>& failed = failed_;
    failed.clear();
    for (Item& item : items) {
      if (item.kind == Item::kThread && item.mode == Mode::kBlock) {
        failed.push_back(item.block);
        item.kind = Item::kDead;
      }
    }
    for (Item& item : items) {
      if (item.conds == 0) continue;
      list_ = conds_[item.conds];
      std::erase_if(list_, [&](int32_t id) {
        return std::find(failed.begin(), failed.end(), id) != failed.end();
      });
      item.conds = conds_.Intern(list_);
    }
  }

  // note [alike branches]
  // Threads next to each other that are alike but for their level (above 0) read the same
  // characters the same way and make the same records. The search takes the second only where
  // the first has failed, and then repeats the first's records, which changes no choice: a run
  // of records followed by the same run chooses as the run alone does, and so does a run with
  // other records between its repetitions. So they become one thread that stands for both.
  // Its records, made and to come, count for both, for the limit of the accept list; it keeps
  // the deeper level, for the limit of the path. (An identifier that runs beside a keyword's
  // letters starts such a thread at every letter.)
  std::vector<Item>& alike = alike_;
  alike.clear();
  for (Item& item : items) {
    if (!alike.empty()) {
      Item& prev = alike.back();
      if (prev.kind == Item::kThread && item.kind == Item::kThread && prev.level > 0 &&
          item.level > 0 && prev.block < 0 && item.block < 0 && prev.cell == item.cell &&
          prev.mode == item.mode && prev.aux == item.aux && prev.conds == item.conds &&
          prev.sum == item.sum) {
        prev.weight += item.weight;
        prev.level = std::max(prev.level, item.level);
        prev.sum.count += item.sum.count;
        continue;
      }
    }
    alike.push_back(std::move(item));
  }
  items.swap(alike);

  // Counts of records along the search, and the merge of finished threads.
  int32_t records = 0;
  std::vector<Item>& merged = next_.items;
  merged.clear();
  for (Item& item : items) {
    records += item.sum.count;
    if (records > 127) throw Abort{"a walk can make more records than the accept list holds"};
    // A finished branch that recorded nothing and never matched at level 0 changes nothing.
    if (item.kind == Item::kDead && item.sum.count == 0 && item.sum.rootEnd == kNoPos) continue;
    if (item.kind == Item::kDead && !merged.empty() && merged.back().kind == Item::kDead &&
        merged.back().conds == item.conds) {
      merged.back().sum = Concat(merged.back().sum, item.sum);
    } else {
      merged.push_back(std::move(item));
    }
  }

  // Decided when only finished threads come before a decided one, or none is left.
  Summary prefix;
  size_t i = 0;
  while (i < merged.size() && merged[i].kind == Item::kDead && merged[i].conds == 0) {
    prefix = Concat(prefix, merged[i].sum);
    ++i;
  }
  if (i == merged.size() || merged[i].kind == Item::kDecided) {
    result.kind = StepResult::kDone;
    if (i < merged.size()) {
      const Summary all = Concat(prefix, merged[i].sum);
      result.key = all.any ? all.groupKey : merged[i].outKey;
      result.end = all.any ? all.lastEnd : merged[i].outEnd;
      result.advance = all.any ? all.groupAdvance : merged[i].outAdvance;
    } else {
      result.key = prefix.any ? prefix.groupKey : uint8_t{0};
      result.end = prefix.any                 ? prefix.lastEnd
                   : prefix.rootEnd != kNoPos ? prefix.rootEnd
                                              : config.start;
      result.advance = prefix.any ? prefix.groupAdvance : true;
    }
    return result;
  }
  if (c == kEndMarkerChar) {
    result.kind = StepResult::kPastEnd;
    return result;
  }
  if (i > 0) {
    Item head;
    head.kind = Item::kDead;
    head.sum = prefix;
    merged.erase(merged.begin(), merged.begin() + static_cast<std::ptrdiff_t>(i));
    merged.insert(merged.begin(), std::move(head));
  }

  // Canonical positions: the new character 0, the one before 1, older ones by their order.
  std::vector<Pos>& older = older_;
  older.clear();
  auto note = [&](Pos p) {
    if (p != kNoPos && p < 0) older.push_back(p);
  };
  note(config.start);
  for (const Item& item : merged) {
    note(item.sum.lastEnd);
    note(item.sum.rootEnd);
    note(item.outEnd);
  }
  std::sort(older.begin(), older.end(), std::greater<>());
  older.erase(std::unique(older.begin(), older.end()), older.end());
  auto canon = [&](Pos p) -> Pos {
    if (p == kNoPos) return kNoPos;
    if (p == 1) return 0;
    if (p == 0) return 1;
    return 2 + static_cast<Pos>(std::find(older.begin(), older.end(), p) - older.begin());
  };
  // Block ids by first appearance.
  std::vector<int32_t>& ids = ids_;
  ids.clear();
  auto id = [&](int32_t b) {
    auto at = std::find(ids.begin(), ids.end(), b);
    if (at == ids.end()) {
      ids.push_back(b);
      return static_cast<int32_t>(ids.size() - 1);
    }
    return static_cast<int32_t>(at - ids.begin());
  };
  for (Item& item : merged) {
    if (item.block >= 0) item.block = id(item.block);
    if (item.conds != 0) {
      list_ = conds_[item.conds];
      for (int32_t& b : list_) b = id(b);
      item.conds = conds_.Intern(list_);
    }
    item.sum.lastEnd = canon(item.sum.lastEnd);
    item.sum.rootEnd = canon(item.sum.rootEnd);
    item.outEnd = canon(item.outEnd);
  }
  next_.start = canon(config.start);
  result.next = &next_;
  // Where the old frame's positions went: old canonical a stood at -a in the step's frame.
  map_.clear();
  for (Pos a = 0; a <= oldest; ++a) {
    const Pos p = -a;
    if (p == 0 || p == -1 || std::find(older.begin(), older.end(), p) != older.end()) {
      map_.push_back(canon(p));
    } else {
      map_.push_back(kNoPos);
    }
  }
  result.map = &map_;
  return result;
}

void Determiniser::Key(const Config& config, std::string& key) const {
  size_t words = 1;
  for (const Item& item : config.items) words += 20 + conds_[item.conds].size();
  // Every field fits 32 bits.
  key.resize(words * sizeof(int32_t));
  char* out = key.data();
  auto put = [&out](int32_t v) {
    std::memcpy(out, &v, sizeof v);
    out += sizeof v;
  };
  put(config.start);
  for (const Item& item : config.items) {
    put(item.kind);
    put(static_cast<int>(item.mode));
    put(item.cell);
    put(item.level);
    put(item.aux);
    put(item.block);
    put(item.weight);
    const std::vector<int32_t>& conds = conds_[item.conds];
    put(static_cast<int32_t>(conds.size()));
    for (int32_t b : conds) put(b);
    put(item.sum.count);
    put(item.sum.any);
    put(item.sum.allSame);
    put(item.sum.groupKey);
    put(item.sum.groupAdvance);
    put(item.outAdvance);
    put(item.sum.lastEnd);
    put(item.sum.rootEnd);
    put(item.outKey);
    put(item.outEnd);
  }
  key.resize(static_cast<size_t>(out - key.data()));
}

// The tests that the tables make on a character: a member of each set, equal to each of
// `exact`, in lower case equal to each of `folded`, the end marker; numbered in that order.
struct CharTests {
  size_t sets = 0;
  std::vector<uint8_t> exact;
  std::vector<uint8_t> folded;

  size_t Count() const { return sets + exact.size() + folded.size() + 1; }
  size_t Exact(uint8_t x) const {
    return sets +
           static_cast<size_t>(std::lower_bound(exact.begin(), exact.end(), x) - exact.begin());
  }
  size_t Folded(uint8_t x) const {
    return sets + exact.size() +
           static_cast<size_t>(std::lower_bound(folded.begin(), folded.end(), x) - folded.begin());
  }
  size_t EndMarker() const { return Count() - 1; }
};

// Byte classes: characters that every test of the tables treats alike.
void MakeClasses(const ScanTables& tables, StateTable& table, std::vector<uint8_t>& members,
                 CharTests& tests) {
  std::vector<uint8_t>& exact = tests.exact;
  std::vector<uint8_t>& folded = tests.folded;
  tests.sets = tables.sets.size();
  for (const Cell& cell : tables.cells) {
    if (cell.op == UseCase) exact.push_back(cell.ch);
    if (cell.op == NoCase) folded.push_back(cell.ch);
  }
  for (uint8_t x : tables.escapeChars) exact.push_back(x);
  for (const ClosingText& closing : tables.closings) {
    for (char ch : closing.text)
      (closing.exact ? exact : folded).push_back(static_cast<uint8_t>(ch));
  }
  std::sort(exact.begin(), exact.end());
  exact.erase(std::unique(exact.begin(), exact.end()), exact.end());
  std::sort(folded.begin(), folded.end());
  folded.erase(std::unique(folded.begin(), folded.end()), folded.end());
  std::map<std::string, uint8_t> classOf;
  for (int c = 0; c < 256; ++c) {
    const auto ch = static_cast<uint8_t>(c);
    std::string signature;
    for (const CharSet& set : tables.sets) signature.push_back(set.Has(ch) ? '1' : '0');
    for (uint8_t x : exact) signature.push_back(ch == x ? '1' : '0');
    for (uint8_t x : folded) signature.push_back(LowerCase(ch) == x ? '1' : '0');
    signature.push_back(ch == kEndMarkerChar ? '1' : '0');
    auto [at, added] = classOf.try_emplace(signature, static_cast<uint8_t>(classOf.size()));
    if (added) members.push_back(ch);
    table.byteClass[ch] = at->second;
  }
  table.classCount = static_cast<int32_t>(classOf.size());
}

// note [classes alike]
// A step depends on the character it reads only through the tests that the cells it reaches
// on that character make of it (see CharTests). Classes that agree on all the tests that a
// configuration's threads can reach give the same step from it, which is therefore made once
// for them. The cells reached on the character read are a thread's cell, its alternatives, and
// the next cells of those that can match without taking the character (a set that may be
// absent, a run). A unit that turns out not to be one reads its escape character again, and
// from there any cell linked from it may read the character: for units every cell reachable
// counts. A step made once counts its cells tried toward the budget as often as it is used,
// so the budget runs out where it would.
class AlikeClasses {
 public:
  AlikeClasses(const ScanTables& t, const CharTests& tests, const std::vector<uint8_t>& members)
      : words_((tests.Count() + 63) / 64) {
    for (uint8_t ch : members) {
      const size_t at = signatures_.size();
      signatures_.resize(at + words_, 0);
      auto set = [&](size_t test) { signatures_[at + test / 64] |= uint64_t{1} << (test % 64); };
      for (size_t i = 0; i < t.sets.size(); ++i) {
        if (t.sets[i].Has(ch)) set(i);
      }
      for (uint8_t x : tests.exact) {
        if (ch == x) set(tests.Exact(x));
      }
      for (uint8_t x : tests.folded) {
        if (LowerCase(ch) == x) set(tests.Folded(x));
      }
      if (ch == kEndMarkerChar) set(tests.EndMarker());
    }
    BuildReach(t, tests);
  }

  /// The tests that the threads of `config` can make of the character read.
  void TestsOf(const Config& config, std::vector<uint64_t>& mask) const {
    mask.assign(words_, 0);
    for (const Item& item : config.items) {
      if (item.kind != Item::kThread) continue;
      const uint64_t* reach = Reach(item.cell);
      for (size_t w = 0; w < words_; ++w) mask[w] |= reach[w];
    }
    mask[endMarker_ / 64] |= uint64_t{1} << (endMarker_ % 64);
  }
  /// Whether classes `a` and `b` agree on the tests of `mask`.
  bool Alike(size_t a, size_t b, const std::vector<uint64_t>& mask) const {
    const uint64_t* x = signatures_.data() + a * words_;
    const uint64_t* y = signatures_.data() + b * words_;
    for (size_t w = 0; w < words_; ++w) {
      if (((x[w] ^ y[w]) & mask[w]) != 0) return false;
    }
    return true;
  }

 private:
  // Per cell, the tests made of the character read from it on: `reach_` as a thread's cell,
  // `all_` by every cell linked from it. A link out of range stands for every test (the step
  // that follows it fails anyway).
  void BuildReach(const ScanTables& t, const CharTests& tests) {
    endMarker_ = tests.EndMarker();
    const size_t cells = t.cells.size();
    own_.assign(cells * words_, 0);
    everything_.assign(words_, ~uint64_t{0});
    for (size_t c = 0; c < cells; ++c) {
      const Cell& cell = t.cells[c];
      uint64_t* own = own_.data() + c * words_;
      auto set = [&](size_t test) { own[test / 64] |= uint64_t{1} << (test % 64); };
      const auto letter = static_cast<size_t>(cell.ch - 'A');
      const bool setOk = cell.ch >= 'A' && letter < t.sets.size() && letter < t.escapeChars.size();
      switch (cell.op) {
        case UseCase:
          set(tests.Exact(cell.ch));
          break;
        case NoCase:
          set(tests.Folded(cell.ch));
          break;
        case SSet:
        case SESet:
        case MSet:
        case MESet:
        case SDSet:
        case SXSet:
        case SDESet:
        case SXESet:
        case MDSet:
        case MXSet:
        case MDESet:
        case MXESet:
          if (!setOk) {
            std::fill(own, own + words_, ~uint64_t{0});
            break;
          }
          set(letter);
          if (HasEscape(cell.op)) set(tests.Exact(t.escapeChars[letter]));
          break;
        case Block:
          if (cell.ch >= t.closings.size()) {
            std::fill(own, own + words_, ~uint64_t{0});
          } else {
            const ClosingText& closing = t.closings[cell.ch];
            for (char x : closing.text) {
              const auto u = static_cast<uint8_t>(x);
              set(closing.exact ? tests.Exact(u) : tests.Folded(u));
            }
          }
          break;
        default:
          break;
      }
    }
    // Both reaches grow to their fixed point; links mostly lead to later cells, so a pass from
    // the last cell to the first settles nearly all.
    all_ = own_;
    reach_ = own_;
    auto link = [&](int32_t index, const std::vector<uint64_t>& of) -> const uint64_t* {
      if (index <= 0) return nullptr;
      if (static_cast<size_t>(index) >= cells) return everything_.data();
      return of.data() + static_cast<size_t>(index) * words_;
    };
    auto add = [&](uint64_t* to, const uint64_t* from, bool& changed) {
      if (from == nullptr) return;
      for (size_t w = 0; w < words_; ++w) {
        const uint64_t grown = to[w] | from[w];
        if (grown != to[w]) {
          to[w] = grown;
          changed = true;
        }
      }
    };
    for (bool changed = true; changed;) {
      changed = false;
      for (size_t c = cells; c-- > 0;) {
        const Cell& cell = t.cells[c];
        add(all_.data() + c * words_, link(cell.next, all_), changed);
        add(all_.data() + c * words_, link(cell.alternative, all_), changed);
      }
    }
    for (bool changed = true; changed;) {
      changed = false;
      for (size_t c = cells; c-- > 0;) {
        const Cell& cell = t.cells[c];
        uint64_t* reach = reach_.data() + c * words_;
        add(reach, link(cell.alternative, reach_), changed);
        if (HasEscape(cell.op)) {
          add(reach, link(cell.next, all_), changed);
          add(reach, link(cell.alternative, all_), changed);
        } else if (cell.op == SESet || cell.op == MSet || cell.op == MESet) {
          add(reach, link(cell.next, reach_), changed);
        }
      }
    }
  }
  const uint64_t* Reach(int32_t cell) const {
    if (cell < 0 || static_cast<size_t>(cell) * words_ >= reach_.size()) return everything_.data();
    return reach_.data() + static_cast<size_t>(cell) * words_;
  }

  size_t words_;
  size_t endMarker_ = 0;
  std::vector<uint64_t> signatures_;  // per class
  std::vector<uint64_t> own_;         // per cell: its own tests
  std::vector<uint64_t> all_;
  std::vector<uint64_t> reach_;
  std::vector<uint64_t> everything_;
};

// What the walk chooses when every branch of the configuration fails at once: the last
// record's group, or an undefined token up to the cursor of the last match at level 0.
struct Outcome {
  uint8_t key = 0;
  Pos end = kNoPos;
  bool advance = true;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

Outcome Default(const Config& config) {
  Summary all;
  for (const Item& item : config.items) all = Concat(all, item.sum);
  if (all.any) return {all.groupKey, all.lastEnd, all.groupAdvance};
  return {uint8_t{0}, all.rootEnd != kNoPos ? all.rootEnd : config.start, true};
}

// The back byte of a state: how far before the character read the token ends, and whether
// the cursor goes on the character after the token (the walk's cursor after a run).
uint8_t Back(Pos end, bool advance) {
  return static_cast<uint8_t>(end | (advance ? 0 : StateTable::kCursorAfter));
}

struct Move {
  StepResult::Kind kind = StepResult::kLive;
  int32_t target = 0;   // kLive
  uint8_t key = 0;      // kDone
  Pos end = kNoPos;     // kDone: -1 the character read, else a position of the state's frame
  bool advance = true;  // kDone
  int32_t map = 0;      // kLive: index of the position map
};

}  // namespace

StateTableBuild BuildStateTable(const ScanTables& tables, size_t stateLimit) {
  StateTableBuild build;
  try {
    if (tables.cells.empty()) throw Abort{"there are no cells"};
    // A state's accept is the key + 1 in a byte: key 255 does not fit, and the walk serves.
    for (const Cell& cell : tables.cells) {
      if (cell.key == 255) throw Abort{"it has 255 keys"};
    }
    StateTable table;
    std::vector<uint8_t> members;
    CharTests tests;
    MakeClasses(tables, table, members, tests);
    const auto classes = static_cast<size_t>(table.classCount);
    const AlikeClasses alike(tables, tests, members);
    std::vector<uint64_t> mask;
    // The classes whose step from the configuration was made, and the cells each tried.
    std::vector<std::pair<size_t, int32_t>> made;

    // The configurations, reached from the start one by every class.
    Determiniser determiniser(tables);
    std::vector<Config> configs(2);
    Config& first = configs[1];
    first.start = -1;
    first.items.push_back(Item{});
    std::string key;
    determiniser.Key(first, key);
    std::unordered_map<std::string, int32_t> ids{{key, 1}};
    std::vector<std::vector<Pos>> maps;
    std::map<std::vector<Pos>, int32_t> mapIds;
    std::vector<Move> moves(2 * classes);
    std::vector<std::pair<int32_t, uint8_t>> reachedBy(2);  // a shortest way to each configuration
    for (size_t id = 1; id < configs.size(); ++id) {
      alike.TestsOf(configs[id], mask);
      made.clear();
      for (size_t k = 0; k < classes; ++k) {
        // See note [classes alike].
        const auto same = std::find_if(
            made.begin(), made.end(), [&](const auto& m) { return alike.Alike(m.first, k, mask); });
        if (same != made.end()) {
          determiniser.CountRepeatedStep(same->second);
          moves[id * classes + k] = moves[id * classes + same->first];
          continue;
        }
        StepResult step = determiniser.Step(configs[id], members[k]);
        made.emplace_back(k, determiniser.StepFeeds());
        Move move;
        move.kind = step.kind;
        if (step.kind == StepResult::kDone) {
          move.key = step.key;
          move.advance = step.advance;
          move.end = step.end == 1 ? -1 : -step.end;
        } else if (step.kind == StepResult::kLive) {
          determiniser.Key(*step.next, key);
          auto [at, added] = ids.try_emplace(key, static_cast<int32_t>(configs.size()));
          if (added) {
            // State numbers fit 16 bits, with room for the stop states.
            if (configs.size() > std::min<size_t>(stateLimit, 65000)) {
              throw Abort{"it would need more than " + std::to_string(stateLimit) + " states"};
            }
            configs.push_back(*step.next);
            moves.resize(configs.size() * classes);
            reachedBy.emplace_back(static_cast<int32_t>(id), members[k]);
          }
          move.target = at->second;
          auto [mapAt, newMap] = mapIds.try_emplace(*step.map, static_cast<int32_t>(maps.size()));
          if (newMap) maps.push_back(*step.map);
          move.map = mapAt->second;
        }
        moves[id * classes + k] = move;
      }
    }

    // A text that leads to a configuration, for the reason given when there is no table.
    auto sample = [&](int32_t id, int last) {
      std::string text;
      if (last >= 0) text.push_back(static_cast<char>(last));
      for (; id > 1; id = reachedBy[static_cast<size_t>(id)].first) {
        text.insert(text.begin(), static_cast<char>(reachedBy[static_cast<size_t>(id)].second));
      }
      std::string shown;
      for (char ch : text) {
        const auto c = static_cast<uint8_t>(ch);
        if (c >= 32 && c < 127 && c != '\\') {
          shown += ch;
        } else {
          shown += "#" + std::to_string(c);
        }
      }
      return "'" + shown + "'";
    };

    // The register holds what the walk would choose if every branch failed here: the
    // configuration's default. A state whose default ends at its last character or the one
    // before sets it on entry; any other state keeps what it finds, which must be its default.
    const size_t count = configs.size();
    std::vector<Outcome> fallback(count);
    for (size_t id = 1; id < count; ++id) fallback[id] = Default(configs[id]);
    table.accept.assign(count, 0);
    table.back.assign(count, 0);
    table.kind.assign(count, StateTable::kLive);
    // What the register holds on a move into a state: the default of the state moved from,
    // its position taken into the new frame.
    auto carried = [&](size_t from, const Move& move) {
      const Outcome& d = fallback[from];
      const std::vector<Pos>& map = maps[static_cast<size_t>(move.map)];
      const Pos end = d.end == -1                               ? 0
                      : static_cast<size_t>(d.end) < map.size() ? map[static_cast<size_t>(d.end)]
                                                                : kNoPos;
      return Outcome{d.key, end, d.advance};
    };
    // A state sets the register only where some move into it would not bring its default.
    std::vector<bool> sets(count, false);
    for (size_t id = 1; id < count; ++id) {
      for (size_t k = 0; k < classes; ++k) {
        const Move& move = moves[id * classes + k];
        if (move.kind != StepResult::kLive) continue;
        const auto target = static_cast<size_t>(move.target);
        if (sets[target] || carried(id, move) == fallback[target]) continue;
        if (fallback[target].end != 0 && fallback[target].end != 1) {
          throw Abort{"the default token changes to an older one on " +
                      sample(static_cast<int32_t>(id), members[k])};
        }
        sets[target] = true;
        table.accept[target] = static_cast<uint16_t>(fallback[target].key + 1);
        table.back[target] = Back(fallback[target].end, fallback[target].advance);
      }
    }
    std::map<std::pair<uint8_t, uint8_t>, int32_t> stops;  // (key, back) -> stop state
    auto stop = [&](uint8_t key, uint8_t back) {
      auto [at, added] = stops.try_emplace({key, back}, static_cast<int32_t>(table.accept.size()));
      if (added) {
        table.accept.push_back(static_cast<uint16_t>(key + 1));
        table.back.push_back(back);
        table.kind.push_back(StateTable::kStop);
      }
      return at->second;
    };
    int32_t pastEnd = 0;
    table.next.assign(count * classes, 0);
    for (size_t id = 1; id < count; ++id) {
      const Outcome& d = fallback[id];
      for (size_t k = 0; k < classes; ++k) {
        const Move& move = moves[id * classes + k];
        int32_t target = 0;
        if (move.kind == StepResult::kPastEnd) {
          if (pastEnd == 0) {
            pastEnd = static_cast<int32_t>(table.accept.size());
            table.accept.push_back(0);
            table.back.push_back(0);
            table.kind.push_back(StateTable::kPastEnd);
          }
          target = pastEnd;
        } else if (move.kind == StepResult::kDone) {
          if (move.end == -1) {
            target = stop(move.key, Back(0, move.advance));
          } else if (Outcome{move.key, move.end, move.advance} == d) {
            target = 0;
          } else if (move.end == 0) {
            target = stop(move.key, Back(1, move.advance));
          } else {
            throw Abort{"the token chosen on " + sample(static_cast<int32_t>(id), members[k]) +
                        " ends before the last character but one and is not the default"};
          }
        } else {
          target = move.target;
        }
        table.next[id * classes + k] = target;
      }
    }
    table.next.resize(table.accept.size() * classes, 0);

    // Plain states (no register, read on) first, so that a scan tests one number per
    // character; the moves hold the target's row (state * classes).
    const size_t total = table.accept.size();
    std::vector<int32_t> order{0};
    for (const bool special : {false, true}) {
      if (special) table.firstSpecial = static_cast<int32_t>(order.size());
      for (size_t id = 1; id < total; ++id) {
        if ((table.accept[id] != 0 || table.kind[id] != StateTable::kLive) == special) {
          order.push_back(static_cast<int32_t>(id));
        }
      }
    }
    std::vector<int32_t> number(total);
    for (size_t n = 0; n < total; ++n)
      number[static_cast<size_t>(order[n])] = static_cast<int32_t>(n);
    StateTable sorted = table;
    for (size_t n = 0; n < total; ++n) {
      const auto old = static_cast<size_t>(order[n]);
      sorted.accept[n] = table.accept[old];
      sorted.back[n] = table.back[old];
      sorted.kind[n] = table.kind[old];
      for (size_t k = 0; k < classes; ++k) {
        const int32_t target = table.next[old * classes + k];
        sorted.next[n * classes + k] = number[static_cast<size_t>(target)] * table.classCount;
      }
    }
    sorted.start = number[1];
    table = std::move(sorted);
    build.table = std::move(table);
  } catch (const Abort& abort) {
    build.reason = abort.reason;
  }
  return build;
}

}  // namespace lexgen
