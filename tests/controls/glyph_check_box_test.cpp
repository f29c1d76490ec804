// The check box under real mouse and keyboard events: state, pixels on screen, onClick.
#include "controls/glyph_check_box.h"

#include <gtest/gtest.h>

#include <QPaintEvent>
#include <QTest>

#include "control_fixture.h"
#include "controls/check_glyph.h"

namespace lexgen {
namespace {

using testing::ControlFixture;
using testing::PaintCounter;

// Points of a 16 x 16 image of the strip, relative to the glyph's corner.
constexpr QPoint kInsideBox(3, 3);
// White in the empty box and red in the ticked one, so this single pixel tells whether the box is
// drawn checked.
constexpr QPoint kTick(4, 6);
// A main-window check box puts its glyph at (2, 2).
constexpr QPoint kGlyphAt(2, 2);

// The box is a child of the fixture's window but also a member here. Members of the derived class
// are destroyed before those of the base, so the box leaves the window's child list before the
// window would delete its children.
class CheckBoxTest : public ControlFixture {
 protected:
  CheckBoxTest() : box(&window) {
    box.setGeometry(10, 10, 117, 20);
    box.SetCaption("Key Images");
    box.SetStrip(CheckGlyphStrip());
  }

  // Takes a point of the strip image: kTick (4, 6) becomes (6, 8) in the box, which is (16, 18) in
  // the window with the box at (10, 10).
  QColor GlyphPixel(QPoint at) { return PixelOf(box, kGlyphAt + at); }

  GlyphCheckBox box;
};

// The defaults are read from a box without parent or strip; the paint attributes and image counts
// come from the fixture's box. Its 128 x 16 strip gives 128 / 16 = 8 images, four states to a
// group, hence two groups and a last index of 1.
TEST_F(CheckBoxTest, StartsAsACheckBox) {
  GlyphCheckBox fresh;
  EXPECT_EQ(fresh.size(), QSize(80, 20));
  EXPECT_EQ(fresh.Margin(), 2);
  EXPECT_EQ(fresh.Caption(), "CheckBox");
  EXPECT_EQ(fresh.Kind(), ControlKind::kCheckBox);
  EXPECT_FALSE(fresh.FlatLook());
  EXPECT_FALSE(fresh.AllUpAllowed());
  EXPECT_FALSE(fresh.Checked());
  EXPECT_EQ(fresh.Layout(), GlyphLayout::kGlyphLeft);
  EXPECT_EQ(fresh.GroupIndex(), 0);
  EXPECT_TRUE(fresh.ParentFont());
  EXPECT_EQ(fresh.CaptionSpacing(), 4);
  EXPECT_EQ(fresh.focusPolicy(), Qt::NoFocus);
  EXPECT_FALSE(fresh.autoFillBackground());
  EXPECT_TRUE(box.testAttribute(Qt::WA_NoSystemBackground));
  EXPECT_FALSE(box.testAttribute(Qt::WA_OpaquePaintEvent));
  EXPECT_EQ(box.ImageCount(), 8);
  EXPECT_EQ(box.LastImageGroup(), 1);
}

TEST_F(CheckBoxTest, ClickInsideTogglesRepaintsThenFiresOnClick) {
  Show();
  EXPECT_EQ(box.internalWinId(), 0u);  // no native window: painted on the window's surface
  PaintCounter paints(&box);
  std::vector<bool> checkedAtClick;
  box.onClick = [&](GlyphControl* sender) {
    EXPECT_EQ(sender, &box);
    // Recording the value inside the handler shows that the toggle is already done when onClick
    // runs.
    checkedAtClick.push_back(box.Checked());
  };
  EXPECT_EQ(GlyphPixel(kTick), QColor(255, 255, 255));  // image 0: empty white box

  QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(box.Tracking());
  EXPECT_EQ(box.State(), GlyphState::kDown);
  EXPECT_EQ(GlyphPixel(kInsideBox), QColor(192, 192, 192));  // image 2: pressed
  // Taken after the pixel check above, which has already painted the pressed look, so any further
  // paint comes from the release or later.
  const int paintsBeforeRelease = paints.count;
  QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(5, 5));

