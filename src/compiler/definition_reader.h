#pragma once
// The readers of a definition file: the parse driver, the set-definition reader and the
// keyword/append-definition reader. They fill the symbol table and the pattern tree of one
// compilation.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/diagnostics.h"
#include "compiler/optional_key_propagator.h"
#include "compiler/pattern_tree.h"
#include "compiler/symbol_table.h"
#include "scanner/closing_text.h"
#include "scanner/scan_engine.h"
#include "scanner/source_location.h"

namespace lexgen {

/// What the readers build while compiling one definition: everything a generation run
/// needs from the definition file.
struct DefinitionState {
  SymbolTable symbols;
  std::unique_ptr<PatternNode> root = MakePatternRoot();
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
/// name the file and line; undefined names and a missing final ";" go to `diagnostics`.
class DefinitionReader {
 public:
  DefinitionReader(DefinitionState& state, Diagnostics& diagnostics);

  /// Loads the file and reads every definition up to its end.
  void ParseDefinitionFile(const std::string& fileName);
  /// The same for a text in memory; `fileName` only names it in messages.
  void ParseDefinitionText(std::string_view text, const std::string& fileName = {});

  /// Reads one set definition; called after the key "set", reads through its ";".
  void ReadSetDefinition();
  /// Reads one keyword or append definition; called after its opening key, reads through
  /// its ";".
  void ReadTokenDefinition(TokenDefinitionMode mode);

 private:
  void ParseLoaded();
  SourceLocation Here() const;
  [[noreturn]] void Fail(const std::string& text, const SourceLocation& where) const;
  void WarnEndOfFile(const SourceLocation& definitionStart);
  int32_t AddName(const std::string& lowerName, const SourceLocation& where);
  static ClosingText ClosingTextOf(uint8_t key, const std::string& text);
  int32_t ClosingIndex(ClosingText closing);

  DefinitionState& state_;
  Diagnostics& diagnostics_;
  ScanEngine scanner_;
  std::string fileName_;
  bool endOfFile_ = false;  // a definition ran into the end of the file
};

}  // namespace lexgen
