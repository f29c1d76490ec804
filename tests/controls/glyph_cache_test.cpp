// Image lists and their cache: slots, sharing between painters, and when lists and the cache go.
#include "controls/glyph_cache.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "controls/glyph_list.h"
#include "controls/glyph_painter.h"

namespace lexgen {
namespace {

QImage Solid(int width, int height, QColor colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// Count() gives the slots in use, not the highest index: once slot 0 is freed the count is 1,
// while b still lives at index 1. The next image added goes into the hole at 0 rather than to the
// end.
TEST(GlyphListTest, FreedSlotsAreReusedAndCounted) {
  GlyphList list(16, 16);
  const int a = list.AddImage(Solid(16, 16, Qt::red), Qt::green);
  const int b = list.AddImage(Solid(16, 16, Qt::blue), Qt::green);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(list.Count(), 2);

  list.FreeSlot(a);
  list.FreeSlot(a);  // twice: no effect
  list.FreeSlot(7);  // never used
  EXPECT_EQ(list.Count(), 1);
  EXPECT_TRUE(list.Image(a).isNull());
  EXPECT_EQ(list.AddImage(Solid(16, 16, Qt::white), Qt::green), a);
  EXPECT_EQ(list.Count(), 2);
}

// One pixel has the mask colour and one does not. qRgb() yields alpha 255, so the second
// comparison also proves that the red pixel stayed fully opaque.
TEST(GlyphListTest, MaskColourBecomesTransparent) {
  QImage image = Solid(2, 1, QColor(128, 128, 0));
  image.setPixel(1, 0, qRgb(255, 0, 0));
  GlyphList list(2, 1);
  const QImage stored = list.Image(list.AddImage(image, QColor(128, 128, 0)));
  EXPECT_EQ(qAlpha(stored.pixel(0, 0)), 0);
  EXPECT_EQ(stored.pixel(1, 0), qRgb(255, 0, 0));
}

// Lists are shared by image size, not strip size: the 32 x 16 and 64 x 16 strips both hold 16 x 16
// images (two and four of them), while the 24 x 24 strip needs a list of its own.
TEST(GlyphCacheTest, PaintersOfOneSizeShareAListAndTheLastOneEndsTheCache) {
  const QPalette palette = QGuiApplication::palette();
  GlyphPainter first;
  GlyphPainter second;
  GlyphPainter other;
  first.SetStrip(Solid(32, 16, Qt::white));
  second.SetStrip(Solid(64, 16, Qt::white));
  other.SetStrip(Solid(24, 24, Qt::white));

  first.MakeStateImage(GlyphState::kUp, 0, palette);
  // Held weakly, so that the test does not keep the cache alive itself. This has to come after the
  // first image is made: by then a painter holds the cache, and it outlives the temporary pointer
  // from Acquire().
  std::weak_ptr<GlyphCache> cache = GlyphCache::Acquire();
  second.MakeStateImage(GlyphState::kUp, 0, palette);
  second.MakeStateImage(GlyphState::kDisabled, 0, palette);
  other.MakeStateImage(GlyphState::kUp, 0, palette);

  ASSERT_NE(first.List(), nullptr);
  EXPECT_EQ(first.List(), second.List());
  EXPECT_NE(first.List(), other.List());
  // One slot from the first painter and two from the second.
  EXPECT_EQ(first.List()->Count(), 3);
  EXPECT_EQ(cache.lock()->ListCount(), 2);

  // A made image is cached: asking again adds nothing.
  first.MakeStateImage(GlyphState::kUp, 0, palette);
  EXPECT_EQ(first.List()->Count(), 3);

  first.ReleaseImages();
  EXPECT_EQ(first.List(), nullptr);
  // Releasing frees only the painter's own slots, so 3 - 1 = 2 remain for the painter still using
  // the list.
  EXPECT_EQ(second.List()->Count(), 2);
  other.ReleaseImages();
  EXPECT_EQ(cache.lock()->ListCount(), 1);
  second.ReleaseImages();
  EXPECT_TRUE(cache.expired());
}

TEST(GlyphCacheTest, ChangingTheStripReleasesTheCachedImages) {
  GlyphPainter painter;
  painter.SetStrip(Solid(32, 16, Qt::white));
  painter.MakeStateImage(GlyphState::kUp, 0, QGuiApplication::palette());
  ASSERT_NE(painter.List(), nullptr);
  // The new strip also holds 16 x 16 images, so it is the change of strip, not of image size, that
  // drops the list.
  painter.SetStrip(Solid(48, 16, Qt::white));
  EXPECT_EQ(painter.List(), nullptr);
}

}  // namespace
}  // namespace lexgen
