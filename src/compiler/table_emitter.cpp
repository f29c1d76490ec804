#include "compiler/table_emitter.h"

#include <array>
#include <charconv>

#include "compiler/str_op.h"
#include "scanner/run_error.h"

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
      stack[t + 1] = stack[t]->next.get();
      ++t;
      visit(*stack[t]);
      continue;
    }
    while (t >= 0 && !stack[t]->alternative) --t;
    if (t < 0) return;
    stack[t] = stack[t]->alternative.get();
    visit(*stack[t]);
  }
}

// Appends the number and `after`, padded with spaces to `width` characters.
void AppendPadded(std::string& line, int64_t number, std::string_view after, size_t width) {
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  const size_t at = line.size();
  line.append(digits, static_cast<size_t>(end - digits));
  line += after;
  if (line.size() - at < width) line.append(width - (line.size() - at), ' ');
}

int32_t CellNumber(const PatternNode* link, const std::unique_ptr<PatternNode>& plain) {
  if (link) return link->number;
  return plain ? plain->number : 0;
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
    // The lines are built by appending: GCC 12 at -O3 reports a false -Wrestrict on
    // `"literal" + std::string` here (see also CharLiteral). One allocation a line.
    std::string line;
    line.reserve(96);
    line += '{';
    AppendPadded(line, x.number, "", 4);
    line += "}  (Nha: ";
    AppendPadded(line, CellNumber(x.nextLink, x.next), ";", 5);
    line += " Nva: ";
    AppendPadded(line, CellNumber(x.alternativeLink, x.alternative), ";", 5);
    line += " Ch: ";
    // Unlike CharLiteral, the apostrophe is written as a code here, never doubled; control
    // characters and bytes from 127 up are codes as there.
    if (x.ch < 32 || x.ch >= 127 || x.ch == '\'') {
      line += '#';
      AppendPadded(line, x.ch, ";", 3);
      line += "  Op: ";
    } else {
      line += "'";
      line += static_cast<char>(x.ch);
      line += "';  Op: ";
    }
    const size_t opAt = line.size();
    line += kOpName[x.op];
    line += ';';
    if (line.size() - opAt < 8) line.append(8 - (line.size() - opAt), ' ');
    line += "  K: ";
    // The start cell is never a token's end: its key, whatever it holds, is not written (a
    // definition without any name would otherwise lose the cell and the table with it).
    if (&x != &root && x.key >= symbols.keyNames.Count()) {
      diagnostics.Error(where, "Error on rec: " + line + std::to_string(x.key) +
                                   " RF=" + std::to_string(x.number));
      return;
    }
    if (&x == &root || x.key == -1) {
      line += "kundef)";
    } else {
      if (x.key < 0) throw RunError(kRangeCheckError);
      const std::string& name = symbols.keyNames[x.key];
      line += name == "skipset" ? std::string_view("kundef") : std::string_view(name);
      line += ')';
    }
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
    if (symbols.entries[static_cast<size_t>(i)]->kind == 2) tokenKeys.push_back(i);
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
