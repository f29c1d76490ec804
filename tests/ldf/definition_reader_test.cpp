// The readers of set, keyword and append definitions and the parse driver.
#include "ldf/definition_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/run_error.h"
#include "ldf/definition_compiler.h"

namespace lexgen {
namespace {

// The five sets of the set-definition example, at the head of a file.
constexpr const char* kExampleSets =
    "set ' ', #9, #13, #10 => skip;\n"
    "set 'a'..'z', 'A'..'Z', '_' => letter;\n"
    "set 'a'..'z', 'A'..'Z', '_', '0'..'9' more empty => letdig;\n"
    "set '0'..'9' more => digits;\n"
    "set ' '..'&', '('..'~' more double('') empty => quoted;\n";

// The example file: the five sets, six keyword definitions and an append definition.
constexpr const char* kExampleFile =
    "-- character classes\n"
    "set ' ', #9, #13, #10 => skip;\n"
    "set 'a'..'z', 'A'..'Z', '_' => letter;\n"
    "set 'a'..'z', 'A'..'Z', '_', '0'..'9' more empty => letdig;\n"
    "set '0'..'9' more => digits;\n"
    "set ' '..'&', '('..'~' more double('') empty => quoted;\n"
    "-- tokens\n"
    "keyword \"begin\" => kbegin;\n"
    "keyword 'end' => kend;\n"
    "keyword ':=' => kassign;\n"
    "keyword letter letdig => kident;\n"
    "keyword digits => knumber;\n"
    "keyword #39 quoted #39 => kstring;\n"
    "append kerror, keof;\n";

// Runs just the reading step on a text and keeps what it leaves behind, the messages and the
// definition state, for the checks. Nothing is linked or emitted here. If the reader throws, the
// exception leaves the constructor, so no object exists and the messages collected up to then are
// gone.
struct Compiled {
  CollectingDiagnostics diagnostics;
  DefinitionState state;

