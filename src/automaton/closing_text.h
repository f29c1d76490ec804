#pragma once
// The closing text of a block token, and the search for it that scans stay linear with.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lexgen {

/// A Block cell reads any characters, line ends included, up to and including the first
/// occurrence of its closing text.
struct ClosingText {
  std::string text;    ///< in lower case unless `exact`
  bool exact = false;  ///< byte for byte; otherwise 'A'..'Z' in the source match their lower case

  friend bool operator==(const ClosingText&, const ClosingText&) = default;
};

/// Finds closing texts in the entries of a SourceReader (its Buffer(), where the entries
/// stand one after the other), remembering per closing text what earlier searches learnt, so
/// that no stretch of text is searched twice in vain.
class ClosingSearch {
 public:
  /// Forgets everything; to be called whenever the source changes.
  void Reset() { memo_.clear(); }

  /// The first occurrence of `closing` (the table's entry `index`) in `text` that begins at
  /// offset `from` or later: the offset of its last character, or -1 when there is none.
  int64_t Find(std::string_view text, size_t index, const ClosingText& closing, int64_t from);

 private:
  struct Memo {
    int64_t failFrom = INT64_MAX;  // no occurrence begins here or later
    int64_t foundFrom = 1;         // from any offset in [foundFrom, foundAt] ...
    int64_t foundAt = 0;           // ... the first occurrence begins at foundAt
  };
  std::vector<Memo> memo_;
};

}  // namespace lexgen
