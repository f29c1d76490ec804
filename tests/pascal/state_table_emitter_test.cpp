// The state table's constants read back as the unit reads them: every move of every state,
// dense and packed, is the layout's.
#include "pascal/state_table_emitter.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/diagnostics.h"
#include "dfa/scan_layout.h"
#include "ldf/definition_compiler.h"

namespace lexgen {
namespace {

// The constants of the lines: plain ones by name, arrays by name with their values.
struct Constants {
  std::map<std::string, long long> plain;
  std::map<std::string, std::vector<long long>> arrays;
  std::map<std::string, std::vector<long long>> labels;  ///< the row labels of an array
  bool packed = false;
};

Constants Read(const std::vector<std::string>& lines) {
  Constants c;
  std::string array;
  for (const std::string& line : lines) {
    if (line == "{$DEFINE LXPACKED}") {
      c.packed = true;
      continue;
    }
    if (const size_t colon = line.find(": array"); colon != std::string::npos) {
      array = line.substr(2, colon - 2);
      c.arrays[array];
      continue;
    }
    if (const size_t eq = line.find(" = "); eq != std::string::npos && line.back() == ';') {
      const std::string value = line.substr(eq + 3, line.size() - eq - 4);
      if (value != "True" && value != "False") c.plain[line.substr(2, eq - 2)] = std::stoll(value);
      continue;
    }
    std::istringstream in(line);
    std::string number;
    while (in >> number) {
      if (number.front() == '{') {  // a row's label: the number of the state it begins
        c.labels[array].push_back(std::stoll(number.substr(1)));
        continue;
      }
      c.arrays[array].push_back(std::stoll(number));
    }
  }
  return c;
}

// The move as the unit makes it (LxMove, or LxNext[Row + LxClass[c]]).
long long UnitMove(const Constants& c, long long row, unsigned cls) {
  if (!c.packed) return c.arrays.at("LxNext").at(static_cast<size_t>(row + cls));
  const long long r = c.arrays.at("LxRow").at(static_cast<size_t>(row));
  const auto at = static_cast<size_t>(2 * ((r >> 8) + cls));
  const std::vector<long long>& comb = c.arrays.at("LxComb");
  if (comb.at(at) == row) return comb.at(at + 1);
  return c.arrays.at("LxTemplateNext")
      .at(static_cast<size_t>(((r & 255) << c.plain.at("LxTemplateShift")) + cls));
}

TEST(StateTableEmitter, TheUnitReadsTheLayoutsMovesDenseAndPacked) {
  CollectingDiagnostics diagnostics;
  DefinitionCompiler compiler(diagnostics);
  compiler.ParseDefinitionText(
      "set ' ' => skip; set 'a'..'z' => letter; set 'a'..'z', '0'..'9' more empty => letdig;\n"
      "keyword 'begin' => kbegin; keyword 'be' => kbe; keyword 'end' => kend;\n"
      "keyword '{'..'}' => kcomment; keyword letter letdig => kident;\n",
      "t.ldf");
  compiler.Link();
  const ScanTables tables = compiler.BuildScanTables();
  for (const size_t denseMoves : {kDenseMoveLimit, size_t{0}}) {
    StateTableBuild build;
    build.table = compiler.BuildStateTable(tables, denseMoves);
    const ScanLayout layout = LayOutStateTable(*build.table);
    const Constants c = Read(EmitStateTable(build));
    ASSERT_EQ(c.packed, denseMoves == 0);
    EXPECT_EQ(c.plain.at("LxStartRow"), layout.startRow);
    const int shift = static_cast<int>(c.plain.at("LxClassShift"));
    if (!c.packed) {  // every state's row of LxNext is labelled with its number
      std::vector<long long> states(layout.StateCount());
      for (size_t s = 0; s < states.size(); ++s) states[s] = static_cast<long long>(s);
      EXPECT_EQ(c.labels.at("LxNext"), states);
    }
    for (size_t state = 0; state < layout.StateCount(); ++state) {
      const uint32_t row = layout.compressed ? static_cast<uint32_t>(state)
                                             : static_cast<uint32_t>(state << layout.shift);
      EXPECT_EQ(c.arrays.at("LxAccept").at(static_cast<size_t>(row >> shift)),
                layout.accept[state]);
      for (unsigned b = 0; b < 256; ++b) {
        const unsigned cls = static_cast<unsigned>(c.arrays.at("LxClass").at(b));
        ASSERT_EQ(UnitMove(c, row, cls), layout.NextRow(row, static_cast<uint8_t>(b)))
            << "state " << state << ", byte " << b << (c.packed ? ", packed" : ", dense");
      }
    }
  }
}

}  // namespace
}  // namespace lexgen
