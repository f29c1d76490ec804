#pragma once
// The pattern tree: every token pattern as a trie in first-child / next-alternative form,
// which the linking passes turn into the scanner automaton, one cell per node.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace lexgen {

/// One element (character or set letter with an operation) of one or more patterns. Nodes
/// belong to their tree (PatternTree), which makes and frees them.
struct PatternNode {
  PatternNode* next = nullptr;         ///< first node of the list that may follow
  PatternNode* alternative = nullptr;  ///< next node of this node's own list
  PatternNode* nextLink = nullptr;  ///< shortcut set by linking; the cell's next instead of `next`
  PatternNode* alternativeLink =
      nullptr;       ///< shortcut set by linking; the cell's alternative instead of `alternative`
  int32_t key = -1;  ///< position in keyNames; -1 = none
  /// The key of the pattern that ends at this node, as defined (the linking passes and the
  /// optional-key walk give `key` more keys, never this); -1 when no pattern ends here.
  int32_t patternKey = -1;
  int32_t number = 0;  ///< cell index given by the numbering
  uint8_t ch = 0;      ///< character (lower case for NoCase) or set letter
  uint8_t op = 0;      ///< operation code 0-14

  PatternNode() = default;
  PatternNode(uint8_t ch, uint8_t op) : ch(ch), op(op) {}
  PatternNode(const PatternNode&) = delete;
  PatternNode& operator=(const PatternNode&) = delete;
};

/// The root of a pattern tree, (code 0, Nop) with key 0, which holds the tree's nodes: they
/// are made in blocks and freed with the tree. See note [node blocks] in pattern_tree.cpp.
class PatternTree : public PatternNode {
 public:
  PatternTree();
  PatternTree(const PatternTree&) = delete;
  PatternTree& operator=(const PatternTree&) = delete;

  /// A new node of this tree, linked to nothing, for `depth` (1 for the top-level list).
  PatternNode* NewNode(uint8_t ch, uint8_t op, size_t depth = 0);
  /// The root and every node made: InsertPattern links each node it makes into the tree, so
  /// this is the number of cells.
  size_t NodeCount() const { return nodeCount_; }

 private:
  // Blocks of nodes, growing from a small first one.
  struct NodeBlocks {
    std::vector<std::unique_ptr<PatternNode[]>> blocks;
    size_t lastBlockNodes = 0;  // the size of the last block
    size_t usedInLast = 0;      // nodes taken from it
    PatternNode* Take();
  };

  NodeBlocks nearRoot_;  // the nodes of the first levels (see note [node blocks])
  NodeBlocks deeper_;    // all others
  size_t nodeCount_ = 1;

 public:
  /// The node of element (ch, op) in the list that hangs from `owner` (its `next`), where that
  /// list is one of the first levels below the top; nullptr when there is none or the list is
  /// not indexed. See note [list index] in pattern_tree.cpp.
  PatternNode* Indexed(const PatternNode* owner, uint8_t ch, uint8_t op) const;
  /// Records `node` as the element (node->ch, node->op) of the list of `owner` at `depth`.
  void Index(const PatternNode* owner, PatternNode* node, size_t depth);

 private:
  struct IndexEntry {
    const PatternNode* owner = nullptr;
    PatternNode* node = nullptr;
    uint16_t element = 0;  // op << 8 | ch, so that a probe need not read the node
  };
  static size_t Slot(const PatternNode* owner, uint8_t ch, uint8_t op, size_t mask);
  std::vector<IndexEntry> index_;  // open addressing, at most half full
  size_t indexed_ = 0;
};

/// A fresh tree: its root alone.
std::unique_ptr<PatternTree> MakePatternRoot();

/// Operation code of an operation letter of "-?*dxsefqDXSEFQ"; any other letter gives 0 (Nop).
uint8_t OpFromLetter(uint8_t letter);

/// -1, 0 or +1 comparing (Op, Ch) of a and b as unsigned bytes.
int CompareElements(uint8_t aCh, uint8_t aOp, uint8_t bCh, uint8_t bOp);

/// Adds one pattern of chars.size() >= 1 elements under `root`; opLetters needs at least as
/// many letters as chars (fewer raises "Range check error"). When `path` is given, it is
/// filled with the node of each element, first to last.
void InsertPattern(PatternTree& root, std::string_view chars, std::string_view opLetters,
                   int32_t key, std::vector<PatternNode*>* path = nullptr);

}  // namespace lexgen