  EXPECT_EQ(checkedAtClick, std::vector<bool>{true});
  EXPECT_FALSE(box.Tracking());
  EXPECT_EQ(box.State(), GlyphState::kUp);
  QApplication::processEvents();
  EXPECT_GT(paints.count, paintsBeforeRelease);
  EXPECT_EQ(GlyphPixel(kTick), QColor(255, 0, 0));  // image 4: red tick

  QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(60, 10));  // on the caption
  EXPECT_EQ(checkedAtClick, (std::vector<bool>{true, false}));
  EXPECT_EQ(GlyphPixel(kTick), QColor(255, 255, 255));
}

// Each row must leave the box unchecked and up, which is also the starting point the next row
// relies on. The box is 117 x 20, so x = 117 is the first column outside, while below it y = 21 is
// the first row that counts as outside.
TEST_F(CheckBoxTest, ReleaseOutsideOrAnotherButtonChangesNothing) {
  Show();
  int clicks = 0;
  box.onClick = [&](GlyphControl*) { ++clicks; };
  struct Row {
    const char* name;
    Qt::MouseButton button;
    QPoint release;
  };
  const Row rows[] = {
      {"left, released right of it", Qt::LeftButton, QPoint(117, 5)},
      {"left, released above it", Qt::LeftButton, QPoint(5, -1)},
      {"left, released below it", Qt::LeftButton, QPoint(5, 21)},
      {"right button", Qt::RightButton, QPoint(5, 5)},
      {"middle button", Qt::MiddleButton, QPoint(5, 5)},
  };
  for (const Row& r : rows) {
    QTest::mousePress(&box, r.button, {}, QPoint(5, 5));
    QTest::mouseRelease(&box, r.button, {}, r.release);
    EXPECT_FALSE(box.Checked()) << r.name;
    EXPECT_EQ(box.State(), GlyphState::kUp) << r.name;
  }
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(GlyphPixel(kTick), QColor(255, 255, 255));

  // The bottom edge itself still counts as inside.
  QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 20));
  EXPECT_TRUE(box.Checked());
}

TEST_F(CheckBoxTest, MouseEventsFireButMovesAreIgnored) {
  Show();
  std::vector<std::string> seen;
  box.onMouseDown = [&](GlyphControl*, Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) {
    seen.push_back("down " + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y));
  };
  box.onMouseUp = [&](GlyphControl*, Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) {
    seen.push_back("up " + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y));
  };
  box.onMouseMove = [&](GlyphControl*, Qt::MouseButtons, Qt::KeyboardModifiers, int, int) {
    seen.push_back("move");
  };
  QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(5, 6));
  QTest::mouseMove(&box, QPoint(300, 6));
  EXPECT_EQ(box.State(), GlyphState::kDown);  // still pressed although the mouse left
  QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(300, 6));
  // Qt::LeftButton has the value 1, hence "down 1". The release is reported in the box's own
  // coordinates even though 300 lies beyond its width of 117, and no "move" appears between the
  // two.
  EXPECT_EQ(seen, (std::vector<std::string>{"down 1 5,6", "up 1 300,6"}));
}

TEST_F(CheckBoxTest, DisabledCheckedBoxShowsImageFiveThenFourWhenEnabled) {
  Show();
  // Checking selects image group 1, which starts at image 4; the disabled state is the second in a
  // group, which gives image 5.
  box.SetChecked(true);
  box.setEnabled(false);
  // Image 5 in this palette's colours: white inside -> highlight, grey tick -> shadow.
  EXPECT_EQ(GlyphPixel(kInsideBox), testing::kHighlightColour);
  EXPECT_EQ(GlyphPixel(kTick), testing::kShadowColour);
  EXPECT_EQ(GlyphPixel(QPoint(0, 15)), testing::kFaceColour);
  EXPECT_EQ(box.State(), GlyphState::kDisabled);

  box.setEnabled(true);
  EXPECT_EQ(GlyphPixel(kInsideBox), QColor(255, 255, 255));
  EXPECT_EQ(GlyphPixel(kTick), QColor(255, 0, 0));
  EXPECT_EQ(GlyphPixel(QPoint(0, 15)), testing::kFaceColour);  // olive painted as button face
  EXPECT_EQ(box.State(), GlyphState::kUp);
  // Around the glyph the window shows through.
  EXPECT_EQ(PixelOf(box, QPoint(0, 0)), testing::kWindowColour);
}

