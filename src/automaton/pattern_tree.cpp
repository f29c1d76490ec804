#include "automaton/pattern_tree.h"

#include <algorithm>

#include "base/lower_case.h"
#include "base/run_error.h"
#include "automaton/scan_tables.h"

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
      x = x->next;
      if (path) path->push_back(x);
    }
    x->key = key;
    x->patternKey = key;
  };

  PatternNode* current = &root;
  PatternNode* prev = &root;
  bool descended = false;
  size_t i = 1;
  Element e = ElementAt(chars, opLetters, i);
  for (;;) {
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
      current = current->next;
      descended = true;
      e = ElementAt(chars, opLetters, ++i);
    } else if (order < 0) {
      PatternNode* inserted = root.NewNode(e.ch, e.op, i);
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
