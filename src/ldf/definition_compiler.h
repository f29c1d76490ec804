#pragma once
// One compilation of a definition: reads the file, links the automaton and writes its
// tables. Make one object per generation run; nothing is shared between runs.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "automaton/scan_tables.h"
#include "automaton/symbol_table.h"
#include "base/diagnostics.h"
#include "base/source_location.h"
#include "dfa/longest_match_builder.h"
#include "dfa/state_table.h"
#include "ldf/definition_reader.h"
#include "pascal/closing_table_emitter.h"
#include "pascal/set_table_emitter.h"

namespace lexgen {

/// The most token keys a definition may have: a key is one byte, and 0 is kundef.
inline constexpr size_t kMaxTokenKeys = 255;

class DefinitionCompiler {
 public:
  explicit DefinitionCompiler(Diagnostics& diagnostics);

  /// Reads one definition file into the symbol table and the pattern tree. Ends with
  /// ErrorsReported when errors were reported: in the file, or because it defines no
  /// tokens or more than kMaxTokenKeys keys.
  void ParseDefinitionFile(const std::string& fileName);
  /// The same for a text in memory; `fileName` only names it in messages.
  void ParseDefinitionText(std::string_view text, const std::string& fileName = {});
  /// Turns the tree into the scanner automaton: LinkTree, then PropagateKeys. Warns about
  /// tokens that can match empty text.
  void Link();

  /// The "keys" lines: the TKey enumeration and, when `withImages`, KwImage.
  std::vector<std::string> EmitKeyTables(bool withImages) const;
  /// The "clex" lines: the cell table (renumbers the tree).
  std::vector<std::string> EmitCellTable(const std::string& tableName = "CLex");
  /// The "cset" lines and the skip set's letter.
  SetTableText EmitSetTable() const;
  /// The "cdxchar" lines.
  std::vector<std::string> EmitEscapeTable() const;
  /// The "cclose" lines: the closing texts of the blocks (see closing_table_emitter.h).
  std::vector<std::string> EmitClosingTable() const;
  /// Whether any token definition holds a block.
  bool HasBlocks() const { return !state_.closings.empty(); }
  /// The "skipset" line for a skip letter; "" for 0.
  static std::string EmitSkipStep(uint8_t skipLetter);

  /// Tables for the built-in engine, the same that the generated unit carries.
  ScanTables BuildScanTables();
  /// The state table of the longest-match rule over `tables` (made by BuildScanTables), which
  /// both engines scan with unless the cell walk is asked for; one of more than `denseMoves`
  /// moves is kept by templates. Warns about tokens that no text gives and notes a text that
  /// the cell walk reads otherwise (see rule_findings.h).
  StateTable BuildStateTable(const ScanTables& tables, size_t denseMoves = kDenseMoveLimit) const;
  /// The number of cells of the linked automaton (the rows of the cell table).
  size_t CellCount() const;
  /// The TKey names, "kundef" first.
  std::vector<std::string> TokenKeyNames() const;
  /// Where each TKey name was first written, in the order of TokenKeyNames (kundef: none).
  std::vector<SourceLocation> TokenKeyLocations() const;

  const SymbolTable& Symbols() const { return state_.symbols; }
  int32_t SetCount() const { return state_.symbols.setCount; }
  /// The root of the pattern tree (cell 0).
  const PatternNode& Root() const { return *state_.root; }

 private:
  void CheckDefinition();
  void WarnAboutEmptyTokens();

  Diagnostics& diagnostics_;
  DefinitionState state_;
  std::string fileName_;  // the last definition read, for messages of the emitters
};

}  // namespace lexgen
