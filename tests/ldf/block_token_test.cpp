// Block tokens ('open'..'close'), from the definition to the scanned tokens: the table of
// block cases, the errors of the notation, and the texts of tokens that span lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/run_error.h"
#include "engine/scan_engine.h"
#include "ldf/definition_compiler.h"
#include "pascal/closing_table_emitter.h"
#include "test_files.h"

namespace lexgen {
namespace {

const char* const kBlocks =
    "set ' ', #9, #10, #13 => skip;\n"
    "set 'a'..'z', 'A'..'Z' more => word;\n"
    "keyword '(*'..'*)' => kcomment;\n"
    "keyword '{'..'}' => kbrace;\n"
    "keyword '/*'..'*/' => kslashstar;\n"
    "keyword \"<%\"..'%>' => kscript;\n"
    "keyword '<!'..'end' => kanycase;\n"
    "keyword '<#'..\"end\" => kexact;\n"
    "keyword '--'..#10 => kline;\n"
    "keyword '<<'..'>>' '!' => kbang;\n"
    "keyword '(' => kopen;\n"
    "keyword '*' => kstar;\n"
    "keyword ')' => kclose;\n"
    "keyword word => kword;\n"
    "keyword #26 => keof;\n";

// Every token of a text as "key text", the end-marker token left out.
std::vector<std::string> Scan(const std::string& definition, const std::string& text) {
  CollectingDiagnostics diagnostics;
  DefinitionCompiler compiler(diagnostics);
  compiler.ParseDefinitionText(definition, "blocks.ldf");
  compiler.Link();
  const ScanTables tables = compiler.BuildScanTables();
  const std::vector<std::string> names = compiler.TokenKeyNames();
  ScanEngine engine(tables, nullptr);
  engine.LoadText(text);
  std::vector<std::string> tokens;
  while (!engine.AtEnd()) {
    const uint8_t key = engine.NextKey();
    if (names[key] == "keof") break;
    tokens.push_back(names[key] + " " + engine.KeyText());
  }
  return tokens;
}

struct BlockCase {
  const char* name;
  std::string input;
  std::vector<std::string> tokens;
};

void PrintTo(const BlockCase& c, std::ostream* os) {
  *os << c.name;
}

class BlockCases : public ::testing::TestWithParam<BlockCase> {};

TEST_P(BlockCases, ScanAsExpected) {
  EXPECT_EQ(GetParam().tokens, Scan(kBlocks, GetParam().input));
}

const BlockCase kBlockCases[] = {
    // The three comment forms, and one across lines.
    {"Parens", "a (* b *) c", {"kword a", "kcomment (* b *)", "kword c"}},
    {"Braces", "{ b }c", {"kbrace { b }", "kword c"}},
    {"SlashStar", "/* b */", {"kslashstar /* b */"}},
    {"AcrossLines", "(* a\r\nb *)", {"kcomment (* a\r\nb *)"}},
    // The first closing text ends the block.
    {"FirstClosingEnds", "(* (* *) *)", {"kcomment (* (* *)", "kstar *", "kclose )"}},
    {"ClosingRightAfterOpening", "(**)", {"kcomment (**)"}},
    // "*" CR LF ")" is no closing text; the block goes on to the next one.
    {"ClosingSplitOverALineEnd", "(* a *\r\n) b *)", {"kcomment (* a *\r\n) b *)"}},
    // A closing text that is a line end takes the line end as the file has it.
    {"LineEndClosingCrLf", "-- a\r\nb", {"kline -- a\r\n", "kword b"}},
    {"LineEndClosingCr", "-- a\rb", {"kline -- a\r", "kword b"}},
    {"LineEndClosingLastLine", "-- a", {"kline -- a"}},
    // Letter case: 'end' matches any case, "end" only itself; "<%" only itself.
    {"AnyCaseClosing", "<! x END", {"kanycase <! x END"}},
    {"ExactClosing", "<# x END end", {"kexact <# x END end"}},
    {"ExactOpening", "<%a%><%b%>", {"kscript <%a%>", "kscript <%b%>"}},
    {"ExactOpeningOtherCase", "<%a%>", {"kscript <%a%>"}},
    // Unclosed at the end of the text: the longest token found before it.
    {"UnclosedParens", "(* a", {"kopen (", "kstar *", "kword a"}},
    {"UnclosedBrace", "{ a\r\n", {"kundef {", "kword a"}},
    {"UnclosedExact", "<# END", {"kundef <", "kundef #", "kword END"}},
    {"OneUnclosedThenClosed", "(* a { b } *)", {"kcomment (* a { b } *)"}},
    {"ClosedAfterUnclosedOther", "{ (* x } y", {"kbrace { (* x }", "kword y"}},
    // A block directly followed by another element.
    {"FollowedByElement", "<<x>>!y", {"kbang <<x>>!", "kword y"}},
    {"FollowedByElementMissing",
     "<<x>>?",
     {"kundef <", "kundef <", "kword x", "kundef >", "kundef >", "kundef ?"}},
    // A block that ends in the column where a shorter token of an earlier line ended is still
    // the longer token: accepting points compare by line and column.
    {"EndsInTheColumnOfAShorterToken", "  (* a\r\n *)", {"kcomment (* a\r\n *)"}},
};

INSTANTIATE_TEST_SUITE_P(Table, BlockCases, ::testing::ValuesIn(kBlockCases),
                         [](const ::testing::TestParamInfo<BlockCase>& info) {
                           return std::string(info.param.name);
                         });

// Many unclosed openings: every one falls back to "(" and "*" (the time this takes is measured
// by bench/blocks_unclosed.sh).
TEST(BlockTokens, ManyUnclosedOpenings) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += i % 10 == 9 ? "(* x\r\n" : "(* x ";
  text += "{ y }";
  const std::vector<std::string> tokens = Scan(kBlocks, text);
  ASSERT_EQ(tokens.size(), 3u * 3000 + 1);
  EXPECT_EQ(tokens[0], "kopen (");
  EXPECT_EQ(tokens[1], "kstar *");
  EXPECT_EQ(tokens[2], "kword x");
  EXPECT_EQ(tokens.back(), "kbrace { y }");
}

// A block after the same opening as a longer literal: the literal first, the block where it
// fails; two openings that share a closing text.
TEST(BlockTokens, RankAfterLiteralsOfTheSameOpening) {
  const std::string definition =
      "set #10 => skip;\n"
      "keyword #26 => keof;\n"
      "keyword '{'..'}' => kcomment;\n"
      "keyword '{$'..'}' => kdirective;\n"
      "keyword '(*)' => kodd;\n"
      "keyword '(*'..'*)' => kcomment;\n"
      "keyword '(' => kopen;\n";
  EXPECT_EQ(Scan(definition, "{$a}{a}{$"),
            (std::vector<std::string>{"kdirective {$a}", "kcomment {a}", "kundef {", "kundef $"}));
  EXPECT_EQ(Scan(definition, "(*)(* x *)"),
            (std::vector<std::string>{"kodd (*)", "kcomment (* x *)"}));
}

std::string CompileError(const std::string& definition) {
  CollectingDiagnostics diagnostics;
  DefinitionCompiler compiler(diagnostics);
  try {
    compiler.ParseDefinitionText(definition, "bad.ldf");
  } catch (const RunError& error) {
    for (const CollectingDiagnostics::Message& message : diagnostics.messages) {
      if (message.severity != Severity::kError) continue;
      return std::to_string(message.where.line) + ":" + std::to_string(message.where.col) + " " +
             message.text;
    }
    return std::to_string(error.Where().line) + ":" + std::to_string(error.Where().col) + " " +
           error.what();
  }
  return "(no error)";
}

TEST(BlockTokens, NotationErrorsAtTheirPlace) {
  EXPECT_EQ(CompileError("keyword ..'x' => k;"), "1:9 A block needs an opening text before \"..\"");
  EXPECT_EQ(CompileError("set 'a' => letter;\nkeyword letter..'x' => k;"),
            "2:15 A block needs an opening text before \"..\"");
  EXPECT_EQ(CompileError("keyword 'a'.. => k;"), "1:15 A block needs a closing text after \"..\"");
  EXPECT_EQ(CompileError("keyword 'a'..kx => k;"),
            "1:14 A block needs a closing text after \"..\"");
  EXPECT_EQ(CompileError("keyword 'a'..'b'..'c' => k;"),
            "1:17 A block needs an opening text before \"..\"");
  EXPECT_EQ(CompileError("keyword 'a'..'' => k;"),
            "1:14 The closing text of a block cannot be empty");
  EXPECT_EQ(CompileError("keyword 'a'..\"\" => k;"),
            "1:14 The closing text of a block cannot be empty");
  EXPECT_EQ(CompileError("keyword 'a'..;"), "1:14 A block needs a closing text after \"..\"");
}

TEST(BlockTokens, ClosingTextsTable) {
  EXPECT_EQ(EmitClosingTable({}),
            std::vector<std::string>{
                "  CClose: array [0..0] of TLxClosing = ((Text: ''; Exact: True));"});
  EXPECT_EQ(EmitClosingTable({{"*)", false}, {"it's\r\n", true}}),
            (std::vector<std::string>{"  CClose: array [0..1] of TLxClosing = (",
                                      "    (Text: '*)'; Exact: False),",
                                      "    (Text: 'it''s'#13#10; Exact: True));"}));
  EXPECT_EQ(PascalStringLiteral(std::string("\x01"
                                            "a\xff",
                                            3)),
            "#1'a'#255");
}

}  // namespace
}  // namespace lexgen
