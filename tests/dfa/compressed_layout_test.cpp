// A definition's table laid out dense and laid out compressed (kept by templates, as a large
// definition's is) gives the same tokens, scanned as both engines scan a layout: the register
// set lazily, a special row taking it over, the stop rows ending the scan.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/diagnostics.h"
#include "dfa/scan_layout.h"
#include "ldf/definition_compiler.h"
#include "source/source_reader.h"

namespace lexgen {
namespace {

// Checks that the dense and the compressed layout of one definition cut a text into the same
// tokens. LayOut compiles the definition once and lays its state table out both ways, Tokens scans
// a text with one layout and writes the result as a string, and ExpectSameTokens compares the two
// strings over many random texts. The scan tables are shared by both scans, which take only the
// skip set from them.
struct Laid {
  ScanTables tables;
  ScanLayout dense;
  ScanLayout compressed;
};

Laid LayOut(std::string_view definition) {
  CollectingDiagnostics diagnostics;
  DefinitionCompiler compiler(diagnostics);
  compiler.ParseDefinitionText(definition, "t.ldf");
  compiler.Link();
  Laid laid;
  laid.tables = compiler.BuildScanTables();
  laid.dense = LayOutStateTable(compiler.BuildStateTable(laid.tables));
  // The limit of 0 dense moves forces the form kept by templates even for a small definition, and
  // that form is laid out compressed.
  laid.compressed = LayOutStateTable(compiler.BuildStateTable(laid.tables, 0));
  return laid;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The tokens of `text` as "key:first-last" joined by spaces.
std::string Tokens(const ScanLayout& layout, const ScanTables& tables, std::string_view text) {
  SourceReader reader;
  reader.LoadText(text, "t");
  const std::string_view buffer = reader.Buffer();
  const CharSet* skip =
      tables.skipLetter != 0 ? &tables.sets[static_cast<size_t>(tables.skipLetter - 'A')] : nullptr;
  std::string out;
  int64_t at = 0;
  const auto size = static_cast<int64_t>(buffer.size());
  auto stateOf = [&](uint32_t row) { return layout.StateOf(row); };
  while (at < size) {
    while (skip != nullptr && at < size && skip->Has(static_cast<uint8_t>(buffer[at]))) ++at;
    if (at >= size) break;
    const int64_t first = at;
    uint32_t row = layout.startRow;
    // Until a state accepts, the register holds the no-move row and an end one character on, so a
    // failed scan still has a token to report.
    uint32_t regRow = layout.NoMoveRow();
    int64_t regAt = at + 1;
    uint8_t kind = StateTable::kLive;
    for (;;) {
      if (at >= size) return out + " past the end";
      const uint32_t next = layout.NextRow(row, static_cast<uint8_t>(buffer[at]));
      ++at;
      // A move back to the same row leaves the register alone; the row's accept is entered once,
      // when the scan leaves it.
      if (next == row) continue;
      // Rows below the no-move row are ordinary and need no bookkeeping. The no-move row ends the
      // token, and the rows above it are the special ones handled below.
      if (next < layout.NoMoveRow()) {
        row = next;
        continue;
      }
      if (next == layout.NoMoveRow()) {
        // The character that had no move belongs to the next token, so it is given back.
        --at;
        break;
      }
      if (layout.accept[stateOf(next)] != 0) {
        regRow = next;
        regAt = at;
      } else if (layout.accept[stateOf(row)] != 0) {
        // The row being left accepted before the character just read, hence one less: if its text
        // ended at 12, at is now 14 and regAt becomes 13.
        regRow = row;
        regAt = at - 1;
      }
      row = next;
      kind = layout.kind[stateOf(next)];
      if (kind != StateTable::kLive) break;
    }
    if (kind == StateTable::kPastEnd) return out + " past the end";
    // The scan ended on a missing move, so the accept of the last row has not been entered yet.
    // After a stop row the register is already set.
    if (kind == StateTable::kLive && layout.accept[stateOf(row)] != 0) {
      regRow = row;
      regAt = at;
    }
    const uint32_t reg = stateOf(regRow);
    const int key = layout.accept[reg] - 1;
    // regAt is one past the accepted text, and an odd back entry drops one more character: regAt
    // 13 gives last 12, or 11 with back 1.
    int64_t last = regAt - 1 - (layout.back[reg] & 1);
    if (last < first && key == 0) last = first;
    out += " " + std::to_string(key) + ":" + std::to_string(first) + "-" + std::to_string(last);
    // An empty token would leave the position where it was and the loop would never end.
    if (last < first) return out + " empty";
    at = last + 1;
  }
  return out;
}

std::string RandomText(std::mt19937& random, std::string_view alphabet,
                       const std::vector<std::string>& words, size_t length) {
  std::string text;
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  // With no words the upper bound wraps round to the largest size_t, but the empty check below
  // keeps this from being drawn. The alphabet has no such check and must not be empty.
  std::uniform_int_distribution<size_t> word(0, words.size() - 1);
  std::uniform_int_distribution<int> coin(0, 3);
  while (text.size() < length) {
    // About one draw in four adds a whole word, so the text may end up longer than asked for.
    if (!words.empty() && coin(random) == 0) {
      text += words[word(random)];
    } else {
      text += alphabet[pick(random)];
    }
  }
  return text;
}

void ExpectSameTokens(const Laid& laid, std::string_view alphabet,
                      const std::vector<std::string>& words) {
  // Without these two checks a change of the limit could leave the test comparing a layout with
  // its own kind.
  ASSERT_FALSE(laid.dense.compressed);
  ASSERT_TRUE(laid.compressed.compressed);
  std::mt19937 random(7);
  for (int n = 0; n < 300; ++n) {
    // Lengths run from 1 to 97 and start again: n = 96 gives 97, n = 97 gives 1.
    const std::string text = RandomText(random, alphabet, words, 1 + n % 97);
    const std::string dense = Tokens(laid.dense, laid.tables, text);
    ASSERT_EQ(Tokens(laid.compressed, laid.tables, text), dense) << "text: " << text;
  }
}

TEST(CompressedLayout, ThePascalExampleScansAsDense) {
  const Laid laid = LayOut(ReadFile(std::string(LEXGEN_SOURCE_DIR) + "/examples/pascal.ldf"));
  ExpectSameTokens(laid, "ab_Z09 .;:=<>()[]{}*/'#$%&@^+-\n\t\x01\xe9",
                   {"begin", "(*", "*)", "//", "''", "'ab", "#13", "$ff", "1.5e", "{$", "end."});
  // A real source, as a check that the scans are not both trivially short.
  const std::string source =
      ReadFile(std::string(LEXGEN_SOURCE_DIR) + "/data/LexMatrix.pas").substr(0, 60000);
  EXPECT_EQ(Tokens(laid.compressed, laid.tables, source), Tokens(laid.dense, laid.tables, source));
}

TEST(CompressedLayout, KeywordsBlocksAndEscapesScanAsDense) {
  std::string definition =
      "set ' ', #9, #10, #13 => skip;\n"
      "set 'a'..'z', 'A'..'Z' => letter;\n"
      "set 'a'..'z', 'A'..'Z', '0'..'9' more empty => letdig;\n"
      "set ' '..'!', '#'..'~' more empty control(\\) => dq;\n"
      "set 'a'..'z' more empty double('') => sq;\n"
      "keyword '\"' dq '\"' => kstring; keyword #39 sq #39 => kquoted;\n"
      "keyword '(*'..'*)' => kcomment; keyword '(' => klp; keyword '(*)' => kstar;\n";
  std::vector<std::string> words{"(*", "*)", "\\\"", "''"};
  // Each word becomes a keyword and also a piece of the random texts. Shared beginnings such as
  // ab, abc and abd make scans go on past an accepted keyword.
  for (const char* w : {"abc", "abd", "ab", "x", "xyzzy", "Then", "thence", "a1"}) {
    definition += "keyword '" + std::string(w) + "' => kkw;\n";
    words.emplace_back(w);
  }
  definition += "keyword letter letdig => kident;\n";
  ExpectSameTokens(LayOut(definition), "abdxyzT1 ()*\"\\'\n", words);
}

TEST(CompressedLayout, PacksOwnMovesCloseToTheirNumber) {
  // A trie of keywords: about one own move per state; the comb stays near that size.
  std::string definition =
      "set ' ' => skip; set 'a'..'z' => letter; set 'a'..'z' more empty => letters;\n";
  std::mt19937 random(3);
  std::uniform_int_distribution<int> letter('a', 'z');
  for (int n = 0; n < 1500; ++n) {
    std::string word(static_cast<size_t>(4 + n % 8), 'a');
    for (char& c : word) c = static_cast<char>(letter(random));
    definition += "keyword '" + word + "' => kkw;\n";
  }
  definition += "keyword letter letters => kident;\n";
  const Laid laid = LayOut(definition);
  const size_t states = laid.compressed.StateCount();
  EXPECT_LT(laid.compressed.moves.size(), 2 * states);
  // This bound depends on the shift and not on the number of states: a shift of 5 would allow 8192
  // entries.
  EXPECT_LE(laid.compressed.templateMoves.size(), 256u << laid.compressed.shift);
  ExpectSameTokens(laid, "abcdefghijklmnopqrstuvwxyz ", {});
}

}  // namespace
}  // namespace lexgen
