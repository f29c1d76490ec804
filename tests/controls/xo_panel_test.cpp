// The bevelled panel: the edge for every pair of bevels, and nothing filled inside.
#include "controls/xo_panel.h"

#include <gtest/gtest.h>

#include "control_fixture.h"

namespace lexgen {
namespace {

using testing::kHighlightColour;
using testing::kShadowColour;
using testing::kWindowColour;

// Each row pairs two bevels with the colours expected at four probe pixels, two on each ring.
// Where a ring is absent, its columns hold the window colour.
struct BevelCase {
  const char* name;
  TXoPanelBevel outer;
  TXoPanelBevel inner;
  // Top-left and bottom-right colours of the outermost ring and of the ring inside it.
  QColor outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight;
};

// Combining the window fixture with `WithParamInterface` keeps a single GoogleTest base class
// while still giving the test its parameter.
class PanelBevelTest : public testing::ControlFixture,
                       public ::testing::WithParamInterface<BevelCase> {};

TEST_P(PanelBevelTest, DrawsTheEdgeAndNoFill) {
  const BevelCase& c = GetParam();
  // The panel is a local, so it is destroyed before the fixture's window and detaches itself from
  // it.
  TXoPanel panel(&window);
  panel.setGeometry(20, 20, 120, 60);
  // Clearing the default text "Panel" keeps letters away from the centre pixel read at the end.
  panel.SetCaption("");
  panel.SetBevelOuter(c.outer);
  panel.SetBevelInner(c.inner);
  Show();
  EXPECT_EQ(PixelOf(panel, QPoint(0, 0)), c.outerTopLeft);
  EXPECT_EQ(PixelOf(panel, QPoint(119, 59)), c.outerBottomRight);
  // (1, 1) and (118, 58) lie one pixel inside the corners, so they tell a double edge from a
  // single one.
  EXPECT_EQ(PixelOf(panel, QPoint(1, 1)), c.innerTopLeft);
  EXPECT_EQ(PixelOf(panel, QPoint(118, 58)), c.innerBottomRight);
  EXPECT_EQ(PixelOf(panel, QPoint(60, 30)), kWindowColour);  // no fill
}

// Short aliases keep each row of the table on one line.
const QColor kHi = kHighlightColour;
const QColor kSh = kShadowColour;
const QColor kWin = kWindowColour;

// All nine pairs of the three bevels are listed. With only one bevel set, inner or outer, the
// expected colours are the same: "SunkenInner" and "SunkenOuter" both want shadow and highlight
// outside and bare window within.
INSTANTIATE_TEST_SUITE_P(
    Bevels, PanelBevelTest,
    ::testing::Values(BevelCase{"None", bvNone, bvNone, kWin, kWin, kWin, kWin},
                      // An inner edge alone takes the outermost pixels.
                      BevelCase{"SunkenInner", bvNone, bvLowered, kSh, kHi, kWin, kWin},
                      BevelCase{"RaisedInner", bvNone, bvRaised, kHi, kSh, kWin, kWin},
                      BevelCase{"SunkenOuter", bvLowered, bvNone, kSh, kHi, kWin, kWin},
                      BevelCase{"Sunken", bvLowered, bvLowered, kSh, kHi, kSh, kHi},
                      BevelCase{"Etched", bvLowered, bvRaised, kSh, kHi, kHi, kSh},
                      BevelCase{"RaisedOuter", bvRaised, bvNone, kHi, kSh, kWin, kWin},
                      // The main window's panel.
                      BevelCase{"Bump", bvRaised, bvLowered, kHi, kSh, kSh, kHi},
                      BevelCase{"Raised", bvRaised, bvRaised, kHi, kSh, kHi, kSh}),
    [](const auto& info) { return std::string(info.param.name); });

// The panel has no parent and is never shown, so only the constructor's values are tested. Its
// bevels are those of the "RaisedOuter" row.
TEST(PanelTest, StartsRaised) {
  TXoPanel panel;
  EXPECT_EQ(panel.size(), QSize(200, 80));
  EXPECT_EQ(panel.Caption(), "Panel");
  EXPECT_EQ(panel.Margin(), 2);
  // The kind is compared as a plain number, so renumbering the kinds would fail here.
  EXPECT_EQ(panel.ControlKind(), 3);
  EXPECT_EQ(panel.BevelOuter(), bvRaised);
  EXPECT_EQ(panel.BevelInner(), bvNone);
  EXPECT_FALSE(panel.FlatLook());
}

}  // namespace
}  // namespace lexgen
