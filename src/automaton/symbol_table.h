#pragma once
// What a definition file declares: set records and token records, their names,
// the set counter and the escape character of every set letter.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/char_set.h"

namespace lexgen {

/// What an entry of the symbol table declares.
enum class SymbolKind : uint8_t {
  kNone,   ///< not read yet
  kSet,    ///< a set definition
  kToken,  ///< a keyword or append definition: a token key
};

/// The `letter` of a token entry whose definition ended after its "=>".
inline constexpr uint8_t kTokenLetter = '@';
/// The `opLetter` of a token entry whose definition ended after its "=>".
inline constexpr uint8_t kTokenOpLetter = '.';
/// The `opLetter` of the skip set.
inline constexpr uint8_t kSkipSetOpLetter = '#';

/// One entry of the symbol table: a set or a token key.
struct SymbolEntry {
  SymbolKind kind = SymbolKind::kNone;
  uint8_t letter = 0;     ///< set: its letter; token: kTokenLetter once its "=>" was read
  uint8_t opLetter = 0;   ///< set: the letter of its operation (kOpLetters), or
                          ///< kSkipSetOpLetter; token: kTokenOpLetter once its "=>" was read
  CharSet members;        ///< set members; empty for tokens
  std::string image;      ///< set: its literal text; token: the pattern's characters
  std::string setName;    ///< set: its name as written (the last identifier in it)
  std::string opLetters;  ///< token: the operation letter of each character of `image`
};

/// The names list: lower-case names, looked up without regard to letter case.
class KeyNameList {
 public:
  /// Position of the first entry equal to `name` ignoring letter case; -1 when none.
  int32_t IndexOf(std::string_view name) const;
  /// Appends `name` as given and returns its position.
  int32_t Add(std::string name);
  int32_t Count() const { return static_cast<int32_t>(names_.size()); }
  const std::string& operator[](int32_t i) const { return names_[static_cast<size_t>(i)]; }

 private:
  std::vector<std::string> names_;
  std::unordered_map<std::string, int32_t> firstIndex_;  // lower-case name -> first position
};

/// The whole symbol table of one compilation. Records are shared: the same record may
/// stand at several positions of `entries` (an append definition's declarations).
struct SymbolTable {
  std::vector<std::shared_ptr<SymbolEntry>> entries;
  KeyNameList keyNames;
  int32_t setCount = 0;
  std::array<uint8_t, 256> escapeChars{};  ///< indexed by set letter; 0 = none

  /// The first record whose Letter is `letter` (searching from position 0), or nullptr.
  const SymbolEntry* FindSetByLetter(uint8_t letter) const;
  /// The letter of the skip set: the last set whose opLetter is '#'; 0 when none.
  uint8_t SkipLetter() const;
};

}  // namespace lexgen
