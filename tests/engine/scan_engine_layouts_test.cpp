// The engine holds a state table's moves by byte, by class (a table of many states) or
// compressed (a table kept by templates): each way gives the same tokens, places and cursors,
// also where scans read far in vain.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "base/diagnostics.h"
#include "base/run_error.h"
#include "engine/scan_engine.h"
#include "ldf/definition_compiler.h"
#include "test_files.h"

namespace lexgen {
namespace {

// One definition's scan tables with two state tables built from those same tables, so any
// difference between two traces comes from how the moves are held.
struct Compiled {
  ScanTables tables;
  StateTable dense;
  StateTable templated;
};

Compiled Compile(const std::string& definition) {
  CollectingDiagnostics diagnostics;
  DefinitionCompiler compiler(diagnostics);
  compiler.ParseDefinitionText(definition, "t.ldf");
  compiler.Link();
  Compiled c;
  c.tables = compiler.BuildScanTables();
  // Only the last argument differs: SIZE_MAX leaves the table untemplated even at over 20000
  // states, while 0 gives a templated one even for a handful; the tests assert both.
  c.dense = compiler.BuildStateTable(c.tables, SIZE_MAX);
  c.templated = compiler.BuildStateTable(c.tables, 0);
  return c;
}

// Reads the text to its end and writes a line per token with key, start, text and the cursor after
// it, so comparing two strings compares whole scans.
std::string Trace(const ScanTables& tables, const StateTable& states, const std::string& text) {
  ScanEngine engine(tables, &states);
  engine.LoadText(text, "t");
  std::string trace;
  try {
    while (!engine.AtEnd()) {
      const uint8_t key = engine.NextKey();
      // as_const picks the const Reader(), so looking at the cursor does not hand the reader out
      // for changing before KeyText() is asked.
      const SourcePos& at = std::as_const(engine).Reader().cursor;
      trace += std::to_string(key) + ' ' + std::to_string(engine.TokenStartPos().line) + ':' +
               std::to_string(engine.TokenStartPos().col) + ' ' + engine.KeyText() + ", " +
               std::to_string(at.line) + ':' + std::to_string(at.col) + '\n';
      // The test for a positive endKey keeps key 0, which unmatched characters get, from ending
      // the trace.
      if (tables.endKey > 0 && key == tables.endKey) break;
    }
  } catch (const RunError& e) {
    // An error becomes the trace's last line, so both tables must also fail at the same token.
    trace += std::string("raised ") + e.what() + '\n';
  }
  return trace;
}

const char* const kRules =
    "set ' ', #9, #10, #13 => skip;\n"
    "set 'a'..'z', 'A'..'Z', '_' => letter;\n"
    "set 'a'..'z', 'A'..'Z', '_', '0'..'9' more empty => letdig;\n"
    "set '0'..'9' more => digits;\n"
    "keyword letter letdig => kident;\n"
    "keyword digits => knumber;\n"
    "keyword digits '.' digits => kreal;\n"
    "keyword '{'..'}' => kcomment;\n"
    "keyword '(*'..'*)' => kcomment;\n"
    "keyword '(' => klparen;\n"
    "keyword #26 => keof;\n";

// Texts of the definition's words and the hostile openings whose closing text never comes.
std::vector<std::string> Texts(const std::vector<std::string>& words) {
  std::vector<std::string> texts;
  std::string all;
  for (size_t i = 0; i < words.size(); i += 37) {
    // For "abc" the line is "abc abcx bc 12.5 (": the word, the word run on by a letter, its tail,
    // a real, and a parenthesis that opens no comment because a line end follows.
    all += words[i] + ' ' + words[i] + "x " + words[i].substr(1) + " 12.5 (\r\n";
  }
  texts.push_back(all);
  std::string open;
  while (open.size() < 20000) open += "{ (* ";
  texts.push_back(open);
  // Now the first "{" does find its end, so the openings become one long comment.
  texts.push_back(open + "}*)" + all);
  texts.push_back("2." + std::string(300, '1') + "x");
  return texts;
}

TEST(ScanEngineLayouts, ManyStatesReadAlikeByClassAndCompressed) {
  std::mt19937 random(12000u);
  std::set<std::string> words;
  // The set drops repeated words, so the loop counts distinct ones; the fixed seed gives the same
  // words on each run.
  while (words.size() < 12000) {
    std::string word(3 + random() % 8, 'a');
    for (char& ch : word) ch = static_cast<char>('a' + random() % 26);
    words.insert(word);
  }
  std::string definition = kRules;
  for (const std::string& word : words) definition += "keyword '" + word + "' => kword;\n";
  const Compiled c = Compile(definition);
  ASSERT_GT(c.dense.StateCount(), 20000u);  // more than are held by byte
  ASSERT_FALSE(c.dense.Templated());
  ASSERT_TRUE(c.templated.Templated());
  for (const std::string& text : Texts({words.begin(), words.end()})) {
    const std::string byClass = Trace(c.tables, c.dense, text);
    ASSERT_EQ(byClass, Trace(c.tables, c.templated, text)) << text.substr(0, 60);
    // Equal traces could both stop at the same error, which this rules out.
    ASSERT_EQ(byClass.find("raised"), std::string::npos) << byClass;
  }
}

// Covers the small table, where one keyword competes with the identifier rule.
TEST(ScanEngineLayouts, FewStatesReadAlikeFromADenseAndACompressedTable) {
  const Compiled c = Compile(std::string(kRules) + "keyword 'begin' => kbegin;\n");
  ASSERT_TRUE(c.templated.Templated());
  for (const std::string& text : Texts({"begin", "beg", "x1"})) {
    ASSERT_EQ(Trace(c.tables, c.dense, text), Trace(c.tables, c.templated, text))
        << text.substr(0, 60);
  }
}

}  // namespace
}  // namespace lexgen
