// The state table against the cell walk: the same tokens, texts, places and errors, on the
// example definitions over real sources and random texts, and on random cell tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/diagnostics.h"
#include "base/run_error.h"
#include "dfa/state_table_builder.h"
#include "engine/scan_engine.h"
#include "ldf/definition_compiler.h"
#include "test_files.h"

namespace lexgen {
namespace {

const std::string kExamples = std::string(LEXGEN_SOURCE_DIR) + "/examples/";

ScanTables Compile(const std::string& file) {
  CollectingDiagnostics diagnostics;
  DefinitionCompiler compiler(diagnostics);
  compiler.ParseDefinitionFile(file);
  compiler.Link();
  return compiler.BuildScanTables();
}

// Every token as "key line:col text, where the reader stands", then what ended the scan.
std::string Trace(ScanEngine& engine, std::string_view text, bool* used = nullptr) {
  engine.LoadText(text, "t");
  std::string trace;
  const SourceReader& reader = std::as_const(engine).Reader();
  try {
    for (int n = 0; n < 100000 && !engine.AtEnd(); ++n) {
      const uint8_t key = engine.NextKey();
      const SourcePos at = engine.TokenStartPos();
      trace += std::to_string(key) + ' ' + std::to_string(at.line) + ':' + std::to_string(at.col) +
               ' ' + engine.KeyText() + ", " + std::to_string(reader.cursor.line) + ':' +
               std::to_string(reader.cursor.col) + (reader.advance ? "\n" : " again\n");
      if (engine.KeyText().empty() && key != 0) break;  // an empty token would repeat
    }
  } catch (const RunError& e) {
    trace += std::string("raised ") + e.what() + '\n';
  }
  if (used != nullptr) *used = engine.UsedStateTable();
  return trace;
}

// Two engines over the same tables, one with the state table and one walking the cells.
struct EnginePair {
  explicit EnginePair(const ScanTables& tables) : table(tables, nullptr), walk(tables, nullptr) {
    table.UseStateTable(true);
    walk.UseStateTable(false);
  }
  ScanEngine table;
  ScanEngine walk;
};

void ExpectSameTokens(EnginePair& engines, std::string_view text) {
  bool used = false;
  const std::string withTable = Trace(engines.table, text, &used);
  ASSERT_EQ(withTable, Trace(engines.walk, text)) << "text: " << text;
  ASSERT_TRUE(used);
}

TEST(StateTable, ExampleDefinitionsHaveOne) {
  for (const char* name : {"pascal.ldf", "ldf.ldf"}) {
    SCOPED_TRACE(name);
    const StateTableBuild build = BuildStateTable(Compile(kExamples + name));
    ASSERT_TRUE(build.table.has_value()) << build.reason;
    EXPECT_GT(build.table->StateCount(), 10u);
  }
}

// Tables that get no state table, with the reason, and that the engine then walks.
TEST(StateTable, NoneWhereTheWalkGoesBeyondWhatATableHolds) {
  auto cells = [](std::vector<Cell> list) {
    ScanTables t;
    CharSet letters;
    letters.AddRange('a', 'z');
    t.sets = {letters};
    t.escapeChars = {0};
    t.cells = std::move(list);
    return t;
  };
  struct Case {
    const char* what;
    ScanTables tables;
    const char* reason;
    const char* text;
  };
  ScanTables lineEndEscape = cells({{0, 1, 0, Nop, 0}, {0, 0, 'A', MXSet, 1}});
  lineEndEscape.escapeChars = {10};
  const Case cases[] = {
      // 'a' over and over, a record and a level each time: a long enough text overflows one.
      {"records without end", cells({{0, 1, 0, Nop, 0}, {1, 0, 'a', UseCase, 1}}), " holds",
       "aaaa"},
      // A run that goes on to a next cell that reads the same character: the path overflows.
      {"levels without end", cells({{0, 1, 0, Nop, 0}, {1, 0, 'A', MESet, 0}}),
       "deeper than the path holds", "ab"},
      {"an escape character that ends lines", lineEndEscape, "line end", "a\nb"},
      {"a link out of range", cells({{0, 1, 0, Nop, 0}, {7, 0, 'a', UseCase, 1}}), "out of range",
       "ab"},
      // A state's accept is the key + 1 in a byte.
      {"the key 255", cells({{0, 1, 0, Nop, 0}, {0, 0, 'a', UseCase, 255}}), "255 keys", "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const StateTableBuild build = BuildStateTable(c.tables);
    EXPECT_FALSE(build.table.has_value());
    EXPECT_NE(build.reason.find(c.reason), std::string::npos) << build.reason;
    ScanEngine engine(c.tables, nullptr);
    engine.UseStateTable(true);
    ScanEngine walk(c.tables, nullptr);
    walk.UseStateTable(false);
    EXPECT_EQ(Trace(engine, std::string(200, 'a') + c.text),
              Trace(walk, std::string(200, 'a') + c.text));
    EXPECT_FALSE(engine.UsedStateTable());
  }
}

TEST(StateTable, ExamplesScanRealSourcesAsTheCellWalk) {
  const ScanTables pascalTables = Compile(kExamples + "pascal.ldf");
  const ScanTables ldfTables = Compile(kExamples + "ldf.ldf");
  EnginePair pascal(pascalTables);
  EnginePair ldf(ldfTables);
  ExpectSameTokens(ldf, ReadBytes(kExamples + "pascal.ldf"));
  ExpectSameTokens(ldf, ReadBytes(kExamples + "ldf.ldf"));
  ExpectSameTokens(pascal, ReadBytes(std::string(LEXGEN_SOURCE_DIR) + "/data/LexMatrix.pas"));
  const std::filesystem::path rtl = "/usr/share/fpcsrc/3.2.2/rtl/objpas";
  if (std::filesystem::is_directory(rtl)) {
    for (const auto& entry : std::filesystem::directory_iterator(rtl)) {
      if (entry.path().extension() != ".pp" && entry.path().extension() != ".inc") continue;
      SCOPED_TRACE(entry.path().string());
      const std::string text = ReadBytes(entry.path());
      ExpectSameTokens(pascal, text);
      std::string crlf;
      for (char ch : text) {
        if (ch == '\n') crlf += '\r';
        crlf += ch;
      }
      ExpectSameTokens(pascal, crlf);
    }
  }
}

// Texts that make scans read far in vain: openings whose closing text never comes, and the
// like. The stretches read in vain are kept and scans stop on them (the tokens must not
// change for that).
// A caller may move the reader's cursor between calls; the next token starts there with the
// state table as with the walk: on the same line, on later and earlier lines, before the
// first character of a line and on its line feed, with and without reading the character
// again. (The table keeps the cursor's line from call to call; a stale one would start the
// token in the wrong place.)
TEST(StateTable, TokensStartWhereACallerPutsTheCursor) {
  const ScanTables tables = Compile(kExamples + "pascal.ldf");
  std::string text;
  for (int i = 0; i < 40; ++i)
    text += "begin x := 'a''b' + 12; { note }\r\n  (* two\r\nlines *) y\r\n";
  // Entries of 33, 9 and 11 characters, forty times, then the end marker.
  const SourcePos moves[] = {{0, 7, 33},  {4, 3, 9},  {1, 1, 9},   {0, 0, 33},   {30, 33, 33},
                             {2, 11, 11}, {2, 5, 11}, {89, 1, 11}, {119, 11, 11}};
  std::vector<std::string> traces;
  for (const bool table : {true, false}) {
    ScanEngine engine(tables, nullptr);
    engine.UseStateTable(table);
    engine.LoadText(text, "t");
    std::string trace;
    for (size_t m = 0; m < std::size(moves) * 2; ++m) {
      SourceReader& reader = engine.Reader();
      reader.cursor = moves[m / 2];
      reader.advance = m % 2 == 0;
      try {
        for (int n = 0; n < 3; ++n) {
          const uint8_t key = engine.NextKey();
          trace += std::to_string(key) + ' ' + std::to_string(engine.TokenStartPos().line) + ':' +
                   std::to_string(engine.TokenStartPos().col) + ' ' + engine.KeyText() + ", " +
                   std::to_string(engine.Reader().cursor.line) + ':' +
                   std::to_string(engine.Reader().cursor.col) + '\n';
        }
      } catch (const RunError& e) {
        trace += std::string("raised ") + e.what() + '\n';
      }
      // The same column, reading on or not as the last token left it, three entries on (an
      // entry of the same length): the token starts there, not where the last one ended.
      if (reader.cursor.line + 3 < 120) {
        reader.cursor.line += 3;
        const uint8_t key = engine.NextKey();
        trace += "moved on: " + std::to_string(key) + ' ' +
                 std::to_string(engine.TokenStartPos().line) + ':' +
                 std::to_string(engine.TokenStartPos().col) + ' ' + engine.KeyText() + '\n';
      }
    }
    EXPECT_EQ(engine.UsedStateTable(), table);
    traces.push_back(trace);
  }
  EXPECT_EQ(traces[0], traces[1]);
}

TEST(StateTable, ExamplesScanHostileTextsAsTheCellWalk) {
  const ScanTables pascalTables = Compile(kExamples + "pascal.ldf");
  EnginePair pascal(pascalTables);
  for (const std::string piece : {"{ ", "(* x ", "{$ ", "'", "1.", "(*{", "{", "(*}(*"}) {
    std::string text;
    while (text.size() < 20000) text += piece;
    SCOPED_TRACE(piece);
    ExpectSameTokens(pascal, text);
    ExpectSameTokens(pascal, text + "}*)");
    ExpectSameTokens(pascal, "}" + text + "\r\n" + text);
  }
}

TEST(StateTable, ExamplesScanRandomTextsAsTheCellWalk) {
  const ScanTables pascalTables = Compile(kExamples + "pascal.ldf");
  const ScanTables ldfTables = Compile(kExamples + "ldf.ldf");
  EnginePair pascal(pascalTables);
  EnginePair ldf(ldfTables);
  const std::string pieces[] = {"{",   "}",   "(*", "*)", "//",   "'",   "''",   "#",    "$",
                                "%",   "1",   "9",  "e",  "E",    ".",   "..",   "a",    "begin",
                                "End", "x_1", " ",  "\n", "\r\n", "\r",  "\t",   ":",    "=",
                                "<",   ">",   "+",  "-",  "@",    "&",   "\x1a", "\x80", "\\",
                                "\"",  "--",  "=>", "..", "set",  "more"};
  std::mt19937 random(7);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int length = static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) text += pieces[random() % std::size(pieces)];
    ExpectSameTokens(round % 2 ? pascal : ldf, text);
  }
}

// Random small tables: every operation, links that go anywhere (cycles too), escape characters,
// closing texts, skip sets and end keys.
ScanTables RandomTables(std::mt19937& random) {
  const char alphabet[] = "ab'x\n";
  ScanTables t;
  const int sets = 1 + static_cast<int>(random() % 3);
  for (int s = 0; s < sets; ++s) {
    CharSet set;
    for (char ch : alphabet) {
      if (ch != 0 && random() % 2) set.Add(static_cast<uint8_t>(ch));
    }
    if (random() % 8 == 0) set.Add(26);
    t.sets.push_back(set);
    t.escapeChars.push_back(random() % 2 ? static_cast<uint8_t>(alphabet[random() % 4]) : 0);
  }
  if (random() % 3 == 0) t.skipLetter = static_cast<uint8_t>('A' + random() % sets);
  const int closings = static_cast<int>(random() % 3);
  for (int c = 0; c < closings; ++c) {
    ClosingText closing;
    const int length = 1 + static_cast<int>(random() % 3);
    for (int i = 0; i < length; ++i) closing.text += alphabet[random() % 4];
    closing.exact = random() % 2;
    t.closings.push_back(closing);
  }
  const int cells = 2 + static_cast<int>(random() % 10);
  t.cells.resize(static_cast<size_t>(cells));
  for (int i = 0; i < cells; ++i) {
    Cell& cell = t.cells[static_cast<size_t>(i)];
    cell.op = static_cast<uint8_t>(random() % 16);
    if (i == 0) cell.op = Nop;
    if (cell.op == Block && closings == 0) cell.op = UseCase;
    if (cell.op == UseCase || cell.op == NoCase) {
      cell.ch = static_cast<uint8_t>(alphabet[random() % 4]);
    } else if (cell.op == Block) {
      cell.ch = static_cast<uint8_t>(random() % closings);
    } else {
      cell.ch = static_cast<uint8_t>('A' + random() % sets);
    }
    // Mostly forward links, as the compiler makes them; now and then any link.
    auto link = [&] {
      if (random() % 3 == 0) return 0;
      if (random() % 10 == 0) return static_cast<int>(random() % cells);
      return i + 1 < cells ? i + 1 + static_cast<int>(random() % (cells - i - 1)) : 0;
    };
    cell.next = link();
    cell.alternative = i == 0 ? (cells > 1 ? 1 : 0) : link();
    cell.key = random() % 2 ? static_cast<uint8_t>(1 + random() % 4) : 0;
  }
  if (random() % 4 == 0) t.endKey = 1 + static_cast<int>(random() % 4);
  return t;
}

// The tables in a few lines, for a failure's message.
std::string Describe(const ScanTables& tables) {
  std::string text = "skip " + std::to_string(tables.skipLetter) + ", end key " +
                     std::to_string(tables.endKey) + "\n";
  for (size_t s = 0; s < tables.sets.size(); ++s) {
    text += "set " + std::string(1, static_cast<char>('A' + s)) + " {";
    for (int ch = 0; ch < 256; ++ch) {
      if (tables.sets[s].Has(static_cast<uint8_t>(ch))) text += std::to_string(ch) + ",";
    }
    text += "} escape " + std::to_string(tables.escapeChars[s]) + "\n";
  }
  for (const ClosingText& c : tables.closings) {
    text += "closing '" + c.text + "'" + (c.exact ? " exact" : "") + "\n";
  }
  for (size_t i = 0; i < tables.cells.size(); ++i) {
    const Cell& c = tables.cells[i];
    text += std::to_string(i) + ": " + kOpLetters[c.op] + " ch " + std::to_string(c.ch) + " next " +
            std::to_string(c.next) + " alt " + std::to_string(c.alternative) + " key " +
            std::to_string(c.key) + "\n";
  }
  return text;
}

TEST(StateTable, RandomTablesScanAsTheCellWalk) {
  std::mt19937 random(11);
  const char alphabet[] = "ab'x\nAB\r";
  int built = 0;
  for (int round = 0; round < 4000; ++round) {
    const ScanTables tables = RandomTables(random);
    const StateTableBuild build = BuildStateTable(tables, 2000);
    if (!build.table) continue;
    ++built;
    EnginePair engines(tables);
    for (int k = 0; k < 6; ++k) {
      std::string text;
      const int length = static_cast<int>(random() % 12);
      for (int i = 0; i < length; ++i) text += alphabet[random() % (std::size(alphabet) - 1)];
      SCOPED_TRACE("round " + std::to_string(round) + "\n" + Describe(tables));
      ExpectSameTokens(engines, text);
      if (HasFailure()) return;
    }
  }
  EXPECT_GT(built, 1000);  // the comparison must not pass by building no table at all
}

}  // namespace
}  // namespace lexgen
