/*
 * Merges word lists given as text into one table of lower-case words with their attributes, and
 * prints it as Pascal constants. ParseWordLists gathers the lists in a map, which both sorts the
 * words and keeps each once. EmitWordTable prints the words in the order it gets them, so it
 * relies on that sorting.
 */
#include "lazarus/highlighter_words.h"

#include <algorithm>
#include <map>

#include "base/run_error.h"

namespace lexgen {

namespace {

bool IsSeparator(char c) {
  return c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string LowerWord(std::string_view word) {
  std::string result;
  for (const char c : word) {
    const auto code = static_cast<unsigned char>(c);
    if (code <= 32 || code >= 127) {
      throw RunError("A highlighter word may hold only printable 7-bit characters: \"" +
                     std::string(word) + "\"");
    }
    result += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return result;
}

}  // namespace

std::vector<HighlightWord> ParseWordLists(const std::vector<std::string>& lists) {
  // The map orders words by byte value, so digits come before '_' and '_' before the letters.
  std::map<std::string, HighlightAttribute> byWord;
  for (const std::string& list : lists) {
    const size_t equals = list.find('=');
    if (equals == std::string::npos) {
      throw RunError("A word list is ATTRIBUTE=WORD,...: \"" + list + "\"");
    }
    // The name is taken up to the first '=' and is not trimmed, so a blank beside it makes the
    // attribute unknown.
    const std::string name = list.substr(0, equals);
    const std::optional<HighlightAttribute> attribute = AttributeFromName(name);
    if (!attribute) {
      throw RunError("Unknown attribute \"" + name +
                     "\" in a word list; attributes: " + AttributeNameList());
    }
    bool any = false;
    const std::string_view words = std::string_view(list).substr(equals + 1);
    size_t i = 0;
    while (i < words.size()) {
      while (i < words.size() && IsSeparator(words[i])) ++i;
      const size_t from = i;
      while (i < words.size() && !IsSeparator(words[i])) ++i;
      // Separators at the end of a list leave nothing to read: "a, b," gives two words, not an
      // empty third.
      if (i == from) continue;
      // Assignment replaces an earlier entry: "Keyword=foo" followed by "Symbol=FOO" leaves "foo"
      // as a Symbol.
      byWord[LowerWord(words.substr(from, i - from))] = *attribute;
      any = true;
    }
    if (!any) throw RunError("The word list for " + name + " has no words");
  }
  std::vector<HighlightWord> result;
  for (const auto& [text, attribute] : byWord) result.push_back({text, attribute});
  return result;
}

std::vector<std::string> EmitWordTable(const std::vector<HighlightWord>& words) {
  std::vector<std::string> lines{"  LxWordCount: Integer = " + std::to_string(words.size()) + ";"};
  if (words.empty()) {
    // A table cannot be empty; LxWordCount keeps the highlighter from looking at it. (It is
    // a typed constant, so that Free Pascal does not call the lookup unreachable code.)
    lines.push_back("  LxWords: array [0..0] of TLxWord = ((Text: ''; Attr: lakText));");
    return lines;
  }
  // Pascal's upper bound is inclusive, so three words give [0..2].
  lines.push_back("  LxWords: array [0.." + std::to_string(words.size() - 1) + "] of TLxWord = (");
  for (size_t i = 0; i < words.size(); ++i) {
    std::string literal;
    for (const char c : words[i].text) {
      literal += c;
      // A quote inside a Pascal string is written twice: don't becomes 'don''t'.
      if (c == '\'') literal += c;
    }
    lines.push_back("    (Text: '" + literal +
                    "'; Attr: " + std::string(AttributePascalName(words[i].attribute)) + ")" +
                    (i + 1 == words.size() ? ");" : ","));
  }
  return lines;
}

}  // namespace lexgen
