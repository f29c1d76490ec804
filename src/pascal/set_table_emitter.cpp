/*
 * Turns the first setCount symbol entries into two Pascal arrays indexed by set letter, one of
 * sets and one of escape characters. EmitSetTable also picks out the skip letter, which SkipStep
 * turns into a loop.
 */
#include "pascal/set_table_emitter.h"

#include "base/run_error.h"
#include "pascal/str_op.h"

namespace lexgen {

namespace {

// The records of the first setCount positions: the sets, in letter order.
const SymbolEntry& SetRecord(const SymbolTable& symbols, int32_t i) {
  if (i < 0 || static_cast<size_t>(i) >= symbols.entries.size())
    throw RunError(ListIndexOutOfBounds(i));
  return *symbols.entries[static_cast<size_t>(i)];
}

}  // namespace

SetTableText EmitSetTable(const SymbolTable& symbols) {
  SetTableText result;
  const int32_t n = symbols.setCount;
  if (n <= 0) {
    result.lines.push_back("  CSet: array ['A'..'A'] of set of char = ([]);");
    result.singleLine = true;
    return result;
  }
  // The last letter sets the upper bound, so the letters must run from A without a gap: three sets
  // need A to C.
  const uint8_t last = SetRecord(symbols, n - 1).letter;
  result.lines.push_back("  CSet: array ['A'.." + CharLiteral(last) + "] of set of char = (");
  for (int32_t i = 0; i < n; ++i) {
    const SymbolEntry& set = SetRecord(symbols, i);
    result.lines.push_back("    " + set.image + (i + 1 < n ? ", " : ");"));
    // A later match overwrites an earlier one.
    if (set.opLetter == kSkipSetOpLetter) result.skipLetter = set.letter;
  }
  return result;
}

std::string SkipStep(uint8_t skipLetter) {
  if (skipLetter == 0) return "";
  return "while Chx in CSet[" + CharLiteral(skipLetter) + "] do ;  NextChar := False;";
}

void WrappedLines::AppendWrapped(std::string_view text) {
  // A line of exactly 64 characters is still allowed. The full line is handed on before the new
  // item starts the next, so Finish must follow the last item or its line is lost.
  if (buffer_.size() + text.size() > 64) {
    lines_.push_back(buffer_);
    buffer_ = "       ";
  }
  buffer_ += text;
}

EscapeTableText EmitEscapeTable(const SymbolTable& symbols) {
  EscapeTableText result;
  const int32_t n = symbols.setCount;
  if (n <= 0) {
    result.lines.push_back("  CDXChar: array ['A'..'A'] of char = (#0);");
    result.singleLine = true;
    return result;
  }
  const uint8_t last = SetRecord(symbols, n - 1).letter;
  result.lines.push_back("  CDXChar: array ['A'.." + CharLiteral(last) + "] of char = (");
  WrappedLines items(result.lines);
  // Stops before the last letter, whose item closes the array instead of taking a comma.
  for (unsigned c = 'A'; c < last; ++c)
    items.AppendWrapped(CharLiteral(symbols.escapeChars[c]) + ", ");
  items.AppendWrapped(CharLiteral(symbols.escapeChars[last]) + ");");
  items.Finish();
  return result;
}

}  // namespace lexgen
