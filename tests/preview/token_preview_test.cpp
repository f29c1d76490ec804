// The preview's core: a definition compiled once, samples scanned into tokens with offsets
// and places, lookups by offset, and the colours of keys.
#include "preview/token_preview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <set>

#include "test_files.h"

namespace lexgen {
namespace {

// The path is built by joining adjacent string literals, so LEXGEN_TEST_DIR has to be a quoted
// literal and not an expression.
const std::string kTiny = LEXGEN_TEST_DIR "/fixtures/tiny.ldf";

/// "line:col key text" for each token, the text cut out of the sample by its offsets.
std::vector<std::string> Describe(const TokenPreview& preview, std::string_view sample) {
  // `sample` must be the same text that was given to Scan, since the tokens hold offsets into it
  // and no text is taken from them here. The range is half open, so the length is end - start: in
  // "begin x1;" the token x1 is [6, 8) and prints as "1:7 kident x1", its column counted from 1.
  std::vector<std::string> lines;
  for (const PreviewToken& t : preview.Tokens()) {
    lines.push_back(std::to_string(t.line) + ":" + std::to_string(t.col) + " " +
                    preview.KeyName(t.key) + " " +
                    std::string(sample.substr(static_cast<size_t>(t.start),
                                              static_cast<size_t>(t.end - t.start))));
  }
  return lines;
}

struct ScanCase {
  const char* name;
  std::string sample;
  std::vector<std::string> tokens;
};

// GoogleTest finds this by argument lookup and shows the name in its messages in place of the raw
// bytes of the struct.
void PrintTo(const ScanCase& c, std::ostream* out) {
  *out << c.name;
}

class PreviewScanTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(PreviewScanTest, TokensCarryTheirOffsetsAndPlaces) {
  TokenPreview preview;
  ASSERT_TRUE(preview.LoadDefinition(kTiny));
  const ScanCase& c = GetParam();
  preview.Scan(c.sample, "sample.txt");
  EXPECT_EQ(Describe(preview, c.sample), c.tokens);
  EXPECT_FALSE(preview.ScanError().has_value());
  // Starting at 0 also rules out a negative first offset. Gaps are allowed, because blanks and
  // line ends give no token, but overlaps and empty tokens are not: "begin x1;" gives [0, 5), [6,
  // 8), [8, 9), where the last two touch.
  int32_t previousEnd = 0;
  for (const PreviewToken& t : preview.Tokens()) {
    EXPECT_LE(previousEnd, t.start);
    EXPECT_LT(t.start, t.end);
    previousEnd = t.end;
  }
}

// Expected tokens use the format of Describe. The end of the text adds no token of its own, so the
// empty sample expects an empty list.
INSTANTIATE_TEST_SUITE_P(
    Samples, PreviewScanTest,
    ::testing::Values(
        ScanCase{"OneLine", "begin x1;", {"1:1 kbegin begin", "1:7 kident x1", "1:9 ksemicolon ;"}},
        ScanCase{"Lines", "a\n  12\nb", {"1:1 kident a", "2:3 knumber 12", "3:1 kident b"}},
        // A token over a line end keeps every character, the '\n' included.
        ScanCase{
            "CommentOverLines", "{ one\ntwo }x", {"1:1 kcomment { one\ntwo }", "2:6 kident x"}},
        ScanCase{"UndefinedCharacter", "a ? b", {"1:1 kident a", "1:3 kundef ?", "1:5 kident b"}},
        ScanCase{"Empty", "", {}}, ScanCase{"EndsWithALineEnd", "a\n", {"1:1 kident a"}},
        // A CR ends a line too, and keeps its offset.
        ScanCase{"CarriageReturn", "a\rb", {"1:1 kident a", "2:1 kident b"}},
        // A token at the very end, with no line end after it.
        ScanCase{"LastCharacter", "\n\n  7", {"3:3 knumber 7"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TokenPreviewTest, WithoutADefinitionNothingIsScanned) {
  TokenPreview preview;
  EXPECT_FALSE(preview.HasDefinition());
  preview.Scan("begin");
  EXPECT_TRUE(preview.Tokens().empty());

  ASSERT_TRUE(preview.LoadDefinition(kTiny));
  // Names are listed in key order, with key 0 standing for a character that no rule matches.
  EXPECT_EQ(preview.KeyNames().front(), "kundef");
  EXPECT_EQ(preview.KeyName(1), "kbegin");
  preview.Scan("begin");
  EXPECT_EQ(preview.Tokens().size(), 1u);
  // Clearing drops the tokens of the last scan together with the names, so no token is left whose
  // key has no name.
  preview.ClearDefinition();
  EXPECT_FALSE(preview.HasDefinition());
  EXPECT_TRUE(preview.Tokens().empty());
  EXPECT_TRUE(preview.KeyNames().empty());
}

TEST(TokenPreviewTest, DefinitionErrorsCarryTheirPlace) {
  TokenPreview preview;
  ASSERT_TRUE(preview.LoadDefinition(kTiny));
  EXPECT_FALSE(preview.LoadDefinition("/no/such/file.ldf"));
  EXPECT_FALSE(preview.HasDefinition());  // the old definition is gone too
  ASSERT_EQ(preview.DefinitionMessages().size(), 1u);
  EXPECT_EQ(preview.DefinitionMessages()[0].text, "File not found: No such file or directory");
  EXPECT_EQ(preview.DefinitionMessages()[0].where.file, "/no/such/file.ldf");

  TempFile undefined("undefined.ldf", "set '0'..'9' more => digits;\nkeyword nothing 'x' => kx;\n");
  preview.LoadDefinition(undefined.path());
  // ASSERT and not EXPECT: front() on an empty list is undefined behaviour, so the test has to end
  // here.
  ASSERT_FALSE(preview.DefinitionMessages().empty());
  const PreviewMessage& first = preview.DefinitionMessages().front();
  EXPECT_EQ(first.severity, Severity::kError);
  EXPECT_NE(first.text.find("nothing"), std::string::npos) << first.text;
  EXPECT_EQ(first.where.file, undefined.path());
  EXPECT_EQ(first.where.line, 2);
  EXPECT_GT(first.where.col, 0);
}

TEST(TokenPreviewTest, AnEmptyTokenStopsTheScanWithItsPlace) {
  // The set may match no characters at all, and kopt consists of nothing else, so kopt can match
  // empty text. That is only a warning at load time, and the definition stays usable.
  TempFile def("empty.ldf", "set 'a'..'z' more empty => letters;\nkeyword letters => kopt;\n");
  TokenPreview preview;
  ASSERT_TRUE(preview.LoadDefinition(def.path()));
  ASSERT_FALSE(preview.DefinitionMessages().empty());
  EXPECT_EQ(preview.DefinitionMessages()[0].severity, Severity::kWarning);

  // kopt takes "ab" as [0, 2). At the "1" it could only match nothing and the scan would never
  // advance, so it stops at column 3 and keeps the token found before.
  preview.Scan("ab1", "sample");
  EXPECT_EQ(Describe(preview, "ab1"), std::vector<std::string>{"1:1 kopt ab"});
  ASSERT_TRUE(preview.ScanError().has_value());
  EXPECT_EQ(preview.ScanError()->text,
            "The token kopt matches empty text here; the scan cannot go on");
  EXPECT_EQ(preview.ScanError()->where.ToString(), "sample:1:3");

  preview.Scan("ab");  // a new scan starts clean
  EXPECT_EQ(preview.Tokens().size(), 1u);
}

TEST(TokenPreviewTest, TokensAreFoundByOffset) {
  TokenPreview preview;
  ASSERT_TRUE(preview.LoadDefinition(kTiny));
  preview.Scan("ab  cd");  // tokens [0, 2) and [4, 6)
  // tokenAt is an index, or -1 before the first token. endingAfter is the index of the first token
  // whose end is greater than the offset, or the token count, here 2, when there is none.
  struct Row {
    int32_t offset;
    int tokenAt;
    size_t endingAfter;
  };
  // Offset 3 lies in the gap: TokenAt stays with the token before it, while FirstTokenEndingAfter
  // has moved on to "cd".
  const Row rows[] = {
      {-1, -1, 0},
      {0, 0, 0},
      {1, 0, 0},
      {2, 0, 1},  // just after "ab": still "ab" for the cursor,
                  // the next token for drawing
      {3, 0, 1},
      {4, 1, 1},
      {5, 1, 1},
      {6, 1, 2},
      {100, 1, 2},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(preview.TokenAt(r.offset), r.tokenAt) << "offset " << r.offset;
    EXPECT_EQ(preview.FirstTokenEndingAfter(r.offset), r.endingAfter) << "offset " << r.offset;
  }
}

TEST(TokenPreviewTest, KeyColoursAreStableDistinctAndReadable) {
  EXPECT_EQ(TokenPreview::KeyColour(0), (Rgb{204, 0, 0}));
  for (int key = 1; key < 256; ++key) {
    const Rgb c = TokenPreview::KeyColour(static_cast<uint8_t>(key));
    EXPECT_EQ(c, TokenPreview::KeyColour(static_cast<uint8_t>(key)));
    const int luma = (299 * c.red + 587 * c.green + 114 * c.blue) / 1000;
    EXPECT_LT(luma, 160) << "key " << key;  // dark enough for text on white
    // kundef's red is its own: no key's hue comes within 25 degrees of it.
    const double hue =
        std::atan2(std::sqrt(3.0) * (c.green - c.blue), 2.0 * c.red - c.green - c.blue) * 180.0 /
        std::numbers::pi;
    EXPECT_GE(std::abs(hue), 25.0) << "key " << key;
  }
  // Keys near each other in a definition get colours far apart.
  auto distance = [](Rgb a, Rgb b) {
    return std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue);
  };
  for (int key = 1; key < 40; ++key) {
    for (int other = key + 1; other <= key + 3; ++other) {
      EXPECT_GT(distance(TokenPreview::KeyColour(static_cast<uint8_t>(key)),
                         TokenPreview::KeyColour(static_cast<uint8_t>(other))),
                60)
          << key << " and " << other;
    }
  }
}

}  // namespace
}  // namespace lexgen