  explicit Compiled(const std::string& text) {
    // The name given here is the file that expected locations carry, as in "test.ldf:2:16".
    DefinitionReader(state, diagnostics).ParseDefinitionText(text, "test.ldf");
  }
  const SymbolTable& symbols() const { return state.symbols; }
  // Finds the name's position in keyNames and takes the record at the same position in entries, so
  // it relies on the two lists running in step. For an unknown name the expectation only records a
  // failure; at() then throws on the huge index that -1 turns into, rather than reading outside
  // the vector.
  const SymbolEntry& RecordOf(const std::string& name) const {
    const int32_t i = state.symbols.keyNames.IndexOf(name);
    EXPECT_GE(i, 0) << name;
    return *state.symbols.entries.at(static_cast<size_t>(i));
  }
  // Names and records always stand in step.
  void ExpectInStep() const {
    EXPECT_EQ(state.symbols.entries.size(), static_cast<size_t>(state.symbols.keyNames.Count()));
  }
};

// The error a text raises, with the line it names.
struct Failure {
  // The defaults for line and file describe a failure with no place; FailureOf spells the same
  // values out when it finds no error.
  std::string text;
  int32_t line = 0;
  std::string file;
};

// Gives one answer for both ways a text can fail: an error reported to the diagnostics while
// reading goes on, or a RunError that ends the reading. Warnings are passed over. When the reading
// throws, the thrown error is returned even if others were reported before it, because those went
// with the unfinished Compiled.
Failure FailureOf(const std::string& text) {
  try {
    Compiled compiled(text);
    for (const CollectingDiagnostics::Message& message : compiled.diagnostics.messages) {
      if (message.severity == Severity::kError)
        return {message.text, message.where.line, message.where.file};
    }
  } catch (const RunError& error) {
    return {error.what(), error.Where().line, error.Where().file};
  }
  // This text stands for success; the 64-element test compares against it.
  return {"(no error)", 0, ""};
}

// The texts of the errors reported.
std::vector<std::string> ErrorsOf(const Compiled& compiled) {
  // The errors stay in the order they were reported, which lets a caller look at back() to see how
  // far the reading got.
  std::vector<std::string> errors;
  for (const CollectingDiagnostics::Message& message : compiled.diagnostics.messages) {
    if (message.severity == Severity::kError) errors.push_back(message.text);
  }
  return errors;
}

// Joins the names in index order with single spaces, so one string comparison checks the spelling,
// the order and the number of names together. A name's place in this string is also the key index
// that TreeKeys shows.
std::string Names(const SymbolTable& symbols) {
  std::string names;
  for (int32_t i = 0; i < symbols.keyNames.Count(); ++i)
    names += (i ? " " : "") + symbols.keyNames[i];
  return names;
}

// The keys of the patterns in the tree, as "text:key" in preorder, for small trees of
// literal patterns.
void CollectKeys(const PatternNode* node, const std::string& prefix,
                 std::vector<std::string>& out) {
  // Siblings are reached through alternative and the following element through next, so a loop
  // covers one level and the recursion goes deeper. A set element shows up as its set's letter.
  for (; node; node = node->alternative) {
    const std::string text = prefix + static_cast<char>(node->ch);
    // A key below 0 means that no pattern ends at this node. A node with a key can still have a
    // continuation, as in "B:8" followed by "BC:8", so the descent goes on either way.
    if (node->key >= 0) out.push_back(text + ":" + std::to_string(node->key));
    CollectKeys(node->next, text, out);
  }
}

std::vector<std::string> TreeKeys(const DefinitionState& state) {
  std::vector<std::string> keys;
  // The walk starts at the root's first alternative, so the root itself adds no character to the
  // texts.
  CollectKeys(state.root->alternative, "", keys);
  return keys;
}

// --- Set definitions -------------------------------------------------------------------

TEST(SetDefinition, ExampleSetsGiveTheirRecords) {
  Compiled c(kExampleSets);
  const SymbolTable& s = c.symbols();
  EXPECT_EQ(s.setCount, 5);
  EXPECT_EQ(Names(s), "skipset letter letdig digits quoted");
  // One row per set in order of definition, which is also the order of the letters: the first set
  // gets 'A', the fifth 'E'.
  struct Row {
    uint8_t letter, opLetter;
    const char* image;
    const char* setName;
    uint8_t escape;
  };
  // The images list members by character code, not as written, and join neighbours: ' ', #9, #13,
  // #10 becomes [#9..#10, #13, ' ']. The skip set has '#' as its operator letter. The quoted set
  // leaves out the single quote, #39, between '&' and '(' and has it as its escape character
  // instead.
  const Row rows[] = {
      {'A', '#', "[#9..#10, #13, ' ']", "SkipSet", 0},
      {'B', 's', "['A'..'Z', '_', 'a'..'z']", "letter", 0},
      {'C', 'E', "['0'..'9', 'A'..'Z', '_', 'a'..'z']", "letdig", 0},
      {'D', 'S', "['0'..'9']", "digits", 0},
      {'E', 'F', "[' '..'&', '('..'~']", "quoted", '\''},
  };
  // An assertion rather than an expectation, because the loop below indexes five entries without
  // checking.
  ASSERT_EQ(s.entries.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const SymbolEntry& r = *s.entries[i];
    EXPECT_EQ(r.kind, SymbolKind::kSet);
    EXPECT_EQ(r.letter, rows[i].letter);
    EXPECT_EQ(r.opLetter, rows[i].opLetter);
    EXPECT_EQ(r.image, rows[i].image);
    EXPECT_EQ(r.setName, rows[i].setName);
    // The escape table is indexed by the set's letter, not by its position among the sets.
    EXPECT_EQ(s.escapeChars[r.letter], rows[i].escape);
  }
}

TEST(SetDefinition, ItemsModifiersAndBounds) {
  struct Row {
    const char* text;
    const char* image;
    char opLetter;
    uint8_t escape;
  };
  // A comma closes an item. Without one a later character replaces the earlier, so 'a' 'b' leaves
  // just 'b'; a missing lower bound counts as #0. The operator letter combines the modifiers: s is
  // plain, e adds empty, and the capitals S and E add more. With double the letters are D, f and
  // F, with control X, q and Q, for more, empty and both.
  const Row rows[] = {
      // items: ranges, single members, and bounds that carry over
      {"set 'a'..'e', 'x' => ae;", "['a'..'e', 'x']", 's', 0},
      {"set 'a' 'b' => two;", "['b']", 's', 0},
      {"set succ(a)..pred(z) => inner;", "['b'..'y']", 's', 0},
      {"set ..'#' => low;", "[#0..'#']", 's', 0},
      {"set #0..#255 => all;", "[#0..#255]", 's', 0},
      {"set '''', '\"' => quotes;", "['\"', '''']", 's', 0},
      // modifiers: order and repetition do not matter
      {"set 'x' empty more => xs;", "['x']", 'E', 0},
      {"set 'x' more empty more => xs;", "['x']", 'E', 0},
      {"set 'x' single => one;", "['x']", 's', 0},
      {"set 'x' empty => opt;", "['x']", 'e', 0},
      // escape characters
      {"set 'x' double('') more => xs;", "['x']", 'D', '\''},
      {"set 'x' control(\\) more empty => xs;", "['x']", 'Q', '\\'},
      {"set 'x' control(\\) empty => xs;", "['x']", 'q', '\\'},
      {"set 'x' double(\") empty => xs;", "['x']", 'f', '"'},
      {"set 'x' more control(^) => xs;", "['x']", 'X', '^'},
      // an escape character without double or control is not recorded
      {"set 'x' more => xs;", "['x']", 'S', 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    Compiled c(row.text);
    ASSERT_EQ(c.symbols().entries.size(), 1u);
    const SymbolEntry& r = *c.symbols().entries[0];
    EXPECT_EQ(r.image, row.image);
    EXPECT_EQ(r.opLetter, row.opLetter);
    // Every row defines a single set, so its letter is 'A'.
    EXPECT_EQ(c.symbols().escapeChars['A'], row.escape);
    EXPECT_TRUE(c.diagnostics.messages.empty());
  }
}

TEST(SetDefinition, SkipSetByKeywordOrByName) {
  // The name SkipSet in exactly this spelling does the same as the word skip, which the '#'
  // operator below shows.
  Compiled c("set ' ' => SkipSet;\nset 'a'..'z' => letters;");
  EXPECT_EQ(Names(c.symbols()), "skipset letters");
  EXPECT_EQ(c.symbols().entries[0]->opLetter, '#');

  // "skipset" in another letter case is an ordinary set that happens to have that name
  Compiled ordinary("set ' ' => skipset;");
  EXPECT_EQ(ordinary.symbols().entries[0]->opLetter, 's');
  EXPECT_EQ(Names(ordinary.symbols()), "skipset");
}

TEST(SetDefinition, LettersFollowTheOrderOfSets) {
  std::string text;
  // 191 sets are as many as the letters allow: they start at 'A', code 65, and 65 + 190 = 255 is
  // the last value a byte can hold. Repeating the same member is fine, since only the names must
  // differ.
  for (int i = 0; i < 191; ++i) text += "set 'a' => s" + std::to_string(i) + ";\n";
  Compiled c(text);
  EXPECT_EQ(c.symbols().setCount, 191);
  EXPECT_EQ(c.symbols().entries.front()->letter, 'A');
  EXPECT_EQ(c.symbols().entries.back()->letter, 255);
  c.ExpectInStep();
}

// A set that would break the names or the letters is an error and is left out; the reading
// goes on after it.
TEST(SetDefinition, DefinitionsThatWouldBreakNamesOrLettersAreLeftOut) {
  std::string tooMany;
  for (int i = 0; i < 191; ++i) tooMany += "set 'a' => s" + std::to_string(i) + ";\n";
  tooMany += "set 'b' => last;\n";
  struct Row {
    std::string text;
    const char* message;
    int32_t line;
  };
  const Row rows[] = {
      {"set 'a';", "Set without a name (\"=> name\" or \"=> skip\")", 1},
      {"set 'a' =>\n;", "Set without a name (\"=> name\" or \"=> skip\")", 2},
      {"set 'a' name;", "Set without a name (\"=> name\" or \"=> skip\")", 1},
      {"set 'a' => m;", "A set name needs at least two characters: m", 1},
      {"set 'a' => _;", "A set name needs at least two characters: _", 1},
      {"set 'a' => aa;\nset 'b' => AA;", "Name already defined: AA", 2},
      {"set 'a' => aa bb;", "A set can have only one name: bb", 1},
      {"set 'a' => aa, bb;", "A set can have only one name: bb", 1},
      {"set 'a' => skip aa;", "The skip set cannot have a name as well: aa", 1},
      {"set 'a' => aa skip;", "The skip set cannot have a name as well: aa", 1},
      {"set 'a' => skip\n skip;", "A set can have only one name: skip", 2},
      {"set ' ' => skip;\nset #9 => skip;", "Skip set already defined", 2},
      {"set ' ' => skipset;\nset #9 => skip;", "Name already defined: skipset", 2},
      {"set 'a' => aa;\nkeyword aa => kaa;\nset 'b' => bb;",
       "Set definition after the first keyword or append definition", 3},
      {"append kx;\n\n set 'b' => bb;",
       "Set definition after the first keyword or append definition", 3},
      {tooMany, "Too many sets (at most 191)", 192},
      {"set succ(\xFF) => top;", "Integer overflow", 1},
      {"set 'x' double('') control(\\) => xs;",
       "A set can have only one escape modifier: control(\\) after double('')", 1},
      {"set 'x' double(a) double(b) => xs;",
       "A set can have only one escape modifier: double(b) after double(a)", 1},
  };
  for (const Row& row : rows) {
    // Cut short because the text with 192 sets would flood the trace.
    SCOPED_TRACE(row.text.substr(0, 60));
    const Failure failure = FailureOf(row.text);
    EXPECT_EQ(failure.text, row.message);
    EXPECT_EQ(failure.line, row.line);
    EXPECT_EQ(failure.file, "test.ldf");
    // Reads the text again with a keyword that uses an undefined name. That error has to be the
    // last one reported, which proves the reader got past the faulty set. There is no try here, so
    // a fault that threw instead of being reported would fail the test.
    const Compiled compiled(row.text + "\nkeyword zz => kz;");
    EXPECT_EQ(ErrorsOf(compiled).back(), "Undefined Keyword or identifier: zz");
    compiled.ExpectInStep();
  }
  // A repeated modifier that says the same is no error; the first of two different holds.
  EXPECT_TRUE(ErrorsOf(Compiled("set 'x' double(a) double(a) => xs;")).empty());
  // The same two modifiers as in the last row, in the other order: control comes first, so its
  // operator letter x and its backslash are kept and double is dropped.
  const Compiled both("set 'x' control(\\) double('') => xs;");
  EXPECT_EQ(both.symbols().entries[0]->opLetter, 'x');
  EXPECT_EQ(both.symbols().escapeChars['A'], '\\');
}

// --- Token definitions -----------------------------------------------------------------

TEST(TokenDefinition, ExampleFileGivesNamesRecordsAndKeys) {
  // Key indexes count sets and tokens together. The five sets take 0 to 4, so kbegin is 5 and
  // keof, the last name, is 12.
  Compiled c(kExampleFile);
  const SymbolTable& s = c.symbols();
  EXPECT_TRUE(c.diagnostics.messages.empty());
  EXPECT_EQ(Names(s),
            "skipset letter letdig digits quoted kbegin kend kassign kident knumber "
            "kstring kerror keof");
  c.ExpectInStep();
  struct Row {
    const char* name;
    std::string image;
    const char* opLetters;
  };
  // The image holds one character per pattern element, with a set shown by its letter, and
  // opLetters one operator per element. For kstring that gives 'E' between two quotes, with ?F?,
  // the F being the operator of the quoted set.
  const Row rows[] = {
      {"kbegin", "begin", "?????"}, {"kend", "end", "***"}, {"kassign", ":=", "**"},
      {"kident", "BC", "sE"},       {"knumber", "D", "S"},  {"kstring", "'E'", "?F?"},
      {"kerror", "", ""},           {"keof", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const SymbolEntry& r = c.RecordOf(row.name);
    EXPECT_EQ(r.kind, SymbolKind::kToken);
    EXPECT_EQ(r.image, row.image);
    EXPECT_EQ(r.opLetters, row.opLetters);
  }
  // The order is that of the tree, not of the file: here the elements with ? come first, then
  // those with *, then the sets. kident appears twice because letdig may be empty, so a lone
  // letter is already complete and key 8 stands on both B and BC.
  EXPECT_EQ(TreeKeys(c.state),
            (std::vector<std::string>{"'E':10", "begin:5", ":=:7", "end:6", "B:8", "BC:8", "D:9"}));
  // The append definition's record stands at both of its names.
  EXPECT_EQ(s.entries[11].get(), s.entries[12].get());
  // A record made by a bare append has letter 0, unlike tokens defined by a pattern, whose letter
  // is '@'.
  EXPECT_EQ(s.entries[11]->letter, 0);
}

TEST(TokenDefinition, PatternParts) {
  struct Row {
    const char* definition;  // read after the example sets; defines "kx"
    std::string image;
    const char* opLetters;
  };
  // Single quotes give the operator *, which ignores letter case when patterns are compared;
  // double quotes and character codes give ?, which is exact. The image keeps the case as written
  // in both. Set names are found in either case, commas and comments separate nothing, and pattern
  // text after the key name still counts.
  const Row rows[] = {
      {"keyword 'If' => kx;", "If", "**"},
      {"keyword \"If\" => kx;", "If", "??"},
      {"keyword 'a' => kx;", "a", "*"},
      {"keyword #97 => kx;", "a", "?"},
      {"keyword '''' => kx;", "'", "*"},
      {"keyword LETTER => kx;", "B", "s"},
      {"keyword => kx 'ab';", "ab", "**"},
      {"keyword 'a', 'b' -- note\n => kx;", "ab", "**"},
      // a doubled quote inside a quoted text stands for one quote
      {"keyword 'it''s' => kx;", "it's", "****"},
      {"keyword \"say \"\"hi\"\"\" => kx;", "say \"hi\"", "????????"},
      {"keyword \"\"\"\" => kx;", "\"", "?"},
      // texts longer than 32 characters get one letter per character
      {"keyword 'abcdefghijklmnopqrstuvwxyz0123456789' => kx;",
       "abcdefghijklmnopqrstuvwxyz0123456789", "************************************"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.definition);
    // The example sets come first so that LETTER has a set to refer to, the second one, with
    // letter B.
    Compiled c(std::string(kExampleSets) + row.definition);
    const SymbolEntry& r = c.RecordOf("kx");
    EXPECT_EQ(r.image, row.image);
    EXPECT_EQ(r.opLetters, row.opLetters);
    EXPECT_EQ(r.letter, '@');
    EXPECT_EQ(r.opLetter, '.');
    EXPECT_TRUE(c.diagnostics.messages.empty());
    c.ExpectInStep();
  }
}

TEST(TokenDefinition, ReferencesCopyTheFirstDefinitionsPattern) {
  // A reference puts the elements of the named token in place, so kident '.' kident becomes BC.BC.
  // kerror has an empty image and adds nothing between 'a' and 'b'. knumber has two patterns by
  // the time kbang uses it, D and D.D, and the first gives D!.
  Compiled c(std::string(kExampleFile) +
             "keyword kident '.' kident => kdotted;\n"
             "keyword 'a' kerror 'b' => kab;\n"
             // the same key twice: both patterns are stored, references take the first
             "keyword digits '.' digits => knumber;\n"
             "keyword knumber '!' => kbang;\n");
  EXPECT_EQ(c.RecordOf("kdotted").image, "BC.BC");
  EXPECT_EQ(c.RecordOf("kdotted").opLetters, "sE*sE");
  EXPECT_EQ(c.RecordOf("kab").image, "ab");
  EXPECT_EQ(c.RecordOf("kbang").image, "D!");
  EXPECT_EQ(c.RecordOf("kbang").opLetters, "S*");
  c.ExpectInStep();
}

TEST(TokenDefinition, KeyNamesAndWhereThePatternIsStored) {
  // two names: both added, pattern under the last
  Compiled two("keyword 'a' => k1 k2;");
  EXPECT_EQ(Names(two.symbols()), "k1 k2");
  // The number after the colon is the index of k2; k1 has a name and a record but no pattern in
  // the tree.
  EXPECT_EQ(TreeKeys(two.state), std::vector<std::string>{"a:1"});
  two.ExpectInStep();

  // the same key twice: one name, both patterns under it
  Compiled twice("keyword 'a' => knum;\nkeyword 'b' => KNUM;");
  // KNUM finds the existing name whatever its case, and the first spelling stays.
  EXPECT_EQ(Names(twice.symbols()), "knum");
  EXPECT_EQ(TreeKeys(twice.state), (std::vector<std::string>{"a:0", "b:0"}));
  twice.ExpectInStep();

  // append: declarations and a key name after "=>"
  Compiled append("append kerror, kerror;\nappend 'x' => kx;\nappend ka kb => kc;");
  // Declaring kerror twice adds it once. The names before "=>" in the last definition are declared
  // too and add no pattern elements, so x is the one pattern in the tree.
  EXPECT_EQ(Names(append.symbols()), "kerror kx ka kb kc");
  EXPECT_EQ(TreeKeys(append.state), std::vector<std::string>{"x:1"});
  append.ExpectInStep();

  // no "=>": nothing at all
  Compiled none("keyword 'x';\nkeyword 'y' kz;");
  EXPECT_EQ(none.symbols().keyNames.Count(), 0);
  EXPECT_TRUE(none.symbols().entries.empty());
  EXPECT_TRUE(TreeKeys(none.state).empty());

  // an empty pattern after "=>" adds name and record and stores nothing
  Compiled empty("keyword => kempty;\nappend kx => ky;\nkeyword 'q' => kq;");
  EXPECT_EQ(Names(empty.symbols()), "kempty kx ky kq");
  // kempty, kx and ky take indexes 0 to 2 although none has a pattern, which leaves 3 for kq.
  EXPECT_EQ(TreeKeys(empty.state), std::vector<std::string>{"q:3"});
  empty.ExpectInStep();
}

TEST(TokenDefinition, SkipSetEntryTakesTokensOtherSetsDoNot) {
  // "=> skip" is no name for a token: the key index stays 0, the skip set's entry
  Compiled skip("set ' ' => skip;\nkeyword 'a' => skip;\nkeyword 'b' => skipset;");
  EXPECT_EQ(TreeKeys(skip.state), (std::vector<std::string>{"a:0", "b:0"}));
  skip.ExpectInStep();

  const Failure named = FailureOf("set 'a'..'z' => letters;\nkeyword 'x'\n => LETTERS;");
  // The message gives the name as the set defined it, letters, not as the token wrote it.
  EXPECT_EQ(named.text, "A token cannot take the name of a set: letters");
  EXPECT_EQ(named.line, 3);
  // "k" is a single letter, no identifier: the key index stays at position 0
  const Failure unnamed = FailureOf("set 'a'..'z' => letters;\nkeyword 'x' => k;");
  EXPECT_EQ(unnamed.text,
            "A token cannot take the name of a set: letters (no key name after \"=>\")");

  // with the skip set first, such a token becomes kundef; the one letter gets a warning
  Compiled oneLetter("set ' ' => skip;\nkeyword 'x' => k;");
  EXPECT_EQ(TreeKeys(oneLetter.state), std::vector<std::string>{"x:0"});
  // Two warnings come from the one definition: first for the single letter itself, then for the
  // missing key name that follows from it.
  ASSERT_EQ(oneLetter.diagnostics.messages.size(), 2u);
  EXPECT_EQ(oneLetter.diagnostics.messages[1].text,
            "No key name after \"=>\": the pattern is stored under \"skipset\"");
  EXPECT_EQ(oneLetter.diagnostics.messages[0].severity, Severity::kWarning);
  EXPECT_EQ(oneLetter.diagnostics.messages[0].text, "A key name needs at least two characters: k");
  EXPECT_EQ(oneLetter.diagnostics.messages[0].where.ToString(), "test.ldf:2:16");
}

TEST(TokenDefinition, UndefinedNamesAreReportedAndLeftOut) {
  Compiled c(std::string(kExampleSets) +
             "keyword undefined1 'x' Undefined2 => kx;\n"
             "keyword 'a' kself => kself;\n");
  ASSERT_EQ(c.diagnostics.messages.size(), 3u);
  const auto& first = c.diagnostics.messages[0];
  EXPECT_EQ(first.severity, Severity::kError);
  EXPECT_EQ(first.text, "Undefined Keyword or identifier: undefined1");
  EXPECT_EQ(first.where.file, "test.ldf");
  EXPECT_EQ(first.where.line, 6);
  EXPECT_EQ(first.where.col, 9);
  EXPECT_EQ(c.diagnostics.messages[1].text, "Undefined Keyword or identifier: Undefined2");
  EXPECT_EQ(c.diagnostics.messages[1].where.col, 24);
  EXPECT_EQ(c.diagnostics.messages[2].text, "Undefined Keyword or identifier: kself");
  // The defined parts of the pattern survive: dropping both unknown names leaves x.
  EXPECT_EQ(c.RecordOf("kx").image, "x");
  EXPECT_EQ(c.RecordOf("kself").image, "a");
}

TEST(TokenDefinition, EndOfFileInsideADefinitionEndsIt) {
  Compiled token(std::string(kExampleSets) + "keyword 'a' => ka");
  ASSERT_EQ(token.diagnostics.messages.size(), 1u);
  EXPECT_EQ(token.diagnostics.messages[0].severity, Severity::kWarning);
  EXPECT_EQ(token.diagnostics.messages[0].text,
            "Missing \";\" at the end of the keyword definition \"ka\"");
  // The place is just behind the last token: ka takes columns 16 and 17, so the missing ";"
  // belongs at column 18.
  EXPECT_EQ(token.diagnostics.messages[0].where.ToString(), "test.ldf:6:18");
  EXPECT_EQ(TreeKeys(token.state), std::vector<std::string>{"a:5"});

  Compiled set("set 'a'..'c' => abc");
  ASSERT_EQ(set.diagnostics.messages.size(), 1u);
  EXPECT_EQ(set.symbols().setCount, 1);
  EXPECT_EQ(set.symbols().entries.at(0)->image, "['a'..'c']");

  // The end of the file closes the definition like a ";" would, so the usual check for a set name
  // still applies. FailureOf skips the warning about the missing ";".
  EXPECT_EQ(FailureOf("set 'a'..'c'").text, "Set without a name (\"=> name\" or \"=> skip\")");
}

TEST(ParseDriver, TokensOutsideDefinitionsAreIgnoredWithAWarning) {
  // The stray tokens lie before, between and after good definitions, to show that both definitions
  // are still read. The comment line causes no warning, and a quoted text is shown with its own
  // quotes, hence ''x'' in the message.
  Compiled c("; stray 'x' => ,\n-- comment\nset 'a' => aa; keyword 'b' => kb; zz");
  EXPECT_EQ(Names(c.symbols()), "aa kb");
  std::vector<std::string> shown;
  for (const auto& m : c.diagnostics.messages) {
    EXPECT_EQ(m.severity, Severity::kWarning);
    shown.push_back(m.where.ToString() + ": " + m.text);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "test.ldf:1:1: unexpected ';' between definitions; it is ignored",
                       "test.ldf:1:3: unexpected 'stray' between definitions; it is ignored",
                       "test.ldf:1:9: unexpected ''x'' between definitions; it is ignored",
                       "test.ldf:1:13: unexpected '=>' between definitions; it is ignored",
                       "test.ldf:1:16: unexpected ',' between definitions; it is ignored",
                       "test.ldf:3:35: unexpected 'zz' between definitions; it is ignored",
                   }));
}

// Faults after which the reading goes on: errors (the caller stops the run when the file has
// been read) and warnings, each at its place with the line of text.
TEST(DefinitionMessages, ReportedAtTheirPlaceAndReadOn) {
  struct Row {
    std::string text;
    std::string message;  // "line:col: error|warning: text" of the first message
  };
  // Character codes are rejected, not cut down to a byte: #321 would otherwise become 65 and #353
  // become 97. A definition word before the ";" is an error, while the end of the file in the same
  // place gives a warning. A missing key name is a warning when index 0 has a token to take the
  // pattern, and an error when there are no names yet.
  const std::vector<Row> rows = {
      {"set #65, #321 => big;", "1:10: error: Character code out of range (0..255): #321"},
      {"set #4294967296 => big;", "1:5: error: Character code out of range (0..255): #4294967296"},
      {"keyword #353 => kx;", "1:9: error: Character code out of range (0..255): #353"},
      {"set 'z'..'a' => none;",
       "1:5: warning: Empty range 'z'..'a': no character lies between its bounds"},
      {"set 'a' => aa\nkeyword aa => ka;",
       "1:14: error: Missing \";\" at the end of the set definition \"aa\""},
      {"append ka, kb\nkeyword 'a' => kc;",
       "1:14: error: Missing \";\" at the end of the append definition \"ka\""},
      {"keyword 'a', & / 12 ) 'b' => kx;",
       "1:14: warning: unexpected '&' in a keyword definition; it is ignored"},
      {"keyword 'a' 12 => kx;",
       "1:13: warning: unexpected '12' in a keyword definition; it is ignored; a character "
       "code is written #12"},
      {"keyword 'a' more => kx;",
       "1:13: warning: unexpected 'more' in a keyword definition; it is ignored; it belongs in "
       "set definitions"},
      {"set 'ab' => sx;",
       "1:5: warning: unexpected ''ab'' in a set definition; it is ignored; a set takes single "
       "characters, such as 'a', #9 or 'a'..'z'"},
      {"set 'a'\tempty => sx;", "(no message)"},  // a tab is white space
      {"appnd kx;",
       "1:1: warning: unexpected 'appnd' between definitions; it is ignored; did you mean "
       "'append'?"},
      {"append ka;\nkeyword 'a' => ;\nkeyword 'b' => kb;",
       "2:13: warning: No key name after \"=>\": the pattern is stored under \"ka\""},
      {"keyword 'a' => ;\n", "1:13: error: No key name after \"=>\""},
      {"keyword 'x' => kx;\nkeyword 'X' => ky;",
       "1:1: warning: Token kx can never be returned: the later definition of ky on line 2 has "
       "the same pattern"},
      {"keyword 'x' => kx;\nkeyword 'x' => kx;", "(no message)"},    // the same key again
      {"keyword 'x' => kx;\nkeyword \"x\" => ky;", "(no message)"},  // another pattern
      // A takeover is told by the whole pattern: one that ends inside another is no
      // takeover; both places are those of the definitions, whatever lines they span.
      {"keyword 'ab' => kx;\nkeyword 'a' => ky;", "(no message)"},
      {"keyword 'a' => kx;\nkeyword 'ab' => ky;", "(no message)"},
      {"set 'a'..'z' => lower;\nkeyword\n  lower 'x' => kx;\n\n  keyword lower\n'X' => ky;",
       "2:1: warning: Token kx can never be returned: the later definition of ky on line 5 has "
       "the same pattern"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    CollectingDiagnostics diagnostics;
    DefinitionState state;
    try {
      DefinitionReader(state, diagnostics).ParseDefinitionText(row.text, "test.ldf");
    } catch (const RunError& error) {
      // These faults must not end the reading, so an exception counts as a failure by itself. The
      // test carries on afterwards and compares the messages collected so far.
      ADD_FAILURE() << "the reading stopped: " << error.what();
    }
    std::string first = "(no message)";
    if (!diagnostics.messages.empty()) {
      // Only the first message is compared; a text may well cause later ones.
      const auto& m = diagnostics.messages.front();
      first = std::to_string(m.where.line) + ":" + std::to_string(m.where.col) + ": " +
              (m.severity == Severity::kError ? "error: " : "warning: ") + m.text;
      EXPECT_FALSE(m.where.lineText.empty());
    }
    EXPECT_EQ(first, row.message);
  }
}

TEST(ParseDriver, PatternOfMoreThan64ElementsStopsTheRun) {
  const std::string ok = "keyword '" + std::string(64, 'a') + "' => k64;\n";
  EXPECT_EQ(FailureOf(ok).text, "(no error)");
  const Failure failure = FailureOf(ok + "keyword\n '" + std::string(65, 'b') + "' => k65;");
  EXPECT_EQ(failure.text, "Range check error");
  EXPECT_EQ(failure.line, 3);  // the ";" that ends the definition
}

TEST(ParseDriver, MissingFileNamesTheFile) {
  CollectingDiagnostics diagnostics;
  // Goes through the facade, not the reader alone, to check that the error for an unreadable path
  // reaches the caller as a RunError with the path as its place.
  DefinitionCompiler compiler(diagnostics);
  try {
    compiler.ParseDefinitionFile("/nonexistent/dir/none.ldf");
    // FAIL returns from the test, so the handler below runs only for an error that was really
    // thrown.
    FAIL() << "no error";
  } catch (const RunError& error) {
    // The part after the colon is the operating system's own text for a missing file, so this
    // comparison depends on the platform's wording.
    EXPECT_EQ(std::string(error.what()), "File not found: No such file or directory");
    EXPECT_EQ(error.Where().file, "/nonexistent/dir/none.ldf");
  }
}

}  // namespace
}  // namespace lexgen
