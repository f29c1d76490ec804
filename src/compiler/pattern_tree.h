#pragma once
// The pattern tree: every token pattern as a trie in first-child / next-alternative form,
// which the linking passes turn into the scanner automaton, one cell per node.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace lexgen {

/// One element (character or set letter with an operation) of one or more patterns.
struct PatternNode {
  std::unique_ptr<PatternNode> next;         ///< first node of the list that may follow
  std::unique_ptr<PatternNode> alternative;  ///< next node of this node's own list
  PatternNode* nextLink = nullptr;  ///< shortcut set by linking; the cell's next instead of `next`
  PatternNode* alternativeLink =
      nullptr;         ///< shortcut set by linking; the cell's alternative instead of `alternative`
  int32_t key = -1;    ///< position in keyNames; -1 = none
  int32_t number = 0;  ///< cell index given by the numbering
  uint8_t ch = 0;      ///< character (lower case for NoCase) or set letter
  uint8_t op = 0;      ///< operation code 0-14

  PatternNode() = default;
  PatternNode(uint8_t ch, uint8_t op) : ch(ch), op(op) {}
  ~PatternNode();  // iterative, so that long alternative chains cannot overflow the stack
  PatternNode(const PatternNode&) = delete;
  PatternNode& operator=(const PatternNode&) = delete;
};

/// A fresh root: (code 0, Nop), key 0.
std::unique_ptr<PatternNode> MakePatternRoot();

/// Operation code of an operation letter of "-?*dxsefqDXSEFQ"; any other letter gives 0 (Nop).
uint8_t OpFromLetter(uint8_t letter);

/// -1, 0 or +1 comparing (Op, Ch) of a and b as unsigned bytes.
int CompareElements(uint8_t aCh, uint8_t aOp, uint8_t bCh, uint8_t bOp);

/// Adds one pattern of chars.size() >= 1 elements under `root`; opLetters needs at least as
/// many letters as chars (fewer raises "Range check error"). When `path` is given, it is
/// filled with the node of each element, first to last.
void InsertPattern(PatternNode& root, std::string_view chars, std::string_view opLetters,
                   int32_t key, std::vector<PatternNode*>* path = nullptr);

}  // namespace lexgen
