#pragma once
// Names that a token key cannot take in a generated unit, where every key name becomes an
// Object Pascal identifier of the TKey enumeration.

#include <span>
#include <string>
#include <string_view>

namespace lexgen {

/// True for a name that can stand as an Object Pascal identifier (letters, digits, "_").
bool IsPascalIdentifier(std::string_view name);

/// True for a reserved word of Object Pascal (Free Pascal in its fpc, objfpc and delphi
/// modes, and Delphi), compared without regard to letter case.
bool IsPascalReservedWord(std::string_view name);

/// True for a name that the template LexMatrix.pas declares at unit level, or a name of the
/// run-time library that its code calls, compared without regard to letter case. A key of
/// such a name would clash with the declaration or hide the library's name.
bool IsTemplateName(std::string_view name);

/// The reserved words and the template's names, in lower case, for tests.
std::span<const std::string_view> PascalReservedWords();
std::span<const std::string_view> TemplateNames();

/// The longest identifier that Free Pascal accepts in a generated unit.
inline constexpr size_t kMaxIdentifierLength = 126;

/// "" when `name` can name a unit, class or key of a generated unit; else why not, as the
/// end of a message that begins with the name: "is not an identifier", "is a reserved word of
/// Object Pascal", "is too long for an identifier (at most 126 characters)".
std::string UnusableNameReason(std::string_view name);

/// True for an identifier that is not a reserved word: a name a unit or class can take.
inline bool IsUsablePascalName(std::string_view name) {
  return IsPascalIdentifier(name) && !IsPascalReservedWord(name);
}

}  // namespace lexgen
