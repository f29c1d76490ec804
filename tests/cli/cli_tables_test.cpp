// 'lexgen tables': the text blocks of a compiled definition, usage and run errors, and the
// golden outputs for the bundled examples.
//
// Golden files live in tests/cli/golden. To rewrite them after an intended change, run the
// tests with LEXGEN_UPDATE_GOLDENS=1 and review the diff.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/cli_run.h"
#include "test_files.h"

namespace lexgen {
namespace {

// The tests compare what the tables command prints, byte for byte in most cases, because the exact
// text of blocks, messages and caret lines is what they protect. The bundled examples are compared
// with stored golden files, while small definitions written to temporary files have their expected
// text inline. Failing runs check three things together: the exit status, an empty standard output
// and the message on standard error.
const std::string kSourceDir = LEXGEN_SOURCE_DIR;
const std::string kTestDir = LEXGEN_TEST_DIR;

// Compares the text with a stored file, or replaces that file when the environment variable is
// exactly "1". In that mode nothing is compared, so a passing run says nothing about the output.
void ExpectMatchesGolden(const std::string& actual, const std::string& goldenName) {
  const std::string path = kTestDir + "/golden/" + goldenName;
  const char* update = std::getenv("LEXGEN_UPDATE_GOLDENS");
  if (update && std::string(update) == "1") {
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the return; binary mode keeps the line ends as they are.
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  // A failed ASSERT leaves only this helper, so the caller's loop still goes on to the next golden
  // file.
  ASSERT_TRUE(std::filesystem::exists(path))
      << path << " is missing; run with LEXGEN_UPDATE_GOLDENS=1 to create it";
  EXPECT_EQ(actual, ReadBytes(path)) << "differs from " << path;
}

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
    // The examples must compile without a single warning, since a warning would be printed here
    // even when the status is good.
    EXPECT_EQ(run.err, "");
    ExpectMatchesGolden(run.out, c.golden);
  }
}

TEST(TablesCommand, BlocksInOrderBetweenSeparators) {
  // Sets take letters in the order they are defined: digits is 'A', skip is 'B' and lower is 'C'.
  // Reordering these lines changes the letters in each block expected below.
  TempFile def("blocks.ldf",
               "set '0'..'9' more => digits;\nset #9, ' ' => skip;\n"
               "set 'a'..'z' double('') => lower;\nkeyword digits => knumber;\n");
  const CliRun run = RunLexgen({"tables", def.path()});
  EXPECT_EQ(run.status, kExitOk);
  // The skip loop tests CSet['B'], the letter of skip. Only lower has a doubled character, so
  // CDXChar holds #0 for the other two and '''' for 'C', which is how Pascal writes a single
  // quote. Cell 1 matches set 'A', digits, and gives knumber. The blank after the comma in the
  // CSet lines is part of the expected text.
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

TEST(TablesCommand, DefinitionWithoutTokensFails) {
  // The definition holds only a comment, so it is free of syntax errors and fails for its lack of
  // tokens; the message therefore names the file without a line or column.
  TempFile def("empty.ldf", "-- nothing here\n");
  const CliRun run = RunLexgen({"tables", def.path(), "--key-images"});
  EXPECT_EQ(run.status, kExitRunError);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, def.path() + ": error: The definition defines no tokens\n");
}

// Every error of the definition is reported, with its line and a caret, before the run stops.
TEST(TablesCommand, AllErrorsAreReportedThenTheRunStops) {
  // A tab counts as one column, which puts nothere2 at column 9: seven letters, the tab, then the
  // name. The caret line repeats the tab after seven spaces, so the caret stands under the name at
  // any tab width.
  TempFile def("undefined.ldf", "keyword 'a' nothere => ka;\nkeyword\tnothere2 => kb;\n");
  const CliRun run = RunLexgen({"tables", def.path()});
  EXPECT_EQ(run.status, kExitRunError);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, def.path() + ":1:13: error: Undefined Keyword or identifier: nothere\n" +
                         "keyword 'a' nothere => ka;\n" + "            ^\n" + def.path() +
                         ":2:9: error: Undefined Keyword or identifier: nothere2\n" +
                         "keyword\tnothere2 => kb;\n" + "       \t^\n");
}

