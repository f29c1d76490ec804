#include "dfa/longest_match_builder.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "automaton/tree_linking.h"
#include "base/lower_case.h"
#include "base/run_error.h"
#include "source/source_reader.h"

namespace lexgen {
namespace {

// note [longest match]
// Every pattern reads the text on its own, element by element: a literal must match; a set
// element takes one unit, an optional one takes its unit when one is there; a run takes every
// unit it can and gives none back; a block reads to the first closing text and does not match
// where the text ends first. So one pattern at one place matches one definite length or none.
// The token is the longest of these matches; of two of the same length, the pattern that the
// tree tries first wins: the tree's siblings stand in that order, so the pattern whose last
// node comes first in preorder (a node, the list below it, then its alternatives) wins.
//
// The builder runs all patterns at once, in lock step. A "thread" is one pattern prefix being
// read: a node of the tree and where its element stands (inside a run, after an escape
// character, inside a block with so many characters of the closing text matched, or done with
// its children still to come). Patterns that share a prefix share its threads. A state is the
// set of threads, so the product of all patterns is deterministic; one character moves every
// thread on and yields the matches that end there.
//
// A match is recorded as soon as the pattern may end at the character just read: inside a run,
// after every unit, although the run may go on. That is safe because the pattern, read
// possessively, then ends here or later and never fails, and a later end of the same pattern is
// longer, so it wins. What cannot be known at the character itself is a doubled escape
// character that is not a member of its set: "x" ends the run before it unless a second x
// follows, so the elements after the run read x only once the next character is known. Their
// matches end one character back; the table's accept then says "back 1", and such a match
// wins over the one recorded on entering the previous state only when its pattern comes first.
//
// A state's accept is part of the state: the same threads reached with another match at the
// character just read are another state, since a later "back 1" match compares with it.

constexpr uint8_t kNoKey = 0xff;  // a node where no pattern ends (keys are 0..254)
constexpr int32_t kNoNode = -1;
constexpr uint32_t kNoPriority = UINT32_MAX;

// One node of the tree, numbered in preorder: the number is the priority of a pattern that
// ends there (lower wins).
struct Element {
  uint8_t ch = 0;
  uint8_t op = Nop;
  uint8_t key = kNoKey;  // the table key of the pattern that ends here
  int32_t firstChild = kNoNode;
  int32_t sibling = kNoNode;
};

// Where a thread's element stands.
enum class Mode : uint8_t {
  kDone,     // the element is read; its children read the next character
  kRun,      // a run with the units it needs: another unit may follow
  kRunEscX,  // a run (X): the escape character was read, the next character is its partner
  kRunEscD,  // a run (D): an escape character was read; a second one makes a unit
  kOneEscX,  // a single unit (X): the escape character was read
  kOneEscD,  // a single unit (D): an escape character was read
  kBlock,    // a block: `aux` characters of the closing text matched
};

struct Thread {
  int32_t node;
  Mode mode;
  int32_t aux;

  uint64_t Code() const {
    return static_cast<uint64_t>(static_cast<uint32_t>(node)) << 32 |
           static_cast<uint64_t>(static_cast<uint8_t>(mode)) << 24 | static_cast<uint32_t>(aux);
  }
};

// A match: the pattern's priority and key, where it ends (`back` 0: at the character just
// read, 1: at the one before) and whether the cursor is left after the token (a run or an
// absent optional element ended it) rather than on its last character.
struct Match {
  uint32_t priority = kNoPriority;
  uint8_t key = 0;
  uint8_t back = 0;
  bool after = false;

  bool Any() const { return priority != kNoPriority; }
  uint8_t BackBits() const {
    return static_cast<uint8_t>(back | (after ? StateTable::kCursorAfter : 0));
  }
};

// A state under construction: its threads (sorted, unique) and the match it takes on entry.
struct State {
  std::vector<uint64_t> threads;
  Match accept;
};

class Builder {
 public:
  Builder(const PatternNode& root, const ScanTables& tables, const std::vector<int32_t>& ordinals)
      : tables_(tables) {
    Flatten(root, ordinals);
    PrepareBlocks();
  }

  StateTable Build();

 private:
  void Flatten(const PatternNode& root, const std::vector<int32_t>& ordinals);
  void PrepareBlocks();
  std::vector<uint8_t> MakeClasses(StateTable& table) const;

