// Definitions that are wrong: each fails with an error, or generates with a warning, at the
// place of the fault. A failed run writes nothing and leaves an existing unit as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "test_files.h"

namespace lexgen {
namespace {

namespace fs = std::filesystem;

const char* const kSets =
    "set ' ', #9, #10, #13 => skip;\n"
    "set 'a'..'z', 'A'..'Z', '_' => letter;\n"
    "set 'a'..'z', 'A'..'Z', '_', '0'..'9' more empty => letdig;\n";

// 256 token keys: one more than a key byte holds besides kundef.
std::string ManyKeys() {
  std::string text;
  for (int i = 1; i <= 256; ++i) {
    text += "keyword 'w" + std::to_string(i) + "' => k" + std::to_string(i) + ";\n";
  }
  return text;
}

// A definition, the options to run it with and what must come of it. The options stand last and
// have a default, so that a row about the definition alone can leave them out.
struct Row {
  std::string definition;
  int status;
  std::string message;  // the first line of standard error, with the file's place
  // Put after "-o Lex.pas" on the command line. The row with "-o unix.pas" rests on the later -o
  // winning: its message names the unit unix, not Lex.
  std::vector<std::string> options = {};
};

// Gives a test a folder of its own and makes it the current one, so that tests can use bare file
// names and expected messages need no temporary path. The current folder belongs to the whole
// process, so TearDown has to move away again.
class BadDefinitionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per test and process: tests of other build folders run at the same time.
    dir_ = fs::path(::testing::TempDir()) /
           ("bad_definitions_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(getpid()));
    fs::create_directories(dir_);
    fs::current_path(dir_);  // messages name the definition as given: "def.ldf"
  }
  // The folder goes with the test; a failed test leaves it to be looked at.
  void TearDown() override {
    // Leaves the folder before it is removed; otherwise the process would be left in a current
    // folder that no longer exists, and relative paths would stop working.
    fs::current_path(fs::temp_directory_path());
    std::error_code ec;
    if (!HasFailure()) fs::remove_all(dir_, ec);
  }

