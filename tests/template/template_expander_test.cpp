/*
 * Runs TemplateExpander on real files in a folder of its own: a test writes a template, loads it,
 * expands it and compares the saved bytes or the recorded handler calls with what is expected. The
 * fixture's handlers answer from an Answers table and call back into the same expander to replace
 * the placeholder being handled. Load, expand and save must run in that order, since expanding
 * works on the loaded lines and saving writes the result. Further tests cover number keys, unusual
 * patterns, misuse of Replace, and failing loads and saves.
 */
#include "template/template_expander.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/run_error.h"
#include "test_files.h"

namespace lexgen {
namespace {

namespace fs = std::filesystem;

using Lines = std::vector<std::string>;

// The saved unit ends each line with CR LF whatever line ends the template had, so expected
// results are given as plain lines. An empty list gives empty text, the result when each template
// line is dropped.
std::string WithCrLf(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// What a handler answers: a text, a list of lines, or a condition; other keys get no answer.
struct Answers {
  // The cases fill these fields by position, so {{}, {}, {{"c", false}}} is a single condition.
  // The defaults let a case leave out the trailing ones. A key belongs in "text" or "lines", not
  // both, because a placeholder takes one answer.
  std::map<std::string, std::string> text = {};
  std::map<std::string, Lines> lines = {};
  std::map<std::string, bool> conditions = {};
};

class TemplateExpanderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per test and process: tests of other build folders run at the same time.
    dir_ = fs::path(::testing::TempDir()) /
           ("expander_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(getpid()));
    // A failed run keeps its folder, and process ids come round again, so leftovers are cleared
    // before the test counts or reads files here.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    expander_.inputFileName = (dir_ / "template.pas").string();
    expander_.outputFileName = (dir_ / "unit.pas").string();
  }
  // The folder goes with the test; a failed test leaves it to be looked at.
  void TearDown() override {
    // The error_code form reports a failed removal without throwing out of TearDown.
    std::error_code ec;
    if (!HasFailure()) fs::remove_all(dir_, ec);
  }

  // The set-up the generator uses: "{%key}", "{<key}" ... "{>key}".
  void UseCurlyStringKeys() {
    // The marker shows where the key sits in each pattern: "{%*}" splits into the prefix "{%" and
    // the suffix "}".
    expander_.keyMarker = '*';
    expander_.keyKind = KeyKind::kIdentifier;
    expander_.placeholder = "{%*}";
    expander_.blockBegin = "{<*}";
    expander_.blockEnd = "{>*}";
  }

  // Answers by string key and records every event as text.
  void AnswerWith(const Answers& answers) {
    // The answers are captured by value because callers pass temporaries that are gone by the time
    // Expand calls the handler. A key found in neither map gets no Replace call, and its
    // placeholder then stays in the text as written.
    expander_.onNamePlaceholder = [this, answers](const std::string& key, int32_t lineIndex,
                                                  int32_t cursorPos, std::string_view line) {
      events_.push_back("replace " + key + " " + std::to_string(lineIndex) + ":" +
                        std::to_string(cursorPos) + " " + std::string(line));
      if (auto it = answers.text.find(key); it != answers.text.end()) expander_.Replace(it->second);
      if (auto it = answers.lines.find(key); it != answers.lines.end()) {
        expander_.ReplaceByLines(it->second);
      }
    };
    // The flag arrives as true, so a key without a condition leaves its block kept.
    expander_.onNameBlock = [this, answers](const std::string& key, bool& keep) {
      events_.push_back("cond " + key + (keep ? " arrives true" : " arrives false"));
      if (auto it = answers.conditions.find(key); it != answers.conditions.end()) {
        keep = it->second;
      }
    };
  }

  // Loads the template text, expands and saves it; returns the bytes written.
  std::string Generate(const std::string& templateText) {
    // The expander can be used again: each load replaces the lines of the previous run, which lets
    // a test call this in a loop.
    WriteBytes(expander_.inputFileName, templateText);
    expander_.LoadTemplate();
    expander_.Expand();
    expander_.SaveResult();
    return ReadBytes(expander_.outputFileName);
  }

  fs::path dir_;
  TemplateExpander expander_;
  // Nothing clears this between runs, so a test that compares it sees the events of all its
  // Generate calls in order.
  std::vector<std::string> events_;
};

struct ExpandCase {
  const char* name;
  std::string templateText;
  Answers answers;
  Lines expected;
};

TEST_F(TemplateExpanderTest, ExpandsPlaceholdersAndBlocks) {
  // With "ccomp" false the whole second line goes, and the lines that hold just a "list" marker go
  // too, so six template lines become three.
  const Answers worked{{{"unitname", "MyLex"}}, {}, {{"ccomp", false}, {"list", true}}};
  const std::string workedTemplate =
      "unit {%unitname};\r\n{<ccomp}uses Classes;{>ccomp}\r\n{<list}\r\n  X := 1;\r\n"
      "{>list}\r\nend.\r\n";
  const Lines two{"L1", "L2"};
  // Removed text is overwritten with \x02 marks. A line made up of marks alone vanishes, while a
  // line that was blank, or was emptied by an empty answer, stays: "{<c}\nx\n\ny\n{>c}\nz" with
  // "c" false gives "" and "z". A list answer splits its line and keeps both halves even when
  // empty. At line start the empty front half lands below the inserted lines, so "{%k}xyz" gives
  // L1, L2, "", xyz. While a block is dropped, just the closing with the same key, compared
  // case-sensitively, turns copying on again.
  const std::vector<ExpandCase> cases = {
      // The worked example, with "list" kept and dropped.
      {"worked example", workedTemplate, worked, {"unit MyLex;", "  X := 1;", "end."}},
      {"worked example, list dropped",
       workedTemplate,
       {{{"unitname", "MyLex"}}, {}, {{"ccomp", false}, {"list", false}}},
       {"unit MyLex;", "end."}},

      // Placeholders within a line.
      {"two on one line", "a{%x}b{%y}c", {{{"x", "1"}, {"y", "22"}}}, {"a1b22c"}},
      {"at line start and end", "{%x}-{%x}", {{{"x", "ab"}}}, {"ab-ab"}},
      {"unknown key stays", "a{%foo}b", {}, {"a{%foo}b"}},
      {"answer is not scanned again", "{%x}", {{{"x", "{%x}"}}}, {"{%x}"}},
      {"emptied line stays", "{%x}\nz", {{{"x", ""}}}, {"", "z"}},
      {"key with digits and underscores", "{%_k1}", {{{"_k1", "v"}}}, {"v"}},

      // Malformed placeholders are ordinary text; a placeholder may start inside them.
      {"key must start with a letter", "{%1x}", {{{"1x", "v"}}}, {"{%1x}"}},
      {"no suffix", "{%x {%x}", {{{"x", "v"}}}, {"{%x v"}},
      {"wrong suffix", "{%x]", {{{"x", "v"}}}, {"{%x]"}},
      {"prefix cut off by line end", "ab{", {}, {"ab{"}},

      // Lists of lines split the current line around the placeholder.
      {"lines in the middle", "abc{%k}def", {{}, {{"k", two}}}, {"abc", "L1", "L2", "def"}},
      {"lines at line end", "abc{%k}", {{}, {{"k", two}}}, {"abc", "L1", "L2", ""}},
      {"lines at line start", "{%k}xyz", {{}, {{"k", two}}}, {"L1", "L2", "", "xyz"}},
      {"lines alone on a line", "{%k}\nz", {{}, {{"k", two}}}, {"L1", "L2", "", "", "z"}},
      {"empty list still splits", "ab{%k}cd", {{}, {{"k", {}}}}, {"ab", "cd"}},
      {"inserted lines are not scanned", "{%k}", {{}, {{"k", {"{%k}"}}}}, {"{%k}", "", ""}},
      {"scan resumes after the lines",
       "a{%k}{%x}",
       {{{"x", "v"}}, {{"k", two}}},
       {"a", "L1", "L2", "v"}},

      // Conditional blocks.
      {"unknown condition keeps the block", "{<foo}a{>foo}", {}, {"a"}},
      {"block markers never reach the output", "x{<c}{>c}y", {{}, {}, {{"c", true}}}, {"xy"}},
      {"dropped text inside a line", "a{<c}b{>c}c", {{}, {}, {{"c", false}}}, {"ac"}},
      {"blank line survives a dropped block",
       "{<c}\nx\n\ny\n{>c}\nz",
       {{}, {}, {{"c", false}}},
       {"", "z"}},
      {"unfinished placeholder in dropped text",
       "{<c}\n{%x\n{>c}",
       {{{"x", "v"}}, {}, {{"c", false}}},
       {}},
      {"placeholder in dropped text", "{<c}a{%x}b{>c}", {{{"x", "v"}}, {}, {{"c", false}}}, {}},
      {"outer false drops inner blocks",
       "{<a}1{<b}2{>b}3{>a}4",
       {{}, {}, {{"a", false}, {"b", true}}},
       {"4"}},
      {"outer true, inner false",
       "{<a}1{<b}2{>b}3{>a}4",
       {{}, {}, {{"a", true}, {"b", false}}},
       {"134"}},
      {"closing of another key leaves copying off",
       "{<a}{<b}x{>a}y{>b}z",
       {{}, {}, {{"a", true}, {"b", false}}},
       {"z"}},
      {"closing compares case-sensitively", "{<A}x{>a}y\nz", {{}, {}, {{"A", false}}}, {}},
      {"block never closed drops the rest", "a\n{<c}b\nc", {{}, {}, {{"c", false}}}, {"a"}},
      {"stray closing is removed", "a{>c}b", {}, {"ab"}},

      // Lines, blank lines and the removal mark.
      {"blank lines stay blank", "abc\n\n\ndef\n", {}, {"abc", "", "", "def"}},
      {"line ends", "a\r\nb\nc\rd\n\re", {}, {"a", "b", "c", "d", "", "e"}},
      {"final line end adds no line", "a\n", {}, {"a"}},
      {"lone line end is one blank line", "\n", {}, {""}},
      {"removal mark in the template",
       "a\x02"
       "b\n\x02\x02\nc",
       {},
       {"ab", "c"}},
      {"bytes pass unchanged", "\xe9\xff\x01{%x}", {{{"x", "\x80"}}}, {"\xe9\xff\x01\x80"}},
  };
  UseCurlyStringKeys();
  // One expander runs all the cases in turn, so a case would also fail if text from the one before
  // it leaked in. The trace puts the case name into a failure message.
  for (const ExpandCase& c : cases) {
    SCOPED_TRACE(c.name);
    AnswerWith(c.answers);
    EXPECT_EQ(Generate(c.templateText), WithCrLf(c.expected));
  }
}

// With the option, an empty line inside a dropped block goes with it (also when the block
// is dropped inside another one), and empty lines outside dropped blocks stay.
TEST_F(TemplateExpanderTest, EmptyLinesCanGoWithTheirDroppedBlock) {
  UseCurlyStringKeys();
  AnswerWith({{}, {}, {{"c", false}, {"k", true}}});
  const std::string text = "a\n{<c}\nx\n\n{<k}\n\n{>k}\n{>c}\n\n{<k}\nk\n\n{>k}\nz";
  // Of the three empty lines after "a", two come from the dropped block, one of them inside the
  // nested "k", and the third stands outside. The option removes the first two. The empty line
  // after "k" belongs to a kept block and stays both times.
  EXPECT_EQ(Generate(text), WithCrLf({"a", "", "", "", "k", "", "z"}));
  expander_.dropEmptyLinesOfDroppedBlocks = true;
  EXPECT_EQ(Generate(text), WithCrLf({"a", "", "k", "", "z"}));
}

// A handler sees the line as the template has it, the placeholders before it not yet
// replaced, so that a line of many placeholders is not copied for each of them.
TEST_F(TemplateExpanderTest, HandlersSeeTheTemplateLineAndPosition) {
  UseCurlyStringKeys();
  AnswerWith({{{"x", "1"}, {"y", "22"}}, {{"k", {"L1", "L2"}}}, {{"c", true}}});
  // The unanswered {%z} is copied as written, and the last line, which holds nothing but markers,
  // disappears.
  EXPECT_EQ(Generate("a{%x}b{%y}c\n{%k}\n{<c}{%z}{>c}\n{<d}{<c}{>c}{>d}"),
            WithCrLf({"a1b22c", "L1", "L2", "", "", "{%z}"}));
  // The line index counts from 0 but the position from 1, at the first character of the
  // placeholder. {%y} is reported at 7 although {%x} before it has already been answered with a
  // shorter text. The list answer turns the second line into four (L1, L2 and two empty halves),
  // which moves the third line from index 2 to 5. Its opening marker shows as four marks, so
  // removal does not shift positions.
  EXPECT_EQ(events_, (Lines{
                         "replace x 0:2 a{%x}b{%y}c",
                         "replace y 0:7 a{%x}b{%y}c",
                         "replace k 1:1 {%k}",
                         "cond c arrives true",
                         // The index counts the spliced lines: the template's third line.
                         "replace z 5:5 \x02\x02\x02\x02{%z}{>c}",
                         "cond d arrives true",
                         "cond c arrives true",
                     }));
}

TEST_F(TemplateExpanderTest, ManyPlaceholdersOnOneLine) {
  UseCurlyStringKeys();
  // AnswerWith would not do here, as it stores a copy of the line for each event: about 1.7
  // million bytes for each of 200000 placeholders.
  expander_.onNamePlaceholder = [this](const std::string& key, int32_t, int32_t, std::string_view) {
    if (key == "lines") {
      expander_.ReplaceByLines(Lines{"L1", "L2"});
    } else {
      expander_.Replace(key == "k" ? "k1" : "Kw");
    }
  };
  std::string line, expected;
  for (int i = 0; i < 200000; ++i) {
    line += i % 2 == 0 ? "{%unitname}," : "{%k};";
    expected += i % 2 == 0 ? "Kw," : "k1;";
  }
  // The second line checks that scanning goes on correctly in the part left over after a list was
  // inserted: the last {%unitname} is still replaced, giving "Kwy".
  EXPECT_EQ(Generate(line + "\nx{%unitname}{%lines}{%unitname}y"),
            WithCrLf({expected, "xKw", "L1", "L2", "Kwy"}));
}

TEST_F(TemplateExpanderTest, DroppedBlocksAreNotEvaluated) {
  UseCurlyStringKeys();
  AnswerWith({{{"x", "v"}}, {}, {{"a", false}}});
  Generate("{<a}{<b}{%x}{>b}{>a}");
  // Once "a" is false, neither the inner condition "b" nor the placeholder "x" is passed to a
  // handler.
  EXPECT_EQ(events_, Lines{"cond a arrives true"});
}

TEST_F(TemplateExpanderTest, NumericKeys) {
  expander_.keyMarker = '*';
  expander_.keyKind = KeyKind::kNumber;
  expander_.placeholder = "{%*}";
  expander_.blockBegin = "{<*}";
  expander_.blockEnd = "{>*}";
  std::vector<int32_t> replaced, conditions;
  expander_.onNumberPlaceholder = [&](int32_t key, int32_t, int32_t, std::string_view) {
    replaced.push_back(key);
    expander_.Replace("#" + std::to_string(key));
  };
  expander_.onNumberBlock = [&](int32_t key, bool& keep) {
    conditions.push_back(key);
    keep = key != 3;
  };
  // Leading zeros are accepted, so {%007} arrives as 7. {%x} is not a number, so it stays as text
  // and reaches no handler.
  EXPECT_EQ(Generate("{%12}{%x}{%007}\n{<3}dropped{>3}{<4}kept{>4}"),
            WithCrLf({"#12{%x}#7", "kept"}));
  EXPECT_EQ(replaced, (std::vector<int32_t>{12, 7}));
  EXPECT_EQ(conditions, (std::vector<int32_t>{3, 4}));

  // 2147483647 is the largest int32_t and must pass; the key on the next line is one higher and
  // makes Expand throw.
  WriteBytes(expander_.inputFileName, "{%2147483647}\n{%2147483648}");
  expander_.LoadTemplate();
  try {
    expander_.Expand();
    // FAIL returns from the test instead of throwing, so the catch below cannot swallow it.
    FAIL() << "a key beyond 32 bits was accepted";
  } catch (const RunError& e) {
    EXPECT_STREQ(e.what(), "Integer overflow");
  }
}

TEST_F(TemplateExpanderTest, PatternsThatAreNeverRecognised) {
  struct PatternCase {
    const char* name;
    std::string pattern, condBegin;
    std::string templateText, expected;
  };
  // A pattern needs text on both sides of the key, so the first two cases leave the template as it
  // is. In the third, "c" is answered with false, so the "a" would be missing if the block had
  // been recognised.
  const std::vector<PatternCase> cases = {
      {"empty suffix", "%*", "{<*}", "%x", "%x"},
      {"empty prefix", "*}", "{<*}", "x}", "x}"},
      // "{<" matches the replacement prefix "{" first, and "<" cannot start a key.
      {"opening taken as a replacement", "{*}", "{<*}", "{x}{<c}a{>c}", "X{<c}a{>c}"},
  };
  expander_.keyMarker = '*';
  expander_.keyKind = KeyKind::kIdentifier;
  expander_.blockEnd = "{>*}";
  AnswerWith({{{"x", "X"}}, {}, {{"c", false}}});
  for (const PatternCase& c : cases) {
    SCOPED_TRACE(c.name);
    expander_.placeholder = c.pattern;
    expander_.blockBegin = c.condBegin;
    EXPECT_EQ(Generate(c.templateText), WithCrLf({c.expected}));
  }
  // The events of all three cases add up to this one call, so the first two reached no handler,
  // nor did the block key of the third.
  EXPECT_EQ(events_, Lines{"replace x 0:1 {x}{<c}a{>c}"});
}

TEST_F(TemplateExpanderTest, PatternSplitsAtEveryRefChar) {
  // "{%*}*" splits into "{%" and "}": further RefChars are dropped.
  UseCurlyStringKeys();
  expander_.placeholder = "{%*}*";
  AnswerWith({{{"x", "v"}}});
  EXPECT_EQ(Generate("{%x}"), WithCrLf({"v"}));
}

TEST_F(TemplateExpanderTest, InitialPropertiesRecogniseNothing) {
  // With no patterns set, markers and control bytes pass through, and just the line ends are made
  // uniform.
  const std::string text = "unit {%x};\n{<c}\x01{>c}\r\n\n{%1}";
  EXPECT_EQ(Generate(text), WithCrLf({"unit {%x};", "{<c}\x01{>c}", "", "{%1}"}));
}

TEST_F(TemplateExpanderTest, ReplaceOutsideAHandlerIsRefused) {
  // There is no current placeholder before Expand runs, so there is nothing to replace.
  EXPECT_THROW(expander_.Replace("x"), std::logic_error);
  UseCurlyStringKeys();
  // The first call answers the placeholder and closes it, so the second one throws. The exception
  // passes through the handler and comes out of Expand.
  expander_.onNamePlaceholder = [this](const std::string&, int32_t, int32_t, std::string_view) {
    expander_.Replace("1");
    expander_.Replace("2");  // the placeholder has been answered already
  };
  WriteBytes(expander_.inputFileName, "{%x}");
  expander_.LoadTemplate();
  EXPECT_THROW(expander_.Expand(), std::logic_error);
}

TEST_F(TemplateExpanderTest, TemplateWithNoLines) {
  UseCurlyStringKeys();
  // An empty file has no lines at all, unlike a lone line end, which is one blank line. Loading
  // accepts it, but Expand reports an error.
  WriteBytes(expander_.inputFileName, "");
  expander_.LoadTemplate();
  EXPECT_TRUE(expander_.Lines().empty());
  try {
    expander_.Expand();
    FAIL() << "an empty template was expanded";
  } catch (const RunError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (0)");
  }
}

TEST_F(TemplateExpanderTest, MissingTemplate) {
  // A good load comes first, so that the empty Lines() after each failure shows that a failed load
  // also discards the earlier text.
  WriteBytes(expander_.inputFileName, "a\nb");
  expander_.LoadTemplate();
  ASSERT_EQ(expander_.Lines().size(), 2u);
  // The system's reason follows the message.
  const std::pair<fs::path, std::string> cases[] = {
      {dir_ / "missing.pas", ": No such file or directory"}, {dir_, ": Is a directory"}};
  for (const auto& [input, reason] : cases) {
    expander_.inputFileName = input.string();
    try {
      expander_.LoadTemplate();
      FAIL() << "loaded " << input;
    } catch (const RunError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot open file " + input.string() + reason);
    }
    EXPECT_TRUE(expander_.Lines().empty());
  }
}

TEST_F(TemplateExpanderTest, SaveReplacesAnExistingUnitWhole) {
  // The old content is far longer than the 7 bytes written next, so a save that failed to cut the
  // file would leave a tail of x.
  WriteBytes(expander_.outputFileName, std::string(1000, 'x'));
  fs::permissions(expander_.outputFileName, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Generate("short"), "short\r\n");
  // The new unit must keep the access rights of the file it replaces, here read and write for the
  // owner.
  EXPECT_EQ(fs::status(expander_.outputFileName).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // The folder should hold just the template and the unit; a leftover temporary file would make
  // three entries.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2)
      << "a temporary file was left behind";
}

// The generator saves the text it checks: it must be byte for byte what SaveResult writes,
// with dropped text gone, wholly dropped lines gone and blank lines kept.
TEST_F(TemplateExpanderTest, TakenResultTextIsWhatSaveResultWrites) {
  UseCurlyStringKeys();
  AnswerWith({{{"name", "X"}}, {{"table", {"  1,", "", "  2);"}}}, {{"drop", false}}});
  WriteBytes(expander_.inputFileName,
             "unit {%name};\n\n{<drop}gone\nall gone\nline{>drop}kept\r\n  {%table} after\nend.");
  expander_.LoadTemplate();
  expander_.Expand();
  // TakeResultText empties the expander, so saving is done on a copy. The copied handlers still
  // refer to the fixture's expander_, which is why the copy is used for saving and not for another
  // Expand.
  TemplateExpander saving = expander_;
  saving.SaveResult();
  const std::string text = expander_.TakeResultText();
  EXPECT_EQ(text, ReadBytes(expander_.outputFileName));
  // The dropped block spans three lines: the first two vanish and the third keeps its "kept". The
  // table splits its line into "  " before and " after" behind, and its own empty line is written
  // as a blank line. The last line gets a line end although the template has none.
  EXPECT_EQ(text, "unit X;\r\n\r\nkept\r\n  \r\n  1,\r\n\r\n  2);\r\n after\r\nend.\r\n");
  EXPECT_TRUE(expander_.Lines().empty());
}

TEST_F(TemplateExpanderTest, FailedSaveLeavesNoFileAndKeepsTheText) {
  UseCurlyStringKeys();
  AnswerWith({{}, {}, {{"c", false}}});
  // Expands to the single line "a": the second line is dropped whole.
  WriteBytes(expander_.inputFileName, "a{<c}b{>c}\n{<c}x{>c}");
  expander_.LoadTemplate();
  expander_.Expand();
  // A directory cannot be replaced by the unit; nor can a file in a missing directory.
  fs::create_directory(dir_ / "unit.pas");
  // The last case is an empty output name, so its message has nothing between "file " and the
  // reason.
  const std::pair<fs::path, std::string> cases[] = {
      {dir_ / "unit.pas", ": it is a directory"},
      {dir_ / "missing" / "unit.pas", ": No such file or directory"},
      {fs::path(), ": No such file or directory"}};
  for (const auto& [output, reason] : cases) {
    expander_.outputFileName = output.string();
    try {
      expander_.SaveResult();
      FAIL() << "saved to " << output;
    } catch (const RunError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot create file " + output.string() + reason);
    }
    // A failed save must leave the expanded lines in place; the same text then serves the next
    // output name in the loop.
    EXPECT_EQ(expander_.Lines(), Lines{"a"});
  }
  EXPECT_TRUE(fs::is_directory(dir_ / "unit.pas"));
  // The two entries are the template and the directory named unit.pas, so none of the three failed
  // saves added anything.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2)
      << "a temporary file was left behind";
}

}  // namespace
}  // namespace lexgen