  const Element& At(int32_t node) const { return nodes_[static_cast<size_t>(node)]; }
  bool InSet(const Element& e, uint8_t c) const {
    const size_t at = static_cast<size_t>(e.ch) - 'A';
    if (e.ch < 'A' || at >= tables_.sets.size()) throw RunError(kRangeCheckError);
    return tables_.sets[at].Has(c);
  }
  uint8_t EscapeOf(const Element& e) const {
    const size_t at = static_cast<size_t>(e.ch) - 'A';
    if (e.ch < 'A' || at >= tables_.escapeChars.size()) throw RunError(kRangeCheckError);
    return tables_.escapeChars[at];
  }
  int32_t ClosingStep(int32_t closing, int32_t matched, uint8_t c) const;

  // One step of every thread of `state` on the character c.
  State Step(const State& state, uint8_t c, bool first);
  // `back` is how far behind the character just read the character given to a step is: 0, or
  // 1 for an escape character read again once the character after it told what it was.
  void Apply(const Thread& t, uint8_t c, int back);
  void Enter(int32_t node, uint8_t c, int back);
  void ReadBlock(int32_t node, int32_t matched, uint8_t c, int back);
  void Done(int32_t node, int back, bool after);
  void EndedBefore(int32_t node, uint8_t c, int back);
  void EndedBeforeEscape(int32_t node, uint8_t x, uint8_t c);
  void MayEnd(int32_t node, int back, bool after);
  void Keep(int32_t node, Mode mode, int32_t aux = 0) {
    sink_->push_back(Thread{node, mode, aux}.Code());
  }
  void Found(uint32_t priority, uint8_t key, int back, bool after);

  const ScanTables& tables_;
  std::vector<Element> nodes_;
  std::vector<std::vector<int32_t>> fail_;  // per closing text: the KMP failure function

