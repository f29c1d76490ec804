/*
 * Builds a one-bit checker and shares it through a weak reference, so it lives as long as some
 * control holds the pointer. Fill paints two layers: the button colour, then the highlight colour
 * through the set bits.
 */
#include "controls/checker_pattern.h"

#include <QBitmap>
#include <QBrush>
#include <QImage>
#include <QPainter>

namespace lexgen {

CheckerPattern::CheckerPattern() {
  QImage bits(8, 8, QImage::Format_MonoLSB);
  bits.setColorCount(2);
  bits.setColor(0, qRgb(255, 255, 255));
  bits.setColor(1, qRgb(0, 0, 0));
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) bits.setPixel(x, y, (x % 2) == (y % 2) ? 1 : 0);
  }
  bits_ = std::make_unique<QBitmap>(QBitmap::fromImage(bits));
}

CheckerPattern::~CheckerPattern() = default;

std::shared_ptr<CheckerPattern> CheckerPattern::Acquire() {
  // Not an owner: the controls that use the pattern own it.
  static std::weak_ptr<CheckerPattern> current;
  std::shared_ptr<CheckerPattern> pattern = current.lock();
  if (!pattern) {
    pattern = std::make_shared<CheckerPattern>();
    current = pattern;
  }
  return pattern;
}

void CheckerPattern::Fill(QPainter& painter, const QRect& rect, const QPalette& palette) const {
  painter.fillRect(rect, palette.color(QPalette::Button));
  QBrush highlight(palette.color(QPalette::Light), *bits_);
  // Anchors the tiles at the painter's origin instead of at rect, so neighbouring fills line up.
  painter.setBrushOrigin(0, 0);
  painter.fillRect(rect, highlight);
}

}  // namespace lexgen
