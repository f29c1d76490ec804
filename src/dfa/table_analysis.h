#pragma once
// What a state table can and cannot do, found by searching it: the keys it can give, the
// shortest text that gives one, the shortest text two tables read differently, and the tokens
// of a text read by the table's plain meaning.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/char_set.h"
#include "dfa/state_table.h"

namespace lexgen {

/// Per key 0..255: whether some state of the table takes that key into the register.
std::vector<bool> KeysTaken(const StateTable& table);

/// The shortest text that leads the table from its start into a state that takes `key`, or
/// nothing when no state does.
std::optional<std::string> ShortestTextTaking(const StateTable& table, uint8_t key);

/// The shortest start of a token on which the first tokens of `a` and `b` differ (in key or in
/// length): the characters both read until both have stopped. Nothing when they never differ,
/// or when the search would visit more than `budget` pairs of states.
std::optional<std::string> FirstTokenDifference(const StateTable& a, const StateTable& b,
                                                size_t budget);

struct TableToken {
  uint8_t key = 0;
  std::string text;  ///< the token's characters as the reader holds them; #26 at the end
};

/// The tokens of `text` (loaded as a source is: lines ended by a line feed, then #26) read by the
/// table's plain meaning, the characters of `skip` passed over before each. Stops after the end
/// marker, after an empty token, or where the table would read past the end (the last token
/// then has key 0 and the text "past the end").
std::vector<TableToken> TokensOf(const StateTable& table, const CharSet* skip,
                                 std::string_view text);

}  // namespace lexgen
