#pragma once
// The readers of a definition file: the parse driver, the set-definition reader and the
// keyword/append-definition reader. They fill the symbol table and the pattern tree of one
// compilation.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "automaton/closing_text.h"
#include "automaton/optional_key_propagator.h"
#include "automaton/pattern_tree.h"
#include "automaton/symbol_table.h"
#include "base/diagnostics.h"
#include "base/source_location.h"
#include "engine/scan_engine.h"
#include "ldf/definition_messages.h"

namespace lexgen {

/// What the readers build while compiling one definition: everything a generation run
/// needs from the definition file.
struct DefinitionState {
  SymbolTable symbols;
  std::unique_ptr<PatternTree> root = MakePatternRoot();
  OptionalKeyPropagator propagator;           ///< every pattern is inserted through it
  std::vector<SourceLocation> nameLocations;  ///< where each keyNames entry was added
  bool tokenDefinitionSeen = false;           ///< a keyword or append definition was read
  int32_t endMarkerKey = -1;          ///< key index of the last pattern that is #26 alone; -1 none
  std::vector<ClosingText> closings;  ///< the closing texts of blocks, in order of first use
};

/// The two kinds of token definition. They differ only in what an identifier before "=>"
/// means: a reference to a set or an earlier key, or a declaration of a key.
enum class TokenDefinitionMode { kKeyword = 0, kAppend = 1 };

/// Reads definition sources into a DefinitionState. Run-ending errors are RunErrors that
/// name the file and line. Errors after which the reading can go on (an undefined name, a
/// character code above 255, a missing ";") and warnings (a token that has no meaning where
/// it stands and is ignored, an empty range, a pattern that a later definition takes over)
/// go to `diagnostics`; the caller ends the run when errors were reported.
class DefinitionReader {
 public:
  DefinitionReader(DefinitionState& state, Diagnostics& diagnostics);

  /// Loads the file and reads every definition up to its end.
  void ParseDefinitionFile(const std::string& fileName);
  /// The same for a text in memory; `fileName` only names it in messages.
  void ParseDefinitionText(std::string_view text, const std::string& fileName = {});

  /// Reads one set definition; called after the key "set", reads through its ";" (or up
  /// to the word that opens the next definition, which is then an error).
  void ReadSetDefinition();
  /// Reads one keyword or append definition; called after its opening key, reads through
  /// its ";" (or up to the word that opens the next definition, which is then an error).
  void ReadTokenDefinition(TokenDefinitionMode mode);

 private:
  void ParseLoaded();
  uint8_t NextToken();
  SourceLocation Here() const;
  SourceLocation LocationOf(SourcePos start) const;
  SourceLocation EndOfPreviousToken() const;
  // The character `offset` places from the first of the current token, on its line; 0
  // beyond the line.
  char CharNearToken(int32_t offset) const;
  // What follows the current token on its line (at most what a message shows).
  std::string_view RestOfLine() const;
  // "=" where "=>" belongs (before an arrow): an error, and true when it is read as "=>".
  bool ReadAsArrow(uint8_t key, const std::string& text, bool arrow);
  void WarnAboutRangeBlock(const std::string& opening, const std::string& closing, SourcePos start);
  void WarnAboutLostPatterns();
  [[noreturn]] void Fail(const std::string& text, const SourceLocation& where) const;
  // At a definition's last key: ";" ends it; the end of the file or the word of the next
  // definition report the missing ";" at the end of the token before.
  bool EndsDefinition(uint8_t key, std::string_view kind, const std::string& name);
  void WarnIgnored(uint8_t key, DefinitionPart part);
  uint8_t CharCode(const std::string& text);
  void StorePattern(const SymbolEntry& record, int32_t keyIndex, SourcePos start);
  int32_t AddName(const std::string& lowerName, const SourceLocation& where);
  ClosingText ClosingTextOf(uint8_t key, const std::string& text);
  int32_t ClosingIndex(ClosingText closing);

  DefinitionState& state_;
  Diagnostics& diagnostics_;
  ScanEngine scanner_;
  std::string fileName_;
  bool endOfFile_ = false;      // a definition ran into the end of the file
  uint8_t nextDefinition_ = 0;  // the word that ended a definition without its ";"
  SourcePos previousStart_;     // the token before the current one, for the place of a ";"
  size_t previousLength_ = 0;

  // The key and the definition of every pattern stored, by the node where the pattern ends,
  // to tell when a later definition takes a pattern over. See note [pattern origins].
  struct PatternOrigin {
    int32_t keyIndex;
    SourcePos start;  // of the definition
  };
  std::unordered_map<const PatternNode*, PatternOrigin> patternOrigins_;
  std::unordered_map<int32_t, int32_t> patternCounts_;  // patterns stored per key index
  struct LostPattern {
    int32_t keyIndex;  // the key that lost it, and the definition that gave it
    SourcePos start;
    int32_t laterKeyIndex;  // the key that took it over, and its definition
    SourcePos laterStart;
  };
  std::vector<LostPattern> lostPatterns_;
};

}  // namespace lexgen
