// Throughput of the definition scanner: a generated definition-like text of about 10 MB is
// scanned to its end with the definition-language tables. Also counts heap allocations made
// while scanning, which must not grow with the text.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/scan_engine.h"
#include "ldf/definition_tables.h"

namespace {

// Counts calls of the replaced operator new across the whole process. main reads it right before
// and right after the token loop, so the difference covers the loop alone and leaves out loading
// and printing. Relaxed ordering is enough, since only the number matters and it orders no other
// data.
std::atomic<long> g_allocations{0};

// About `bytes` bytes of set and keyword definitions, comments and literals, CR LF lines.
std::string MakeDefinitionText(size_t bytes) {
  static const char* const kLines[] = {
      "set letter => 'a'..'z', 'A'..'Z', '_' ;",
      "set digits more => '0'..'9';",
      "set strchar more empty double('') => #32..#38, #40..#255;",
      "set blanks skip => #9, #10, #13, ' ';",
      "-- a comment line that runs to the end of its line",
      "keyword kbegin => 'begin' / kend => \"END\" / kif => 'if';",
      "append kident => letter letdig, knumber => digits & '.' digits;",
      "keyword kassign => ':=', kne => '<>', kstr => '''' strchar '''';",
      "",
  };
  std::string text;
  // The loop stops at the first line that reaches the wanted size, so the text can pass it by less
  // than one line. The spare 128 bytes exceed the longest entry plus CR LF, so the string never
  // regrows.
  text.reserve(bytes + 128);
  for (size_t i = 0; text.size() < bytes; ++i) {
    text += kLines[i % (sizeof kLines / sizeof kLines[0])];
    text += "\r\n";
  }
  return text;
}

}  // namespace

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc may return null for a size of zero, which would be taken for exhaustion here, so a zero
  // request asks for one byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

int main(int argc, char** argv) {
  // Counted in units of 2^20 bytes: the default 10 gives 10 << 20 = 10,485,760 bytes.
  const size_t megabytes = argc > 1 ? static_cast<size_t>(std::atol(argv[1])) : 10;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  const std::string text = MakeDefinitionText(megabytes << 20);

  lexgen::ScanEngine engine(lexgen::DefinitionLanguageTables(), nullptr);
  double best = 1e30;
  double bestLoad = 1e30;
  long tokens = 0;
  long allocations = 0;
  for (int round = 0; round < rounds; ++round) {
    const auto loadStart = std::chrono::steady_clock::now();
    // Each round loads the text again because the previous one scanned to its end.
    engine.LoadText(text);
    bestLoad = std::min(
        bestLoad,
        std::chrono::duration<double>(std::chrono::steady_clock::now() - loadStart).count());
    tokens = 0;
    const long before = g_allocations.load();
    const auto start = std::chrono::steady_clock::now();
    while (engine.NextKey() != lexgen::kEndMarker) ++tokens;
    const auto stop = std::chrono::steady_clock::now();
    allocations = g_allocations.load() - before;
    // The times are minima over the rounds, while tokens and allocations are overwritten and so
    // come from the last round.
    best = std::min(best, std::chrono::duration<double>(stop - start).count());
  }
  const double mb = static_cast<double>(text.size()) / (1 << 20);
  std::printf("load: %.1f MB, best of %d: %.3f s, %.1f MB/s\n", mb, rounds, bestLoad,
              mb / bestLoad);
  std::printf("scan: %.1f MB, %ld tokens, best of %d: %.3f s, %.1f MB/s, %ld allocations\n", mb,
              tokens, rounds, best, mb / best, allocations);
  return 0;
}
