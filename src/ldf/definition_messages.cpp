/*
 * Words the messages about tokens that the definition readers pass over. UnexpectedToken joins the
 * token as shown, the place where it stands and a hint chosen from its key and that place; for an
 * identifier the hint comes from a similar spelling or a table of synonyms. IgnoredSilently is the
 * separate question of whether a token deserves a message at all. Nothing here reports or keeps
 * state: the caller gets text and decides.
 */
#include "ldf/definition_messages.h"

#include <array>

#include "base/lower_case.h"
#include "base/name_suggestion.h"
#include "ldf/definition_tables.h"

namespace lexgen {

namespace {

// The words that open a definition, and the words of a set definition.
constexpr std::array<std::string_view, 3> kDefinitionWords = {"set", "keyword", "append"};
constexpr std::array<std::string_view, 6> kSetWords = {"single", "more",   "empty",
                                                       "skip",   "double", "control"};
// These words take a character in parentheses. "pred" and "succ" are not in kSetWords, so they are
// not offered as corrections.
constexpr std::array<std::string_view, 4> kCallWords = {"double", "control", "pred", "succ"};

bool IsCallWord(std::string_view text) {
  const std::string lower = LowerCase(text);
  for (std::string_view word : kCallWords) {
    if (lower == word) return true;
  }
  return false;
}

// Words that people write for a modifier of another language.
struct Synonym {
  std::string_view word;
  std::string_view modifier;
};
// The words must be in lower case, because ModifierFor lowers the text before it compares.
constexpr std::array<Synonym, 12> kModifierSynonyms = {{
    {"many", "more"},
    {"multi", "more"},
    {"multiple", "more"},
    {"repeat", "more"},
    {"some", "more"},
    {"plus", "more"},
    {"optional", "empty"},
    {"option", "empty"},
    {"maybe", "empty"},
    {"opt", "empty"},
    {"one", "single"},
    {"once", "single"},
}};

// A similar spelling wins over a synonym; the result is empty when neither is found.
std::string ModifierFor(std::string_view text) {
  const std::string close = ClosestName(text, kSetWords);
  if (!close.empty()) return close;
  const std::string lower = LowerCase(text);
  for (const Synonym& synonym : kModifierSynonyms) {
    if (lower == synonym.word) return std::string(synonym.modifier);
  }
  return {};
}

// The result is appended directly to "it is ignored", so each hint brings its own leading
// punctuation, and an empty one leaves the message complete.
std::string Hint(uint8_t key, std::string_view text, std::string_view rest, DefinitionPart part) {
  switch (key) {
    case kIdentifier: {
      // The parenthesis must follow at once; otherwise the word is treated as a possible
      // misspelling.
      if (part == DefinitionPart::kSet && IsCallWord(text) && rest.starts_with('(')) {
        // "succ('b')": the word goes, its parentheses with it, and what stands between them
        // is read as it would be anywhere in the set.
        const std::string word = LowerCase(text);
        const size_t close = rest.find(')');
        // For the rest "('b')" the parenthesis is found at 4, inner becomes 'b' with its quotes
        // and bare becomes b. Without a closing parenthesis inner is empty, and the example falls
        // back to a.
        const std::string inner(close == std::string_view::npos ? std::string_view()
                                                                : rest.substr(1, close - 1));
        const std::string bare = inner.size() == 3 && inner.front() == '\'' && inner.back() == '\''
                                     ? inner.substr(1, 1)
                                     : "a";
        const std::string what = inner.empty() ? std::string()
                                 : word == "pred" || word == "succ"
                                     ? ", so " + word + "(" + inner + ") stands for " + inner
                                     : ", so " + inner + " is a member of the set";
        return what + "; write the character bare between the parentheses, as in " + word + "(" +
               bare + ")";
      }
      const std::string close =
          part == DefinitionPart::kSet ? ModifierFor(text) : ClosestName(text, kDefinitionWords);
      return close.empty() ? std::string() : "; did you mean '" + close + "'?";
    }
    // The set reader handles these keys itself, so this hint appears for tokens outside a set.
    case kSingle:
    case kMore:
    case kEmpty:
    case kDouble:
    case kControl:
    case kPred:
    case kSucc:
    case kSkip:
      return "; it belongs in set definitions";
    case kDotDot:
      return part == DefinitionPart::kBetween ? std::string()
                                              : "; ranges belong in set definitions";
    case kTextLiteral:
    case kQuotedText:
      return part == DefinitionPart::kSet
                 ? "; a set takes single characters, such as 'a', #9 or 'a'..'z'"
                 : std::string();
    case kNumber:
      return "; a character code is written #" + std::string(text);
    default:
      return {};
  }
}

}  // namespace

std::string_view DescribePart(DefinitionPart part) {
  switch (part) {
    case DefinitionPart::kSet:
      return "a set definition";
    case DefinitionPart::kKeyword:
      return "a keyword definition";
    case DefinitionPart::kAppend:
      return "an append definition";
    // Leaves the switch for the shared return below, so that every path returns a text.
    case DefinitionPart::kBetween:
      break;
  }
  return "between definitions";
}

bool IgnoredSilently(uint8_t key, std::string_view text, DefinitionPart part) {
  if (key == kComment || key == kLineFeedKey) return true;
  // Between definitions a comma separates nothing and is reported.
  if (key == kComma) return part != DefinitionPart::kBetween;
  return key == kDefUndef && (text == "\t" || text == "\v");
}

std::string ShowToken(std::string_view text) {
  std::string shown = "'";
  for (const char c : text) {
    // Without the cast, a byte above 127 could be negative where char is signed and pass for a
    // control character.
    const auto code = static_cast<uint8_t>(c);
    if (code < 32) {
      // Closes and reopens the quotes around the code: a, tab, b shows as 'a'#9'b'.
      shown += "'#" + std::to_string(code) + "'";
    } else {
      shown += c;
    }
  }
  shown += "'";
  // A control character alone shows as #9, not as ''#9''.
  if (shown.starts_with("''#") && shown.ends_with("''")) shown = shown.substr(2, shown.size() - 4);
  return shown;
}

std::string UnexpectedToken(uint8_t key, std::string_view text, std::string_view rest,
                            DefinitionPart part) {
  // "between definitions" has its own preposition; the other places need "in".
  const std::string where = part == DefinitionPart::kBetween
                                ? std::string(DescribePart(part))
                                : "in " + std::string(DescribePart(part));
  // A number 65 in a set gives "unexpected '65' in a set definition; it is ignored; a character
  // code is written #65".
  return "unexpected " + ShowToken(text) + " " + where + "; it is ignored" +
         Hint(key, text, rest, part);
}

}  // namespace lexgen
