#include "pascal/used_units.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "base/lower_case.h"

namespace lexgen {

namespace {

// What a character can begin or continue in the reading of a unit's text. A unit holds
// tables of megabytes, so the characters that begin nothing are passed over in a tight loop.
enum CharClass : uint8_t {
  kBegins = 1,     // a letter or "_", or one of "{", "(", "/", "'" and ";"
  kNameStart = 2,  // a letter or "_"
  kInName = 4,     // a letter, "_", a digit or "." (dotted unit names)
};

constexpr std::array<uint8_t, 256> MakeCharClasses() {
  std::array<uint8_t, 256> classes{};
  auto name = [&classes](int c) {
    classes[static_cast<size_t>(c)] = kBegins | kNameStart | kInName;
  };
  for (int c = 'a'; c <= 'z'; ++c) name(c);
  for (int c = 'A'; c <= 'Z'; ++c) name(c);
  name('_');
  for (int c = '0'; c <= '9'; ++c) classes[static_cast<size_t>(c)] = kInName;
  classes['.'] = kInName;
  for (char c : {'{', '(', '/', '\'', ';'}) classes[static_cast<uint8_t>(c)] = kBegins;
  return classes;
}
constexpr std::array<uint8_t, 256> kCharClasses = MakeCharClasses();

bool Is(char c, CharClass kind) {
  return (kCharClasses[static_cast<uint8_t>(c)] & kind) != 0;
}

// Whether `text` starts with `lowerPrefix` (lower case) when letter case is ignored.
bool StartsWithNoCase(std::string_view text, std::string_view lowerPrefix) {
  if (text.size() < lowerPrefix.size()) return false;
  for (size_t i = 0; i < lowerPrefix.size(); ++i) {
    if (LowerCase(static_cast<uint8_t>(text[i])) != static_cast<uint8_t>(lowerPrefix[i]))
      return false;
  }
  return true;
}

// "{$MODE DELPHI}" and the like: the modes in which Free Pascal loads ObjPas. A unit's text
// has a comment on every line of its tables, so the test looks at the comment in place.
bool SelectsObjPasMode(std::string_view comment) {
  if (!StartsWithNoCase(comment, "$mode")) return false;
  const size_t start = comment.find_first_not_of(" \t", 5);
  if (start == std::string_view::npos) return false;
  const std::string_view mode = comment.substr(start);
  return StartsWithNoCase(mode, "delphi") || StartsWithNoCase(mode, "objfpc");
}

}  // namespace

std::vector<std::string> UsedUnits(const std::vector<std::string>& lines) {
  std::string text;
  size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 1;
  text.reserve(size);
  for (const std::string& line : lines) {
    text += line;
    text += '\n';
  }
  return UsedUnitsOfText(text);
}

std::vector<std::string> UsedUnitsOfText(std::string_view text) {
  std::vector<std::string> units{"System"};
  bool objPas = false;
  bool inUses = false;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    while (i < n && !Is(text[i], kBegins)) ++i;
    if (i == n) break;
    const char c = text[i];
    if (Is(c, kNameStart)) {
      size_t end = i + 1;
      while (end < n && Is(text[end], kInName)) ++end;
      // Only the words of a uses clause are kept; the others are looked at in place.
      const std::string_view word = text.substr(i, end - i);
      i = end;
      if (!inUses) {
        inUses = word.size() == 4 && StartsWithNoCase(word, "uses");
      } else if (!(word.size() == 2 && StartsWithNoCase(word, "in"))) {  // "Name in 'file.pas'"
        units.emplace_back(word);
      }
    } else if (c == '{') {
      const size_t end = text.find('}', i + 1);
      const size_t stop = end == std::string::npos ? n : end;
      if (SelectsObjPasMode(text.substr(i + 1, stop - i - 1))) objPas = true;
      i = stop + 1;
    } else if (c == '(' && i + 1 < n && text[i + 1] == '*') {
      const size_t end = text.find("*)", i + 2);
      i = end == std::string::npos ? n : end + 2;
    } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
      const size_t end = text.find('\n', i);
      i = end == std::string::npos ? n : end + 1;
    } else if (c == '\'') {
      const size_t end = text.find('\'', i + 1);  // a doubled quote is two literals in a row
      i = end == std::string::npos ? n : end + 1;
    } else {
      if (c == ';') inUses = false;
      ++i;
    }
  }
  if (objPas) units.insert(units.begin() + 1, "ObjPas");
  return units;
}

