#pragma once
// The 8 x 8 checker that latched push buttons are filled with: button-face colour with highlight
// pixels where x and y are both even or both odd.

#include <QPalette>
#include <QRect>
#include <memory>

class QBitmap;
class QPainter;

namespace lexgen {

class CheckerPattern {
 public:
  CheckerPattern();
  ~CheckerPattern();

  /// The pattern in use, or a new one; the controls that use it share it.
  static std::shared_ptr<CheckerPattern> Acquire();

  /// Fills `rect` with the pattern in the palette's button-face and highlight colours.
  void Fill(QPainter& painter, const QRect& rect, const QPalette& palette) const;

 private:
  std::unique_ptr<QBitmap> bits_;
};

}  // namespace lexgen
