#include "ldf/definition_compiler.h"

#include "automaton/key_enumeration.h"
#include "automaton/scan_table_builder.h"
#include "automaton/tree_linking.h"
#include "dfa/longest_match_builder.h"
#include "dfa/state_minimizer.h"
#include "ldf/rule_findings.h"
#include "pascal/table_emitter.h"

namespace lexgen {

DefinitionCompiler::DefinitionCompiler(Diagnostics& diagnostics) : diagnostics_(diagnostics) {}

void DefinitionCompiler::ParseDefinitionFile(const std::string& fileName) {
  fileName_ = fileName;
  const int mark = diagnostics_.ErrorCount();
  DefinitionReader(state_, diagnostics_).ParseDefinitionFile(fileName);
  CheckDefinition();
  diagnostics_.StopOnErrorsSince(mark);
}

void DefinitionCompiler::ParseDefinitionText(std::string_view text, const std::string& fileName) {
  fileName_ = fileName;
  const int mark = diagnostics_.ErrorCount();
  DefinitionReader(state_, diagnostics_).ParseDefinitionText(text, fileName);
  CheckDefinition();
  diagnostics_.StopOnErrorsSince(mark);
}

// What makes a definition as a whole unusable: no pattern at all (the scanner could only
// return kundef), or more token keys than a key byte holds besides kundef.
void DefinitionCompiler::CheckDefinition() {
  if (!state_.root->alternative) {
    diagnostics_.Error(SourceLocation{fileName_}, "The definition defines no tokens");
  }
  const std::vector<std::string> names = TokenKeyNames();
  if (names.size() > kMaxTokenKeys + 1) {
    const std::vector<SourceLocation> places = TokenKeyLocations();
    diagnostics_.Error(places[kMaxTokenKeys + 1], "Too many token keys (at most " +
                                                      std::to_string(kMaxTokenKeys) +
                                                      "): " + names[kMaxTokenKeys + 1]);
  }
}

void DefinitionCompiler::Link() {
  LinkTree(*state_.root, state_.symbols);
  PropagateKeys(*state_.root, state_.symbols);
  const int mark = diagnostics_.ErrorCount();
  WarnAboutEmptyTokens();
  diagnostics_.StopOnErrorsSince(mark);  // warnings as errors
}

// A token whose pattern can match nothing at all (every element up to a key may be absent)
// is accepted with an empty text wherever no other token matches, and since it consumes
// nothing the scanner returns it there again and again. The tables are still right; the
// user is told, once per key, because such a scanner loops on the first such input. Tokens
// keyed kundef (stored under the skip set's entry) are left out: where one matches empty text
// the scanner takes a character instead (see note [empty kundef] in scan_engine.cpp).
void DefinitionCompiler::WarnAboutEmptyTokens() {
  const KeyEnumeration keys = MakeKeyEnumeration(state_.symbols);
  std::vector<bool> reported(static_cast<size_t>(state_.symbols.keyNames.Count()), false);
  std::vector<const PatternNode*> pending;
  // The top-level list is the root's Alt chain; the root itself matches nothing.
  for (const PatternNode* n = state_.root->alternative; n; n = n->alternative) pending.push_back(n);
  while (!pending.empty()) {
    const PatternNode* node = pending.back();
    pending.pop_back();
    if (!IsEKindOp(node->op)) continue;
    const auto key = static_cast<size_t>(node->key);
    if (node->key >= 0 && key < reported.size() && !reported[key] &&
        keys.ordinalOfKeyIndex[key] != 0) {
      reported[key] = true;
      const SourceLocation where =
          key < state_.nameLocations.size() ? state_.nameLocations[key] : SourceLocation{};
      diagnostics_.Warning(where, "Token " + state_.symbols.keyNames[node->key] +
                                      " can match empty text; a scanner returns it again and "
                                      "again where no other token matches");
    }
    for (const PatternNode* n = node->next; n; n = n->alternative) pending.push_back(n);
  }
}

std::vector<std::string> DefinitionCompiler::EmitKeyTables(bool withImages) const {
  std::vector<std::string> lines;
  lexgen::EmitKeyTables(lines, withImages, state_.symbols);
  return lines;
}

size_t DefinitionCompiler::CellCount() const {
  return state_.root->NodeCount();
}

std::vector<std::string> DefinitionCompiler::EmitCellTable(const std::string& tableName) {
  std::vector<std::string> lines;
  const int mark = diagnostics_.ErrorCount();
  lexgen::EmitCellTable(lines, *state_.root, tableName, state_.symbols, diagnostics_,
                        SourceLocation{fileName_, 0, 0});
  diagnostics_.StopOnErrorsSince(mark);  // a cell whose key is outside the names
  return lines;
}

SetTableText DefinitionCompiler::EmitSetTable() const {
  return lexgen::EmitSetTable(state_.symbols);
}

std::vector<std::string> DefinitionCompiler::EmitEscapeTable() const {
  return lexgen::EmitEscapeTable(state_.symbols).lines;
}

std::string DefinitionCompiler::EmitSkipStep(uint8_t skipLetter) {
  return SkipStep(skipLetter);
}

ScanTables DefinitionCompiler::BuildScanTables() {
  ScanTables tables = lexgen::BuildScanTables(*state_.root, state_.symbols, state_.endMarkerKey);
  tables.closings = state_.closings;
  return tables;
}

namespace {

// Tables up to this many states are minimised; larger ones would take seconds.
constexpr size_t kMinimizedStates = 100000;

}  // namespace

StateTable DefinitionCompiler::BuildStateTable(const ScanTables& tables, size_t denseMoves) const {
  const std::vector<int32_t> ordinals = MakeKeyEnumeration(state_.symbols).ordinalOfKeyIndex;
  StateTable states = BuildLongestMatchTable(*state_.root, tables, ordinals, denseMoves);
  // A table kept by templates is large already; it stays as built.
  if (!states.Templated() && states.StateCount() <= kMinimizedStates)
    states = MinimizeStateTable(states);
  const int mark = diagnostics_.ErrorCount();
  const std::vector<std::string> names = TokenKeyNames();
  const std::vector<SourceLocation> places = TokenKeyLocations();
  ReportRuleFindings(
      {*state_.root, state_.symbols, tables, states, ordinals, names, places, CellCount()},
      diagnostics_);
  diagnostics_.StopOnErrorsSince(mark);  // warnings as errors
  return states;
}

std::vector<std::string> DefinitionCompiler::EmitClosingTable() const {
  return lexgen::EmitClosingTable(state_.closings);
}

std::vector<std::string> DefinitionCompiler::TokenKeyNames() const {
  return MakeKeyEnumeration(state_.symbols).names;
}

std::vector<SourceLocation> DefinitionCompiler::TokenKeyLocations() const {
  const SymbolTable& symbols = state_.symbols;
  std::vector<SourceLocation> locations(1);  // kundef is written nowhere
  for (int32_t i = 0; i < symbols.keyNames.Count(); ++i) {
    const auto position = static_cast<size_t>(i);
    if (position < symbols.entries.size() && symbols.entries[position]->kind == SymbolKind::kToken)
      locations.push_back(position < state_.nameLocations.size() ? state_.nameLocations[position]
                                                                 : SourceLocation{});
  }
  return locations;
}

}  // namespace lexgen
