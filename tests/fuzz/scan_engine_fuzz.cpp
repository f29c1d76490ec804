// Fuzz target: the scanning engine. The input is a definition and a text, split at the first
// line "%%"; an input without that line is a text for the definition language's own tables.
// The text is scanned to its end. Besides "no crash": every call reads on (the characters it
// has consumed grow) unless its token can match empty text, which the compiler must then
// have reported, or it returned the end-marker token's key, after which the engine reads no
// more; tokens start in text order; only the system's errors end a scan. The scan is made with
// the definition's state table as lexgen scan makes it; the walk's own state table and the
// cell walk (lexgen scan --cell-walk) agree.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/scan_engine.h"
#include "fuzz/fuzz_checks.h"
#include "ldf/definition_compiler.h"
#include "ldf/definition_tables.h"

namespace lexgen::fuzz {
namespace {

constexpr std::string_view kMarker = "\n%%\n";
constexpr std::string_view kEmptyTokenStart = "Token ";
constexpr std::string_view kEmptyTokenEnd = " can match empty text";

// How many characters of the text the reader has consumed: those before its position, and
// the one it stands on unless the next call reads that one again.
int64_t Consumed(const SourceReader& reader, const std::vector<int64_t>& lineStarts) {
  const SourcePos& pos = reader.cursor;
  FUZZ_CHECK(pos.line >= 0 && static_cast<size_t>(pos.line) < lineStarts.size(),
             "reader on entry " + std::to_string(pos.line));
  return lineStarts[static_cast<size_t>(pos.line)] + pos.col - (reader.advance ? 0 : 1);
}

void Scan(const ScanTables& tables, const StateTable* states, std::string_view text,
          const std::set<std::string>& emptyTokens, const std::vector<std::string>& keyNames) {
  ScanEngine engine(tables, states);
  engine.LoadText(text, "fuzz.txt");
  std::vector<int64_t> lineStarts{0};
  for (const std::string& line : engine.Reader().SourceLines()) {
    lineStarts.push_back(lineStarts.back() + static_cast<int64_t>(line.size()));
  }
  const int64_t total = lineStarts.back();
  int64_t consumed = Consumed(engine.Reader(), lineStarts);
  SourceLocation last{"", 1, 0};
  while (!engine.AtEnd()) {
    const uint8_t key = engine.NextKey();
    const int64_t now = Consumed(engine.Reader(), lineStarts);
    const std::string name =
        key < keyNames.size() && !keyNames[key].empty() ? keyNames[key] : std::to_string(key);
    FUZZ_CHECK(now >= consumed, "the reader went back from " + std::to_string(consumed) + " to " +
                                    std::to_string(now) + " with " + name);
    FUZZ_CHECK(now <= total, "consumed past the end marker");
    if (now == consumed && !engine.AtEnd()) {
      // Only a token that can match empty text may leave the reader where it was, and the
      // compiler must have said so; every later call would do the same.
      FUZZ_CHECK(emptyTokens.count(name) != 0,
                 "a call read nothing and returned " + name + ", not reported as empty");
      return;
    }
    consumed = now;
    const SourceLocation where = engine.TokenLocation();
    FUZZ_CHECK(where.line > last.line || (where.line == last.line && where.col >= last.col),
               "token at " + where.ToString() + " after one at " + last.ToString());
    last = where;
    if (tables.endKey >= 0 && key == tables.endKey) {
      // The end-marker token's key ends the text, also where another token carries it:
      // every later call returns it again without reading.
      FUZZ_CHECK(engine.NextKey() == key && Consumed(engine.Reader(), lineStarts) == consumed,
                 "a call after the end key " + name + " read on");
      return;
    }
  }
}

// The walk's own state table and the cell walk give the same tokens, leave the reader in the
// same place and raise the same errors.
void CompareWithCellWalk(ScanEngine& table, ScanEngine& walk, std::string_view text) {
  table.UseStateTable(true);
  walk.UseStateTable(false);
  table.LoadText(text, "fuzz.txt");
  walk.LoadText(text, "fuzz.txt");
  auto next = [](ScanEngine& engine) {
    try {
      const uint8_t key = engine.NextKey();
      const SourcePos& at = engine.Reader().cursor;
      return std::to_string(key) + " '" + engine.KeyText() + "' cursor " + std::to_string(at.line) +
             ":" + std::to_string(at.col) + (engine.Reader().advance ? "" : " (again)");
    } catch (const RunError& e) {
      return std::string("raised ") + e.what();
    }
  };
  for (size_t calls = 0; calls <= text.size() + 2 && !walk.AtEnd(); ++calls) {
    const std::string expected = next(walk);
    const std::string got = next(table);
    FUZZ_CHECK(got == expected, "state table gave " + got + ", the cell walk " + expected);
    if (expected.starts_with("raised")) return;
  }
}

}  // namespace
}  // namespace lexgen::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lexgen;
  using namespace lexgen::fuzz;
  const std::string_view input = AsText(data, size);
  if (input.find(kMarker) == std::string_view::npos) {
    // The definition language's tables: a text of any bytes as a definition file.
    RunExpectingOnlyRunErrors([&] { Scan(DefinitionLanguageTables(), nullptr, input, {}, {}); });
    // Built once for all inputs: building the state table takes longer than a scan here.
    static ScanEngine table(DefinitionLanguageTables(), nullptr);
    static ScanEngine walk(DefinitionLanguageTables(), nullptr);
    CompareWithCellWalk(table, walk, input);
    return 0;
  }
  const std::string_view definition = SplitAt(input, kMarker).first;
  const std::string_view text = SplitAt(input, kMarker).second;
  CollectingDiagnostics diagnostics;
  diagnostics.SetMessageLimit(0);  // every message counts, however many there are
  ScanTables tables;
  std::optional<StateTable> states;
  std::vector<std::string> keyNames;
  const bool compiled = !RunExpectingOnlyRunErrors([&] {
                           DefinitionCompiler compiler(diagnostics);
                           compiler.ParseDefinitionText(definition, "fuzz.ldf");
                           compiler.Link();
                           tables = compiler.BuildScanTables();
                           keyNames = compiler.TokenKeyNames();
                           states = compiler.BuildStateTable(tables);
                         }).has_value();
  CheckMessages(diagnostics);
  if (!compiled) return 0;
  std::set<std::string> emptyTokens;
  for (const CollectingDiagnostics::Message& message : diagnostics.messages) {
    const std::string& t = message.text;
    if (t.starts_with(kEmptyTokenStart) && t.find(kEmptyTokenEnd) != std::string::npos) {
      emptyTokens.insert(
          t.substr(kEmptyTokenStart.size(), t.find(kEmptyTokenEnd) - kEmptyTokenStart.size()));
    }
  }
  RunExpectingOnlyRunErrors(
      [&] { Scan(tables, states ? &*states : nullptr, text, emptyTokens, keyNames); });
  ScanEngine table(tables, nullptr);
  ScanEngine walk(tables, nullptr);
  CompareWithCellWalk(table, walk, text);
  return 0;
}
