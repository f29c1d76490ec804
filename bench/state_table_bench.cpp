// The state table of one definition: how long reading, linking, building the table and laying
// it out take, how large the table is, and the peak memory of the process.
//
// usage: lexgen_state_table_bench DEF.ldf
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <exception>

#include "base/diagnostics.h"
#include "dfa/scan_layout.h"
#include "ldf/definition_compiler.h"

namespace {

using Clock = std::chrono::steady_clock;

// Callers restart their time point before each phase, so each figure covers one phase and not the
// sum so far.
double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// On Linux ru_maxrss is in kilobytes, hence the division. It is a high-water mark that does not
// fall when memory is freed.
double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: lexgen_state_table_bench DEF.ldf\n");
    return 2;
  }
  try {
    lexgen::CollectingDiagnostics diagnostics;
    lexgen::DefinitionCompiler compiler(diagnostics);
    auto t = Clock::now();
    compiler.ParseDefinitionFile(argv[1]);
    const double read = Seconds(t);
    t = Clock::now();
    compiler.Link();
    const lexgen::ScanTables tables = compiler.BuildScanTables();
    // The link figure includes building the scan tables as well as Link itself.
    const double link = Seconds(t);
    // Must be read before the build, as the peak cannot be recovered later. With 40.0 MB here and
    // 55.0 MB at the end, build and layout raised the peak by 15 MB; equal figures mean they
    // fitted within the earlier peak.
    const double before = PeakMegabytes();
    t = Clock::now();
    const lexgen::StateTable states = compiler.BuildStateTable(tables);
    const double build = Seconds(t);
    t = Clock::now();
    const lexgen::ScanLayout layout = lexgen::LayOutStateTable(states);
    const double lay = Seconds(t);
    std::printf("read %.3f s  link %.3f s  build %.3f s  layout %.3f s\n", read, link, build, lay);
    // templateNext holds one entry per class for each template, so 360 entries with 30 classes are
    // 12 templates.
    if (states.Templated()) {
      std::printf("kept by templates: %zu templates, %zu own moves\n",
                  states.templateNext.size() / static_cast<size_t>(states.classCount),
                  states.ownClass.size());
    }
    std::printf("%zu states, %d classes, %zu moves; peak %.1f MB (%.1f MB before the build)\n",
                states.StateCount(), states.classCount, layout.moves.size(), PeakMegabytes(),
                before);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
