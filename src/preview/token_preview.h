#pragma once
// What a definition makes of a sample text: the definition is compiled once, then every
// version of the sample is scanned with the built-in engine into tokens with their places.
// The preview window shows them; this class holds everything that is not drawing.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "automaton/scan_tables.h"
#include "base/diagnostics.h"
#include "dfa/state_table.h"

namespace lexgen {

/// One token of a sample.
struct PreviewToken {
  int32_t start = 0;  ///< offset of its first character in the sample
  int32_t end = 0;    ///< offset after its last character (end == start: an empty token)
  int32_t line = 0;   ///< 1-based line of its first character
  int32_t col = 0;    ///< 1-based column of its first character
  uint8_t key = 0;    ///< its key; 0 is kundef, text that no token matches
};

/// A message about the definition or the sample, with its place.
struct PreviewMessage {
  Severity severity = Severity::kError;
  SourceLocation where;
  std::string text;
};

/// A colour as red, green and blue.
struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

class TokenPreview {
 public:
  TokenPreview();
  ~TokenPreview();

  /// Compiles a definition file in place of the current one. Returns whether it compiled;
  /// warnings do not count against it. Its messages are in DefinitionMessages().
  bool LoadDefinition(const std::string& fileName);
  /// Drops the definition: nothing is scanned until the next LoadDefinition.
  void ClearDefinition();
  bool HasDefinition() const { return tables_ != nullptr; }
  /// The key names of the definition, "kundef" first; empty without a definition.
  const std::vector<std::string>& KeyNames() const { return keyNames_; }
  /// Errors and warnings of the last LoadDefinition, in the order they were raised.
  const std::vector<PreviewMessage>& DefinitionMessages() const { return definitionMessages_; }

  /// Scans a sample whose lines end with '\n' (or '\r'); offsets count its bytes. Each line is
  /// read as a generated unit reads a line of a file, with a line feed at its end. Without a
  /// definition there are no tokens.
  void Scan(std::string_view sample, const std::string& sampleName = {});
  /// The tokens of the last scan, in order, none overlapping.
  const std::vector<PreviewToken>& Tokens() const { return tokens_; }
  /// What stopped the last scan before the end of the sample, if anything.
  const std::optional<PreviewMessage>& ScanError() const { return scanError_; }

  /// The token that holds `offset`, else the last one before it; -1 when there is none.
  int TokenAt(int32_t offset) const;
  /// The first token that ends after `offset`; Tokens().size() when there is none.
  size_t FirstTokenEndingAfter(int32_t offset) const;

  /// The name of a key, or its number when the definition has no such key.
  std::string KeyName(uint8_t key) const;
  /// The colour a key is shown in: the same for a key every time, neighbouring keys far
  /// apart, every one dark enough to read on white. kundef is red.
  static Rgb KeyColour(uint8_t key);

 private:
  std::unique_ptr<ScanTables> tables_;
  std::unique_ptr<StateTable> states_;  // the tokens' state table; none: the cells are walked
  std::vector<std::string> keyNames_;
  std::vector<PreviewMessage> definitionMessages_;
  std::vector<PreviewToken> tokens_;
  std::optional<PreviewMessage> scanError_;
};

}  // namespace lexgen
