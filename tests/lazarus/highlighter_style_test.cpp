/*
 * Checks how token keys get their highlight attributes and how these are written as a Pascal
 * table. A key's default comes from its name and its two pattern strings; the items that
 * ParseStyle reads from a style text then replace defaults in KeyAttributes. EmitAttributeTable
 * prints the attributes in key order. A bad style text must end in a RunError.
 */
#include "lazarus/highlighter_style.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/run_error.h"

namespace lexgen {
namespace {

using Attr = HighlightAttribute;

TEST(HighlighterStyle, DefaultsFollowThePatternThenTheName) {
  struct Case {
    KeyPattern key;
    Attr expected;
  };
  // kinteger and kother share the pattern "A" with "s", so only the name makes one a number and
  // leaves the other as text.
  const Case cases[] = {
      {{"kundef", "", ""}, Attr::kText},
      {{"kbegin", "begin", "*****"}, Attr::kKeyword},
      {{"kexact", "Begin", "?????"}, Attr::kKeyword},
      // A word of letters is a reserved word whatever the key is called.
      {{"kstring", "string", "******"}, Attr::kKeyword},
      {{"kcomment", "{A}", "*s*"}, Attr::kComment},
      {{"kdirective", "{$A}", "**s*"}, Attr::kDirective},
      {{"kstringconst", "'A'", "*s*"}, Attr::kString},
      {{"kcharcode", "#A", "*s"}, Attr::kString},
      {{"kinteger", "A", "s"}, Attr::kNumber},
      {{"kreal", "A.A", "s*s"}, Attr::kNumber},
      {{"kidentifier", "AB", "se"}, Attr::kIdentifier},
      {{"kwhitespace", "A", "S"}, Attr::kSpace},
      {{"kassign", ":=", "**"}, Attr::kSymbol},
      {{"kend2", "end2", "****"}, Attr::kSymbol},  // a digit: not a word of letters
      {{"kother", "A", "s"}, Attr::kText},
      {{"keof", "", ""}, Attr::kText},  // appended, no pattern
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DefaultAttribute(c.key), c.expected) << c.key.name;
  }
}

TEST(HighlighterStyle, OverridesByKeyInAnyLetterCase) {
  const std::vector<KeyPattern> keys = {
      {"kundef", "", ""}, {"kcomment", "{A}", "*s*"}, {"kasm", "asm", "***"}};
  // The result follows the order of the keys, not of the style text: kasm is named first but lands
  // at index 2. Spaces around names are dropped.
  const std::vector<Attr> attributes =
      KeyAttributes(keys, ParseStyle(" KASM = directive , kcomment=Text"));
  EXPECT_EQ(attributes, (std::vector<Attr>{Attr::kText, Attr::kText, Attr::kDirective}));
  // An empty style is valid and leaves the defaults, while an empty item after a comma is refused.
  EXPECT_EQ(KeyAttributes(keys, ParseStyle("")),
            (std::vector<Attr>{Attr::kText, Attr::kComment, Attr::kKeyword}));
}

TEST(HighlighterStyle, RefusesUnknownKeysAttributesAndMalformedItems) {
  const std::vector<KeyPattern> keys = {{"kundef", "", ""}, {"kcomment", "{A}", "*s*"}};
  struct Case {
    const char* style;
    const char* message;
  };
  const Case cases[] = {
      {"kcoment=Comment", "The definition has no key \"kcoment\" to style"},
      {"kcomment=Colour", "Unknown attribute \"Colour\" for kcomment"},
      {"kcomment", "Style item is not KEY=ATTRIBUTE: \"kcomment\""},
      {"kcomment=Comment,", "Style item is not KEY=ATTRIBUTE: \"\""},
      {"=Comment", "Style item is not KEY=ATTRIBUTE: \"=Comment\""},
  };
  for (const Case& c : cases) {
    try {
      KeyAttributes(keys, ParseStyle(c.style));
      ADD_FAILURE() << c.style << " was accepted";
    } catch (const RunError& e) {
      // Only the start is compared, so a message may go on after the expected text.
      EXPECT_EQ(std::string(e.what()).substr(0, std::string(c.message).size()), c.message)
          << c.style;
    }
  }
}

TEST(HighlighterStyle, AttributeTableWrapsLikeTheOtherTables) {
  const std::vector<std::string> lines = EmitAttributeTable(
      {Attr::kText, Attr::kKeyword, Attr::kKeyword, Attr::kComment, Attr::kDirective,
       Attr::kIdentifier, Attr::kNumber, Attr::kString, Attr::kSymbol, Attr::kSpace});
  const std::vector<std::string> expected = {
      "  LxKeyAttr: array [TKey] of TLxAttrKind = (lakText, lakKeyword, ",
      "    lakKeyword, lakComment, lakDirective, lakIdentifier, ",
      "    lakNumber, lakString, lakSymbol, lakSpace);",
  };
  EXPECT_EQ(lines, expected);
  // The first line has 65 characters with its trailing space, and one more "lakKeyword, " would
  // make it 77.
  for (const std::string& line : lines) EXPECT_LE(line.size(), 70u) << line;
}

}  // namespace
}  // namespace lexgen
