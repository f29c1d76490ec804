#pragma once
// An image list of one image size: slots that painters fill with their state images.

#include <QColor>
#include <QImage>
#include <vector>

namespace lexgen {

class GlyphList {
 public:
  GlyphList(int width, int height) : width_(width), height_(height) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  /// Number of images stored.
  int Count() const { return count_; }

  /// Stores `bitmap` in the first free slot with every pixel of `maskColor` made transparent;
  /// returns the slot index.
  int AddImage(const QImage& bitmap, QColor maskColor);
  /// Frees the slot; an index that holds no image is ignored.
  void FreeSlot(int index);
  /// The image in a used slot (a null image for any other index).
  QImage Image(int index) const;

 private:
  int width_;
  int height_;
  int count_ = 0;
  std::vector<QImage> images_;
  std::vector<bool> used_;
};

}  // namespace lexgen
