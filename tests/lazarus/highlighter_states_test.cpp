// The highlighter's state table: which states at a line end carry their token over to the
// next line, and with which key; a table kept compressed is refused.
#include "lazarus/highlighter_states.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "base/diagnostics.h"
#include "base/run_error.h"
#include "dfa/longest_match_builder.h"
#include "ldf/definition_compiler.h"

namespace lexgen {
namespace {

const char* const kDefinition =
    "set ' ' => skip;\n"
    "set 'a', #10 more => as;\n"
    "keyword as => kas;\n"
    "keyword 'x' => kx;\n"
    "keyword 'x' #10 'y' => kxy;\n"
    "keyword 'q' #10 => kq;\n"
    "keyword '<'..'>' => kangle;\n";

struct Compiled {
  StateTable table;
  std::vector<std::string> keys;  // in TKey order
};

Compiled Compile(const std::string& definition, size_t denseMoves) {
  CollectingDiagnostics diagnostics;
  DefinitionCompiler compiler(diagnostics);
  compiler.ParseDefinitionText(definition, "t.ldf");
  compiler.Link();
  return {compiler.BuildStateTable(compiler.BuildScanTables(), denseMoves),
          compiler.TokenKeyNames()};
}

// The state that a scan from the start stands in after `text`.
size_t StateAfter(const ScanLayout& layout, std::string_view text) {
  uint32_t row = layout.startRow;
  for (const char c : text) row = layout.NextRow(row, static_cast<uint8_t>(c));
  return layout.StateOf(row);
}

TEST(HighlighterStates, ALineEndCarriesTheTokensThatTheNextLineCanGoOnWith) {
  const Compiled compiled = Compile(kDefinition, kDenseMoveLimit);
  const ScanLayout layout = LayOutStateTable(compiled.table);
  const std::vector<uint16_t> carried = CarriedKeys(layout);
  auto key = [&](const std::string& name) {
    return static_cast<int>(std::find(compiled.keys.begin(), compiled.keys.end(), name) -
                            compiled.keys.begin());
  };
  struct Case {
    const char* line;  // with its line end
    const char* key;   // the key it is coloured with to the line end; "" for none
  };
  const Case cases[] = {
      {"<a b\n", "kangle"},  // a block, to its closing text
      {"aa\n", "kas"},       // a run that takes line ends, already a token
      {"x\n", "kxy"},        // decided by the next line: coloured as the longer
      {"q\n", ""},           // the token is whole at the line end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const size_t state = StateAfter(layout, c.line);
    ASSERT_LT(state, carried.size());
    EXPECT_EQ(static_cast<int>(carried[state]) - 1, *c.key ? key(c.key) : -1);
  }
}

TEST(HighlighterStates, TheTablesConstantsOrATableKeptCompressedIsRefused) {
  const std::vector<std::string> lines =
      EmitHighlighterStates(Compile(kDefinition, kDenseMoveLimit).table);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().rfind("  LxClassShift = ", 0), 0u);
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [](const std::string& line) { return line.starts_with("  LxCarry: "); }),
            lines.end());

  const Compiled compressed = Compile(kDefinition, 0);
  ASSERT_TRUE(compressed.table.Templated());
  try {
    EmitHighlighterStates(compressed.table);
    ADD_FAILURE() << "a compressed table was taken";
  } catch (const RunError& error) {
    EXPECT_STREQ(error.what(),
                 "its state table is kept compressed, which the highlighter does not read");
  }
}

}  // namespace
}  // namespace lexgen