  std::vector<uint64_t>* sink_ = nullptr;  // where the threads of a step go
  Match best_[2];                          // the best match of a step, by `back`
  bool firstStep_ = false;
};

void Builder::Flatten(const PatternNode& root, const std::vector<int32_t>& ordinals) {
  // Preorder: a node, the list below it (next), then its alternatives. The root's alternative
  // chain is the top-level list. Iterative, for deep trees.
  struct Pending {
    const PatternNode* node;
    int32_t parent;    // the node whose list it is in
    int32_t previous;  // the node before it in that list, or kNoNode
  };
  nodes_.push_back(Element{});
  std::vector<Pending> pending;
  if (root.alternative) pending.push_back({root.alternative, 0, kNoNode});
  while (!pending.empty()) {
    const Pending p = pending.back();
    pending.pop_back();
    const auto index = static_cast<int32_t>(nodes_.size());
    Element e;
    e.ch = p.node->ch;
    e.op = p.node->op;
    if (const int32_t k = p.node->patternKey; k >= 0) {
      const int32_t ordinal =
          static_cast<size_t>(k) < ordinals.size() ? ordinals[static_cast<size_t>(k)] : 0;
      if (ordinal < 0 || ordinal > 254) throw RunError(kRangeCheckError);
      e.key = static_cast<uint8_t>(ordinal);
    }
    nodes_.push_back(e);
    if (p.previous == kNoNode) {
      nodes_[static_cast<size_t>(p.parent)].firstChild = index;
    } else {
      nodes_[static_cast<size_t>(p.previous)].sibling = index;
    }
    // The alternative comes after the whole list below this node: pushed first.
    if (p.node->alternative) pending.push_back({p.node->alternative, p.parent, index});
    if (p.node->next) pending.push_back({p.node->next, index, kNoNode});
  }
}

void Builder::PrepareBlocks() {
  fail_.resize(tables_.closings.size());
  for (size_t i = 0; i < tables_.closings.size(); ++i) {
    const std::string& text = tables_.closings[i].text;
    std::vector<int32_t>& f = fail_[i];
    f.assign(text.size() + 1, 0);
    for (size_t q = 1, k = 0; q < text.size(); ++q) {
      while (k > 0 && text[q] != text[k]) k = static_cast<size_t>(f[k]);
      if (text[q] == text[k]) ++k;
      f[q + 1] = static_cast<int32_t>(k);
    }
  }
}

// The characters of the closing text matched after reading c with `matched` matched before.
int32_t Builder::ClosingStep(int32_t closing, int32_t matched, uint8_t c) const {
  if (closing < 0 || static_cast<size_t>(closing) >= tables_.closings.size())
    throw RunError(kRangeCheckError);
  const ClosingText& text = tables_.closings[static_cast<size_t>(closing)];
  const std::vector<int32_t>& f = fail_[static_cast<size_t>(closing)];
  const uint8_t ch = text.exact ? c : LowerCase(c);
  auto q = static_cast<size_t>(matched);
  while (q > 0 && static_cast<uint8_t>(text.text[q]) != ch) q = static_cast<size_t>(f[q]);
  if (static_cast<uint8_t>(text.text[q]) == ch) ++q;
  return static_cast<int32_t>(q);
}

void Builder::Found(uint32_t priority, uint8_t key, int back, bool after) {
  // A match that ends two characters back was found when its last character was read.
  if (back > 1) return;
  // An empty kundef is no token (the skip set's tokens, or none at all).
  if (firstStep_ && back == 1 && key == 0) return;
  Match& best = best_[back];
  if (priority < best.priority) best = Match{priority, key, static_cast<uint8_t>(back), after};
}

// The pattern ending at `node` may end here, and so may those that end after elements below
// it that may all be absent. See note [longest match] on why a possible end is enough.
void Builder::MayEnd(int32_t node, int back, bool after) {
  const Element& e = At(node);
  if (e.key != kNoKey) Found(static_cast<uint32_t>(node), e.key, back, after);
  for (int32_t child = e.firstChild; child != kNoNode; child = At(child).sibling) {
    if (IsEKindOp(At(child).op)) MayEnd(child, back, true);
  }
}

// The element of `node` has read its last character (`back` behind the one just read).
void Builder::Done(int32_t node, int back, bool after) {
  MayEnd(node, back, after);
  if (At(node).firstChild != kNoNode) Keep(node, Mode::kDone);
}

// The element of `node` ended before c without reading it: its children read c.
void Builder::EndedBefore(int32_t node, uint8_t c, int back) {
  MayEnd(node, back + 1, true);
  for (int32_t child = At(node).firstChild; child != kNoNode; child = At(child).sibling) {
    Enter(child, c, back);
  }
}

// A run or optional unit of `node` ended before its escape character x, which was no unit
// (the character after it, c, is not a second x): the children read x, then c.
void Builder::EndedBeforeEscape(int32_t node, uint8_t x, uint8_t c) {
  std::vector<uint64_t> afterX;
  std::vector<uint64_t>* const outer = sink_;
  sink_ = &afterX;
  EndedBefore(node, x, 1);
  sink_ = outer;
  for (uint64_t code : afterX) {
    Apply(Thread{static_cast<int32_t>(code >> 32), static_cast<Mode>((code >> 24) & 0xff),
                 static_cast<int32_t>(code & 0xffffff)},
          c, 0);
  }
}

// A block with `matched` characters of its closing text read reads c. The end marker ends a
// block only as (the end of) its closing text; otherwise the block does not match.
void Builder::ReadBlock(int32_t node, int32_t matched, uint8_t c, int back) {
  const Element& e = At(node);
  const int32_t q = ClosingStep(e.ch, matched, c);
  if (static_cast<size_t>(q) == tables_.closings[e.ch].text.size()) {
    Done(node, back, false);
  } else if (c != kEndMarkerChar) {
    Keep(node, Mode::kBlock, q);
  }
}

// The element of `node` starts at c.
void Builder::Enter(int32_t node, uint8_t c, int back) {
  const Element& e = At(node);
  switch (e.op) {
    case UseCase:
      if (c == e.ch) Done(node, back, false);
      return;
    case NoCase:
      if (LowerCase(c) == e.ch) Done(node, back, false);
      return;
    case Block:
      ReadBlock(node, 0, c, back);
      return;
    case SSet:
    case SESet:
      if (InSet(e, c)) {
        Done(node, back, false);
      } else if (e.op == SESet) {
        EndedBefore(node, c, back);
      }
      return;
    case SDSet:
    case SDESet:
    case SXSet:
    case SXESet: {
      const uint8_t x = EscapeOf(e);
      const bool doubled = e.op == SDSet || e.op == SDESet;
      if (x != 0 && c == x) {
        // An escape pair, or (doubled) a lone x that is a unit only as a member.
        if (doubled && InSet(e, c)) MayEnd(node, back, false);
        Keep(node, doubled ? Mode::kOneEscD : Mode::kOneEscX);
      } else if (InSet(e, c)) {
        Done(node, back, false);
      } else if (e.op == SDESet || e.op == SXESet) {
        EndedBefore(node, c, back);
      }
      return;
    }
    case MSet:
    case MESet:
      if (InSet(e, c)) {
        MayEnd(node, back, true);
        Keep(node, Mode::kRun);
      } else if (e.op == MESet) {
        EndedBefore(node, c, back);
      }
      return;
    case MDSet:
    case MDESet:
    case MXSet:
    case MXESet: {
      const uint8_t x = EscapeOf(e);
      const bool doubled = e.op == MDSet || e.op == MDESet;
      // aux of a run's escape state: whether the run had a unit before it.
      if (x != 0 && c == x) {
        if (doubled && InSet(e, c)) MayEnd(node, back, true);
        Keep(node, doubled ? Mode::kRunEscD : Mode::kRunEscX, 0);
      } else if (InSet(e, c)) {
        MayEnd(node, back, true);
        Keep(node, Mode::kRun);
      } else if (e.op == MDESet || e.op == MXESet) {
        EndedBefore(node, c, back);
      }
      return;
    }
    default:
      return;  // Nop and unknown operations match nothing
  }
}

// One thread reads c.
void Builder::Apply(const Thread& t, uint8_t c, int back) {
  const Element& e = At(t.node);
  switch (t.mode) {
    case Mode::kDone:
      for (int32_t child = e.firstChild; child != kNoNode; child = At(child).sibling) {
        Enter(child, c, back);
      }
      return;
    case Mode::kBlock:
      ReadBlock(t.node, t.aux, c, back);
      return;
    case Mode::kOneEscX:
      Done(t.node, back, false);  // the escape character's partner, whatever it is
      return;
    case Mode::kOneEscD: {
      const uint8_t x = EscapeOf(e);
      if (c == x) {
        Done(t.node, back, false);  // a doubled pair
      } else if (InSet(e, x)) {
        // The lone x was the unit (its end was recorded when it was read): the children
        // read c.
        for (int32_t child = e.firstChild; child != kNoNode; child = At(child).sibling) {
          Enter(child, c, back);
        }
      } else if (e.op == SDESet) {
        EndedBeforeEscape(t.node, x, c);
      }
      return;
    }
    case Mode::kRunEscX:
      MayEnd(t.node, back, true);
      Keep(t.node, Mode::kRun);
      return;
    case Mode::kRunEscD: {
      const uint8_t x = EscapeOf(e);
      if (c == x) {
        MayEnd(t.node, back, true);
        Keep(t.node, Mode::kRun);
      } else if (InSet(e, x)) {
        Apply(Thread{t.node, Mode::kRun, 0}, c, back);  // the lone x was a member
      } else if (t.aux != 0 || e.op == MDESet) {
        // The run ended before x: with the units it had, or none where it may be empty.
        EndedBeforeEscape(t.node, x, c);
      }
      return;
    }
    case Mode::kRun: {
      const bool escaped = HasEscape(e.op);
      const uint8_t x = escaped ? EscapeOf(e) : 0;
      if (escaped && x != 0 && c == x) {
        const bool doubled = e.op == MDSet || e.op == MDESet;
        if (doubled && InSet(e, c)) MayEnd(t.node, back, true);
        Keep(t.node, doubled ? Mode::kRunEscD : Mode::kRunEscX, 1);
      } else if (InSet(e, c)) {
        MayEnd(t.node, back, true);
        Keep(t.node, Mode::kRun);
      } else {
        EndedBefore(t.node, c, back);
      }
      return;
    }
  }
}

State Builder::Step(const State& state, uint8_t c, bool first) {
  State next;
  best_[0] = Match{};
  best_[1] = Match{};
  firstStep_ = first;
  if (first) {
    // Patterns whose elements may all be absent end before the first character.
    for (int32_t child = nodes_[0].firstChild; child != kNoNode; child = At(child).sibling) {
      if (IsEKindOp(At(child).op)) MayEnd(child, 1, true);
    }
  }
  sink_ = &next.threads;
  for (uint64_t code : state.threads) {
    Apply(Thread{static_cast<int32_t>(code >> 32), static_cast<Mode>((code >> 24) & 0xff),
                 static_cast<int32_t>(code & 0xffffff)},
          c, 0);
  }
  sink_ = nullptr;
  std::sort(next.threads.begin(), next.threads.end());
  next.threads.erase(std::unique(next.threads.begin(), next.threads.end()), next.threads.end());
  if (best_[0].Any()) {
    next.accept = best_[0];
  } else if (best_[1].Any() && (!state.accept.Any() || state.accept.back != 0 ||
                                best_[1].priority < state.accept.priority)) {
    next.accept = best_[1];
  }
  // Only a match at the character just read is compared with later ones.
  if (next.accept.Any() && next.accept.back != 0) next.accept.priority = 0;
  return next;
}

// The byte classes: bytes that every test of the patterns tells apart.
std::vector<uint8_t> Builder::MakeClasses(StateTable& table) const {
  std::vector<CharSet> tests;
  CharSet end;
  end.Add(kEndMarkerChar);
  tests.push_back(end);
  std::vector<bool> seenChar(256, false), seenFolded(256, false),
      seenSet(tables_.sets.size(), false);
  auto addChar = [&](uint8_t ch, bool folded) {
    std::vector<bool>& seen = folded ? seenFolded : seenChar;
    if (seen[ch]) return;
    seen[ch] = true;
    CharSet t;
    for (unsigned b = 0; b < 256; ++b) {
      const auto byte = static_cast<uint8_t>(b);
      if ((folded ? LowerCase(byte) : byte) == ch) t.Add(byte);
    }
    tests.push_back(t);
  };
  for (size_t i = 1; i < nodes_.size(); ++i) {
    const Element& e = nodes_[i];
    if (e.op == UseCase) {
      addChar(e.ch, false);
    } else if (e.op == NoCase) {
      addChar(e.ch, true);
    } else if (e.op >= SDSet && e.op <= MXESet) {
      const size_t at = static_cast<size_t>(e.ch) - 'A';
      if (e.ch < 'A' || at >= tables_.sets.size()) throw RunError(kRangeCheckError);
      if (!seenSet[at]) {
        seenSet[at] = true;
        tests.push_back(tables_.sets[at]);
      }
      if (HasEscape(e.op) && tables_.escapeChars[at] != 0) addChar(tables_.escapeChars[at], false);
    }
  }
  for (const ClosingText& closing : tables_.closings) {
    for (char ch : closing.text) addChar(static_cast<uint8_t>(ch), !closing.exact);
  }
  // Refine the partition of the 256 bytes by every test.
  std::vector<uint8_t> cls(256, 0);
  int32_t count = 1;
  for (const CharSet& t : tests) {
    std::vector<int32_t> split(static_cast<size_t>(count) * 2, -1);
    int32_t made = 0;
    for (unsigned b = 0; b < 256; ++b) {
      const size_t slot =
          static_cast<size_t>(cls[b]) * 2 + (t.Has(static_cast<uint8_t>(b)) ? 1 : 0);
      if (split[slot] < 0) split[slot] = made++;
      cls[b] = static_cast<uint8_t>(split[slot]);
    }
    count = made;
  }
  std::vector<uint8_t> member(static_cast<size_t>(count), 0);  // one byte of each class
  for (unsigned b = 256; b-- > 0;) {
    table.byteClass[b] = cls[b];
    member[cls[b]] = static_cast<uint8_t>(b);
  }
  table.classCount = count;
  return member;
}

StateTable Builder::Build() {
  StateTable table;
  const std::vector<uint8_t> member = MakeClasses(table);
  const auto classes = static_cast<size_t>(table.classCount);

  // State 0 is no move; state 1 the start. Stop states and the past-end state follow the
  // live ones.
  std::vector<State> states(2);
  states[1].threads.push_back(Thread{0, Mode::kDone, 0}.Code());
  std::unordered_map<std::string, int32_t> ids;
  auto keyOf = [](const State& s) {
    std::string key(reinterpret_cast<const char*>(s.threads.data()), s.threads.size() * 8);
    key.push_back(static_cast<char>(s.accept.Any() ? s.accept.key + 1 : 0));
    key.push_back(static_cast<char>(s.accept.BackBits()));
    const uint32_t p = s.accept.priority;
    key.append(reinterpret_cast<const char*>(&p), sizeof p);
    return key;
  };
  ids.emplace(keyOf(states[1]), 1);
  struct Move {
    int32_t target = 0;  // a live state; 0 with `stop`: ends the scan
    Match stop;          // the match of a move that ends the scan
    bool pastEnd = false;
  };
  std::vector<Move> moves(2 * classes);

  for (size_t id = 1; id < states.size(); ++id) {
    for (size_t k = 0; k < classes; ++k) {
      const uint8_t c = member[k];
      State next = Step(states[id], c, id == 1);
      Move move;
      if (next.threads.empty()) {
        move.stop = next.accept;
      } else if (c == kEndMarkerChar) {
        move.pastEnd = true;  // a pattern would read on past the end of the text
      } else {
        auto [at, added] = ids.try_emplace(keyOf(next), static_cast<int32_t>(states.size()));
        if (added) {
          if (states.size() >= static_cast<size_t>(INT32_MAX) / classes - 8)
            throw RunError(kRangeCheckError);
          states.push_back(std::move(next));
          moves.resize(states.size() * classes);
        }
        move.target = at->second;
      }
      moves[id * classes + k] = move;
    }
  }

  const size_t live = states.size();
  table.accept.assign(live, 0);
  table.back.assign(live, 0);
  table.kind.assign(live, StateTable::kLive);
  for (size_t id = 1; id < live; ++id) {
    const Match& a = states[id].accept;
    if (a.Any()) {
      table.accept[id] = static_cast<uint8_t>(a.key + 1);
      table.back[id] = a.BackBits();
    }
  }
  std::unordered_map<uint32_t, int32_t> stops;  // (key + 1) << 8 | back -> stop state
  auto stopState = [&](const Match& m) {
    const uint32_t code = static_cast<uint32_t>(m.key + 1) << 8 | m.BackBits();
    auto [at, added] = stops.try_emplace(code, static_cast<int32_t>(table.accept.size()));
    if (added) {
      table.accept.push_back(static_cast<uint8_t>(m.key + 1));
      table.back.push_back(m.BackBits());
      table.kind.push_back(StateTable::kStop);
    }
    return at->second;
  };
  int32_t pastEnd = 0;
  std::vector<int32_t> target(live * classes, 0);
  for (size_t id = 1; id < live; ++id) {
    for (size_t k = 0; k < classes; ++k) {
      const Move& move = moves[id * classes + k];
      int32_t to = move.target;
      if (move.pastEnd) {
        if (pastEnd == 0) {
          pastEnd = static_cast<int32_t>(table.accept.size());
          table.accept.push_back(0);
          table.back.push_back(0);
          table.kind.push_back(StateTable::kPastEnd);
        }
        to = pastEnd;
      } else if (to == 0 && move.stop.Any()) {
        to = stopState(move.stop);
      }
      target[id * classes + k] = to;
    }
  }

  // Plain states (no register, read on) first, so that a scan tests one number per character;
  // the moves hold the target's row (state * classes).
  const size_t total = table.accept.size();
  std::vector<int32_t> order{0};
  order.reserve(total);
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
  StateTable sorted;
  sorted.byteClass = table.byteClass;
  sorted.classCount = table.classCount;
  sorted.firstSpecial = table.firstSpecial;
  sorted.accept.resize(total);
  sorted.back.resize(total);
  sorted.kind.resize(total);
  sorted.next.assign(total * classes, 0);
  for (size_t n = 0; n < total; ++n) {
    const auto old = static_cast<size_t>(order[n]);
    sorted.accept[n] = table.accept[old];
    sorted.back[n] = table.back[old];
    sorted.kind[n] = table.kind[old];
    if (old < live) {
      for (size_t k = 0; k < classes; ++k) {
        sorted.next[n * classes + k] =
            number[static_cast<size_t>(target[old * classes + k])] * table.classCount;
      }
    }
  }
  sorted.start = number[1];
  return sorted;
}

}  // namespace

StateTable BuildLongestMatchTable(const PatternNode& root, const ScanTables& tables,
                                  const std::vector<int32_t>& keyOrdinal) {
  return Builder(root, tables, keyOrdinal).Build();
}

}  // namespace lexgen
