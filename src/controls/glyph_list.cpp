/*
 * Stores images in numbered slots with a used flag beside each, so an index stays valid until it
 * is freed. The lowest free slot is refilled before the vectors grow.
 */
#include "controls/glyph_list.h"

namespace lexgen {

int GlyphList::AddImage(const QImage& bitmap, QColor maskColor) {
  QImage image = bitmap.convertToFormat(QImage::Format_ARGB32);
  const QRgb mask = maskColor.rgb() & RGB_MASK;
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      // Alpha is left out of the comparison, so a matching pixel is cleared whatever its alpha
      // was.
      if ((line[x] & RGB_MASK) == mask) line[x] = 0;
    }
  }
  int index = 0;
  while (index < static_cast<int>(used_.size()) && used_[index]) ++index;
  if (index == static_cast<int>(used_.size())) {
    used_.push_back(false);
    images_.emplace_back();
  }
  used_[index] = true;
  images_[index] = image;
  ++count_;
  return index;
}

void GlyphList::FreeSlot(int index) {
  if (index < 0 || index >= static_cast<int>(used_.size()) || !used_[index]) return;
  used_[index] = false;
  images_[index] = QImage();
  --count_;
}

QImage GlyphList::Image(int index) const {
  if (index < 0 || index >= static_cast<int>(used_.size()) || !used_[index]) return {};
  return images_[index];
}

}  // namespace lexgen
