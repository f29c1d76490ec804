/*
 * Chooses the SynEdit attribute of each token key and writes the choices as a Pascal constant
 * table. DefaultAttribute decides from a key's pattern and name, ParseStyle turns the override
 * text into pairs of key and attribute, and KeyAttributes lays those pairs over the defaults.
 * EmitAttributeTable prints the outcome in key order. The name lookups share the constant table
 * kAttributes, whose row order is tied to the enum.
 */
#include "lazarus/highlighter_style.h"

#include <algorithm>
#include <array>

#include "automaton/scan_tables.h"
#include "base/run_error.h"

namespace lexgen {

namespace {

struct AttributeInfo {
  HighlightAttribute attribute;
  std::string_view name;
  std::string_view pascalName;
};

// The rows must stand in the order of HighlightAttribute, for AttributeName, AttributePascalName
// and EmitAttributeTable use the enum's value as the index. A new attribute needs its row at the
// same position.
constexpr std::array<AttributeInfo, 9> kAttributes = {{
    {HighlightAttribute::kText, "Text", "lakText"},
    {HighlightAttribute::kComment, "Comment", "lakComment"},
    {HighlightAttribute::kDirective, "Directive", "lakDirective"},
    {HighlightAttribute::kIdentifier, "Identifier", "lakIdentifier"},
    {HighlightAttribute::kKeyword, "Keyword", "lakKeyword"},
    {HighlightAttribute::kNumber, "Number", "lakNumber"},
    {HighlightAttribute::kSpace, "Space", "lakSpace"},
    {HighlightAttribute::kString, "String", "lakString"},
    {HighlightAttribute::kSymbol, "Symbol", "lakSymbol"},
}};

// Parts of key names and the attribute they stand for, tried in this order.
struct NameHint {
  std::string_view part;
  HighlightAttribute attribute;
};
// The first part found wins, so the order decides: "kcharname" holds both "char" and "name" and
// becomes String. The parts must be in lower case, as DefaultAttribute searches for them in the
// lowered key name.
constexpr NameHint kNameHints[] = {
    {"comment", HighlightAttribute::kComment},     {"remark", HighlightAttribute::kComment},
    {"directive", HighlightAttribute::kDirective}, {"pragma", HighlightAttribute::kDirective},
    {"preproc", HighlightAttribute::kDirective},   {"string", HighlightAttribute::kString},
    {"char", HighlightAttribute::kString},         {"quote", HighlightAttribute::kString},
    {"number", HighlightAttribute::kNumber},       {"integer", HighlightAttribute::kNumber},
    {"real", HighlightAttribute::kNumber},         {"float", HighlightAttribute::kNumber},
    {"digit", HighlightAttribute::kNumber},        {"num", HighlightAttribute::kNumber},
    {"ident", HighlightAttribute::kIdentifier},    {"name", HighlightAttribute::kIdentifier},
    {"space", HighlightAttribute::kSpace},         {"blank", HighlightAttribute::kSpace},
    {"white", HighlightAttribute::kSpace},
};

std::string Lower(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

// The result is a view into the caller's text and must not outlive it. Line ends are not trimmed.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// True when each pattern character stands for itself, with or without regard to case. The test for
// empty is needed because all_of holds for an empty range: an appended key, which has no pattern,
// would otherwise pass for a literal and become a Keyword.
bool IsLiteral(const KeyPattern& key) {
  return !key.opLetters.empty() &&
         std::all_of(key.opLetters.begin(), key.opLetters.end(),
                     [](char op) { return op == kOpLetters[UseCase] || op == kOpLetters[NoCase]; });
}

// An underscore counts as a letter, so a literal "end_if" is a reserved word; a digit does not, so
// "int8" is left to the later rules.
bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

}  // namespace

std::string_view AttributeName(HighlightAttribute attribute) {
  return kAttributes[static_cast<size_t>(attribute)].name;
}

std::string_view AttributePascalName(HighlightAttribute attribute) {
  return kAttributes[static_cast<size_t>(attribute)].pascalName;
}

std::optional<HighlightAttribute> AttributeFromName(std::string_view name) {
  const std::string lower = Lower(name);
  for (const AttributeInfo& info : kAttributes) {
    if (Lower(info.name) == lower) return info.attribute;
  }
  return std::nullopt;
}

std::string AttributeNameList() {
  std::string list;
  for (const AttributeInfo& info : kAttributes) {
    if (!list.empty()) list += ", ";
    list += info.name;
  }
  return list;
}

// The test for a literal of letters comes before the name hints, so the word "string" under a key
// "kstring" is a Keyword and not a String. Other literals try the hints first: "+" under "kplus"
// matches none and ends as a Symbol.
HighlightAttribute DefaultAttribute(const KeyPattern& key) {
  if (key.name == "kundef") return HighlightAttribute::kText;
  if (IsLiteral(key) && std::all_of(key.image.begin(), key.image.end(), IsLetter)) {
    return HighlightAttribute::kKeyword;
  }
  const std::string name = Lower(key.name);
  for (const NameHint& hint : kNameHints) {
    if (name.find(hint.part) != std::string::npos) return hint.attribute;
  }
  if (IsLiteral(key)) return HighlightAttribute::kSymbol;
  return HighlightAttribute::kText;
}

std::vector<std::pair<std::string, HighlightAttribute>> ParseStyle(std::string_view text) {
  std::vector<std::pair<std::string, HighlightAttribute>> result;
  // Blank text means no overrides. Without this return the loop would see one empty item and raise
  // an error.
  if (Trimmed(text).empty()) return result;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    const std::string_view item = Trimmed(text.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    const size_t equals = item.find('=');
    // An empty item fails here too, so a trailing comma, as in "kcomment=Comment,", raises an
    // error.
    if (equals == std::string_view::npos || Trimmed(item.substr(0, equals)).empty()) {
      throw RunError("Style item is not KEY=ATTRIBUTE: \"" + std::string(item) + "\"");
    }
    const std::string_view key = Trimmed(item.substr(0, equals));
    const std::string_view attributeName = Trimmed(item.substr(equals + 1));
    const std::optional<HighlightAttribute> attribute = AttributeFromName(attributeName);
    if (!attribute) {
      throw RunError("Unknown attribute \"" + std::string(attributeName) + "\" for " +
                     std::string(key) + " (attributes: " + AttributeNameList() + ")");
    }
    // KeyAttributes compares these names with lowered key names, so they must be in lower case.
    // Repeated keys are kept, in their order.
    result.emplace_back(Lower(key), *attribute);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return result;
}

std::vector<HighlightAttribute> KeyAttributes(
    const std::vector<KeyPattern>& keys,
    const std::vector<std::pair<std::string, HighlightAttribute>>& overrides) {
  std::vector<HighlightAttribute> attributes;
  attributes.reserve(keys.size());
  for (const KeyPattern& key : keys) attributes.push_back(DefaultAttribute(key));
  // Applied in order, so the last override of a key wins. Each name must already be in lower case,
  // as ParseStyle returns it, since only the definition's side is lowered below.
  for (const auto& override : overrides) {
    // Not a structured binding: clang 14 (the fuzz build) cannot capture one in a lambda.
    const std::string& name = override.first;
    const auto found = std::find_if(keys.begin(), keys.end(),
                                    [&](const KeyPattern& key) { return Lower(key.name) == name; });
    if (found == keys.end()) {
      throw RunError("The definition has no key \"" + name + "\" to style");
    }
    // The attributes were filled one for one from the keys, so a key's position is also its
    // attribute's.
    attributes[static_cast<size_t>(found - keys.begin())] = override.second;
  }
  return attributes;
}

std::vector<std::string> EmitAttributeTable(const std::vector<HighlightAttribute>& attributes) {
  std::vector<std::string> lines;
  std::string line = "  LxKeyAttr: array [TKey] of TLxAttrKind = (";
  for (size_t i = 0; i < attributes.size(); ++i) {
    const std::string item =
        std::string(kAttributes[static_cast<size_t>(attributes[i])].pascalName) +
        (i + 1 == attributes.size() ? ");" : ", ");
    // Breaks before an item that would pass 66 columns, its trailing blank counted. The opening
    // line has 44 characters and "lakText, " has 9, so two such items fit (62) and a third starts
    // a new line.
    if (line.size() + item.size() > 66) {
      lines.push_back(line);
      line = "    ";
    }
    line += item;
  }
  // The last item normally closes the parenthesis; with no items it is closed here.
  if (attributes.empty()) line += ");";
  lines.push_back(line);
  return lines;
}

}  // namespace lexgen
