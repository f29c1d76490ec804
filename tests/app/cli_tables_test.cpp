// 'lexgen tables': the text blocks of a compiled definition, usage and run errors, and the
// golden outputs for the bundled examples.
//
// Golden files live in tests/app/golden. To rewrite them after an intended change, run the
// tests with LEXGEN_UPDATE_GOLDENS=1 and review the diff.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/cli_run.h"
#include "test_files.h"

namespace lexgen {
namespace {

const std::string kSourceDir = LEXGEN_SOURCE_DIR;
const std::string kTestDir = LEXGEN_TEST_DIR;

// Compares actual byte for byte with the golden file, or writes the file instead and checks
// nothing. Only the exact value 1 selects writing: 0 or yes still compares.
void ExpectMatchesGolden(const std::string& actual, const std::string& goldenName) {
  const std::string path = kTestDir + "/golden/" + goldenName;
  const char* update = std::getenv("LEXGEN_UPDATE_GOLDENS");
  if (update && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  // A failed ASSERT leaves this helper only, so the caller's loop goes on to its next golden file.
  ASSERT_TRUE(std::filesystem::exists(path))
      << path << " is missing; run with LEXGEN_UPDATE_GOLDENS=1 to create it";
  EXPECT_EQ(actual, ReadBytes(path)) << "differs from " << path;
}

// Each case is one command line with the name of its golden file. Status and standard error are
// checked too, so a stray message fails the case even when the tables match.
TEST(GoldenOutputs, TablesAndScansOfTheExamples) {
  struct Case {
    std::vector<std::string> args;
    const char* golden;
  };
  const Case cases[] = {
      {{"tables", kSourceDir + "/examples/ldf.ldf"}, "ldf.tables"},
      {{"tables", kSourceDir + "/examples/pascal.ldf", "--key-images"}, "pascal.tables"},
      {{"tables", kTestDir + "/fixtures/tokens_example.ldf", "--key-images"},
       "tokens_example.tables"},
      // every kind of token of the Pascal example, comments and directives included
      {{"scan", kSourceDir + "/examples/pascal.ldf", kTestDir + "/fixtures/pascal_sample.pas"},
       "pascal_sample.scan"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    const CliRun run = RunLexgen(c.args);
    EXPECT_EQ(run.status, kExitOk);
    EXPECT_EQ(run.err, "");
    ExpectMatchesGolden(run.out, c.golden);
  }
}

// Pins the whole output, separators included, for one definition that fills each block. The three
// sets take the letters A to C in order of definition: digits is A, skip is B and lower is C.
TEST(TablesCommand, BlocksInOrderBetweenSeparators) {
  TempFile def("blocks.ldf",
               "set '0'..'9' more => digits;\nset #9, ' ' => skip;\n"
               "set 'a'..'z' double('') => lower;\nkeyword digits => knumber;\n");
  const CliRun run = RunLexgen({"tables", def.path()});
  EXPECT_EQ(run.status, kExitOk);
  // The letters tie the blocks together: the skip loop tests CSet['B'], the doubled quote stands
  // third in CDXChar, and keyword digits becomes cell 1 with Ch 'A' and Op MSet. Cell 0 is the
  // start cell, and its Nva of 1 is the index of that cell.
  EXPECT_EQ(run.out,
            "  TKey = (kundef, knumber);\n"
            "----\n"
            "  CSet: array ['A'..'C'] of set of char = (\n"
            "    ['0'..'9'], \n"
            "    [#9, ' '], \n"
            "    ['a'..'z']);\n"
            "----\n"
            "while Chx in CSet['B'] do ;  NextChar := False;\n"
            "----\n"
            "  CDXChar: array ['A'..'C'] of char = (\n"
            "       #0, #0, '''');\n"
            "----\n"
            "  CLex: array [0..1] of TICell = (\n"
            "{0   }  (Nha: 0;    Nva: 1;    Ch: #0;   Op: Nop;      K: kundef),\n"
            "{1   }  (Nha: 0;    Nva: 0;    Ch: 'A';  Op: MSet;     K: knumber));\n");
}

// With no set and no keyword the arrays keep one entry each, 'A'..'A' or 0..0, and the skip block
// shrinks to an empty line between its separators.
TEST(TablesCommand, EmptyDefinitionGivesOneLineForms) {
  TempFile def("empty.ldf", "-- nothing here\n");
  const CliRun run = RunLexgen({"tables", def.path(), "--key-images"});
  EXPECT_EQ(run.status, kExitOk);
  EXPECT_EQ(run.out,
            "  TKey = (kundef);\n"
            "const\n"
            "  KwImage: array [kundef..kundef] of string[32] = ('undef');\n"
            "----\n"
            "  CSet: array ['A'..'A'] of set of char = ([]);\n"
            "----\n"
            "\n"
            "----\n"
            "  CDXChar: array ['A'..'A'] of char = (#0);\n"
            "----\n"
            "  CLex: array [0..0] of TICell = (\n"
            "{0   }  (Nha: 0;    Nva: 0;    Ch: #0;   Op: Nop;      K: kundef));\n");
  // The names list is empty, but the start cell's key is never written: nothing to report.
  EXPECT_EQ(run.err, "");
}

TEST(TablesCommand, MessagesGoToStandardErrorAndTheRunGoesOn) {
  // The unknown name starts at column 13: keyword takes 1 to 7 and 'a' 9 to 11, with a space after
  // each.
  TempFile def("undefined.ldf", "keyword 'a' nothere => ka;\n");
  const CliRun run = RunLexgen({"tables", def.path()});
  EXPECT_EQ(run.status, kExitOk);
  EXPECT_EQ(run.err, def.path() + ":1:13: error: Undefined Keyword or identifier: nothere\n");
  // The double closing bracket marks the last cell, so the keyword still gets its key ka despite
  // the message.
  EXPECT_NE(run.out.find("K: ka));"), std::string::npos);
}

TEST(TablesCommand, RunErrorsEndWithStatusOne) {
  // Positions count from 1: the empty line puts the late set at 3:1, and the number after "set "
  // is at 1:5. 99999999999 does not fit in 32 bits.
  TempFile late("late.ldf", "keyword 'a' => ka;\n\nset 'b' => bb;\n");
  TempFile overflow("overflow.ldf", "set #99999999999 => big;\n");
  struct Case {
    std::string file;
    std::string err;
  };
  const Case cases[] = {
      {late.path(), late.path() + ":3:1: error: Set definition after the first keyword or append "
                                  "definition\n"},
      {overflow.path(), overflow.path() + ":1:5: error: Integer overflow\n"},
      {"/nonexistent/none.ldf", "/nonexistent/none.ldf: error: File not found\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const CliRun run = RunLexgen({"tables", c.file});
    EXPECT_EQ(run.status, kExitRunError);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
  }
}

TEST(TablesCommand, UsageErrorsAndHelp) {
  const std::vector<std::vector<std::string>> usageErrors = {
      {"tables"},
      {"tables", "a.ldf", "b.ldf"},
      {"tables", "a.ldf", "--images"},
  };
  for (const auto& args : usageErrors) {
    const CliRun run = RunLexgen(args);
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("usage: lexgen tables DEF.ldf [--key-images]"), std::string::npos);
  }
  const CliRun help = RunLexgen({"tables", "--help"});
  EXPECT_EQ(help.status, kExitOk);
  // rfind with position 0 can match only at the start, so help must begin with the usage line,
  // while the errors above may have text before it.
  EXPECT_EQ(help.out.rfind("usage: lexgen tables DEF.ldf [--key-images]\n", 0), 0u);
  EXPECT_EQ(help.err, "");
}

}  // namespace
}  // namespace lexgen