// The disabled look is built from the palette, so a cached image goes stale when the colours
// change. The first pixel check makes sure the old image has been made and shown; the new palette
// is then set on the window, and the box has to pick it up from there.
TEST_F(CheckBoxTest, NewColoursRebuildTheImages) {
  Show();
  box.SetChecked(true);
  box.setEnabled(false);
  ASSERT_EQ(GlyphPixel(kInsideBox), testing::kHighlightColour);
  QPalette colours = window.palette();
  colours.setColor(QPalette::Light, QColor(0, 255, 0));
  window.setPalette(colours);
  EXPECT_EQ(GlyphPixel(kInsideBox), QColor(0, 255, 0));
}

// 256 / 16 = 16 images make four groups of four states. Each click moves on one group and wraps
// from 3 to 0, and the box counts as checked only in group 1, so five clicks give true just for
// the first and the last.
TEST_F(CheckBoxTest, SixteenImagesCycleFourGroups) {
  QImage strip(256, 16, QImage::Format_RGB32);
  strip.fill(Qt::white);
  box.SetStrip(strip);
  ASSERT_EQ(box.ImageCount(), 16);
  EXPECT_EQ(box.LastImageGroup(), 3);
  Show();
  std::vector<int> groups;
  std::vector<bool> checked;
  for (int i = 0; i < 5; ++i) {
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 5));
    groups.push_back(box.ImageGroup());
    checked.push_back(box.Checked());
  }
  EXPECT_EQ(groups, (std::vector<int>{1, 2, 3, 0, 1}));
  EXPECT_EQ(checked, (std::vector<bool>{true, false, false, false, true}));
}

TEST_F(CheckBoxTest, SettingCheckedToItsValueDoesNotRepaint) {
  Show();
  PaintCounter paints(&box);
  box.SetChecked(false);
  // Repaint requests are only queued, so the events must be processed before the count means
  // anything.
  QApplication::processEvents();
  EXPECT_EQ(paints.count, 0);
  box.SetChecked(true);
  QApplication::processEvents();
  EXPECT_EQ(paints.count, 1);
  box.SetChecked(true);
  QApplication::processEvents();
  EXPECT_EQ(paints.count, 1);
}

// -1 is the lowest margin accepted. Smaller values are dropped, not clamped: -2 leaves the 2 in
// place, and -100 leaves the -1.
TEST_F(CheckBoxTest, MarginBelowMinusOneIsIgnored) {
  box.SetMargin(-2);
  EXPECT_EQ(box.Margin(), 2);
  box.SetMargin(-1);
  EXPECT_EQ(box.Margin(), -1);
  box.SetMargin(-100);
  EXPECT_EQ(box.Margin(), -1);
}

// Too large a count is cut to 16 and a negative one raised to 1, but 0 is not raised to 1: the
// count is still 16 after it.
TEST_F(CheckBoxTest, ImageCountThroughTheControlIsLimited) {
  box.SetImageCount(40);
  EXPECT_EQ(box.ImageCount(), 16);
  box.SetImageCount(0);
  EXPECT_EQ(box.ImageCount(), 16);
  box.SetImageCount(-3);
  EXPECT_EQ(box.ImageCount(), 1);
}

TEST_F(CheckBoxTest, AcceleratorFiresOnClickWithoutToggling) {
  box.SetCaption("&Key Images");
  Show();
  // Qt matches shortcuts only for the active window, so the key press would do nothing if the
  // window were merely shown.
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  int clicks = 0;
  box.onClick = [&](GlyphControl*) { ++clicks; };
  QTest::keyClick(&window, Qt::Key_K, Qt::AltModifier);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(box.Checked());

  box.setEnabled(false);
  QTest::keyClick(&window, Qt::Key_K, Qt::AltModifier);
  EXPECT_EQ(clicks, 1);
}

