// Fuzz target: the definition compiler on arbitrary bytes as a definition file. Reads and
// links it, writes every table with and without key images, and builds the engine's tables.
// Besides "no crash": only the system's errors end a run, every message it reports is one of
// the system's, and the tables it builds hold together (every link names a cell, every set
// letter a set, every key a name, and no chain of alternatives runs in a circle, which would
// make a scanner loop without reading).
#include <cstdint>
#include <string>
#include <vector>

#include "automaton/scan_tables.h"
#include "fuzz/fuzz_checks.h"
#include "ldf/definition_compiler.h"

namespace lexgen::fuzz {
namespace {

void CheckTables(const ScanTables& tables, size_t keyCount) {
  const auto cells = static_cast<int64_t>(tables.cells.size());
  const auto sets = tables.sets.size();
  FUZZ_CHECK(cells >= 1, "no start cell");
  FUZZ_CHECK(sets >= 1 && tables.escapeChars.size() == sets, "set and escape tables differ");
  FUZZ_CHECK(tables.skipLetter == 0 ||
                 (tables.skipLetter >= 'A' && tables.skipLetter - 'A' < static_cast<int>(sets)),
             "skip letter " + std::to_string(tables.skipLetter));
  for (int64_t i = 0; i < cells; ++i) {
    const Cell& cell = tables.cells[static_cast<size_t>(i)];
    const std::string at = "cell " + std::to_string(i);
    FUZZ_CHECK(cell.next >= 0 && cell.next < cells, at + " next " + std::to_string(cell.next));
    FUZZ_CHECK(cell.alternative >= 0 && cell.alternative < cells,
               at + " alternative " + std::to_string(cell.alternative));
    FUZZ_CHECK(cell.op <= Block, at + " op " + std::to_string(cell.op));
    FUZZ_CHECK(cell.key < keyCount, at + " key " + std::to_string(cell.key));
    if (cell.op == Block) {
      FUZZ_CHECK(cell.ch < tables.closings.size(), at + " closing text " + std::to_string(cell.ch));
    } else if (cell.op >= SDSet) {
      FUZZ_CHECK(cell.ch >= 'A' && cell.ch - 'A' < static_cast<int>(sets),
                 at + " set letter " + std::to_string(cell.ch));
    }
  }
  // The alternatives form chains (one alternative per cell): walk each chain once, marking the
  // cells of the walk in progress, so that meeting one of them again is a circle.
  std::vector<uint8_t> state(static_cast<size_t>(cells), 0);  // 0 new, 1 on this walk, 2 done
  for (int64_t start = 0; start < cells; ++start) {
    std::vector<int32_t> walk;
    for (int32_t c = static_cast<int32_t>(start); c != 0 || walk.empty();) {
      if (state[static_cast<size_t>(c)] == 2) break;
      FUZZ_CHECK(state[static_cast<size_t>(c)] == 0,
                 "alternatives run in a circle through cell " + std::to_string(c));
      state[static_cast<size_t>(c)] = 1;
      walk.push_back(c);
      c = tables.cells[static_cast<size_t>(c)].alternative;
    }
    for (int32_t c : walk) state[static_cast<size_t>(c)] = 2;
  }
  FUZZ_CHECK(
      tables.endKey == -1 || (tables.endKey > 0 && static_cast<size_t>(tables.endKey) < keyCount),
      "end key " + std::to_string(tables.endKey));
}

}  // namespace
}  // namespace lexgen::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lexgen;
  using namespace lexgen::fuzz;
  CollectingDiagnostics diagnostics;
  diagnostics.SetMessageLimit(0);  // every message counts, however many there are
  RunExpectingOnlyRunErrors([&] {
    DefinitionCompiler compiler(diagnostics);
    compiler.ParseDefinitionText(AsText(data, size), "fuzz.ldf");
    compiler.Link();
    const ScanTables tables = compiler.BuildScanTables();
    CheckTables(tables, compiler.TokenKeyNames().size());
    compiler.EmitKeyTables(false);
    compiler.EmitKeyTables(true);
    compiler.EmitSetTable();
    compiler.EmitEscapeTable();
    // A header and a line per cell, less the cells whose key is reported outside the names
    // list; the start cell is always written.
    const size_t reported = diagnostics.messages.size();
    const std::vector<std::string> cellLines = compiler.EmitCellTable("CLex");
    const size_t badKeys = diagnostics.messages.size() - reported;
    FUZZ_CHECK(cellLines.size() + badKeys == tables.cells.size() + 1,
               std::to_string(cellLines.size()) + " lines for " +
                   std::to_string(tables.cells.size()) + " cells");
    FUZZ_CHECK(cellLines.size() >= 2 && cellLines[1].find("Op: Nop;") != std::string::npos,
               "the start cell is not written");
  });
  CheckMessages(diagnostics);
  return 0;
}
