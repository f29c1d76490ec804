#include "pascal/state_table_emitter.h"

#include <algorithm>
#include <cstdint>

#include "dfa/scan_layout.h"

namespace lexgen {
namespace {

// "  Name: array [0..n-1] of Type = (" with the values, 16 to a line.
template <typename T>
void AppendArray(std::vector<std::string>& lines, const std::string& head, const std::vector<T>& values) {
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
    for (int c = 1; c < 256; ++c) zeros += ", 0";
    lines.push_back("  LxStates: Boolean = False;");
    lines.push_back("  LxClassShift = 0;");
    lines.push_back("  LxStartRow = 0;");
    lines.push_back("  LxSpecialRow = 0;");
    lines.push_back("  LxStopRow = 0;");
    lines.push_back("  LxClass: array [AnsiChar] of Byte = (" + zeros + ");");
    lines.push_back("  LxNext: array [0..0] of LongInt = (0);");
    lines.push_back("  LxAccept: array [0..0] of Byte = (0);");
    lines.push_back("  LxBack: array [0..0] of Byte = (0);");
    lines.push_back("  LxKind: array [0..0] of Byte = (0);");
    return lines;
  }
  // See note [lazy register] in scan_layout.cpp.
  const ScanLayout layout = LayOutStateTable(*build.table);
  lines.push_back("  LxStates: Boolean = True;");
  lines.push_back("  LxClassShift = " + std::to_string(layout.shift) + ";");
  lines.push_back("  LxStartRow = " + std::to_string(layout.startRow) + ";");
  lines.push_back("  LxSpecialRow = " + std::to_string(layout.firstSpecialRow) + ";");
  lines.push_back("  LxStopRow = " + std::to_string(layout.firstStopRow) + ";");
  std::vector<int> byteClasses(layout.byteClass.begin(), layout.byteClass.end());
  AppendArray(lines, "  LxClass: array [AnsiChar] of Byte = (", byteClasses);
  const bool small = std::all_of(layout.moves.begin(), layout.moves.end(),
                                 [](uint32_t row) { return row < 65536; });
  AppendArray(lines,
              "  LxNext: array [0.." + std::to_string(layout.moves.size() - 1) + "] of " +
                  (small ? "Word" : "LongInt") + " = (",
              layout.moves);
  const std::string perState =
      "array [0.." + std::to_string(layout.StateCount() - 1) + "] of Byte = (";
  std::vector<int> accept(layout.accept.begin(), layout.accept.end());
  std::vector<int> back(layout.back.begin(), layout.back.end());
  std::vector<int> kind(layout.kind.begin(), layout.kind.end());
  AppendArray(lines, "  LxAccept: " + perState, accept);
  AppendArray(lines, "  LxBack: " + perState, back);
  AppendArray(lines, "  LxKind: " + perState, kind);
  return lines;
}

}  // namespace lexgen
