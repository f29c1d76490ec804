#include "dfa/longest_match_builder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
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

constexpr uint16_t kNoKey = 0xffff;  // a node where no pattern ends (keys are 0..255)
constexpr int32_t kNoNode = -1;
constexpr uint32_t kNoPriority = UINT32_MAX;

// One node of the tree, numbered in preorder: the number is the priority of a pattern that
// ends there (lower wins).
struct Element {
  uint8_t ch = 0;
  uint8_t op = Nop;
  uint16_t key = kNoKey;  // the table key of the pattern that ends here
  int32_t firstChild = kNoNode;
  int32_t sibling = kNoNode;
  // The children in kids_: [kidFirst, kidOthers) read a literal character, sorted by it;
  // [kidOthers, kidEnd) read sets or blocks.
  uint32_t kidFirst = 0;
  uint32_t kidOthers = 0;
  uint32_t kidEnd = 0;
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

// Every bit of v reaches every bit of the result (splitmix64's finaliser), so that the low bits
// of a hash, which pick its slot, tell thread codes apart that differ only in their high bits.
uint64_t MixHash(uint64_t h, uint64_t v) {
  uint64_t z = h ^ (v + 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

uint64_t StateHash(const uint64_t* threads, size_t count, const Match& accept) {
  uint64_t h = MixHash(count, static_cast<uint64_t>(accept.priority) << 16 |
                                  static_cast<uint64_t>(accept.key) << 8 | accept.BackBits());
  for (size_t i = 0; i < count; ++i) h = MixHash(h, threads[i]);
  return h;
}

bool SameAccept(const Match& a, const Match& b) {
  return a.priority == b.priority && a.key == b.key && a.BackBits() == b.BackBits();
}

class Builder {
 public:
  Builder(const PatternNode& root, const ScanTables& tables, const std::vector<int32_t>& ordinals)
      : tables_(tables) {
    Flatten(root, ordinals);
    IndexChildren();
    PrepareBlocks();
  }

  StateTable Build(size_t denseMoves);

 private:
  void Flatten(const PatternNode& root, const std::vector<int32_t>& ordinals);
  void IndexChildren();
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

  // One step of every thread of `state` on the character c, into `next`.
  void Step(const uint64_t* threads, size_t count, const Match& accept, uint8_t c, bool first,
            State& next);
  // `back` is how far behind the character just read the character given to a step is: 0, or
  // 1 for an escape character read again once the character after it told what it was.
  void Apply(const Thread& t, uint8_t c, int back);
  void Enter(int32_t node, uint8_t c, int back);
  void EnterChildren(int32_t node, uint8_t c, int back);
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
  std::vector<int32_t> kids_;               // the children of each node, see Element::kidFirst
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
      if (ordinal < 0 || ordinal > 255) throw RunError(kRangeCheckError);
      e.key = static_cast<uint16_t>(ordinal);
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

// So that a step finds the children that read a character without trying all of them (the
// root of a large keyword set has one child per first letter, a node deep in it a few).
void Builder::IndexChildren() {
  kids_.reserve(nodes_.size());
  for (Element& e : nodes_) {
    e.kidFirst = static_cast<uint32_t>(kids_.size());
    for (int32_t child = e.firstChild; child != kNoNode; child = At(child).sibling) {
      if (At(child).op == UseCase || At(child).op == NoCase) kids_.push_back(child);
    }
    std::sort(kids_.begin() + e.kidFirst, kids_.end(),
              [this](int32_t a, int32_t b) { return At(a).ch < At(b).ch; });
    e.kidOthers = static_cast<uint32_t>(kids_.size());
    for (int32_t child = e.firstChild; child != kNoNode; child = At(child).sibling) {
      if (At(child).op != UseCase && At(child).op != NoCase) kids_.push_back(child);
    }
    e.kidEnd = static_cast<uint32_t>(kids_.size());
  }
}

// The children of `node` start at c. The order they are entered in does not matter: a step's
// threads are sorted, and its matches compare by priority.
void Builder::EnterChildren(int32_t node, uint8_t c, int back) {
  const Element& e = At(node);
  const auto first = kids_.begin() + e.kidFirst;
  const auto others = kids_.begin() + e.kidOthers;
  const uint8_t lower = LowerCase(c);
  auto enterReading = [&](uint8_t ch) {
    auto at = std::lower_bound(first, others, ch,
                               [this](int32_t kid, uint8_t x) { return At(kid).ch < x; });
    for (; at != others && At(*at).ch == ch; ++at) {
      const uint8_t op = At(*at).op;
      if ((op == UseCase && ch == c) || (op == NoCase && ch == lower)) Done(*at, back, false);
    }
  };
  enterReading(c);
  if (lower != c) enterReading(lower);
  for (auto at = others; at != kids_.begin() + e.kidEnd; ++at) Enter(*at, c, back);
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
  if (e.key != kNoKey) Found(static_cast<uint32_t>(node), static_cast<uint8_t>(e.key), back, after);
  for (uint32_t k = e.kidOthers; k < e.kidEnd; ++k) {
    if (IsEKindOp(At(kids_[k]).op)) MayEnd(kids_[k], back, true);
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
  EnterChildren(node, c, back);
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
      EnterChildren(t.node, c, back);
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
        EnterChildren(t.node, c, back);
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

void Builder::Step(const uint64_t* threads, size_t count, const Match& accept, uint8_t c,
                   bool first, State& next) {
  next.threads.clear();
  next.accept = Match{};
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
  for (size_t i = 0; i < count; ++i) {
    const uint64_t code = threads[i];
    Apply(Thread{static_cast<int32_t>(code >> 32), static_cast<Mode>((code >> 24) & 0xff),
                 static_cast<int32_t>(code & 0xffffff)},
          c, 0);
  }
  sink_ = nullptr;
  std::sort(next.threads.begin(), next.threads.end());
  next.threads.erase(std::unique(next.threads.begin(), next.threads.end()), next.threads.end());
  if (best_[0].Any()) {
    next.accept = best_[0];
  } else if (best_[1].Any() &&
             (!accept.Any() || accept.back != 0 || best_[1].priority < accept.priority)) {
    next.accept = best_[1];
  }
  // Only a match at the character just read is compared with later ones.
  if (next.accept.Any() && next.accept.back != 0) next.accept.priority = 0;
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

// note [state store]
// A large keyword set makes hundreds of thousands of states, so the builder keeps them
// compactly: the threads of all states in one pool, found again by an open hash of the
// threads and the accept, and each state's moves as its most common target and the moves
// that differ from it, the form a trie's states take (a few letters lead on, the rest of the
// letters to the identifier, the rest of the bytes end the token). Memory and time then grow
// with the states and their own moves, not with states x classes.
class StateStore {
 public:
  StateStore() {
    from_.push_back(0);
    AddState(nullptr, 0, Match{}, 0);  // state 0: no move
    slots_.assign(1024, Slot{});
  }

  size_t Count() const { return accept_.size(); }
  const uint64_t* Threads(size_t id) const { return pool_.data() + from_[id]; }
  size_t ThreadCount(size_t id) const { return static_cast<size_t>(from_[id + 1] - from_[id]); }
  const Match& Accept(size_t id) const { return accept_[id]; }

  // The state of these threads and accept, made if it is new.
  int32_t Intern(const State& s) {
    const uint64_t h = StateHash(s.threads.data(), s.threads.size(), s.accept);
    const auto tag = static_cast<uint32_t>(h >> 32);
    size_t at = static_cast<size_t>(h) & (slots_.size() - 1);
    for (; slots_[at].id >= 0; at = (at + 1) & (slots_.size() - 1)) {
      if (slots_[at].tag != tag) continue;
      const auto id = static_cast<size_t>(slots_[at].id);
      if (hash_[id] == h && ThreadCount(id) == s.threads.size() &&
          SameAccept(accept_[id], s.accept) &&
          std::equal(s.threads.begin(), s.threads.end(), Threads(id))) {
        return slots_[at].id;
      }
    }
    if (Count() >= static_cast<size_t>(INT32_MAX) / 256) throw RunError(kRangeCheckError);
    const auto id = static_cast<int32_t>(Count());
    AddState(s.threads.data(), s.threads.size(), s.accept, h);
    slots_[at] = Slot{id, tag};
    if (Count() * 2 > slots_.size()) Grow();
    return id;
  }

 private:
  void AddState(const uint64_t* threads, size_t count, const Match& accept, uint64_t h) {
    pool_.insert(pool_.end(), threads, threads + count);
    from_.push_back(pool_.size());
    accept_.push_back(accept);
    hash_.push_back(h);
  }
  void Grow() {
    slots_.assign(slots_.size() * 2, Slot{});
    for (size_t id = 1; id < Count(); ++id) {
      size_t at = static_cast<size_t>(hash_[id]) & (slots_.size() - 1);
      while (slots_[at].id >= 0) at = (at + 1) & (slots_.size() - 1);
      slots_[at] = Slot{static_cast<int32_t>(id), static_cast<uint32_t>(hash_[id] >> 32)};
    }
  }

  std::vector<uint64_t> pool_;
  std::vector<uint64_t> from_;  // per state and one more: where its threads begin in pool_
  std::vector<Match> accept_;
  std::vector<uint64_t> hash_;
  // A state id (-1: empty) and the high half of its hash, so that a probe reads the state
  // itself only when that half matches. At most half full.
  struct Slot {
    int32_t id = -1;
    uint32_t tag = 0;
  };
  std::vector<Slot> slots_;
};

// The moves of the states as they are found: per state its most common target and the moves
// to others. A target is a state (0: no move), or a stop code.
struct MoveStore {
  static constexpr int32_t kPastEnd = INT32_MIN;
  static int32_t StopCode(size_t stop) { return -1 - static_cast<int32_t>(stop); }

  std::vector<int32_t> common;
  std::vector<uint32_t> first{0};  // per state and one more: where its own moves begin
  std::vector<uint8_t> ownClass;
  std::vector<int32_t> ownTarget;

  void Add(const std::vector<int32_t>& row, std::vector<std::pair<int32_t, int32_t>>& tally) {
    // The most common target: the rows are short, and most of them have two or three targets.
    tally.clear();
    for (const int32_t t : row) {
      auto it =
          std::find_if(tally.begin(), tally.end(), [t](const auto& p) { return p.first == t; });
      if (it == tally.end()) {
        tally.emplace_back(t, 1);
      } else {
        ++it->second;
      }
    }
    int32_t best = row.front();
    int32_t most = 0;
    for (const auto& [t, n] : tally) {
      if (n > most) {
        best = t;
        most = n;
      }
    }
    common.push_back(best);
    for (size_t k = 0; k < row.size(); ++k) {
      if (row[k] == best) continue;
      ownClass.push_back(static_cast<uint8_t>(k));
      ownTarget.push_back(row[k]);
    }
    first.push_back(static_cast<uint32_t>(ownClass.size()));
  }
};

// note [templates]
// A table kept by templates gives each state a template row and lists only the moves in
// which the state differs from it. The templates come from the rows themselves: a row with
// each target that few moves of the whole table go to (a trie's next node) replaced by the
// target most rows have on that class is its pattern, and the most frequent patterns are the
// templates.
// A state whose pattern is not among them takes the empty template (no move everywhere) and
// lists all its moves. Which template a state takes changes only the size, never a move.
constexpr size_t kMaxTemplates = 256;
constexpr size_t kCommonTarget = 16;  // moves to a target from which it is a template's

void KeepByTemplates(StateTable& table, const MoveStore& moves, size_t live,
                     const std::function<int32_t(int32_t)>& rowOf,
                     const std::vector<int32_t>& order) {
  const auto classes = static_cast<size_t>(table.classCount);
  const size_t total = table.accept.size();
  // How many moves go to each row.
  std::vector<uint32_t> into(total, 0);  // by state
  auto intoRow = [&](int32_t row) -> uint32_t& { return into[static_cast<size_t>(row) / classes]; };
  for (size_t id = 1; id < live; ++id) {
    const size_t own = moves.first[id + 1] - moves.first[id];
    intoRow(rowOf(moves.common[id])) += static_cast<uint32_t>(classes - own);
    for (uint32_t i = moves.first[id]; i < moves.first[id + 1]; ++i)
      ++intoRow(rowOf(moves.ownTarget[i]));
  }
  // Per class, the target that the rows' common moves on it go to most often: a rare target
  // stands for that in a pattern.
  std::vector<int32_t> fill(classes, 0);
  {
    std::vector<std::unordered_map<int32_t, size_t>> tally(classes);
    std::vector<int32_t> full(classes);
    for (size_t id = 1; id < live; ++id) {
      std::fill(full.begin(), full.end(), rowOf(moves.common[id]));
      for (uint32_t i = moves.first[id]; i < moves.first[id + 1]; ++i)
        full[moves.ownClass[i]] = rowOf(moves.ownTarget[i]);
      for (size_t k = 0; k < classes; ++k) {
        if (intoRow(full[k]) >= kCommonTarget) ++tally[k][full[k]];
      }
    }
    for (size_t k = 0; k < classes; ++k) {
      size_t most = 0;
      for (const auto& [to, n] : tally[k]) {
        if (n > most || (n == most && to < fill[k])) {
          fill[k] = to;
          most = n;
        }
      }
    }
  }
  std::vector<int32_t> row(classes);
  auto patternOf = [&](size_t id) {
    const int32_t common = rowOf(moves.common[id]);
    for (size_t k = 0; k < classes; ++k)
      row[k] = intoRow(common) >= kCommonTarget ? common : fill[k];
    for (uint32_t i = moves.first[id]; i < moves.first[id + 1]; ++i) {
      const int32_t to = rowOf(moves.ownTarget[i]);
      row[moves.ownClass[i]] = intoRow(to) >= kCommonTarget ? to : fill[moves.ownClass[i]];
    }
    uint64_t h = 0;
    for (const int32_t r : row) h = MixHash(h, static_cast<uint32_t>(r));
    return h;
  };
  std::unordered_map<uint64_t, size_t> uses;
  std::vector<uint64_t> patternHash(live, 0);
  for (size_t id = 1; id < live; ++id) {
    patternHash[id] = patternOf(id);
    ++uses[patternHash[id]];
  }
  std::vector<std::pair<size_t, uint64_t>> ranked;
  for (const auto& [h, n] : uses) {
    if (n >= 2) ranked.emplace_back(n, h);
  }
  std::sort(ranked.begin(), ranked.end(), std::greater<>());
  if (ranked.size() > kMaxTemplates - 1) ranked.resize(kMaxTemplates - 1);
  std::unordered_map<uint64_t, int32_t> templateOfPattern;  // -1: chosen, row not yet seen
  for (const auto& [n, h] : ranked) templateOfPattern.emplace(h, -1);

  table.templateNext.assign(classes, 0);  // template 0: no move
  table.templateOf.assign(total, 0);
  table.ownFirst.assign(total + 1, 0);
  std::vector<int32_t> full(classes);
  for (size_t n = 0; n < total; ++n) {
    table.ownFirst[n] = static_cast<uint32_t>(table.ownClass.size());
    const auto old = static_cast<size_t>(order[n]);
    if (old == 0 || old >= live) continue;  // no move, a stop or the past-end state
    const uint64_t h = patternHash[old];
    int32_t tmpl = 0;
    if (auto it = templateOfPattern.find(h); it != templateOfPattern.end()) {
      patternOf(old);  // the pattern's row, to make the template of or to compare with
      if (it->second < 0) {
        it->second = static_cast<int32_t>(table.templateNext.size() / classes);
        table.templateNext.insert(table.templateNext.end(), row.begin(), row.end());
      }
      tmpl = it->second;
      // A pattern that only shares the hash of the template's takes its moves as its own.
      if (!std::equal(row.begin(), row.end(),
                      table.templateNext.begin() + static_cast<ptrdiff_t>(tmpl * classes)))
        tmpl = 0;
    }
    table.templateOf[n] = tmpl;
    std::fill(full.begin(), full.end(), rowOf(moves.common[old]));
    for (uint32_t i = moves.first[old]; i < moves.first[old + 1]; ++i)
      full[moves.ownClass[i]] = rowOf(moves.ownTarget[i]);
    const auto tmplRow = table.templateNext.begin() + static_cast<ptrdiff_t>(tmpl * classes);
    for (size_t k = 0; k < classes; ++k) {
      if (full[k] == tmplRow[static_cast<ptrdiff_t>(k)]) continue;
      table.ownClass.push_back(static_cast<uint8_t>(k));
      table.ownRow.push_back(full[k]);
    }
  }
  table.ownFirst[total] = static_cast<uint32_t>(table.ownClass.size());
}

StateTable Builder::Build(size_t denseMoves) {
  StateTable table;
  const std::vector<uint8_t> member = MakeClasses(table);
  const auto classes = static_cast<size_t>(table.classCount);

  // State 0 is no move; state 1 the start. Stop states and the past-end state follow the
  // live ones. See note [state store].
  StateStore states;
  {
    State start;
    start.threads.push_back(Thread{0, Mode::kDone, 0}.Code());
    states.Intern(start);
  }
  MoveStore moves;
  moves.common.push_back(0);
  moves.first.push_back(0);
  std::vector<Match> stops;
  std::unordered_map<uint32_t, size_t> stopOf;  // (key + 1) << 8 | back -> stop
  State next;
  std::vector<int32_t> row(classes);
  std::vector<std::pair<int32_t, int32_t>> tally;
  for (size_t id = 1; id < states.Count(); ++id) {
    for (size_t k = 0; k < classes; ++k) {
      const uint8_t c = member[k];
      Step(states.Threads(id), states.ThreadCount(id), states.Accept(id), c, id == 1, next);
      if (next.threads.empty()) {
        int32_t to = 0;
        if (next.accept.Any()) {
          const uint32_t code =
              static_cast<uint32_t>(next.accept.key + 1) << 8 | next.accept.BackBits();
          auto [at, added] = stopOf.try_emplace(code, stops.size());
          if (added) stops.push_back(next.accept);
          to = MoveStore::StopCode(at->second);
        }
        row[k] = to;
      } else if (c == kEndMarkerChar) {
        row[k] = MoveStore::kPastEnd;  // a pattern would read on past the end of the text
      } else {
        row[k] = states.Intern(next);
      }
    }
    moves.Add(row, tally);
  }

  // The table's states before sorting: the live ones, the stops, then the past-end state.
  const size_t live = states.Count();
  table.accept.assign(live, 0);
  table.back.assign(live, 0);
  table.kind.assign(live, StateTable::kLive);
  for (size_t id = 1; id < live; ++id) {
    const Match& a = states.Accept(id);
    if (a.Any()) {
      table.accept[id] = static_cast<uint16_t>(a.key + 1);
      table.back[id] = a.BackBits();
    }
  }
  for (const Match& m : stops) {
    table.accept.push_back(static_cast<uint16_t>(m.key + 1));
    table.back.push_back(m.BackBits());
    table.kind.push_back(StateTable::kStop);
  }
  const size_t pastEnd = table.accept.size();
  if (std::find(moves.ownTarget.begin(), moves.ownTarget.end(), MoveStore::kPastEnd) !=
          moves.ownTarget.end() ||
      std::find(moves.common.begin(), moves.common.end(), MoveStore::kPastEnd) !=
          moves.common.end()) {
    table.accept.push_back(0);
    table.back.push_back(0);
    table.kind.push_back(StateTable::kPastEnd);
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
  auto rowOf = [&](int32_t target) {
    size_t state = 0;
    if (target == MoveStore::kPastEnd) {
      state = pastEnd;
    } else if (target < 0) {
      state = live + static_cast<size_t>(-1 - target);
    } else {
      state = static_cast<size_t>(target);
    }
    return number[state] * table.classCount;
  };
  StateTable sorted;
  sorted.byteClass = table.byteClass;
  sorted.classCount = table.classCount;
  sorted.firstSpecial = table.firstSpecial;
  sorted.accept.resize(total);
  sorted.back.resize(total);
  sorted.kind.resize(total);
  for (size_t n = 0; n < total; ++n) {
    const auto old = static_cast<size_t>(order[n]);
    sorted.accept[n] = table.accept[old];
    sorted.back[n] = table.back[old];
    sorted.kind[n] = table.kind[old];
  }
  sorted.start = number[1];
  if (total * classes <= denseMoves) {
    sorted.next.assign(total * classes, 0);
    for (size_t n = 0; n < total; ++n) {
      const auto old = static_cast<size_t>(order[n]);
      if (old == 0 || old >= live) continue;
      int32_t* out = sorted.next.data() + n * classes;
      std::fill(out, out + classes, rowOf(moves.common[old]));
      for (uint32_t i = moves.first[old]; i < moves.first[old + 1]; ++i)
        out[moves.ownClass[i]] = rowOf(moves.ownTarget[i]);
    }
  } else {
    KeepByTemplates(sorted, moves, live, rowOf, order);
  }
  return sorted;
}

}  // namespace

StateTable BuildLongestMatchTable(const PatternNode& root, const ScanTables& tables,
                                  const std::vector<int32_t>& keyOrdinal, size_t denseMoves) {
  return Builder(root, tables, keyOrdinal).Build(denseMoves);
}

}  // namespace lexgen
