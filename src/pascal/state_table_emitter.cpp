#include "pascal/state_table_emitter.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "base/run_error.h"
#include "dfa/scan_layout.h"

namespace lexgen {
namespace {

// "  Name: array [0..n-1] of Type = (" with the values, right-aligned in columns of the widest,
// as many to a line (a power of two, 16 at most) as fit in 100 columns. With `rowSize` (a
// power of two), every `rowSize` values are the row of one state, and a line that begins a
// row is labelled with the state's number, as the cell table labels its cells.
template <typename T>
void AppendArray(std::vector<std::string>& lines, const std::string& head,
                 const std::vector<T>& values, size_t rowSize = 0) {
  lines.push_back(head);
  size_t width = 1;
  for (const T& v : values) width = std::max(width, std::to_string(v).size());
  const size_t rows = rowSize == 0 ? 0 : (values.size() + rowSize - 1) / rowSize;
  const size_t labelWidth = rowSize == 0 ? 0 : std::to_string(rows == 0 ? 0 : rows - 1).size() + 2;
  size_t perLine = 16;
  while (perLine > 1 && 4 + labelWidth + perLine * (width + 2) > 100) perLine /= 2;
  if (rowSize != 0) perLine = std::min(perLine, rowSize);
  for (size_t first = 0; first < values.size(); first += perLine) {
    std::string line = "  ";
    if (rowSize != 0) {
      std::string label;
      if (first % rowSize == 0) {
        label = '{';
        label += std::to_string(first / rowSize);
        label += '}';
      }
      line += label + std::string(labelWidth - label.size(), ' ');
    }
    for (size_t i = first; i < values.size() && i < first + perLine; ++i) {
      const std::string number = std::to_string(values[i]);
      line += std::string(width + 1 - number.size(), ' ') + number;
      line += i + 1 == values.size() ? ");" : ",";
    }
    lines.push_back(line);
  }
}

// "  Name: array [0..n-1] of Word = (", or LongInt where a value needs it.
std::string ArrayHead(const std::string& name, const std::vector<uint32_t>& values) {
  const bool small =
      std::all_of(values.begin(), values.end(), [](uint32_t v) { return v < 65536; });
  return "  " + name + ": array [0.." + std::to_string(values.size() - 1) + "] of " +
         (small ? "Word" : "LongInt") + " = (";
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
  // A compressed layout's rows are state numbers: a shift of 0 keeps every per-state read.
  // The unit reads its moves by LxMove (see note [packed moves] in the template).
  if (layout.compressed) lines.push_back("{$DEFINE LXPACKED}");
  lines.push_back("  LxClassShift = " + std::to_string(layout.compressed ? 0 : layout.shift) + ";");
  lines.push_back("  LxStartRow = " + std::to_string(layout.startRow) + ";");
  lines.push_back("  LxSpecialRow = " + std::to_string(layout.firstSpecialRow) + ";");
  lines.push_back("  LxStopRow = " + std::to_string(layout.firstStopRow) + ";");
  std::vector<int> byteClasses(layout.byteClass.begin(), layout.byteClass.end());
  AppendArray(lines, "  LxClass: array [AnsiChar] of Byte = (", byteClasses);
  if (layout.compressed) {
    // See note [compressed layout] in scan_layout.cpp. So that a move reads one entry of each
    // array, a slot's owner and move stand side by side in LxComb (a free slot's owner is -1),
    // and a state's base and template share one number in LxRow.
    std::vector<int64_t> comb;
    comb.reserve(2 * layout.check.size());
    for (size_t at = 0; at < layout.check.size(); ++at) {
      comb.push_back(layout.check[at] == UINT32_MAX ? -1 : int64_t{layout.check[at]});
      comb.push_back(layout.moves[at]);
    }
    std::vector<int64_t> rows(layout.StateCount());
    for (size_t s = 0; s < rows.size(); ++s) {
      const uint32_t tmpl = layout.templateRow[s] >> layout.shift;
      if (tmpl > 255 || layout.base[s] >= (1u << 23)) throw RunError(kRangeCheckError);
      rows[s] = int64_t{layout.base[s]} << 8 | tmpl;
    }
    lines.push_back("  LxTemplateShift = " + std::to_string(layout.shift) + ";");
    AppendArray(
        lines, "  LxComb: array [0.." + std::to_string(comb.size() - 1) + "] of LongInt = (", comb);
    AppendArray(lines, "  LxRow: array [0.." + std::to_string(rows.size() - 1) + "] of LongInt = (",
                rows);
    AppendArray(lines, ArrayHead("LxTemplateNext", layout.templateMoves), layout.templateMoves);
  } else {
    AppendArray(lines, ArrayHead("LxNext", layout.moves), layout.moves, size_t{1} << layout.shift);
  }
  const std::string states = "array [0.." + std::to_string(layout.StateCount() - 1) + "] of ";
  const std::string perState = states + "Byte = (";
  std::vector<int> accept(layout.accept.begin(), layout.accept.end());
  std::vector<int> back(layout.back.begin(), layout.back.end());
  std::vector<int> kind(layout.kind.begin(), layout.kind.end());
  // A key is a byte, so the accept of the last key (key + 1) needs a word.
  const bool wide = std::any_of(accept.begin(), accept.end(), [](int a) { return a > 255; });
  AppendArray(lines, "  LxAccept: " + states + (wide ? "Word = (" : "Byte = ("), accept);
  AppendArray(lines, "  LxBack: " + perState, back);
  AppendArray(lines, "  LxKind: " + perState, kind);
  return lines;
}

}  // namespace lexgen
