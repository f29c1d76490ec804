// The C++ scanning engine alone, for the comparison with flex, re2c, TP Lex and the generated
// unit: compiles a definition, scans one file to its end and prints the number of tokens
// before the end of the text (the end-marker token is not counted, as the peers have none).
//
// Usage: lexgen_engine_scan DEF.ldf FILE
#include <cstdio>
#include <iostream>

#include "ldf/definition_compiler.h"
#include "base/diagnostics.h"
#include "base/run_error.h"
#include "engine/scan_engine.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DEF.ldf FILE\n", argv[0]);
    return 2;
  }
  try {
    lexgen::StreamDiagnostics diagnostics(std::cerr);
    lexgen::DefinitionCompiler compiler(diagnostics);
    compiler.ParseDefinitionFile(argv[1]);
    compiler.Link();
    const lexgen::ScanTables tables = compiler.BuildScanTables();
    lexgen::ScanEngine engine(tables);
    engine.MapLargeFiles(true);  // as lexgen scan does
    engine.LoadSource(argv[2]);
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
