#pragma once
// Colours the preview's sample by the tokens of the last scan, block by block.

#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <array>

namespace lexgen {

class TokenPreview;

class TokenHighlighter : public QSyntaxHighlighter {
 public:
  /// Reads the tokens of `preview`, which must be scanned from `document`'s text before the
  /// highlighter sees a change (see note [scan before colouring] in preview_window.cpp). The
  /// document owns the highlighter.
  TokenHighlighter(const TokenPreview& preview, QTextDocument* document);

  /// The format a key's text is drawn in.
  const QTextCharFormat& FormatOf(uint8_t key) const { return formats_[key]; }

 protected:
  void highlightBlock(const QString& text) override;

 private:
  const TokenPreview& preview_;
  std::array<QTextCharFormat, 256> formats_;
};

}  // namespace lexgen