namespace {

// note [units behind the used units]
// A unit cannot take the name of a unit that one of its used units uses, directly or further
// on: Free Pascal finds the unit being compiled where the library's unit needs its namesake
// and stops ("Circular unit reference between Classes and Types", or "Can't find unit Types
// used by Classes" for Math, which Types uses). These are the units of the run-time library
// that the template's units use, each with the units it uses, as Free Pascal 3.2 has them
// for Linux, the BSDs, macOS and Windows (its units and sources). The uses of System and
// ObjPas, which every unit uses, are left out.
struct LibraryUnit {
  std::string_view name;
  std::string_view uses;  // separated by spaces
};
constexpr LibraryUnit kLibraryUnits[] = {
    {"baseunix", "unixtype sysctl"},
    {"classes", "sysutils types typinfo rtlconsts sysconst baseunix unix windows"},
    {"ctypes", ""},
    {"errors", "unixtype"},
    {"freebsd", "baseunix unixtype syscall"},
    {"initc", "ctypes"},
    {"linux", "baseunix unixtype syscall"},
    {"math", "sysutils"},
    {"objpas", ""},
    {"rtlconsts", ""},
    {"syscall", ""},
    {"sysconst", ""},
    {"sysctl", "baseunix unixtype"},
    {"system", ""},
    {"sysutils",
     "linux freebsd unix errors sysconst unixtype syscall initc baseunix unixutil windows "
     "windirs"},
    {"types", "math windows"},
    {"typinfo", "sysutils rtlconsts"},
    {"unix", "baseunix unixtype unixutil syscall"},
    {"unixtype", ""},
    {"unixutil", ""},
    {"windirs", "windows sysutils"},
    {"windows", ""},
};

const LibraryUnit* FindLibraryUnit(std::string_view lowerName) {
  for (const LibraryUnit& unit : kLibraryUnits) {
    if (unit.name == lowerName) return &unit;
  }
  return nullptr;
}

// Whether the unit `lowerName` needs `lowerTarget`, directly or further on.
bool Needs(std::string_view lowerName, std::string_view lowerTarget,
           std::vector<std::string_view>& seen) {
  const LibraryUnit* unit = FindLibraryUnit(lowerName);
  if (unit == nullptr) return false;
  for (size_t from = 0; from < unit->uses.size();) {
    const size_t end = std::min(unit->uses.find(' ', from), unit->uses.size());
    const std::string_view used = unit->uses.substr(from, end - from);
    from = end + 1;
    if (used == lowerTarget) return true;
    if (std::find(seen.begin(), seen.end(), used) != seen.end()) continue;
    seen.push_back(used);
    if (Needs(used, lowerTarget, seen)) return true;
  }
  return false;
}

}  // namespace

bool IsUnitBehind(std::string_view name, const std::vector<std::string>& used, std::string& via) {
  const std::string target = LowerCase(name);
  for (const std::string& unit : used) {
    std::vector<std::string_view> seen;
    if (Needs(LowerCase(unit), target, seen)) {
      via = unit;
      return true;
    }
  }
  return false;
}

bool IsLibraryUnit(std::string_view name) {
  const std::string lower = LowerCase(name);
  for (const LibraryUnit& unit : kLibraryUnits) {
    if (unit.name == lower) return true;
  }
  return false;
}

}  // namespace lexgen
