#include "preview/token_preview.h"

#include <algorithm>
#include <cmath>

#include "base/run_error.h"
#include "engine/scan_engine.h"
#include "ldf/definition_compiler.h"

namespace lexgen {
namespace {

/// Keeps the messages of a compilation for the preview's list.
class PreviewDiagnostics : public Diagnostics {
 public:
  explicit PreviewDiagnostics(std::vector<PreviewMessage>& messages) : messages_(messages) {}

 protected:
  void Emit(Severity severity, const SourceLocation& where, const std::string& text) override {
    messages_.push_back({severity, where, text});
  }

 private:
  std::vector<PreviewMessage>& messages_;
};

Rgb FromHsv(double hue, double saturation, double value) {
  const double c = value * saturation;
  const double h = hue / 60.0;
  const double x = c * (1.0 - std::fabs(std::fmod(h, 2.0) - 1.0));
  double r = 0;
  double g = 0;
  double b = 0;
  switch (static_cast<int>(h) % 6) {
    case 0:
      r = c, g = x;
      break;
    case 1:
      r = x, g = c;
      break;
    case 2:
      g = c, b = x;
      break;
    case 3:
      g = x, b = c;
      break;
    case 4:
      r = x, b = c;
      break;
    default:
      r = c, b = x;
      break;
  }
  const double m = value - c;
  auto byte = [m](double v) { return static_cast<uint8_t>(std::lround((v + m) * 255.0)); };
  return {byte(r), byte(g), byte(b)};
}

}  // namespace

TokenPreview::TokenPreview() = default;
TokenPreview::~TokenPreview() = default;

bool TokenPreview::LoadDefinition(const std::string& fileName) {
  ClearDefinition();
  PreviewDiagnostics diagnostics(definitionMessages_);
  try {
    DefinitionCompiler compiler(diagnostics);
    compiler.ParseDefinitionFile(fileName);
    compiler.Link();
    auto tables = std::make_unique<ScanTables>(compiler.BuildScanTables());
    // The scan reads with the state table that a generated unit carries.
    auto states = std::make_unique<StateTable>(compiler.BuildStateTable(*tables));
    keyNames_ = compiler.TokenKeyNames();
    tables_ = std::move(tables);
    states_ = std::move(states);
  } catch (const ErrorsReported&) {
    keyNames_.clear();  // the messages are in the list already
    return false;
  } catch (const RunError& error) {
    SourceLocation where = error.Where();
    if (where.file.empty()) where.file = fileName;
    definitionMessages_.push_back({Severity::kError, where, error.what()});
    keyNames_.clear();
    return false;
  }
  // Warnings do not stop the preview; they are listed beside the tokens.
  return true;
}

void TokenPreview::ClearDefinition() {
  tables_.reset();
  states_.reset();
  keyNames_.clear();
  definitionMessages_.clear();
  tokens_.clear();
  scanError_.reset();
}

// note [sample lines]
// The window hands over its text with '\n' between lines. Each '\n' is given to the reader
// as a CR, which ends an entry and is replaced by the line feed that the reader appends, so
// entry i is line i and every character keeps its offset: the line feed at the end of
// entry i stands where the '\n' was. The scan then sees what a generated unit sees in a
// file with CR LF line ends.
void TokenPreview::Scan(std::string_view sample, const std::string& sampleName) {
  tokens_.clear();
  scanError_.reset();
  if (!tables_) return;

  std::string text(sample);
  std::replace(text.begin(), text.end(), '\n', '\r');
  ScanEngine engine(*tables_, states_.get());
  engine.LoadText(text, sampleName);
  const SourceReader& reader = engine.Reader();

  // The offset of each entry's first character; see note [sample lines].
  const std::vector<std::string>& lines = reader.SourceLines();
  std::vector<int32_t> entryStart(lines.size() + 1, 0);
  for (size_t i = 0; i < lines.size(); ++i) {
    entryStart[i + 1] = entryStart[i] + static_cast<int32_t>(lines[i].size());
  }
  const auto sampleEnd = static_cast<int32_t>(sample.size());
  auto offsetOf = [&](int32_t entry, int32_t col) {
    const size_t index = std::min(static_cast<size_t>(std::max(entry, 0)), lines.size());
    return std::min(entryStart[index] + col, sampleEnd);
  };

  try {
    // A call that consumed nothing returned an empty token, and so would every later call.
    auto consumed = [&reader] { return reader.Offset(reader.cursor) + (reader.advance ? 1 : 0); };
    int64_t lastConsumed = consumed();
    for (;;) {
      const uint8_t key = engine.NextKey();
      const SourcePos start = engine.TokenStartPos();
      const SourcePos& at = reader.cursor;
      const int32_t lastCol = reader.advance ? at.col : at.col - 1;
      if (!engine.AtEnd() && consumed() == lastConsumed) {
        scanError_ = PreviewMessage{
            Severity::kError, SourceLocation{sampleName, start.line + 1, start.col},
            "The token " + KeyName(key) + " matches empty text here; the scan cannot go on"};
        break;
      }
      lastConsumed = consumed();

      PreviewToken token;
      token.start = offsetOf(start.line, start.col - 1);
      token.end = std::max(token.start, offsetOf(at.line, lastCol));
      token.line = start.line + 1;
      token.col = start.col;
      token.key = key;
      // The end of the text is a token only for a definition that gives it a key.
      if (token.start < sampleEnd || key != kUndefKey) tokens_.push_back(token);
      if (engine.AtEnd() || (tables_->endKey >= 0 && key == tables_->endKey)) break;
    }
  } catch (const RunError& error) {
    SourceLocation where = error.Where();
    if (where.file.empty() && where.line == 0) {
      where = SourceLocation{sampleName, reader.cursor.line + 1, std::max(reader.cursor.col, 1)};
    }
    scanError_ = PreviewMessage{Severity::kError, where, error.what()};
  }
}

int TokenPreview::TokenAt(int32_t offset) const {
  // The last token that starts at or before the offset.
  auto after = std::upper_bound(tokens_.begin(), tokens_.end(), offset,
                                [](int32_t o, const PreviewToken& t) { return o < t.start; });
  if (after == tokens_.begin()) return -1;
  return static_cast<int>(after - tokens_.begin()) - 1;
}

size_t TokenPreview::FirstTokenEndingAfter(int32_t offset) const {
  auto it = std::upper_bound(tokens_.begin(), tokens_.end(), offset,
                             [](int32_t o, const PreviewToken& t) { return o < t.end; });
  return static_cast<size_t>(it - tokens_.begin());
}

std::string TokenPreview::KeyName(uint8_t key) const {
  return key < keyNames_.size() ? keyNames_[key] : std::to_string(key);
}

Rgb TokenPreview::KeyColour(uint8_t key) {
  if (key == kUndefKey) return {204, 0, 0};
  // Hues a golden angle apart never come back close to each other for nearby keys; three
  // levels of brightness tell apart the keys whose hues still come near. The circle is
  // pressed into the hues from 30 to 330 degrees: those around kundef's red are its own.
  constexpr double kGoldenAngle = 137.50776405;
  const double hue = 30.0 + std::fmod(key * kGoldenAngle, 360.0) * (300.0 / 360.0);
  const double value = 0.42 + 0.12 * (key % 3);
  return FromHsv(hue, 0.85, value);
}

}  // namespace lexgen