// Records the rectangles a widget is asked to paint.
class PaintRegions : public QObject {
 public:
  explicit PaintRegions(QWidget* widget) { widget->installEventFilter(this); }
  std::vector<QRect> rects;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // Stores the bounding rectangle of the area to repaint; returning false lets the event go on
    // to the widget, which still paints itself.
    if (event->type() == QEvent::Paint) rects.push_back(static_cast<QPaintEvent*>(event)->rect());
    return false;
  }
};

// Three boxes share group index 1, while `loner` keeps the default 0 and so shows what must not be
// affected by the group.
class CheckBoxGroupTest : public ControlFixture {
 protected:
  CheckBoxGroupTest() : a(&window), b(&window), c(&window), loner(&window) {
    int y = 10;
    for (GlyphCheckBox* box : {&a, &b, &c, &loner}) {
      box->setGeometry(10, y, 100, 20);
      box->SetStrip(CheckGlyphStrip());
      y += 25;
    }
    a.SetGroupIndex(1);
    b.SetGroupIndex(1);
    c.SetGroupIndex(1);
  }

  // The order a, b, c, loner is the one the expected vectors in the tests use.
  std::vector<bool> Checked() { return {a.Checked(), b.Checked(), c.Checked(), loner.Checked()}; }

  GlyphCheckBox a, b, c, loner;
};

TEST_F(CheckBoxGroupTest, BoxesSharingAGroupIndexActAsRadioButtons) {
  Show();
  // Checked up front and expected to stay so through every click below, since index 0 is no group.
  loner.SetChecked(true);
  QTest::mouseClick(&a, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(Checked(), (std::vector<bool>{true, false, false, true}));
  EXPECT_TRUE(a.Latched());
  EXPECT_EQ(a.State(), GlyphState::kLatched);

  // Unlatching repaints `a` at once, only where its glyph is: the caption stays on screen.
  PaintRegions aPaints(&a);
  QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_FALSE(aPaints.rects.empty());
  // The margin of 2 and the 16 x 16 image give this rectangle. Only the first paint is compared,
  // as later ones may cover other areas.
  EXPECT_EQ(aPaints.rects.front(), QRect(2, 2, 16, 16));
  EXPECT_EQ(Checked(), (std::vector<bool>{false, true, false, true}));
  EXPECT_FALSE(a.Latched());
  EXPECT_TRUE(b.Latched());
  EXPECT_EQ(a.State(), GlyphState::kUp);

  QTest::mouseClick(&c, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(Checked(), (std::vector<bool>{false, false, true, true}));
  // Latched shows the latched look of the checked group, image 7 (red tick on the checker).
  EXPECT_EQ(PixelOf(c, QPoint(2, 2) + kTick), QColor(255, 0, 0));
  EXPECT_EQ(PixelOf(a, QPoint(2, 2) + kTick), QColor(255, 255, 255));
}

// Checked and latched are separate: a click toggles the first each time, whereas the second
// depends on the group's rule. Box `a` goes from checked and latched to unchecked and latched,
// then, once all-up is allowed, to checked and not latched.
TEST_F(CheckBoxGroupTest, AllUpAllowedIsSharedAndLetsTheLatchedBoxGoUp) {
  Show();
  QTest::mouseClick(&a, Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_TRUE(a.Latched());
  // Without AllUpAllowed a second click unchecks but the box stays latched.
  QTest::mouseClick(&a, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(a.Checked());
  EXPECT_TRUE(a.Latched());

  // Set on `b` but tested on `a`, so the last click below works only if the setting has reached
  // the whole group.
  b.SetAllUpAllowed(true);
  EXPECT_TRUE(a.AllUpAllowed());
  EXPECT_TRUE(c.AllUpAllowed());
  EXPECT_FALSE(loner.AllUpAllowed());
  QTest::mouseClick(&a, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(a.Checked());
  EXPECT_FALSE(a.Latched());
  EXPECT_EQ(a.State(), GlyphState::kUp);
}

}  // namespace
}  // namespace lexgen
