#include "compiler/pattern_tree.h"

#include "scanner/lower_case.h"
#include "scanner/run_error.h"
#include "scanner/scan_tables.h"

namespace lexgen {

PatternNode::~PatternNode() {
  if (!next && !alternative) return;
  // Free the subtrees with an explicit stack: an Alt chain or a Next chain may be many
  // thousands of nodes long, too long for recursion. Every node taken off the stack has
  // lost its children before it is destroyed, so its own destructor returns at once.
  std::vector<std::unique_ptr<PatternNode>> pending;
  if (alternative) pending.push_back(std::move(alternative));
  if (next) pending.push_back(std::move(next));
  while (!pending.empty()) {
    std::unique_ptr<PatternNode> node = std::move(pending.back());
    pending.pop_back();
    if (node->alternative) pending.push_back(std::move(node->alternative));
    if (node->next) pending.push_back(std::move(node->next));
  }
}

std::unique_ptr<PatternNode> MakePatternRoot() {
  auto root = std::make_unique<PatternNode>(0, Nop);
  root->key = 0;
  return root;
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

void InsertPattern(PatternNode& root, std::string_view chars, std::string_view opLetters,
                   int32_t key, std::vector<PatternNode*>* path) {
  const size_t n = chars.size();
  if (n == 0) return;  // nothing to store; the tree stays as it is
  if (path) path->clear();

  // Appends the elements j..n as a chain under x; the last node (or x itself) gets the key.
  auto appendChain = [&](PatternNode* x, size_t j) {
    for (; j <= n; ++j) {
      const Element e = ElementAt(chars, opLetters, j);
      x->next = std::make_unique<PatternNode>(e.ch, e.op);
      x = x->next.get();
      if (path) path->push_back(x);
    }
    x->key = key;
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
        return;
      }
      if (!current->next) {
        appendChain(current, i + 1);
        return;
      }
      prev = current;
      current = current->next.get();
      descended = true;
      e = ElementAt(chars, opLetters, ++i);
    } else if (order < 0) {
      auto m = std::make_unique<PatternNode>(e.ch, e.op);
      PatternNode* inserted = m.get();
      if (descended) {
        m->alternative = std::move(prev->next);
        prev->next = std::move(m);
      } else {
        m->alternative = std::move(prev->alternative);
        prev->alternative = std::move(m);
      }
      if (path) path->push_back(inserted);
      appendChain(inserted, i + 1);
      return;
    } else if (!current->alternative) {
      current->alternative = std::make_unique<PatternNode>(e.ch, e.op);
      PatternNode* inserted = current->alternative.get();
      if (path) path->push_back(inserted);
      appendChain(inserted, i + 1);
      return;
    } else {
      prev = current;
      current = current->alternative.get();
      descended = false;
    }
  }
}

}  // namespace lexgen
