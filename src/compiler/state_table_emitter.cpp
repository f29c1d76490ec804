/*
 * Writes the scanner's state table as lines of Pascal constant declarations. Without a table it
 * declares the same names with placeholder zeros and LxStates False. With one, it re-lays the
 * transitions into rows whose length is a power of two, then prints the class map, the transitions
 * and the three per-state arrays. LxStartRow, LxSpecialRow and the values of LxNext are all row
 * offsets scaled by the same shift, so they must change together.
 */
#include "compiler/state_table_emitter.h"

#include <algorithm>
#include <cstdint>

namespace lexgen {
namespace {

// "  Name: array [0..n-1] of Type = (" with the values, 16 to a line.
template <typename T>
void AppendArray(std::vector<std::string>& lines, const std::string& head, const std::vector<T>& values) {
  // The closing bracket is written with the last value, so values must not be empty.
  lines.push_back(head);
  std::string line = "   ";
  for (size_t i = 0; i < values.size(); ++i) {
    line += ' ' + std::to_string(values[i]) + (i + 1 == values.size() ? ");" : ",");
    if (i % 16 == 15 || i + 1 == values.size()) {
      lines.push_back(line);
      line = "   ";
    }
  }
}

}  // namespace

std::vector<std::string> EmitStateTable(const StateTableBuild& build) {
  std::vector<std::string> lines;
  if (!build.table) {
    // The scanner walks the cells (the generator says why); the arrays are not used.
    std::string zeros = "0";
    // One zero is there already; 255 more fill the 256 entries an AnsiChar index needs.
    for (int c = 1; c < 256; ++c) zeros += ", 0";
    lines.push_back("  LxStates: Boolean = False;");
    lines.push_back("  LxClassShift = 0;");
    lines.push_back("  LxStartRow = 0;");
    lines.push_back("  LxSpecialRow = 0;");
    lines.push_back("  LxClass: array [AnsiChar] of Byte = (" + zeros + ");");
    lines.push_back("  LxNext: array [0..0] of LongInt = (0);");
    lines.push_back("  LxAccept: array [0..0] of Byte = (0);");
    lines.push_back("  LxBack: array [0..0] of Byte = (0);");
    lines.push_back("  LxKind: array [0..0] of Byte = (0);");
    return lines;
  }
  // Rows a power of two long, so that a state is its row shifted; the columns past the
  // classes are never read.
  const StateTable& table = *build.table;
  const size_t states = table.StateCount();
  // The smallest shift whose row holds every class: 5 classes give shift 3, rows of 8.
  int shift = 0;
  while ((1 << shift) < table.classCount) ++shift;
  const auto classes = static_cast<size_t>(table.classCount);
  std::vector<int64_t> moves(states << shift, 0);
  for (size_t state = 0; state < states; ++state) {
    for (size_t c = 0; c < classes; ++c) {
      // Entries of table.next are state numbers times classCount, so the division recovers the
      // state before it is scaled anew: with 5 classes, 10 is state 2 and becomes 16.
      const int64_t next = table.next[state * classes + c] / table.classCount;
      moves[(state << shift) + c] = next << shift;
    }
  }
  lines.push_back("  LxStates: Boolean = True;");
  lines.push_back("  LxClassShift = " + std::to_string(shift) + ";");
  lines.push_back("  LxStartRow = " + std::to_string(static_cast<int64_t>(table.start) << shift) + ";");
  lines.push_back("  LxSpecialRow = " +
                  std::to_string(static_cast<int64_t>(table.firstSpecial) << shift) + ";");
  std::vector<int> byteClasses(table.byteClass.begin(), table.byteClass.end());
  AppendArray(lines, "  LxClass: array [AnsiChar] of Byte = (", byteClasses);
  // Word ends at 65535, so a single larger row offset makes the whole array LongInt.
  const bool small = std::all_of(moves.begin(), moves.end(), [](int64_t row) { return row < 65536; });
  AppendArray(lines,
              "  LxNext: array [0.." + std::to_string(moves.size() - 1) + "] of " +
                  (small ? "Word" : "LongInt") + " = (",
              moves);
  const std::string perState = "array [0.." + std::to_string(states - 1) + "] of Byte = (";
  std::vector<int> accept(table.accept.begin(), table.accept.end());
  std::vector<int> back(table.back.begin(), table.back.end());
  std::vector<int> kind(table.kind.begin(), table.kind.end());
  AppendArray(lines, "  LxAccept: " + perState, accept);
  AppendArray(lines, "  LxBack: " + perState, back);
  AppendArray(lines, "  LxKind: " + perState, kind);
  return lines;
}

}  // namespace lexgen