  fs::path dir_;
};

// The first line of a text.
std::string FirstLine(const std::string& text) {
  // Without a line end find gives npos, and substr then takes the whole text; an empty text gives
  // an empty line.
  return text.substr(0, text.find('\n'));
}

TEST_F(BadDefinitionsTest, EachFailsOrWarnsAtItsPlace) {
  const std::string earlierUnit = "unit Lex; { an earlier unit }\r\n";
  // Places are line:column, counted from 1. A missing ";" is placed just behind the last word:
  // "keyword 'a' => ka" has 17 characters, so the place is 1:18. With another definition after it
  // that is an error, while at the end of the file it is a warning and the unit is written. The
  // key name that is too long is k plus 126 letters, one character more than allowed. Messages
  // without a line concern the whole definition, those without a file name the options.
  const std::vector<Row> rows = {
      // Errors: the run fails.
      {std::string(kSets) + "keyword letter letdg => kname;\n", 1,
       "def.ldf:4:16: error: Undefined Keyword or identifier: letdg; did you mean 'letdig'?"},
      {std::string(kSets) + "keyword letter linetail => kname;\n", 1,
       "def.ldf:4:16: error: Undefined Keyword or identifier: linetail"},
      {"", 1, "def.ldf: error: The definition defines no tokens"},
      {kSets, 1, "def.ldf: error: The definition defines no tokens"},
      {"append keof, kerror;\n", 1, "def.ldf: error: The definition defines no tokens"},
      {"keyword 'a' #321 => kbig;\n", 1,
       "def.ldf:1:13: error: Character code out of range (0..255): #321"},
      {"set #99999999999 => huge;\nkeyword huge => kh;\n", 1,
       "def.ldf:1:5: error: Character code out of range (0..255): #99999999999"},
      {"set 'a'..'z' => letter\nset '0'..'9' => digit;\nkeyword letter => kl;\n", 1,
       "def.ldf:1:23: error: Missing \";\" at the end of the set definition \"letter\""},
      {"keyword 'a' => ka\nkeyword 'b' => kb;\n", 1,
       "def.ldf:1:18: error: Missing \";\" at the end of the keyword definition \"ka\""},
      {ManyKeys(), 1, "def.ldf:256:19: error: Too many token keys (at most 255): k256"},
      {"keyword 'a' => ;\n", 1, "def.ldf:1:13: error: No key name after \"=>\""},
      {"set succ(\xff) => over;\nkeyword over => ko;\n", 1, "def.ldf:1:5: error: Integer overflow"},
      {"keyword '=' = kequals;\n", 1,
       "def.ldf:1:13: error: Expected \"=>\" before the name, not \"=\""},
      {"set 'x' = sx;\nkeyword sx => kx;\n", 1,
       "def.ldf:1:9: error: Expected \"=>\" before the name, not \"=\""},
      {"set 'x' double('') control(\\) => xs;\nkeyword xs => kx;\n", 1,
       "def.ldf:1:20: error: A set can have only one escape modifier: control(\\) after "
       "double('')"},
      {"keyword 'x' => k" + std::string(126, 'a') + ";\n", 1,
       "def.ldf:1:16: error: Key name \"k" + std::string(126, 'a') +
           "\" is too long for an identifier (at most 126 characters)"},
      {"keyword 'x' => kx;\n",
       1,
       "error: Unit name \"Classes\" is the name of a unit that the generated unit uses",
       {"--unit-name", "Classes"}},
      {"keyword 'x' => kx;\n",
       1,
       "error: Unit name \"Out\" is a reserved word of Object Pascal",
       {"--unit-name", "Out"}},
      // Names that the unit's code calls, and units that its units use (which Free Pascal
      // then finds in a circle): each gave a unit that does not compile.
      {"keyword 'x' => kx;\n",
       1,
       "error: Unit name \"Length\" clashes with a name of the generated unit",
       {"--unit-name", "Length"}},
      {"keyword 'x' => kx;\n",
       1,
       "error: Unit name \"Types\" is the name of a unit that the unit Classes uses, which the "
       "generated unit uses",
       {"--unit-name", "Types"}},
      {"keyword 'x' => kx;\n",
       1,
       "error: Unit name \"Math\" is the name of a unit that the unit Classes uses, which the "
       "generated unit uses",
       {"--unit-name", "Math"}},
      {"keyword 'x' => kx;\n",
       1,
       "error: Unit name \"unix\" is the name of a unit that the unit SysUtils uses, which the "
       "generated unit uses",
       {"-o", "unix.pas"}},
      // Warnings: the unit is written; with --warnings-as-errors the run fails.
      {"keyword ('a' | 'b') => kid;\n", 0,
       "def.ldf:1:9: warning: unexpected '(' in a keyword definition; it is ignored"},
      {"keyword ('a' | 'b') => kid;\n",
       1,
       "def.ldf:1:9: error: unexpected '(' in a keyword definition; it is ignored (a warning; "
       "--warnings-as-errors makes it an error)",
       {"--warnings-as-errors"}},
      {std::string(kSets) + "keyword letter* => kname;\n", 0,
       "def.ldf:4:15: warning: unexpected '*' in a keyword definition; it is ignored"},
      {"set 'z'..'a' => none;\nkeyword 'x' => kx;\n", 0,
       "def.ldf:1:5: warning: Empty range 'z'..'a': no character lies between its bounds"},
      {"keywrod 'begin' => kbegin;\nkeyword 'x' => kx;\n", 0,
       "def.ldf:1:1: warning: unexpected 'keywrod' between definitions; it is ignored; "
       "did you mean 'keyword'?"},
      {"set 'a' mroe => sa;\nkeyword sa => ka;\n", 0,
       "def.ldf:1:9: warning: unexpected 'mroe' in a set definition; it is ignored; "
       "did you mean 'more'?"},
      {"set 'a'..succ('a') => ss;\nkeyword ss => ks;\n", 0,
       "def.ldf:1:10: warning: unexpected 'succ' in a set definition; it is ignored, so "
       "succ('a') stands for 'a'; write the character bare between the parentheses, as in "
       "succ(a)"},
      {"set 'a', double('x') => sx;\nkeyword sx => kx;\n", 0,
       "def.ldf:1:10: warning: unexpected 'double' in a set definition; it is ignored, so 'x' is "
       "a member of the set; write the character bare between the parentheses, as in double(x)"},
      {"set 'a' many => sa;\nkeyword sa => ka;\n", 0,
       "def.ldf:1:9: warning: unexpected 'many' in a set definition; it is ignored; did you mean "
       "'more'?"},
      {"set 'a' optional => sa;\nkeyword sa => ka;\n", 0,
       "def.ldf:1:9: warning: unexpected 'optional' in a set definition; it is ignored; did you "
       "mean 'empty'?"},
      {"keyword 'a'..'z' => kaz;\n", 0,
       "def.ldf:1:1: warning: The block 'a'..'z' matches from 'a' to the first 'z' after it; for "
       "one character of the range, define a set (set 'a'..'z' => name;) and use its name"},
      {"keyword #48..#57 => kdigits;\n", 0,
       "def.ldf:1:1: warning: The block '0'..'9' matches from '0' to the first '9' after it; for "
       "one character of the range, define a set (set '0'..'9' => name;) and use its name"},
      {"keyword 'a' => ka;\nkeyword 'b' => ka;\nkeyword 'a' => kb;\n", 0,
       "def.ldf:1:1: warning: This pattern of token ka is never returned as ka: the later "
       "definition of kb on line 3 has the same pattern"},
      {"keyword 'a' => ka;\nkeyword 'a' => kb;\nkeyword 'b' => ka;\n", 0,
       "def.ldf:1:1: warning: This pattern of token ka is never returned as ka: the later "
       "definition of kb on line 2 has the same pattern"},
      {"keyword 'x' => kx;\n",
       0,
       "warning: --clean-func does nothing without --convert-list: the unit has no token list",
       {"--clean-func"}},
      {"keyword 'x' => kx;\n",
       0,
       "warning: --rem-eol does nothing without --convert-list: the unit has no token list",
       {"--rem-eol"}},
      {"keyword 'begin' => kbegin;\nkeyword 'BEGIN' => kupper;\n", 0,
       "def.ldf:1:1: warning: Token kbegin can never be returned: the later definition of "
       "kupper on line 2 has the same pattern"},
      {"keyword 'x' => kx", 0,
       "def.ldf:1:18: warning: Missing \";\" at the end of the keyword definition \"kx\""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.definition.substr(0, 200));
    WriteBytes("def.ldf", row.definition);
    // Written anew for each row, since a row that succeeds replaces it and the next one would
    // otherwise compare with the wrong unit.
    WriteBytes("Lex.pas", earlierUnit);
    std::vector<std::string> args = {"generate", "def.ldf", "-o", "Lex.pas"};
    args.insert(args.end(), row.options.begin(), row.options.end());
    std::ostringstream out, err;
    EXPECT_EQ(RunCommandLine(args, out, err), row.status);
    // Later lines are left out of the comparison: a message can be followed by the source line and
    // a caret, and a run may report more than one fault.
    EXPECT_EQ(FirstLine(err.str()), row.message);
    if (row.status != 0) {
      EXPECT_EQ(ReadBytes("Lex.pas"), earlierUnit);  // byte for byte
    } else {
      EXPECT_NE(ReadBytes("Lex.pas"), earlierUnit);
    }
  }
}

// The reading goes on after every error, so that one run reports all of them; what follows
// an error is read as it would be without it.
TEST_F(BadDefinitionsTest, EveryErrorOfTheFileIsReported) {
  struct Case {
    std::string definition;
    std::vector<std::string> errors;  // the error lines of standard error, in order
  };
  const std::vector<Case> cases = {
      {"set 'a';\nkeyword zz;\n",
       {"def.ldf:1:8: error: Set without a name (\"=> name\" or \"=> skip\")",
        "def.ldf:2:9: error: Undefined Keyword or identifier: zz",
        "def.ldf: error: The definition defines no tokens"}},
      {"set 'a' => aa;\nset 'b' => aa;\nset 'c' => m;\nset succ(\xff) => s1;\n"
       "keyword aa => ka;\nset 'd' => late;\nkeyword aa => s1;\nkeyword qq => kq;\n",
       {"def.ldf:2:12: error: Name already defined: aa",
        "def.ldf:3:12: error: A set name needs at least two characters: m",
        "def.ldf:4:5: error: Integer overflow",
        "def.ldf:6:1: error: Set definition after the first keyword or append definition",
        "def.ldf:7:15: error: A token cannot take the name of a set: s1",
        "def.ldf:8:9: error: Undefined Keyword or identifier: qq"}},
      {"keyword ..'x' => k1;\nkeyword 'y'.. => k2;\nkeyword 'z'..'' ; nothing read here\n"
       "keyword 'w' => kw;\nkeyword vv => kv;\n",
       {"def.ldf:1:9: error: A block needs an opening text before \"..\"",
        "def.ldf:2:15: error: A block needs a closing text after \"..\"",
        "def.ldf:3:14: error: The closing text of a block cannot be empty",
        "def.ldf:5:9: error: Undefined Keyword or identifier: vv"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.definition);
    WriteBytes("def.ldf", c.definition);
    std::ostringstream out, err;
    EXPECT_EQ(RunCommandLine({"tables", "def.ldf"}, out, err), 1);
    std::vector<std::string> errors;
    std::istringstream lines(err.str());
    for (std::string line; std::getline(lines, line);) {
      // Drops the warnings, source lines and carets between the errors. The whole list is then
      // compared, so a missing error, an extra one or a changed order fails the test.
      if (line.find(": error: ") != std::string::npos) errors.push_back(line);
    }
    EXPECT_EQ(errors, c.errors);
  }
}

// The number of lines of a text that start with `start`.
size_t CountLines(const std::string& text, const std::string& start) {
  size_t count = 0;
  // Here at is the start of a line: the step goes to the character behind the next line end. An
  // empty text does not enter the loop and counts 0.
  for (size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
    if (text.compare(at, start.size(), start) == 0) ++count;
    // The last line may have no line end. Without this break npos + 1 would wrap around to 0 and
    // the count would start again from the top, without end.
    if (text.find('\n', at) == std::string::npos) break;
  }
  return count;
}

// A file that is no definition at all, one long line of JSON given by mistake: each of its
// tokens is a message, but each shows only a window of the line, and the messages stop.
TEST_F(BadDefinitionsTest, MessagesAboutAFileThatIsNoDefinitionStayFew) {
  // Builds [{"name":"x0","v":[1,2]},{"name":"x1" and so on, without a line end. The empty object
  // at the end takes up the comma that the last item leaves, so the text stays valid JSON.
  std::string json = "[";
  for (int i = 0; i < 4000; ++i) json += R"({"name":"x)" + std::to_string(i) + R"(","v":[1,2]},)";
  json += "{}]";
  WriteBytes("data.json", json);
  std::ostringstream out, err;
  EXPECT_EQ(RunCommandLine({"generate", "data.json", "-o", "Lex.pas"}, out, err), 1);
  // The line is over 100000 characters long, so a message that repeated it whole would break this
  // bound by itself.
  EXPECT_LT(err.str().size(), 20000u);
  // Fifty is the limit when no option is given. The note and the final error have no line number,
  // so "data.json:1:" does not count them.
  EXPECT_EQ(CountLines(err.str(), "data.json:1:"), 50u);
  EXPECT_NE(err.str().find("data.json: note: Too many warnings (more than 50): the rest are not "
                           "shown; --message-limit raises the limit\n"),
            std::string::npos);
  EXPECT_NE(err.str().find("data.json: error: The definition defines no tokens"),
            std::string::npos);

  // Zero lifts the limit. More than 20000 messages means more than five per item on average, for
  // 4000 items. Streams of its own keep the first run's output out of the count.
  std::ostringstream allOut, all;
  EXPECT_EQ(RunCommandLine({"generate", "data.json", "-o", "Lex.pas", "--message-limit", "0"},
                           allOut, all),
            1);
  EXPECT_GT(CountLines(all.str(), "data.json:1:"), 20000u);
}

TEST_F(BadDefinitionsTest, TheRunStopsAfterTheLimitOfErrors) {
  std::string definition;
  for (int i = 0; i < 30; ++i) definition += "keyword zz" + std::to_string(i) + " => kk;\n";
  WriteBytes("def.ldf", definition);
  // The braces hold plain character pointers; turning them into std::string makes the == below
  // compare the text and not addresses.
  for (const std::string command : {"generate", "tables", "scan"}) {
    SCOPED_TRACE(command);
    std::vector<std::string> args = {command, "def.ldf", "--message-limit=10"};
    if (command == "generate") args.insert(args.end(), {"-o", "Lex.pas"});
    if (command == "scan") args.push_back("def.ldf");
    std::ostringstream out, err;
    EXPECT_EQ(RunCommandLine(args, out, err), 1);
    EXPECT_EQ(CountLines(err.str(), "def.ldf:"), 11u);
    EXPECT_EQ(CountLines(err.str(), "def.ldf:10:9: error: Undefined Keyword or identifier: zz9"),
              1u);
    EXPECT_TRUE(
        err.str().ends_with("def.ldf: error: Too many errors (more than 10): the reading "
                            "stops here; --message-limit raises the limit\n"))
        << err.str();
  }
  // A bad option value gives status 2 and not 1: the command line is at fault, and that is
  // reported first although the definition has errors too.
  std::ostringstream out, err;
  EXPECT_EQ(RunCommandLine({"tables", "def.ldf", "--message-limit", "ten"}, out, err), 2);
  EXPECT_EQ(FirstLine(err.str()),
            "lexgen tables: --message-limit takes a whole number (0: no limit), not 'ten'");
}

}  // namespace
}  // namespace lexgen