TEST(TablesCommand, WarningsAsErrors) {
  TempFile def("warning.ldf", "keyword 'a' ( => ka;\n");
  const CliRun warned = RunLexgen({"tables", def.path()});
  EXPECT_EQ(warned.status, kExitOk);
  EXPECT_EQ(warned.err, def.path() +
                            ":1:13: warning: unexpected '(' in a keyword definition; it is "
                            "ignored\nkeyword 'a' ( => ka;\n            ^\n");
  // The same definition gives the same place and text, but as an error that ends the run without
  // tables. The option stands before the file name here, while other tests put options after it.
  const CliRun failed = RunLexgen({"tables", "--warnings-as-errors", def.path()});
  EXPECT_EQ(failed.status, kExitRunError);
  EXPECT_EQ(failed.out, "");
  EXPECT_EQ(failed.err, def.path() +
                            ":1:13: error: unexpected '(' in a keyword definition; it is "
                            "ignored (a warning; --warnings-as-errors makes it an error)"
                            "\nkeyword 'a' ( => ka;\n            ^\n");
}

// 256 token keys do not fit a key byte: tables, scan and generate all refuse them.
TEST(TablesCommand, TooManyKeysFailEveryCommand) {
  std::string text;
  for (int i = 1; i <= 256; ++i) {
    text += "keyword 'w" + std::to_string(i) + "' => k" + std::to_string(i) + ";\n";
  }
  TempFile def("many.ldf", text);
  TempFile input("in.txt", "w1");
  const std::string message =
      def.path() + ":256:19: error: Too many token keys (at most 255): k256\n";
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"tables", def.path()},
           {"scan", def.path(), input.path()},
           {"generate", def.path(), "-o", "-", "--unit-name", "Many"}}) {
    const CliRun run = RunLexgen(args);
    EXPECT_EQ(run.status, kExitRunError) << args[0];
    EXPECT_EQ(run.out, "") << args[0];
    // Only the start is compared, as the quoted source line and anything else a command reports
    // may follow the message.
    EXPECT_EQ(run.err.substr(0, message.size()), message) << args[0];
  }
}

TEST(TablesCommand, RunErrorsEndWithStatusOne) {
  // The blank line counts, so the misplaced set is reported at 3:1.
  TempFile late("late.ldf", "keyword 'a' => ka;\n\nset 'b' => bb;\n");
  // The number is too large for 32 bits, yet the message must repeat its digits as written, not a
  // wrapped value.
  TempFile overflow("overflow.ldf", "set #99999999999 => big;\n");
  struct Case {
    std::string file;
    std::string err;
  };
  // The overflow case expects two messages: the bad character code, then the lack of tokens, since
  // the file has no keyword. The last case has no file at all and expects the system's reason
  // after "File not found".
  const Case cases[] = {
      {late.path(), late.path() + ":3:1: error: Set definition after the first keyword or append "
                                  "definition\nset 'b' => bb;\n^\n"},
      {overflow.path(), overflow.path() +
                            ":1:5: error: Character code out of range (0..255): #99999999999\n"
                            "set #99999999999 => big;\n    ^\n" +
                            overflow.path() + ": error: The definition defines no tokens\n"},
      {"/nonexistent/none.ldf",
       "/nonexistent/none.ldf: error: File not found: No such file or directory\n"},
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
    // The usage line may come after a more specific message, so it is searched for anywhere in the
    // text.
    EXPECT_NE(run.err.find("usage: lexgen tables DEF.ldf [--key-images]"), std::string::npos);
  }
  const CliRun help = RunLexgen({"tables", "--help"});
  EXPECT_EQ(help.status, kExitOk);
  // Searching backwards from position 0 can match only at the very start, so help must open with
  // the usage line. Unlike a usage error, it goes to standard output and leaves standard error
  // empty.
  EXPECT_EQ(help.out.rfind("usage: lexgen tables DEF.ldf [--key-images]\n", 0), 0u);
  EXPECT_EQ(help.err, "");
}

}  // namespace
}  // namespace lexgen
