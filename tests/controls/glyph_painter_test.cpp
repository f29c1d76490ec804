// The painter: placing glyph and caption, picking images, strips, and the disabled images.
#include "controls/glyph_painter.h"

#include <gtest/gtest.h>

#include "control_fixture.h"
#include "controls/check_glyph.h"

namespace lexgen {
namespace {

struct PlacementCase {
  const char* name;
  QRect client;
  QPoint offset;
  QSize glyph;
  QSize caption;
  GlyphLayout layout;
  int margin;
  QPoint glyphPos;
  QPoint textPos;
};

void PrintTo(const PlacementCase& c, std::ostream* out) {
  *out << c.name;
}

class PlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTest, PlacesGlyphAndCaption) {
  const PlacementCase& c = GetParam();
  const GlyphPlacement placed =
      PlaceGlyphAndCaption(c.client, c.offset, c.glyph, c.caption, c.layout, c.margin, 4);
  EXPECT_EQ(placed.glyphPos, c.glyphPos);
  EXPECT_EQ(placed.textBounds.topLeft(), c.textPos);
  EXPECT_EQ(placed.textBounds.size(), c.caption);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, PlacementTest,
    ::testing::Values(
        // The main window's check boxes: glyph at (2, 2), caption at x 22, y 4.
        PlacementCase{"MainWindowCheckBox",
                      {0, 0, 117, 20},
                      {},
                      {16, 16},
                      {90, 13},
                      GlyphLayout::kGlyphLeft,
                      2,
                      {2, 2},
                      {22, 4}},
        // Margin -1 centres the pair along the layout's axis: (100 - 70 + 1) div 2 = 15.
        PlacementCase{"LeftCentred",
                      {0, 0, 100, 20},
                      {},
                      {16, 16},
                      {50, 13},
                      GlyphLayout::kGlyphLeft,
                      -1,
                      {15, 2},
                      {35, 4}},
        // Without a caption the spacing is dropped: (25 - 16 + 1) div 2 = 5.
        PlacementCase{"GlyphOnlyCentred",
                      {0, 0, 25, 25},
                      {},
                      {16, 16},
                      {0, 0},
                      GlyphLayout::kGlyphLeft,
                      -1,
                      {5, 5},
                      {21, 13}},
        PlacementCase{"Right",
                      {0, 0, 100, 20},
                      {},
                      {16, 16},
                      {50, 13},
                      GlyphLayout::kGlyphRight,
                      2,
                      {82, 2},
                      {28, 4}},
        PlacementCase{"Top",
                      {0, 0, 60, 60},
                      {},
                      {16, 16},
                      {40, 13},
                      GlyphLayout::kGlyphTop,
                      3,
                      {22, 3},
                      {10, 23}},
        PlacementCase{"Bottom",
                      {0, 0, 60, 60},
                      {},
                      {16, 16},
                      {40, 13},
                      GlyphLayout::kGlyphBottom,
                      3,
                      {22, 41},
                      {10, 24}},
        // Centred: horizontally and vertically, glyph and caption on top of each other.
        PlacementCase{"Centered",
                      {0, 0, 60, 40},
                      {},
                      {16, 16},
                      {40, 13},
                      GlyphLayout::kCentered,
                      2,
                      {22, 12},
                      {10, 14}},
        // Moved by the rectangle's corner (a panel's inner area) and by a pushed offset.
        PlacementCase{"ShiftedAndPushed",
                      {2, 2, 196, 76},
                      {1, 1},
                      {16, 16},
                      {30, 13},
                      GlyphLayout::kGlyphLeft,
                      2,
                      {5, 33},
                      {25, 35}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GlyphImageIndexTest, PicksStateAndGroup) {
  struct Row {
    GlyphState state;
    int group;
    int imageCount;
    int expected;
  };
  const Row rows[] = {
      // The main window's strip: unchecked 0, 1, 2; checked 4, 5, 6; latched 3 and 7.
      {GlyphState::kUp, 0, 8, 0},
      {GlyphState::kDisabled, 0, 8, 1},
      {GlyphState::kDown, 0, 8, 2},
      {GlyphState::kLatched, 0, 8, 3},
      {GlyphState::kUp, 1, 8, 4},
      {GlyphState::kDisabled, 1, 8, 5},
      {GlyphState::kDown, 1, 8, 6},
      {GlyphState::kLatched, 1, 8, 7},
      {GlyphState::kLatched, 3, 16, 15},
      // A state without its own image uses the up image; the down image needs three.
      {GlyphState::kDisabled, 0, 1, 0},
      {GlyphState::kDown, 0, 2, 0},
      {GlyphState::kDown, 0, 3, 2},
      {GlyphState::kLatched, 0, 3, 0},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(GlyphImageIndex(r.state, r.group, r.imageCount), r.expected)
        << "state " << ::testing::PrintToString(r.state) << " group " << r.group << " of "
        << r.imageCount;
  }
}

TEST(GlyphPainterTest, StripWidthSetsImageCount) {
  struct Row {
    int width;
    int height;
    int before;
    int after;
  };
  const Row rows[] = {
      {128, 16, 1, 8},  // eight images
      {300, 16, 5, 5},  // not a multiple of the height: unchanged
      {272, 16, 4, 1},  // seventeen images are too many: one
      {16, 16, 3, 1},  {256, 16, 1, 16},
  };
  for (const Row& r : rows) {
    GlyphPainter painter;
    painter.SetImageCount(r.before);
    QImage strip(r.width, r.height, QImage::Format_RGB32);
    strip.fill(Qt::white);
    painter.SetStrip(strip);
    EXPECT_EQ(painter.ImageCount(), r.after) << r.width << " x " << r.height;
  }
}

TEST(GlyphPainterTest, TransparentColourIsOliveUntilAStripBringsItsOwn) {
  GlyphPainter painter;
  EXPECT_EQ(painter.TransparentColor(), QColor(128, 128, 0));
  QImage strip(32, 16, QImage::Format_RGB32);
  strip.fill(Qt::white);
  strip.setPixel(0, 15, qRgb(255, 0, 255));
  painter.SetStrip(strip);
  EXPECT_EQ(painter.TransparentColor(), QColor(255, 0, 255));
  int changes = 0;
  painter.onChange = [&] { ++changes; };
  painter.SetImageCount(0);
  painter.SetImageCount(2);
  EXPECT_EQ(changes, 0);
  painter.SetImageCount(1);
  EXPECT_EQ(changes, 1);
}

TEST(GlyphPainterTest, DisabledImageOfAStripIsRecoloured) {
  const QPalette palette = testing::TestPalette();
  GlyphPainter painter;
  painter.SetStrip(CheckGlyphStrip());
  ASSERT_EQ(painter.ImageCount(), 8);
  const QImage image = painter.StateImage(GlyphState::kDisabled, 1, palette);  // strip image 5
  ASSERT_EQ(image.size(), QSize(16, 16));
  EXPECT_EQ(QColor(image.pixel(3, 3)), testing::kHighlightColour);  // white box inside
  EXPECT_EQ(QColor(image.pixel(1, 1)), testing::kShadowColour);     // grey frame
  EXPECT_EQ(QColor(image.pixel(4, 6)), testing::kShadowColour);     // grey tick
  EXPECT_EQ(qAlpha(image.pixel(0, 15)), 0);  // olive: face, shown as the background

  // The enabled checked image keeps the strip's colours and its olive is transparent.
  const QImage up = painter.StateImage(GlyphState::kUp, 1, palette);
  EXPECT_EQ(up.pixel(4, 6), qRgb(255, 0, 0));
  EXPECT_EQ(up.pixel(3, 3), qRgb(255, 255, 255));
  EXPECT_EQ(qAlpha(up.pixel(0, 15)), 0);
}

TEST(GlyphPainterTest, DisabledImageOfASingleImageIsEmbossed) {
  // A black dot at (5, 5) on white, olive in the bottom-left corner.
  QImage strip(16, 16, QImage::Format_RGB32);
  strip.fill(Qt::white);
  strip.setPixel(0, 15, qRgb(128, 128, 0));
  strip.setPixel(5, 5, qRgb(0, 0, 0));
  const QPalette palette = testing::TestPalette();
  GlyphPainter painter;
  painter.SetStrip(strip);
  ASSERT_EQ(painter.ImageCount(), 1);
  const QImage image = painter.StateImage(GlyphState::kDisabled, 0, palette);
  EXPECT_EQ(QColor(image.pixel(5, 5)), testing::kShadowColour);
  EXPECT_EQ(QColor(image.pixel(6, 6)), testing::kHighlightColour);
  // White and the transparent colour are not part of the mask: face, drawn as background.
  EXPECT_EQ(qAlpha(image.pixel(2, 2)), 0);
  EXPECT_EQ(qAlpha(image.pixel(1, 14)), 0);
}

}  // namespace
}  // namespace lexgen
