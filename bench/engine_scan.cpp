// The C++ scanning engine alone, for the comparison with flex, re2c, TP Lex and the generated
// unit: compiles a definition, scans one file to its end and prints the number of tokens
// before the end of the text (the end-marker token is not counted, as the peers have none).
//
// Usage: lexgen_engine_scan [--cell-walk] DEF.ldf FILE
// (--cell-walk: the tokens that walking the cells chooses, as lexgen scan --cell-walk reads them)
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>

#include "base/diagnostics.h"
#include "base/run_error.h"
#include "engine/scan_engine.h"
#include "ldf/definition_compiler.h"

int main(int argc, char** argv) {
  const bool cellWalk = argc == 4 && std::strcmp(argv[1], "--cell-walk") == 0;
  if (argc != 3 && !cellWalk) {
    std::fprintf(stderr, "usage: %s [--cell-walk] DEF.ldf FILE\n", argv[0]);
    return 2;
  }
  const char* definition = argv[argc - 2];
  const char* file = argv[argc - 1];
  try {
    lexgen::StreamDiagnostics diagnostics(std::cerr);
    lexgen::DefinitionCompiler compiler(diagnostics);
    compiler.ParseDefinitionFile(definition);
    compiler.Link();
    const lexgen::ScanTables tables = compiler.BuildScanTables();
    std::optional<lexgen::StateTable> states;
    if (!cellWalk) states = compiler.BuildStateTable(tables);
    lexgen::ScanEngine engine(tables, states ? &*states : nullptr);
    engine.MapLargeFiles(true);  // as lexgen scan does
    engine.LoadSource(file);
    long tokens = 0;
    for (;;) {
      const uint8_t key = engine.NextKey();
      if (engine.AtEnd() || (tables.endKey > 0 && key == tables.endKey)) break;
      ++tokens;
    }
    std::printf("tokens %ld\n", tokens);
  } catch (const lexgen::RunError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
