#pragma once
// The painter of the glyph controls: picks one image of a glyph strip by state and group, places
// it beside the caption and draws both.

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>

#include "controls/glyph_types.h"

class QFont;
class QPainter;

namespace lexgen {

class GlyphCache;
class GlyphList;

/// Where PlaceGlyphAndCaption puts the two items.
struct GlyphPlacement {
  QPoint glyphPos;
  QRect textBounds;
};

/// Places a glyph and a caption of the given sizes in `client`; `margin` -1 centres the pair.
GlyphPlacement PlaceGlyphAndCaption(const QRect& client, QPoint offset, QSize glyphSize,
                                    QSize captionSize, GlyphLayout layout, int margin, int spacing);

/// The measured size of a one-line caption ("&" marks the accelerator); 0 x 0 when empty.
QSize CaptionSize(const QFont& font, const QString& caption);

/// Strip image shown for a state and group: (s' + 4 * group), s' = state unless the strip has
/// too few images for it, then GlyphState::kUp.
int GlyphImageIndex(GlyphState state, int group, int imageCount);

class GlyphPainter {
 public:
  GlyphPainter();
  ~GlyphPainter();
  GlyphPainter(const GlyphPainter&) = delete;
  GlyphPainter& operator=(const GlyphPainter&) = delete;

  /// The strip: up to 16 images side by side, at the scale its device pixel ratio says. Assigning
  /// one releases the cached images, takes the transparent colour from its bottom-left pixel and,
  /// when the width is a multiple of the height, sets ImageCount to width / height (1 when that
  /// exceeds 16).
  const QImage& Strip() const { return strip_; }
  void SetStrip(const QImage& strip);

  int ImageCount() const { return imageCount_; }
  /// 0 or the current value leaves the painter unchanged.
  void SetImageCount(int value);

  QColor TransparentColor() const { return transparentColor_; }
  /// Size of one image of the strip in device-independent pixels; 0 x 0 without a strip.
  QSize ImageSize() const;
  /// Size of one image in the strip's own pixels.
  QSize DeviceImageSize() const;
  /// The strip's device pixel ratio: 2 for a strip drawn for screens at twice the density.
  int Scale() const;

  /// Called after the strip or ImageCount changed; may be unset.
  std::function<void()> onChange;

  /// Placement of glyph and caption for a paint with these settings.
  GlyphPlacement Place(const QFont& font, const QRect& client, QPoint offset,
                       const QString& caption, GlyphLayout layout, int margin, int spacing) const;
  /// PlaceGlyphAndCaption, then the glyph, then the caption when `drawCaption` is set.
  GlyphPlacement PaintButton(QPainter& painter, const QRect& client, QPoint offset,
                             const QString& caption, GlyphLayout layout, int margin, int spacing,
                             GlyphState state, bool transparent, int group, bool drawCaption,
                             const QPalette& palette);

  /// Slot of the image for a state and group in the shared list, made on first use; -1 when
  /// there is nothing to show.
  int MakeStateImage(GlyphState state, int group, const QPalette& palette);
  /// The image that MakeStateImage made (transparent where the glyph shows what is behind).
  QImage StateImage(GlyphState state, int group, const QPalette& palette);
  /// Frees every cached image and hands the list back to the cache.
  void ReleaseImages();

  /// The shared list this painter's images are in (null when none is cached).
  const GlyphList* List() const { return list_; }

 private:
  void PaintGlyph(QPainter& painter, QPoint pos, GlyphState state, bool transparent, int group,
                  const QPalette& palette);
  static void PaintCaption(QPainter& painter, const QString& caption, const QRect& bounds,
                           GlyphState state, const QPalette& palette);

  QImage strip_;
  QColor transparentColor_;
  int imageCount_ = 1;
  int slots_[4][4];
  std::shared_ptr<GlyphCache> cache_;
  GlyphList* list_ = nullptr;
};

}  // namespace lexgen
