/*
 * Breaks text into lines with Qt's text layout, paragraph by paragraph, and once only one line of
 * the height is left puts all the remaining text there, elided.
 */
#include "gui/fitted_text.h"

#include <QFontMetrics>
#include <QStringList>
#include <QTextLayout>
#include <algorithm>

namespace lexgen {

QString FitText(const QString& text, const QFont& font, const QSize& room) {
  const QFontMetrics metrics(font);
  // A height of 42 with a line spacing of 13 gives 3 lines; a room lower than one line still gets
  // one.
  const int most = std::max(1, room.height() / metrics.lineSpacing());
  const QStringList paragraphs = text.split('\n');
  QStringList lines;
  for (qsizetype p = 0; p < paragraphs.size(); ++p) {
    const QString& paragraph = paragraphs[p];
    QTextLayout layout(paragraph, font);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(room.width());
      if (static_cast<int>(lines.size()) == most - 1) {
        // The last line takes the rest of the text, shortened.
        QStringList rest{paragraph.mid(line.textStart())};
        // Later paragraphs are joined by spaces, so they cannot start lines beyond the room.
        rest += paragraphs.mid(p + 1);
        layout.endLayout();
        lines << metrics.elidedText(rest.join(' '), Qt::ElideRight, room.width());
        return lines.join('\n');
      }
      lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
  }
  return lines.join('\n');
}

}  // namespace lexgen
