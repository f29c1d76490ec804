#include "automaton/pattern_tree.h"

#include <algorithm>

#include "automaton/scan_tables.h"
#include "base/lower_case.h"
#include "base/run_error.h"

namespace lexgen {

// note [node blocks]
// A large keyword set makes a tree of hundreds of thousands of nodes. Made one allocation
// each, they lay apart among the other allocations of the reading, each with the
// allocator's header, and freeing the tree meant freeing every node. In blocks they lie close
// together in the order they were made (a pattern's new nodes one after the other), which the
// linking and numbering walks profit from, and the tree is freed a block at a time. Small
// definitions stay small: the blocks grow from 64 nodes.
//
// The nodes of the first levels have blocks of their own. Every insertion walks the lists
// there, and in a large keyword set they are long (a node for each letter that follows) while
// the nodes below them are many: among those, every node of such a list would lie in a cache
// line of its own, far from the others. Apart they are a small region that stays in the cache.
namespace {
constexpr size_t kFirstBlockNodes = 64;
constexpr size_t kMaxBlockNodes = 4096;
constexpr size_t kNearRootLevels = 3;
}  // namespace

PatternTree::PatternTree() : PatternNode(0, Nop) {
  key = 0;
}

PatternNode* PatternTree::NodeBlocks::Take() {
  if (usedInLast == lastBlockNodes) {
    lastBlockNodes =
        blocks.empty() ? kFirstBlockNodes : std::min(2 * lastBlockNodes, kMaxBlockNodes);
    blocks.push_back(std::make_unique<PatternNode[]>(lastBlockNodes));
    usedInLast = 0;
  }
  return &blocks.back()[usedInLast++];
}

PatternNode* PatternTree::NewNode(uint8_t ch, uint8_t op, size_t depth) {
  PatternNode* node = depth <= kNearRootLevels ? nearRoot_.Take() : deeper_.Take();
  ++nodeCount_;
  node->ch = ch;
  node->op = op;
  return node;
}

// note [list index]
// An insertion looks for each of its elements in a list of the tree, which it walks from the
// start. In a set of a million keywords the lists of the first four levels are a node for
// each letter that follows, and the nodes lie far apart: the walks were half of the reading,
// one cache miss per node passed. So the elements of those lists are also kept in a hash of
// (list, element) -> node: an insertion finds an element there at once, and walks a list only
// to put a new node in its place, once per pattern. The lists below are short. The top-level
// list is not indexed: it is short and stays in the cache, and its owner would be the root,
// which is also the owner of the list below the root's own element (code 0, Nop).
constexpr size_t kIndexedLevels = 4;  // levels 2 to 4

size_t PatternTree::Slot(const PatternNode* owner, uint8_t ch, uint8_t op, size_t mask) {
  uint64_t z = reinterpret_cast<uintptr_t>(owner) ^ (static_cast<uint64_t>(op) << 8 | ch) << 48;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return static_cast<size_t>(z ^ (z >> 31)) & mask;
}

PatternNode* PatternTree::Indexed(const PatternNode* owner, uint8_t ch, uint8_t op) const {
  if (index_.empty()) return nullptr;
  const size_t mask = index_.size() - 1;
  for (size_t at = Slot(owner, ch, op, mask); index_[at].owner != nullptr; at = (at + 1) & mask) {
    const IndexEntry& e = index_[at];
    if (e.owner == owner && e.element == (op << 8 | ch)) return e.node;
  }
  return nullptr;
}

void PatternTree::Index(const PatternNode* owner, PatternNode* node, size_t depth) {
  if (depth < 2 || depth > kIndexedLevels) return;
  if (2 * (indexed_ + 1) > index_.size()) {
    std::vector<IndexEntry> old(std::max<size_t>(64, 2 * index_.size()));
    old.swap(index_);
    indexed_ = 0;
    for (const IndexEntry& e : old) {
      if (e.owner != nullptr) Index(e.owner, e.node, 2);
    }
  }
  const size_t mask = index_.size() - 1;
  size_t at = Slot(owner, node->ch, node->op, mask);
  while (index_[at].owner != nullptr) at = (at + 1) & mask;
  index_[at] = IndexEntry{owner, node, static_cast<uint16_t>(node->op << 8 | node->ch)};
  ++indexed_;
}

std::unique_ptr<PatternTree> MakePatternRoot() {
  return std::make_unique<PatternTree>();
}

uint8_t OpFromLetter(uint8_t letter) {
  for (uint8_t code = 0; kOpLetters[code] != '\0'; ++code) {
    if (static_cast<uint8_t>(kOpLetters[code]) == letter) return code;
  }
  return Nop;
}

int CompareElements(uint8_t aCh, uint8_t aOp, uint8_t bCh, uint8_t bOp) {
  if (aOp != bOp) return aOp < bOp ? -1 : 1;
  if (aCh != bCh) return aCh < bCh ? -1 : 1;
  return 0;
}

namespace {

struct Element {
  uint8_t ch;
  uint8_t op;
};

// Element i (1-based) of the pattern; NoCase elements are kept in lower case.
Element ElementAt(std::string_view chars, std::string_view opLetters, size_t i) {
  if (i > opLetters.size()) throw RunError(kRangeCheckError);
  const uint8_t op = OpFromLetter(static_cast<uint8_t>(opLetters[i - 1]));
  uint8_t ch = static_cast<uint8_t>(chars[i - 1]);
  if (op == NoCase) ch = LowerCase(ch);
  return {ch, op};
}

}  // namespace

void InsertPattern(PatternTree& root, std::string_view chars, std::string_view opLetters,
                   int32_t key, std::vector<PatternNode*>* path) {
  const size_t n = chars.size();
  if (n == 0) return;  // nothing to store; the tree stays as it is
  if (path) path->clear();

  // Appends the elements j..n as a chain under x; the last node (or x itself) gets the key.
  auto appendChain = [&](PatternNode* x, size_t j) {
    for (; j <= n; ++j) {
      const Element e = ElementAt(chars, opLetters, j);
      x->next = root.NewNode(e.ch, e.op, j);
      root.Index(x, x->next, j);
      x = x->next;
      if (path) path->push_back(x);
    }
    x->key = key;
    x->patternKey = key;
  };

  PatternNode* current = &root;
  PatternNode* prev = &root;
  PatternNode* owner = &root;  // the node the current list hangs from (see note [list index])
  bool descended = false;
  size_t i = 1;
  Element e = ElementAt(chars, opLetters, i);
  for (;;) {
    if (i >= 2 && i <= kIndexedLevels && current == owner->next) {
      // At the start of a list: the index knows the element's node, if the list has one.
      if (PatternNode* found = root.Indexed(owner, e.ch, e.op)) current = found;
    }
    const int order = CompareElements(e.ch, e.op, current->ch, current->op);
    if (order == 0) {
      if (path) path->push_back(current);
      if (i == n) {
        current->key = key;
        current->patternKey = key;
        return;
      }
      if (!current->next) {
        appendChain(current, i + 1);
        return;
      }
      prev = current;
      owner = current;
      current = current->next;
      descended = true;
      e = ElementAt(chars, opLetters, ++i);
    } else if (order < 0) {
      PatternNode* inserted = root.NewNode(e.ch, e.op, i);
      root.Index(owner, inserted, i);
      if (descended) {
        inserted->alternative = prev->next;
        prev->next = inserted;
      } else {
        inserted->alternative = prev->alternative;
        prev->alternative = inserted;
      }
      if (path) path->push_back(inserted);
      appendChain(inserted, i + 1);
      return;
    } else if (!current->alternative) {
      current->alternative = root.NewNode(e.ch, e.op, i);
      PatternNode* inserted = current->alternative;
      root.Index(owner, inserted, i);
      if (path) path->push_back(inserted);
      appendChain(inserted, i + 1);
      return;
    } else {
      prev = current;
      current = current->alternative;
      descended = false;
    }
  }
}

}  // namespace lexgen
