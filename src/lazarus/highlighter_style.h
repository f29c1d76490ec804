#pragma once
// The SynEdit attribute that each token key of a highlighter is coloured with: a default
// from the key's pattern and name, and overrides such as "kcomment=Comment,kasm=Directive".

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lexgen {

/// The attributes of a generated highlighter, in the order of its TLxAttrKind.
enum class HighlightAttribute {
  kText,
  kComment,
  kDirective,
  kIdentifier,
  kKeyword,
  kNumber,
  kSpace,
  kString,
  kSymbol,
};

/// "Comment", "Keyword", ...: the name used in --style.
std::string_view AttributeName(HighlightAttribute attribute);
/// "lakComment", "lakKeyword", ...: the attribute's value of TLxAttrKind in the unit.
std::string_view AttributePascalName(HighlightAttribute attribute);
/// The attribute named `name` in any letter case; none for an unknown name.
std::optional<HighlightAttribute> AttributeFromName(std::string_view name);
/// The names of all attributes, for messages: "Text, Comment, ...".
std::string AttributeNameList();

/// What a key's attribute is chosen from: its name and the pattern of its first definition
/// (pattern characters and their operation letters; both empty for an appended key).
struct KeyPattern {
  std::string name;
  std::string image;
  std::string opLetters;
};

/// The default attribute: a pattern of letters alone is a reserved word; otherwise the key's
/// name decides (comment, directive, string, number, identifier, space, ...); other literal
/// patterns are symbols; the rest is text.
HighlightAttribute DefaultAttribute(const KeyPattern& key);

/// Reads "KEY=ATTRIBUTE,KEY=ATTRIBUTE"; raises RunError on an item that is not of that form
/// or names an unknown attribute. Keys are returned in lower case.
std::vector<std::pair<std::string, HighlightAttribute>> ParseStyle(std::string_view text);

/// The attribute of every key (in TKey order, kundef first): defaults, then the overrides.
/// Raises RunError for an override whose key the definition does not have.
std::vector<HighlightAttribute> KeyAttributes(
    const std::vector<KeyPattern>& keys,
    const std::vector<std::pair<std::string, HighlightAttribute>>& overrides);

/// The "hlattrs" lines: the table LxKeyAttr from TKey to TLxAttrKind.
std::vector<std::string> EmitAttributeTable(const std::vector<HighlightAttribute>& attributes);

}  // namespace lexgen
