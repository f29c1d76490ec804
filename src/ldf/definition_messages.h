#pragma once
// The texts of the messages about a definition file that the readers report and go on.

#include <cstdint>
#include <string>
#include <string_view>

namespace lexgen {

/// Where in a definition file a token stands.
enum class DefinitionPart { kBetween, kSet, kKeyword, kAppend };

/// "a set definition", "a keyword definition", "an append definition", "between definitions".
std::string_view DescribePart(DefinitionPart part);

/// True for a token that a reader passes over without a word wherever it stands: a comment,
/// a comma, a tab. Every other token that a reader ignores is a warning.
bool IgnoredSilently(uint8_t key, std::string_view text, DefinitionPart part);

/// "unexpected '(' in a keyword definition; it is ignored", followed by a hint where one
/// helps: the word that a misspelt identifier resembles, or how "succ('a')" is written.
/// `key` and `text` are the token's key and text; `rest` is what follows it on its line.
std::string UnexpectedToken(uint8_t key, std::string_view text, std::string_view rest,
                            DefinitionPart part);

/// A token as the messages show it: between apostrophes, control characters as #n.
std::string ShowToken(std::string_view text);

}  // namespace lexgen
