/*
 * Reports two things about a definition: keys that have patterns but that the longest-match table
 * never takes, and a short text that the table built from the cells reads differently. For a lost
 * key, the pattern tree is flattened into single patterns, and the first one of that key is
 * compiled alone. Its shortest match is then scanned with the full table, and the tokens that come
 * out explain the loss. The second search compares the two tables and is bounded by the cell count
 * and a visit budget. Warnings go to the diagnostics before the note.
 */
#include "ldf/rule_findings.h"

#include <optional>
#include <string_view>
#include <utility>

#include "automaton/tree_linking.h"
#include "base/lower_case.h"
#include "dfa/longest_match_builder.h"
#include "dfa/state_table_builder.h"
#include "dfa/table_analysis.h"
#include "source/source_reader.h"

namespace lexgen {
namespace {

// Definitions with more cells than this are not searched for a text the cell walk reads
// otherwise: the walk's own table would take too long to build.
constexpr size_t kWalkComparisonCells = 20000;
// The most pairs of states that search may visit.
constexpr size_t kWalkComparisonBudget = 2000000;

// The two strings run in parallel: opLetters[i] is the operation of chars[i]. InsertPattern and
// RunThatTakesTooMuch rely on their equal length.
struct PatternElements {
  std::string chars;
  std::string opLetters;
  int32_t keyIndex = -1;
};

// Every pattern of the tree, in the order the tree tries them.
std::vector<PatternElements> Patterns(const PatternNode& root) {
  std::vector<PatternElements> patterns;
  struct Pending {
    const PatternNode* node;
    size_t depth;
  };
  std::vector<Pending> pending;
  if (root.alternative) pending.push_back({root.alternative, 0});
  std::string chars;
  std::string ops;
  while (!pending.empty()) {
    const Pending p = pending.back();
    pending.pop_back();
    // Cutting both strings back to the node's depth leaves exactly the elements before it. A node
    // a with the continuation b and the alternative c gives a, ab, c, if each ends a pattern.
    chars.resize(p.depth);
    ops.resize(p.depth);
    chars.push_back(static_cast<char>(p.node->ch));
    ops.push_back(p.node->op < sizeof kOpLetters - 1 ? kOpLetters[p.node->op] : '-');
    if (p.node->patternKey >= 0) patterns.push_back({chars, ops, p.node->patternKey});
    if (p.node->alternative) pending.push_back({p.node->alternative, p.depth});
    // Pushed last so that it is popped first. If the alternative came first, it would overwrite
    // the character at this depth, and the continuation would get a wrong prefix.
    if (p.node->next) pending.push_back({p.node->next, p.depth + 1});
  }
  return patterns;
}

// A text as a message shows it, as Pascal writes a string: 'ab'#10'cd', #39 for an apostrophe.
std::string Shown(std::string_view text) {
  std::string shown;
  bool quoted = false;
  for (char ch : text) {
    const auto c = static_cast<uint8_t>(ch);
    const bool plain = c >= 32 && c < 127 && c != '\'';
    // An apostrophe is due only where plain and coded characters meet, so this one test both opens
    // and closes the quotes.
    if (plain != quoted) shown += '\'';
    quoted = plain;
    shown += plain ? std::string(1, ch) : "#" + std::to_string(c);
  }
  if (quoted) shown += '\'';
  return shown.empty() ? "''" : shown;
}

std::string ShownTokens(const std::vector<TableToken>& tokens,
                        const std::vector<std::string>& names) {
  std::string shown;
  for (const TableToken& t : tokens) {
    if (t.text == "\x1a") break;  // the end of the text
    if (!shown.empty()) shown += ", ";
    shown += (t.key < names.size() ? names[t.key] : "?") + " " + Shown(t.text);
  }
  return shown.empty() ? "no token" : shown;
}

const CharSet* SkipSet(const ScanTables& tables) {
  if (tables.skipLetter < 'A') return nullptr;
  const size_t at = tables.skipLetter - 'A';
  return at < tables.sets.size() ? &tables.sets[at] : nullptr;
}

// Null when the letter names no set of these tables. The pointer refers into tables.sets, so it
// lasts no longer than they do.
const CharSet* SetOf(const ScanTables& tables, uint8_t letter) {
  const size_t at = static_cast<size_t>(letter) - 'A';
  return letter >= 'A' && at < tables.sets.size() ? &tables.sets[at] : nullptr;
}

// Why no text matches a pattern, when a run takes every character the element after it needs.
std::optional<std::string> RunThatTakesTooMuch(const PatternElements& p,
                                               const RuleFindingsInput& in) {
  // Grows into one text that leads up to the run: a literal gives its own character, a set its
  // lowest one, and E-kind elements add nothing.
  std::string sample;
  for (size_t i = 0; i + 1 < p.chars.size(); ++i) {
    const auto ch = static_cast<uint8_t>(p.chars[i]);
    const uint8_t op = OpFromLetter(static_cast<uint8_t>(p.opLetters[i]));
    const CharSet* set = op >= SDSet && op <= MXESet ? SetOf(in.tables, ch) : nullptr;
    if (op == UseCase || op == NoCase) {
      sample.push_back(static_cast<char>(ch));
    } else if (set != nullptr && !IsEKindOp(op)) {
      for (unsigned c = 0; c < 256; ++c) {
        if (set->Has(static_cast<uint8_t>(c))) {
          sample.push_back(static_cast<char>(c));
          break;
        }
      }
    }
    if (set == nullptr || !IsMKindOp(op)) continue;
    const auto nextCh = static_cast<uint8_t>(p.chars[i + 1]);
    const uint8_t nextOp = OpFromLetter(static_cast<uint8_t>(p.opLetters[i + 1]));
    // No conclusion is drawn for these followers, so the search goes on with the next element.
    if (IsEKindOp(nextOp) || nextOp == Block) continue;
    CharSet needed;
    if (nextOp == UseCase) {
      needed.Add(nextCh);
    } else if (nextOp == NoCase) {
      for (unsigned c = 0; c < 256; ++c)
        if (LowerCase(static_cast<uint8_t>(c)) == nextCh) needed.Add(static_cast<uint8_t>(c));
    } else if (const CharSet* next = SetOf(in.tables, nextCh)) {
      needed = *next;
    } else {
      continue;
    }
    // An empty needed set proves nothing about the run, so it never counts as taken.
    bool taken = !needed.Empty();
    uint8_t first = 0;
    // Counts down so that `first` ends as the lowest needed character. For a run over a to z
    // before the literal x, x lies in the run, the sample holds a, and the message shows 'ax'.
    // Before the literal 5 the run can stop, so `taken` turns false.
    for (unsigned c = 256; c-- > 0;) {
      if (!needed.Has(static_cast<uint8_t>(c))) continue;
      first = static_cast<uint8_t>(c);
      if (!set->Has(first)) taken = false;
    }
    if (!taken) continue;
    const SymbolEntry* entry = in.symbols.FindSetByLetter(ch);
    const std::string name =
        entry != nullptr ? entry->setName : std::string(1, static_cast<char>(ch));
    return "the run " + name + " takes every character that the element after it needs, as in " +
           Shown(sample + static_cast<char>(first));
  }
  return std::nullopt;
}

// Why the key of `p` is never returned.
std::string WhyLost(const PatternElements& p, const RuleFindingsInput& in) {
  // Compiled without its rivals, so that finding no text here is due to the pattern itself. The
  // caller has already checked that keyIndex lies within keyOrdinal and that the ordinal fits a
  // byte, which the cast below needs.
  auto tree = MakePatternRoot();
  InsertPattern(*tree, p.chars, p.opLetters, p.keyIndex);
  const StateTable alone = BuildLongestMatchTable(*tree, in.tables, in.keyOrdinal);
  const int32_t ordinal = in.keyOrdinal[static_cast<size_t>(p.keyIndex)];
  const std::optional<std::string> text = ShortestTextTaking(alone, static_cast<uint8_t>(ordinal));
  if (!text) {
    if (auto run = RunThatTakesTooMuch(p, in)) return "no text matches its pattern: " + *run;
    return "no text matches its pattern";
  }
  const std::vector<TableToken> own = TokensOf(alone, nullptr, *text);
  // Only the first token's text is kept, so that characters after it do not enter the scan with
  // the full table.
  const std::string match = own.empty() ? *text : own.front().text;
  const std::vector<TableToken> tokens = TokensOf(in.states, SkipSet(in.tables), match);
  return "a pattern tried before it always wins: " + Shown(match) + " scans as " +
         ShownTokens(tokens, in.keyNames);
}

void WarnAboutLostKeys(const RuleFindingsInput& in, Diagnostics& diagnostics) {
  // Indexed by TKey ordinal, whereas the tree's nodes hold key indexes; keyOrdinal translates
  // between them.
  const std::vector<bool> taken = KeysTaken(in.states);
  // Most definitions lose no key: the patterns are spelt out only when one is lost.
  bool anyLost = false;
  std::vector<const PatternNode*> pending{in.root.alternative};
  while (!pending.empty() && !anyLost) {
    const PatternNode* node = pending.back();
    pending.pop_back();
    if (node == nullptr) continue;
    if (node->patternKey >= 0 && static_cast<size_t>(node->patternKey) < in.keyOrdinal.size()) {
      const int32_t ordinal = in.keyOrdinal[static_cast<size_t>(node->patternKey)];
      anyLost = ordinal > 0 && ordinal <= 255 && !taken[static_cast<size_t>(ordinal)];
    }
    pending.push_back(node->alternative);
    pending.push_back(node->next);
  }
  if (!anyLost) return;
  // Several patterns can lead to one ordinal. Only the first in trying order is explained, so a
  // key gets one warning.
  std::vector<bool> reported(256, false);
  for (const PatternElements& p : Patterns(in.root)) {
    if (p.keyIndex < 0 || static_cast<size_t>(p.keyIndex) >= in.keyOrdinal.size()) continue;
    const int32_t ordinal = in.keyOrdinal[static_cast<size_t>(p.keyIndex)];
    // Ordinal 0 and ordinals above 255 are not judged, here or in the first pass.
    if (ordinal <= 0 || ordinal > 255 || taken[static_cast<size_t>(ordinal)] ||
        reported[static_cast<size_t>(ordinal)]) {
      continue;
    }
    reported[static_cast<size_t>(ordinal)] = true;
    const auto at = static_cast<size_t>(ordinal);
    diagnostics.Warning(at < in.keyPlaces.size() ? in.keyPlaces[at] : SourceLocation{},
                        "Token " + in.keyNames[at] + " can never be returned: " + WhyLost(p, in));
  }
}

// Keeps just key and text, so that two scans compare equal when they give the same tokens in the
// same order.
std::vector<std::pair<uint8_t, std::string>> Plain(const std::vector<TableToken>& tokens) {
  std::vector<std::pair<uint8_t, std::string>> plain;
  for (const TableToken& t : tokens) plain.emplace_back(t.key, t.text);
  return plain;
}

void NoteWalkDifference(const RuleFindingsInput& in, Diagnostics& diagnostics) {
  if (in.cellCount > kWalkComparisonCells) return;
  const StateTableBuild walk = BuildStateTable(in.tables);
  if (!walk.table) return;
  const std::optional<std::string> start =
      FirstTokenDifference(in.states, *walk.table, kWalkComparisonBudget);
  // No result means that the search found no difference within its budget.
  if (!start) return;
  // The shortest start that differs as a whole text.
  const CharSet* skip = SkipSet(in.tables);
  // A start abc is tried as a, ab and abc, and the first length whose tokens differ is reported.
  // If no length differs, nothing is noted.
  for (size_t length = 1; length <= start->size(); ++length) {
    const std::string text = start->substr(0, length);
    const std::vector<TableToken> here = TokensOf(in.states, skip, text);
    const std::vector<TableToken> walked = TokensOf(*walk.table, skip, text);
    if (Plain(here) == Plain(walked)) continue;
    // The note concerns the whole definition, so its location is built from a file name alone,
    // that of ordinal 1 when there is one.
    diagnostics.Note(SourceLocation{in.keyPlaces.size() > 1 ? in.keyPlaces[1].file : std::string()},
                     "the cell walk (--cell-walk) reads some texts otherwise; the shortest is " +
                         Shown(text) + ": " + ShownTokens(here, in.keyNames) +
                         ", and with --cell-walk " + ShownTokens(walked, in.keyNames));
    return;
  }
}

}  // namespace

void ReportRuleFindings(const RuleFindingsInput& input, Diagnostics& diagnostics) {
  WarnAboutLostKeys(input, diagnostics);
  NoteWalkDifference(input, diagnostics);
}

}  // namespace lexgen
