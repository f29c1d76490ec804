// The plain glyph button: defaults, tracking while the button is held, latching, double clicks.
#include "controls/glyph_control.h"

#include <gtest/gtest.h>

#include <QTest>

#include "control_fixture.h"
#include "controls/check_glyph.h"

namespace lexgen {
namespace {

using testing::ControlFixture;

// The base class is built before the members, so `window` exists when the buttons take it as
// parent. They are destroyed before it and leave its child list, so the window never deletes them
// itself.
class PlainControlTest : public ControlFixture {
 protected:
  PlainControlTest() : button(&window), partner(&window) {
    // The buttons cover window x 10 to 49 and 60 to 99, so a point in one is never in the other.
    button.setGeometry(10, 10, 40, 40);
    partner.setGeometry(60, 10, 40, 40);
    button.SetStrip(CheckGlyphStrip());
    partner.SetStrip(CheckGlyphStrip());
  }

  GlyphControl button;
  GlyphControl partner;
};

// A separate parentless control is checked, because the fixture's constructor has already given
// its own buttons a size and a strip.
TEST_F(PlainControlTest, StartsCentredAndUnlatched) {
  GlyphControl fresh;
  EXPECT_EQ(fresh.size(), QSize(25, 25));
  EXPECT_EQ(fresh.Margin(), -1);
  EXPECT_EQ(fresh.Layout(), GlyphLayout::kGlyphLeft);
  EXPECT_EQ(fresh.Kind(), ControlKind::kButton);
  EXPECT_EQ(fresh.ImageCount(), 1);
  EXPECT_TRUE(fresh.ParentFont());
  EXPECT_TRUE(fresh.isEnabled());
  EXPECT_FALSE(fresh.Latched());
}

TEST_F(PlainControlTest, FollowsTheMouseWhileTracking) {
  Show();
  int moves = 0;
  button.onMouseMove = [&](GlyphControl*, Qt::MouseButtons, Qt::KeyboardModifiers, int, int) {
    ++moves;
  };
  QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(button.State(), GlyphState::kDown);
  // x 45 is past the last column, 39, so the held button comes up without being released.
  QTest::mouseMove(&button, QPoint(45, 5));
  EXPECT_EQ(button.State(), GlyphState::kUp);
  // y 40 is one past the last pixel row, 39, yet still counts as inside, so the button goes down
  // again.
  QTest::mouseMove(&button, QPoint(20, 40));  // the bottom edge is inside
  EXPECT_EQ(button.State(), GlyphState::kDown);
  QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(button.State(), GlyphState::kUp);
  // Only the two moves reach the handler; the press and the release do not count as moves.
  EXPECT_EQ(moves, 2);
}

TEST_F(PlainControlTest, GroupedButtonsLatchAndDoubleClickOnlyWhileLatched) {
  // Sharing a nonzero group makes the two exclusive: latching the partner further down unlatches
  // this button.
  button.SetGroupIndex(2);
  partner.SetGroupIndex(2);
  Show();
  int doubleClicks = 0;
  button.onDoubleClick = [&](GlyphControl*) { ++doubleClicks; };
  QTest::mouseDClick(&button, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(doubleClicks, 0);  // the press of the double click came before any latch

  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_TRUE(button.Latched());
  EXPECT_EQ(button.State(), GlyphState::kLatched);
  QTest::mouseDClick(&button, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(doubleClicks, 1);

  // Pressing a latched button keeps its latched look; releasing outside leaves it latched.
  QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(button.State(), GlyphState::kLatched);
  // Local x 90 is window x 100, just past the partner's last column, so the release lands on
  // neither button.
  QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(90, 5));
  EXPECT_TRUE(button.Latched());

  // The button receives no event of its own here; the partner's click alone clears its latch and
  // brings it back up.
  QTest::mouseClick(&partner, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(partner.Latched());
  EXPECT_FALSE(button.Latched());
  EXPECT_EQ(button.State(), GlyphState::kUp);
}

TEST_F(PlainControlTest, LatchedButtonIsFilledWithTheChecker) {
  // An image wholly in the transparent colour paints nothing, so the pixels read below come from
  // the background alone.
  QImage blank(16, 16, QImage::Format_RGB32);
  blank.fill(QColor(128, 128, 0));  // all transparent
  button.SetStrip(blank);
  button.SetFlatLook(false);
  // A nonzero group is what lets a single click latch the button.
  button.SetGroupIndex(1);
  Show();
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_TRUE(button.Latched());
  // Highlight where x and y are both even or both odd, button face elsewhere.
  EXPECT_EQ(PixelOf(button, QPoint(10, 10)), testing::kHighlightColour);
  EXPECT_EQ(PixelOf(button, QPoint(11, 11)), testing::kHighlightColour);
  EXPECT_EQ(PixelOf(button, QPoint(10, 11)), testing::kFaceColour);
}

TEST_F(PlainControlTest, FlatButtonShowsAFrameWhileTheMouseIsOverIt) {
  Show();
  ASSERT_TRUE(button.FlatLook());
  // Parking the mouse away from the button first gives a known starting point: no frame, so the
  // corner pixel shows the window.
  QTest::mouseMove(&window, QPoint(200, 200));
  EXPECT_FALSE(button.MouseInside());
  EXPECT_EQ(PixelOf(button, QPoint(0, 0)), testing::kWindowColour);
  QTest::mouseMove(&button, QPoint(20, 20));
  EXPECT_TRUE(button.MouseInside());
  EXPECT_EQ(PixelOf(button, QPoint(0, 0)), testing::kHighlightColour);  // raised
  EXPECT_EQ(PixelOf(button, QPoint(39, 39)), testing::kShadowColour);
  QTest::mouseMove(&window, QPoint(200, 200));
  EXPECT_FALSE(button.MouseInside());
  EXPECT_EQ(PixelOf(button, QPoint(0, 0)), testing::kWindowColour);
}

TEST_F(PlainControlTest, EnablingRebuildsTheImageForTheNewState) {
  QImage dot(16, 16, QImage::Format_RGB32);
  dot.fill(Qt::white);
  // The bottom-left pixel names the transparent colour. Left white, it would make the whole white
  // area transparent too.
  dot.setPixel(0, 15, qRgb(128, 128, 0));
  dot.setPixel(8, 8, qRgb(0, 0, 0));
  button.SetStrip(dot);
  Show();
  const QPoint glyph(12, 12);  // (40 - 16 + 1) div 2 inside the 1-pixel flat border
  EXPECT_EQ(PixelOf(button, glyph + QPoint(8, 8)), QColor(0, 0, 0));
  // Disabling embosses the single image: the dot at (20, 20) turns to shadow, with a highlight one
  // pixel down and right at (21, 21).
  button.setEnabled(false);
  EXPECT_EQ(PixelOf(button, glyph + QPoint(8, 8)), testing::kShadowColour);
  EXPECT_EQ(PixelOf(button, glyph + QPoint(9, 9)), testing::kHighlightColour);
  // Black must return here, which fails if the disabled image is kept after the state changes.
  button.setEnabled(true);
  EXPECT_EQ(PixelOf(button, glyph + QPoint(8, 8)), QColor(0, 0, 0));
}

}  // namespace
}  // namespace lexgen
