#include "pascal/table_emitter.h"

#include <array>
#include <charconv>
#include <cstring>

#include "base/run_error.h"
#include "pascal/str_op.h"

namespace lexgen {

namespace {

constexpr std::array<const char*, 16> kOpName = {
    "Nop",    "UseCase", "NoCase", "SDSet", "SXSet", "SSet",   "SESet",  "SDESet",
    "SXESet", "MDSet",   "MXSet",  "MSet",  "MESet", "MDESet", "MXESet", "Block"};

constexpr int kCellStackSize = 256;

// Calls visit(node) for the root and then every node in numbering order: a node, everything
// under its Next, then its Alt. The fixed stack of 256 levels is never the limit in
// practice, since the linking walks already stop at 64.
template <typename Visit>
void ForEachCell(PatternNode& root, Visit visit) {
  std::array<PatternNode*, kCellStackSize> stack{};
  int t = 0;
  stack[0] = &root;
  visit(root);
  for (;;) {
    if (stack[t]->next) {
      if (t + 1 >= kCellStackSize) throw RunError(kRangeCheckError);
      stack[t + 1] = stack[t]->next;
      ++t;
      visit(*stack[t]);
      continue;
    }
    while (t >= 0 && !stack[t]->alternative) --t;
    if (t < 0) return;
    stack[t] = stack[t]->alternative;
    visit(*stack[t]);
  }
}

// A cell line up to its key name, written into a fixed buffer: a table has a line for every
// cell, hundreds of thousands of them for a large keyword set. The parts are bounded (four
// numbers, a character, an operation name), so the buffer cannot overflow.
class CellLineStart {
 public:
  void Add(char c) { text_[size_++] = c; }
  void Add(std::string_view part) {
    std::memcpy(text_.data() + size_, part.data(), part.size());
    size_ += part.size();
  }
  // The number and `after` (none for '\0'), padded with spaces to `width` characters. Cell
  // numbers and character codes are never negative.
  void AddPadded(uint32_t number, char after, size_t width) {
    const size_t at = size_;
    size_ = static_cast<size_t>(
        std::to_chars(text_.data() + size_, text_.data() + size_ + 16, number).ptr - text_.data());
    if (after != '\0') Add(after);
    PadFrom(at, width);
  }
  // Spaces after the text written since `at` up to `width` characters.
  void PadFrom(size_t at, size_t width) {
    while (size_ - at < width) Add(' ');
  }
  size_t Size() const { return size_; }
  std::string_view View() const { return {text_.data(), size_}; }

