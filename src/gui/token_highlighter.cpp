#include "gui/token_highlighter.h"

#include <QTextBlock>
#include <functional>

#include "preview/token_preview.h"

namespace lexgen {

TokenHighlighter::TokenHighlighter(const TokenPreview& preview, QTextDocument* document)
    : QSyntaxHighlighter(document), preview_(preview) {
  for (int key = 0; key < 256; ++key) {
    const Rgb c = TokenPreview::KeyColour(static_cast<uint8_t>(key));
    formats_[key].setForeground(QColor(c.red, c.green, c.blue));
  }
  // Text that no token matches stands out.
  formats_[0].setUnderlineStyle(QTextCharFormat::WaveUnderline);
  formats_[0].setUnderlineColor(Qt::red);
}

// note [block states]
// A block's state says how the scan crosses the block's end: -1 when no token goes over the
// line end, else a number made of the key and of where that token ends, counted from the
// line end. The text after a changed block is unchanged, and the scan after a point depends
// only on the text after it, so when a block's state stays the same the blocks after it keep
// their tokens and the highlighter may stop there.
void TokenHighlighter::highlightBlock(const QString& text) {
  const auto& tokens = preview_.Tokens();
  const int blockStart = currentBlock().position();
  const int blockEnd = blockStart + static_cast<int>(text.size());
  int state = -1;
  for (size_t i = preview_.FirstTokenEndingAfter(blockStart);
       i < tokens.size() && tokens[i].start <= blockEnd; ++i) {
    const PreviewToken& token = tokens[i];
    const int from = std::max(token.start, blockStart);
    const int to = std::min(token.end, blockEnd);
    if (to > from) setFormat(from - blockStart, to - from, formats_[token.key]);
    if (token.start <= blockEnd && token.end > blockEnd) {
      const size_t mixed = std::hash<int>()(token.end - blockEnd) * 31u + token.key;
      state = static_cast<int>(mixed & 0x7fffffffu);
    }
  }
  setCurrentBlockState(state);
}

}  // namespace lexgen
