// The check-box strip at every scale: the drawn strip is the shipped picture at scale 1, and
// at higher scales a sharper drawing of the same design, not a blown-up copy.
#include "controls/check_glyph.h"

#include <gtest/gtest.h>

#include <QTest>
#include <set>

#include "control_fixture.h"
#include "controls/glyph_check_box.h"

namespace lexgen {
namespace {

// The tick's area in the first checked image (image 4), in design pixels.
constexpr QRect kTickArea(64 + 4, 4, 7, 7);

QImage Rgb32(const QImage& image) {
  return image.convertToFormat(QImage::Format_RGB32);
}

/// True when some 2 x 2 block of device pixels inside `area` (design pixels, scale 2) is not
/// of one colour: the area was drawn at the finer scale, not blown up.
bool HasFinerDetail(const QImage& image, QRect area) {
  for (int y = area.top() * 2; y <= area.bottom() * 2; y += 2) {
    for (int x = area.left() * 2; x <= area.right() * 2; x += 2) {
      const QRgb p = image.pixel(x, y);
      if (image.pixel(x + 1, y) != p || image.pixel(x, y + 1) != p ||
          image.pixel(x + 1, y + 1) != p) {
        return true;
      }
    }
  }
  return false;
}

TEST(CheckGlyphTest, DrawnStripAtScaleOneIsTheShippedPicture) {
  const QImage shipped = Rgb32(CheckGlyphStrip(1));
  const QImage drawn = Rgb32(DrawCheckGlyphStrip(1));
  ASSERT_EQ(shipped.size(), QSize(128, 16));
  EXPECT_EQ(drawn, shipped);
}

TEST(CheckGlyphTest, StripAtScaleTwoIsDrawnFiner) {
  const QImage strip = CheckGlyphStrip(2);
  EXPECT_EQ(strip.size(), QSize(256, 32));
  EXPECT_EQ(strip.devicePixelRatio(), 2.0);
  const QImage pixels = Rgb32(strip);
  // Only the design's colours, so the disabled look can recolour them.
  const std::set<QRgb> palette{qRgb(0, 0, 0),       qRgb(128, 128, 0), qRgb(192, 192, 192),
                               qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(255, 255, 255)};
  for (int y = 0; y < pixels.height(); ++y) {
    for (int x = 0; x < pixels.width(); ++x) {
      ASSERT_TRUE(palette.count(pixels.pixel(x, y))) << x << "," << y;
    }
  }
  // Frames keep the weight of one design pixel: two device pixels of grey, then black.
  EXPECT_EQ(pixels.pixel(8, 2), qRgb(128, 128, 128));
  EXPECT_EQ(pixels.pixel(8, 3), qRgb(128, 128, 128));
  EXPECT_EQ(pixels.pixel(8, 4), qRgb(0, 0, 0));
  // The tick is drawn at the finer scale; a blown-up strip would have none of this.
  EXPECT_TRUE(HasFinerDetail(pixels, kTickArea));
  EXPECT_FALSE(HasFinerDetail(Rgb32(CheckGlyphStrip(1).scaled(256, 32)), kTickArea));
}

class HiDpiCheckBoxTest : public testing::ControlFixture {};

// Run by ctest at QT_SCALE_FACTOR=2 (controls_tests_at_scale_2).
TEST_F(HiDpiCheckBoxTest, HiDpiGlyphIsSharpAtTheScreensScale) {
  GlyphCheckBox box(&window);
  box.setGeometry(10, 10, 117, 20);
  box.SetCaption("Key Images");
  box.SetStripSource(CheckGlyphStrip);
  box.SetChecked(true);
  Show();
  const qreal ratio = window.devicePixelRatioF();
  if (ratio < 2) GTEST_SKIP() << "needs a screen at scale 2 (QT_SCALE_FACTOR=2)";

  const QImage shot = Rgb32(window.grab().toImage());
  EXPECT_EQ(box.Painter().Scale(), 2);
  EXPECT_EQ(box.Painter().ImageSize(), QSize(16, 16));  // the layout does not change
  // The glyph at (2, 2) of the box, read in device pixels.
  const QRect glyph(box.mapTo(&window, QPoint(2, 2)), QSize(16, 16));
  const QImage drawn = shot.copy(QRect(glyph.topLeft() * 2, glyph.size() * 2));
  EXPECT_TRUE(HasFinerDetail(drawn, QRect(4, 4, 7, 7)));
  EXPECT_EQ(drawn.pixel(2 * 8, 2 * 7), qRgb(255, 0, 0));  // the tick, in red
}

}  // namespace
}  // namespace lexgen