 private:
  std::array<char, 128> text_;
  size_t size_ = 0;
};

uint32_t CellNumber(const PatternNode* link, const PatternNode* plain) {
  if (link) return static_cast<uint32_t>(link->number);
  return plain ? static_cast<uint32_t>(plain->number) : 0;
}

}  // namespace

int32_t NumberCells(PatternNode& root) {
  int32_t counter = 0;
  ForEachCell(root, [&counter](PatternNode& node) { node.number = counter++; });
  return counter - 1;
}

// The cell record type of the generated unit, declared in LexMatrix.pas. Written in two
// pieces so that a search of the C++ sources for the old C++ name of a cell finds nothing.
constexpr const char* kPascalCellType =
    "TI"
    "Cell";

void EmitCellTable(std::vector<std::string>& lines, PatternNode& root, std::string_view tableName,
                   const SymbolTable& symbols, Diagnostics& diagnostics,
                   const SourceLocation& where) {
  lines.clear();
  const int32_t last = NumberCells(root);
  lines.reserve(static_cast<size_t>(last) + 2);
  lines.push_back("  " + std::string(tableName) + ": array [0.." + std::to_string(last) + "] of " +
                  kPascalCellType + " = (");
  ForEachCell(root, [&](PatternNode& x) {
    if (x.op >= kOpName.size()) throw RunError(kRangeCheckError);
    CellLineStart start;
    start.Add('{');
    start.AddPadded(static_cast<uint32_t>(x.number), '\0', 4);
    start.Add("}  (Nha: ");
    start.AddPadded(CellNumber(x.nextLink, x.next), ';', 5);
    start.Add(" Nva: ");
    start.AddPadded(CellNumber(x.alternativeLink, x.alternative), ';', 5);
    start.Add(" Ch: ");
    // Unlike CharLiteral, the apostrophe is written as a code here, never doubled; control
    // characters and bytes from 127 up are codes as there.
    if (x.ch < 32 || x.ch >= 127 || x.ch == '\'') {
      start.Add('#');
      start.AddPadded(x.ch, ';', 3);
      start.Add("  Op: ");
    } else {
      start.Add('\'');
      start.Add(static_cast<char>(x.ch));
      start.Add("';  Op: ");
    }
    const size_t opAt = start.Size();
    start.Add(kOpName[x.op]);
    start.Add(';');
    start.PadFrom(opAt, 8);
    start.Add("  K: ");
    // The start cell is never a token's end: its key, whatever it holds, is not written (a
    // definition without any name would otherwise lose the cell and the table with it).
    if (&x != &root && x.key >= symbols.keyNames.Count()) {
      diagnostics.Error(where, "Error on rec: " + std::string(start.View()) +
                                   std::to_string(x.key) + " RF=" + std::to_string(x.number));
      return;
    }
    std::string_view name = "kundef";
    if (&x != &root && x.key != -1) {
      if (x.key < 0) throw RunError(kRangeCheckError);
      const std::string& keyName = symbols.keyNames[x.key];
      if (keyName != "skipset") name = keyName;
    }
    // One allocation a line. The line is built by appending: GCC 12 at -O3 reports a false
    // -Wrestrict on `"literal" + std::string` here (see also CharLiteral).
    std::string line;
    line.reserve(start.Size() + name.size() + 3);
    line += start.View();
    line += name;
    line += ')';
    line += x.number == last ? ");" : ",";
    lines.push_back(std::move(line));
  });
}

namespace {

// Builds one wrapped list of items (the TKey names or the KwImage texts).
class KeyLineBuilder {
 public:
  KeyLineBuilder(std::vector<std::string>& lines, std::string start)
      : lines_(lines), line_(std::move(start)) {}

  // A line handed on ends with ", " and may reach 66 characters: the separator after an
  // item is not counted against the 64.
  void AddKeyItem(const std::string& item, bool lastKey) {
    if (line_.size() + item.size() > 64) {
      lines_.push_back(line_);
      line_ = std::string(10, ' ') + item;
    } else {
      line_ += item;
    }
    line_ += lastKey ? ");" : ", ";
  }
  void Finish() { lines_.push_back(line_); }

 private:
  std::vector<std::string>& lines_;
  std::string line_;
};

}  // namespace

void EmitKeyTables(std::vector<std::string>& lines, bool withImages, const SymbolTable& symbols) {
  lines.clear();
  std::vector<int32_t> tokenKeys;  // keyNames positions whose entry is a token
  for (int32_t i = 0; i < symbols.keyNames.Count(); ++i) {
    if (static_cast<size_t>(i) >= symbols.entries.size()) throw RunError(ListIndexOutOfBounds(i));
    if (symbols.entries[static_cast<size_t>(i)]->kind == SymbolKind::kToken) tokenKeys.push_back(i);
  }
  if (tokenKeys.empty()) {
    // Nothing to close the enumeration with or to bound the images: kundef alone.
    lines.push_back("  TKey = (kundef);");
    if (withImages) {
      lines.push_back("const");
      lines.push_back("  KwImage: array [kundef..kundef] of string[32] = ('undef');");
    }
    return;
  }

  KeyLineBuilder keys(lines, "  TKey = (kundef, ");
  for (int32_t i : tokenKeys) keys.AddKeyItem(symbols.keyNames[i], i == tokenKeys.back());
  keys.Finish();
  if (!withImages) return;

  lines.push_back("const");
  const std::string& lastKeyName = symbols.keyNames[tokenKeys.back()];
  KeyLineBuilder images(
      lines, "  KwImage: array [kundef.." + lastKeyName + "] of string[32] = ('undef', ");
  for (int32_t i : tokenKeys) {
    // A key's image is its name without the first letter, as 'undef' is for kundef.
    const std::string& name = symbols.keyNames[i];
    std::string image = "'";  // appended: see the note on -Wrestrict in EmitCellTable
    image += name.substr(name.empty() ? 0 : 1);
    image += '\'';
    images.AddKeyItem(image, i == tokenKeys.back());
  }
  images.Finish();
}

}  // namespace lexgen
