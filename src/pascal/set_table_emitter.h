#pragma once
// The Object Pascal text of the set table (CSet), the skip step and the escape-character
// table (CDXChar), written from the first setCount entries of the symbol table.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "automaton/symbol_table.h"

namespace lexgen {

/// The set table and the letter of the skip set found while writing it.
struct SetTableText {
  std::vector<std::string> lines;  ///< one line when there are no sets
  bool singleLine = false;         ///< true: no sets, put `lines[0]` in place of the key
  uint8_t skipLetter = 0;          ///< letter of the last set whose opLetter is '#'; 0 = none
};

/// The "cset" text.
SetTableText EmitSetTable(const SymbolTable& symbols);

/// The "skipset" text for a skip letter: empty for 0, otherwise
/// "while Chx in CSet[<letter>] do ;  NextChar := False;".
std::string SkipStep(uint8_t skipLetter);

/// The escape-character table; `singleLine` as for the set table.
struct EscapeTableText {
  std::vector<std::string> lines;
  bool singleLine = false;
};

/// The "cdxchar" text.
EscapeTableText EmitEscapeTable(const SymbolTable& symbols);

/// Lines of items that wrap before passing 64 characters; each new line starts with seven
/// blanks (the escape table's items).
class WrappedLines {
 public:
  explicit WrappedLines(std::vector<std::string>& lines) : lines_(lines) {}
  /// Appends `text` to the line being built, or hands that line on and starts a new one.
  void AppendWrapped(std::string_view text);
  /// Hands on the line being built.
  void Finish() { lines_.push_back(buffer_); }

 private:
  std::vector<std::string>& lines_;
  std::string buffer_ = "       ";
};

}  // namespace lexgen
