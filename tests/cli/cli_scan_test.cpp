// 'lexgen scan': one line per token with person-counted positions and escaped text, the
// stop rules, and its errors.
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
#include "source/source_reader.h"
#include "test_files.h"

namespace lexgen {
namespace {

const std::string kSourceDir = LEXGEN_SOURCE_DIR;

// Words and runs of odd bytes, nothing skipped: every line end shows up as a token.
constexpr const char* kWordsAndOddBytes =
    "set 'a'..'z' more => word;\n"
    "set #0..#9, #11..#25, #27..#31, '\\', #127..#255 more => odd;\n"
    "keyword word => kword;\n"
    "keyword odd => kodd;\n";

TEST(ScanCommand, PositionsKeysAndEscapedTexts) {
  TempFile def("words.ldf", kWordsAndOddBytes);
  // CR LF, a lone CR and a lone LF each end a line as a person counts them.
  TempFile input("words.txt", "ab\t\\\x01\xff cd\r\nef\rgh\nij");
  const CliRun run = RunLexgen({"scan", def.path(), input.path()});
  EXPECT_EQ(run.status, kExitOk);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "1:1\tkword\tab\n"
            "1:3\tkodd\t\\t\\\\\\x01\\xFF\n"
            "1:7\tkundef\t \n"
            "1:8\tkword\tcd\n"
            // line ends as the file has them
            "1:10\tkundef\t\\r\\n\n"
            "2:1\tkword\tef\n"
            "2:3\tkundef\t\\r\n"
            "3:1\tkword\tgh\n"
            "3:3\tkundef\t\\n\n"
            "4:1\tkword\tij\n"
            // the line feed after a last line without a line end stands for no byte
            "4:3\tkundef\t\n"
            "4:3\tkundef\t\\x1A\n");
}

// A file's final line feed is its last line end, whichever the file uses: the same tokens
// at the same places, texts as the file has them, and no empty token after it.
TEST(ScanCommand, TheLastLineEndIsTheSameForLfCrLfAndCr) {
  TempFile def("eol.ldf",
               "set ' ' => skip;\nset 'a'..'z' more => word;\nkeyword word => kword;\n"
               "keyword #10 => keol;\nkeyword #26 => keof;\n");
  struct Case {
    std::string text;
    std::string lineEnd;  // as scan shows it
  };
  const Case cases[] = {{"a b\nc\n", "\\n"}, {"a b\r\nc\r\n", "\\r\\n"}, {"a b\rc\r", "\\r"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lineEnd);
    TempFile input("eol.txt", c.text);
    const CliRun run = RunLexgen({"scan", def.path(), input.path()});
    EXPECT_EQ(run.status, kExitOk);
    EXPECT_EQ(run.out, "1:1\tkword\ta\n1:3\tkword\tb\n1:4\tkeol\t" + c.lineEnd +
                           "\n2:1\tkword\tc\n2:2\tkeol\t" + c.lineEnd + "\n3:1\tkeof\t\\x1A\n");
  }
}

TEST(ScanCommand, StopsAtTheEndMarkerTokenOnce) {
  TempFile def("eof.ldf",
               "set ' ', #10 => skip;\nset 'a'..'z' more => word;\n"
               "keyword word => kword;\nkeyword #26 => keof;\n");
  TempFile input("eof.txt", "one two\n");
  const CliRun run = RunLexgen({"scan", def.path(), input.path()});
  EXPECT_EQ(run.status, kExitOk);
  EXPECT_EQ(run.out, "1:1\tkword\tone\n1:5\tkword\ttwo\n2:1\tkeof\t\\x1A\n");
}

TEST(ScanCommand, SkippedAndUnknownCharactersOfThePascalExample) {
  TempFile input("sample.pas", "x := 'it''s'; { note }\n\x01 end.");
  const CliRun run = RunLexgen({"scan", kSourceDir + "/examples/pascal.ldf", input.path()});
  EXPECT_EQ(run.status, kExitOk);
  EXPECT_EQ(run.out,
            "1:1\tkidentifier\tx\n"
            "1:3\tkassign\t:=\n"
            "1:6\tkstringconst\t'it''s'\n"
            "1:13\tksemicolon\t;\n"
            "1:15\tkcomment\t{ note }\n"
            "2:1\tkundef\t\\x01\n"
            "2:3\tkend\tend\n"
            "2:6\tkdot\t.\n"
            "2:7\tkeof\t\\x1A\n");
}

TEST(ScanCommand, RunErrorAfterTheTokensSoFar) {
  // The skip set holds the end-marker character, so the skip step reads past the end.
  TempFile def("past.ldf",
               "set #26, ' ' => skip;\nset 'a'..'z' more => word;\nkeyword word => kword;\n");
  TempFile input("past.txt", "ab cd");
  const CliRun run = RunLexgen({"scan", def.path(), input.path()});
  EXPECT_EQ(run.status, kExitRunError);
  EXPECT_EQ(run.out, "1:1\tkword\tab\n1:4\tkword\tcd\n1:6\tkundef\t\n");
  EXPECT_EQ(run.err.rfind(input.path() + ":", 0), 0u) << run.err;
  EXPECT_NE(run.err.find(": error: List index out of bounds ("), std::string::npos) << run.err;
}

TEST(ScanCommand, TokenMatchingEmptyTextStopsTheScan) {
  // "opt" may take no letter at all; at the digit it is accepted empty, consuming nothing.
  TempFile def("empty.ldf", "set 'a'..'z' more empty => letters;\nkeyword letters => kopt;\n");
  TempFile input("empty.txt", "ab1");
  const CliRun run = RunLexgen({"scan", def.path(), input.path()});
  EXPECT_EQ(run.status, kExitRunError);
  EXPECT_EQ(run.out, "1:1\tkopt\tab\n");  // the empty token is not printed: it read nothing
  EXPECT_EQ(run.err, def.path() +
                         ":2:20: warning: Token kopt can match empty text; a scanner returns it "
                         "again and again where no other token matches\n"
                         "keyword letters => kopt;\n"
                         "                   ^\n" +
                         input.path() +
                         ":1:3: error: The token kopt matches empty text here; the scan cannot "
                         "go on\n");
}

// The empty token is never printed, whatever the token before it left; --cell-walk keeps the
// walk's test, which prints it once after a token that left the reader on its last character.
TEST(ScanCommand, AnEmptyTokenIsNotPrinted) {
  TempFile def("empty_after.ldf",
               "set 'a'..'z' more empty => letters;\nkeyword letters => kopt;\n"
               "keyword '+' => kplus;\n");
  struct Case {
    const char* input;
    bool cellWalk;
    const char* out;
    const char* at;  // where the error is
  };
  const Case cases[] = {
      {"+1", false, "1:1\tkplus\t+\n", ":1:2: error"},
      {"1", false, "", ":1:1: error"},
      {"ab1", false, "1:1\tkopt\tab\n", ":1:3: error"},
      {"+1", true, "1:1\tkplus\t+\n1:2\tkopt\t\n", ":1:2: error"},
      {"1", true, "1:1\tkopt\t\n", ":1:1: error"},
  };
  for (const Case& c : cases) {
    TempFile input("empty_after.txt", c.input);
    std::vector<std::string> args = {"scan", def.path(), input.path()};
    if (c.cellWalk) args.insert(args.begin() + 1, "--cell-walk");
    const CliRun run = RunLexgen(args);
    EXPECT_EQ(run.status, kExitRunError) << c.input;
    EXPECT_EQ(run.out, c.out) << c.input << (c.cellWalk ? " --cell-walk" : "");
    EXPECT_NE(run.err.find(input.path() + c.at), std::string::npos) << run.err;
  }
}

// A large input is mapped; one that another program shortens during the scan ends the run as a
// failed one with a message, not with a bus error.
TEST(ScanCommandDeathTest, AnInputShortenedWhileScannedFailsTheRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::string text;
  while (text.size() < SourceReader::kMapFrom + 100000) text += "begin x := y; end\n";
  TempFile input("shortened.txt", text);
  EXPECT_EXIT(
      {
        EndRunOnShortenedInput();
        SourceReader reader;
        reader.MapLargeFiles(true);
        reader.LoadSource(input.path());
        std::filesystem::resize_file(input.path(), 100);
        // The child's own file, which no destructor removes: the mapping keeps it until the
        // end all the same.
        std::filesystem::remove(input.path());
        size_t sum = 0;
        for (char c : reader.Buffer()) sum += static_cast<unsigned char>(c);
        std::exit(sum > 0 ? 0 : 3);
      },
      ::testing::ExitedWithCode(kExitRunError),
      "lexgen scan: error: the input file was shortened while it was scanned");
}

TEST(ScanCommand, ErrorsAndUsage) {
  TempFile good("good.ldf", kWordsAndOddBytes);
  TempFile bad("bad.ldf", "set 'a' => x;\nkeyword 'a' => ka;\n");
  TempFile input("in.txt", "abc");

  const CliRun badDefinition = RunLexgen({"scan", bad.path(), input.path()});
  EXPECT_EQ(badDefinition.status, kExitRunError);
  EXPECT_EQ(badDefinition.out, "");
  EXPECT_EQ(badDefinition.err, bad.path() +
                                   ":1:12: error: A set name needs at least two characters: x\n" +
                                   "set 'a' => x;\n" + "           ^\n");

  const CliRun noInput = RunLexgen({"scan", good.path(), "/nonexistent/in.txt"});
  EXPECT_EQ(noInput.status, kExitRunError);
  EXPECT_EQ(noInput.err, "/nonexistent/in.txt: error: File not found: No such file or directory\n");

  // A file longer than a scanner holds (sparse: nothing is written, nor read): an error at
  // once, also as a definition. It gave one token at column -2147483648, and crashed at 4 GB.
  TempFile huge("huge.txt", "");
  std::filesystem::resize_file(huge.path(), uintmax_t{1} << 31);
  const std::string tooLong =
      huge.path() + ": error: The file is too long: a scanner holds at most 2147483644 bytes\n";
  for (const auto& args : std::vector<std::vector<std::string>>{{"scan", good.path(), huge.path()},
                                                                {"tables", huge.path()}}) {
    const CliRun run = RunLexgen(args);
    EXPECT_EQ(run.status, kExitRunError);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, tooLong);
  }

  for (const auto& args : std::vector<std::vector<std::string>>{
           {"scan"}, {"scan", good.path()}, {"scan", "a", "b", "c"}, {"scan", "-x", "a", "b"}}) {
    const CliRun run = RunLexgen(args);
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_NE(run.err.find("usage: lexgen scan DEF.ldf INPUT"), std::string::npos);
  }
  const CliRun help = RunLexgen({"scan", "--help"});
  EXPECT_EQ(help.status, kExitOk);
  EXPECT_EQ(help.out.rfind("usage: lexgen scan DEF.ldf INPUT\n", 0), 0u);
}

}  // namespace
}  // namespace lexgen
