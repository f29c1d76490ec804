/*
 * Cuts single images out of a strip, recolours them for a state and palette, and draws them beside
 * a caption. A paint works out the positions first, then fetches the state image, then draws glyph
 * and caption. Images are made on first use and kept in a list obtained from a shared cache, with
 * slots_ holding the index for each state and group. They depend on the strip, the image count and
 * the palette: the setters for the first two release them, while a caller with a new palette has
 * to call ReleaseImages itself.
 */
#include "controls/glyph_painter.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "controls/glyph_cache.h"
#include "controls/glyph_list.h"

namespace lexgen {
namespace {

constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kGrey = qRgb(128, 128, 128);

QRgb Opaque(QRgb pixel) {
  return pixel | 0xff000000u;
}

}  // namespace

GlyphPlacement PlaceGlyphAndCaption(const QRect& client, QPoint offset, QSize glyphSize,
                                    QSize captionSize, GlyphLayout layout, int margin,
                                    int spacing) {
  const int width = client.width();
  const int height = client.height();
  QPoint glyph;
  QPoint text;
  const bool horizontal = layout == GlyphLayout::kGlyphLeft || layout == GlyphLayout::kGlyphRight;
  if (horizontal) {
    // The + 1 rounds an odd remainder up: height 25 with a 16-pixel glyph gives (25 - 16 + 1) / 2
    // = 5.
    glyph.setY((height - glyphSize.height() + 1) / 2);
    text.setY((height - captionSize.height() + 1) / 2);
  } else {
    glyph.setX((width - glyphSize.width() + 1) / 2);
    text.setX((width - captionSize.width() + 1) / 2);
  }
  // The gap belongs between two items; dropping it keeps a lone glyph or caption centred, or right
  // at its margin.
  if (captionSize.width() == 0 || glyphSize.width() == 0) spacing = 0;
  // Width 100, glyph 16, spacing 4 and caption 40 give (100 - 60 + 1) / 2 = 20. With the glyph on
  // the left it lands at 20 and the text at 40; on the right the glyph lands at 100 - 20 - 16 = 64
  // and the text at 20.
  if (margin == -1) {
    margin = horizontal ? (width - (glyphSize.width() + spacing + captionSize.width()) + 1) / 2
                        : (height - (glyphSize.height() + spacing + captionSize.height()) + 1) / 2;
  }
  switch (layout) {
    case GlyphLayout::kGlyphLeft:
      glyph.setX(margin);
      text.setX(glyph.x() + glyphSize.width() + spacing);
      break;
    case GlyphLayout::kGlyphRight:
      glyph.setX(width - margin - glyphSize.width());
      text.setX(glyph.x() - spacing - captionSize.width());
      break;
    case GlyphLayout::kGlyphTop:
      glyph.setY(margin);
      text.setY(glyph.y() + glyphSize.height() + spacing);
      break;
    case GlyphLayout::kGlyphBottom:
      glyph.setY(height - margin - glyphSize.height());
      text.setY(glyph.y() - spacing - captionSize.height());
      break;
    // Both items are centred on the same point, so they overlap, and margin and spacing have no
    // effect.
    case GlyphLayout::kCentered:
      glyph.setY((height - glyphSize.height() + 1) / 2);
      text.setY((height - captionSize.height() + 1) / 2);
      break;
  }
  const QPoint shift = client.topLeft() + offset;
  return {glyph + shift, QRect(text + shift, captionSize)};
}

QSize CaptionSize(const QFont& font, const QString& caption) {
  if (caption.isEmpty()) return {0, 0};
  return QFontMetrics(font).size(Qt::TextSingleLine | Qt::TextShowMnemonic, caption);
}

int GlyphImageIndex(GlyphState state, int group, int imageCount) {
  // With 2 images, kLatched (3) falls back to 0 while kDisabled (1) keeps its own image; group 1
  // then adds 4. The result can lie past the end of the strip, which MakeStateImage allows for.
  const int s = static_cast<int>(state) < imageCount ? static_cast<int>(state) : 0;
  return s + 4 * group;
}

GlyphPainter::GlyphPainter() : transparentColor_(128, 128, 0) {
  for (auto& row : slots_) {
    for (int& index : row) index = -1;
  }
}

GlyphPainter::~GlyphPainter() {
  ReleaseImages();
}

void GlyphPainter::SetStrip(const QImage& strip) {
  ReleaseImages();
  strip_ = strip.isNull() ? QImage() : strip.convertToFormat(QImage::Format_ARGB32);
  if (!strip_.isNull() && strip_.height() > 0) {
    transparentColor_ = QColor(strip_.pixel(0, strip_.height() - 1));
    if (strip_.width() % strip_.height() == 0) {
      // A 64 x 16 strip gives 4 images; 320 x 16 would give 20 and is taken as one wide image
      // instead. A width that is no multiple of the height leaves the previous count in force.
      int count = strip_.width() / strip_.height();
      if (count > kMaxStripImages) count = 1;
      SetImageCount(count);
    }
  }
  if (onChange) onChange();
}

void GlyphPainter::SetImageCount(int value) {
  // Refusing values below 1 keeps imageCount_ usable as the divisor in DeviceImageSize.
  if (value == imageCount_ || value <= 0) return;
  ReleaseImages();
  imageCount_ = value;
  if (onChange) onChange();
}

QSize GlyphPainter::ImageSize() const {
  const QSize pixels = DeviceImageSize();
  return {pixels.width() / Scale(), pixels.height() / Scale()};
}

QSize GlyphPainter::DeviceImageSize() const {
  if (strip_.isNull()) return {0, 0};
  return {strip_.width() / imageCount_, strip_.height()};
}

int GlyphPainter::Scale() const {
  // A ratio of 1.5 rounds to 2; the lower bound of 1 keeps ImageSize from dividing by zero.
  return std::max(1, qRound(strip_.devicePixelRatio()));
}

int GlyphPainter::MakeStateImage(GlyphState state, int group, const QPalette& palette) {
  if (group < 0 || group > 3) return -1;
  // This is a reference, so the assignments to slot further down record the new index for later
  // calls. The palette is not part of the key: a filled slot is returned whatever palette is
  // passed.
  int& slot = slots_[static_cast<int>(state)][group];
  if (slot != -1) return slot;
  // Pixels are worked on as the strip holds them; the image keeps the strip's scale.
  const QSize size = DeviceImageSize();
  if (size.width() <= 0 || size.height() <= 0) return -1;
  if (!cache_) cache_ = GlyphCache::Acquire();
  if (list_ == nullptr) list_ = cache_->ListForSize(size.width(), size.height());

  const QRgb face = palette.color(QPalette::Button).rgb();
  const QRgb highlight = palette.color(QPalette::Light).rgb();
  const QRgb shadow = palette.color(QPalette::Dark).rgb();
  const QRgb transparent = Opaque(transparentColor_.rgb());
  const int sourceX = GlyphImageIndex(state, group, imageCount_) * size.width();

  // The image cut out of the strip onto button face; an index past the strip's end stays face.
  QImage image(size, QImage::Format_ARGB32);
  image.fill(face);
  {
    QImage piece = strip_.copy(QRect(QPoint(sourceX, 0), size));
    // The copy carries the strip's ratio; without the reset, a strip of scale 2 would be drawn at
    // half size into this unscaled image.
    piece.setDevicePixelRatio(1);
    QPainter cut(&image);
    cut.drawImage(QPoint(0, 0), piece);
  }

  if (state != GlyphState::kDisabled) {
    image.setDevicePixelRatio(Scale());
    slot = list_->AddImage(image, transparentColor_);
  } else if (imageCount_ > 1) {
    // The strip's own disabled image, in this palette's colours.
    for (int y = 0; y < size.height(); ++y) {
      for (int x = 0; x < size.width(); ++x) {
        const QRgb pixel = Opaque(image.pixel(x, y));
        if (pixel == kWhite) {
          image.setPixel(x, y, highlight);
        } else if (pixel == kGrey) {
          image.setPixel(x, y, shadow);
        } else if (pixel == transparent) {
          image.setPixel(x, y, face);
        }
      }
    }
    image.setDevicePixelRatio(Scale());
    // Masking with the face colour clears the pixels just turned to face, and also those the strip
    // left fully transparent, since they were drawn onto face.
    slot = list_->AddImage(image, QColor(face));
  } else {
    // Embossed: the dark parts of the image in highlight one pixel down and right, then in
    // shadow in place.
    QImage embossed(size, QImage::Format_ARGB32);
    embossed.fill(face);
    // For an index past the strip's end the image is plain face, and without this test its pixels
    // could all count as marked and come out as a solid block. It happens with one image and group
    // 1, where sourceX is 4 image widths.
    const bool inStrip = sourceX < strip_.width();
    auto marked = [&](int x, int y) {
      const QRgb pixel = Opaque(image.pixel(x, y));
      return inStrip && pixel != kWhite && pixel != transparent;
    };
    for (int y = 0; y + 1 < size.height(); ++y) {
      for (int x = 0; x + 1 < size.width(); ++x) {
        if (marked(x, y)) embossed.setPixel(x + 1, y + 1, highlight);
      }
    }
    // Runs after the highlight pass so that shadow wins where the two overlap, leaving highlight
    // only along the lower right edges.
    for (int y = 0; y < size.height(); ++y) {
      for (int x = 0; x < size.width(); ++x) {
        if (marked(x, y)) embossed.setPixel(x, y, shadow);
      }
    }
    embossed.setDevicePixelRatio(Scale());
    slot = list_->AddImage(embossed, QColor(face));
  }
  return slot;
}

QImage GlyphPainter::StateImage(GlyphState state, int group, const QPalette& palette) {
  const int slot = MakeStateImage(state, group, palette);
  if (slot < 0) return {};
  QImage image = list_->Image(slot);
  image.setDevicePixelRatio(Scale());
  return image;
}

// Slots are freed while the list is still held, then the list goes back to the cache, and the
// share in the cache is dropped last. A second call finds list_ null and frees nothing.
void GlyphPainter::ReleaseImages() {
  if (list_ != nullptr) {
    for (auto& row : slots_) {
      for (int& index : row) {
        if (index != -1) list_->FreeSlot(index);
        index = -1;
      }
    }
    cache_->ReturnList(list_);
    list_ = nullptr;
  }
  cache_.reset();
}

GlyphPlacement GlyphPainter::Place(const QFont& font, const QRect& client, QPoint offset,
                                   const QString& caption, GlyphLayout layout, int margin,
                                   int spacing) const {
  return PlaceGlyphAndCaption(client, offset, ImageSize(), CaptionSize(font, caption), layout,
                              margin, spacing);
}

GlyphPlacement GlyphPainter::PaintButton(QPainter& painter, const QRect& client, QPoint offset,
                                         const QString& caption, GlyphLayout layout, int margin,
                                         int spacing, GlyphState state, bool transparent, int group,
                                         bool drawCaption, const QPalette& palette) {
  const GlyphPlacement placed =
      Place(painter.font(), client, offset, caption, layout, margin, spacing);
  PaintGlyph(painter, placed.glyphPos, state, transparent, group, palette);
  if (drawCaption) PaintCaption(painter, caption, placed.textBounds, state, palette);
  return placed;
}

void GlyphPainter::PaintGlyph(QPainter& painter, QPoint pos, GlyphState state, bool transparent,
                              int group, const QPalette& palette) {
  const QSize size = ImageSize();
  if (size.width() <= 0 || size.height() <= 0) return;
  const QImage image = StateImage(state, group, palette);
  if (image.isNull()) return;
  // A latched glyph gets no face fill, so whatever the caller drew behind it shows through the
  // transparent pixels.
  if (!transparent && state != GlyphState::kLatched) {
    painter.fillRect(QRect(pos, size), palette.color(QPalette::Button));
  }
  // A strip of another scale than the screen's is resampled smoothly rather than blockily.
  const bool resampled =
      !qFuzzyCompare(painter.device()->devicePixelRatioF(), image.devicePixelRatio());
  const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
  if (resampled) painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter.drawImage(pos, image);
  if (resampled) painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

void GlyphPainter::PaintCaption(QPainter& painter, const QString& caption, const QRect& bounds,
                                GlyphState state, const QPalette& palette) {
  if (caption.isEmpty()) return;
  painter.save();
  painter.setBrush(Qt::NoBrush);
  if (state == GlyphState::kDisabled) {
    // Light text one pixel down and right with dark text over it gives the engraved look; in the
    // other order the light text would cover the dark.
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextDontClip;
    painter.setPen(palette.color(QPalette::Light));
    painter.drawText(bounds.translated(1, 1), flags, caption);
    painter.setPen(palette.color(QPalette::Dark));
    painter.drawText(bounds, flags, caption);
  } else {
    painter.setPen(palette.color(QPalette::WindowText));
    painter.drawText(bounds, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, caption);
  }
  painter.restore();
}

}  // namespace lexgen
