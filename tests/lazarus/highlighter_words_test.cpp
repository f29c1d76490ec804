#include "lazarus/highlighter_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/run_error.h"

namespace lexgen {
namespace {

using Attr = HighlightAttribute;

// Words come out in lower case, sorted by their bytes as the unit's lookup compares them,
// each once, with the attribute of the last list that names it.
TEST(HighlighterWords, ListsAreMergedSortedAndInLowerCase) {
  const std::vector<HighlightWord> words = ParseWordLists(
      {"Keyword=Overload, virtual\nstdcall", "directive=STDCALL,,cdecl", "Keyword=a_b c'd"});
  const std::vector<HighlightWord> expected = {
      {"a_b", Attr::kKeyword},      {"c'd", Attr::kKeyword},       {"cdecl", Attr::kDirective},
      {"overload", Attr::kKeyword}, {"stdcall", Attr::kDirective}, {"virtual", Attr::kKeyword},
  };
  EXPECT_EQ(words, expected);
  const std::vector<std::string> table = EmitWordTable(words);
  ASSERT_EQ(table.size(), 8u);
  EXPECT_EQ(table[0], "  LxWordCount: Integer = 6;");
  EXPECT_EQ(table[1], "  LxWords: array [0..5] of TLxWord = (");
  EXPECT_EQ(table[3], "    (Text: 'c''d'; Attr: lakKeyword),");
  EXPECT_EQ(table[7], "    (Text: 'virtual'; Attr: lakKeyword));");
  // Without words the table still compiles, and LxWordCount says it is empty.
  EXPECT_EQ(EmitWordTable({}),
            (std::vector<std::string>{
                "  LxWordCount: Integer = 0;",
                "  LxWords: array [0..0] of TLxWord = ((Text: ''; Attr: lakText));"}));
}

TEST(HighlighterWords, RefusesMalformedLists) {
  const std::pair<std::string, std::string> cases[] = {
      {"overload", "A word list is ATTRIBUTE=WORD,...: \"overload\""},
      {"Colour=red",
       "Unknown attribute \"Colour\" in a word list; attributes: Text, Comment, Directive, "
       "Identifier, Keyword, Number, Space, String, Symbol"},
      {"Keyword= ,", "The word list for Keyword has no words"},
      {"Keyword=caf\xC3\xA9",
       "A highlighter word may hold only printable 7-bit characters: "
       "\"caf\xC3\xA9\""},
  };
  for (const auto& [list, message] : cases) {
    SCOPED_TRACE(list);
    try {
      ParseWordLists({list});
      ADD_FAILURE() << "no error";
    } catch (const RunError& error) {
      EXPECT_EQ(std::string(error.what()), message);
    }
  }
}

}  // namespace
}  // namespace lexgen
