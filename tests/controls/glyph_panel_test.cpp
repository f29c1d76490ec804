// The bevelled panel: the edge for every pair of bevels, and nothing filled inside.
#include "controls/glyph_panel.h"

#include <gtest/gtest.h>

#include "control_fixture.h"

namespace lexgen {
namespace {

using testing::kHighlightColour;
using testing::kShadowColour;
using testing::kWindowColour;

// One row of the table: a pair of bevels and the four edge colours it must give. The window colour
// in a column means that no ring is drawn there.
struct BevelCase {
  const char* name;
  PanelBevel outer;
  PanelBevel inner;
  // Top-left and bottom-right colours of the outermost ring and of the ring inside it.
  QColor outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight;
};

// GoogleTest finds this by argument lookup and prints the case's name in failures instead of the
// struct's raw bytes.
void PrintTo(const BevelCase& c, std::ostream* out) {
  *out << c.name;
}

// The parameter comes from `WithParamInterface`, since the fixture already brings the GoogleTest
// base class and `TestWithParam` would add a second one.
class PanelBevelTest : public testing::ControlFixture,
                       public ::testing::WithParamInterface<BevelCase> {};

TEST_P(PanelBevelTest, DrawsTheEdgeAndNoFill) {
  const BevelCase& c = GetParam();
  // Created before `Show`, the panel becomes visible together with its parent window.
  GlyphPanel panel(&window);
  panel.setGeometry(20, 20, 120, 60);
  // The default caption is "Panel"; its text could cover the centre pixel that must show the
  // window.
  panel.SetCaption("");
  panel.SetBevelOuter(c.outer);
  panel.SetBevelInner(c.inner);
  Show();
  EXPECT_EQ(PixelOf(panel, QPoint(0, 0)), c.outerTopLeft);
  // The last pixel of a 120 x 60 panel is (119, 59); one step inward, (118, 58) belongs to the
  // second ring.
  EXPECT_EQ(PixelOf(panel, QPoint(119, 59)), c.outerBottomRight);
  EXPECT_EQ(PixelOf(panel, QPoint(1, 1)), c.innerTopLeft);
  EXPECT_EQ(PixelOf(panel, QPoint(118, 58)), c.innerBottomRight);
  EXPECT_EQ(PixelOf(panel, QPoint(60, 30)), kWindowColour);  // no fill
}

const QColor kHi = kHighlightColour;
const QColor kSh = kShadowColour;
const QColor kWin = kWindowColour;

// Three bevels on each side give nine rows. Lowered is shadow at top left and highlight at bottom
// right, raised the reverse, so "Etched" reads shadow, highlight, then highlight, shadow.
INSTANTIATE_TEST_SUITE_P(
    Bevels, PanelBevelTest,
    ::testing::Values(
        BevelCase{"None", PanelBevel::kNone, PanelBevel::kNone, kWin, kWin, kWin, kWin},
        // An inner edge alone takes the outermost pixels.
        BevelCase{"SunkenInner", PanelBevel::kNone, PanelBevel::kLowered, kSh, kHi, kWin, kWin},
        BevelCase{"RaisedInner", PanelBevel::kNone, PanelBevel::kRaised, kHi, kSh, kWin, kWin},
        BevelCase{"SunkenOuter", PanelBevel::kLowered, PanelBevel::kNone, kSh, kHi, kWin, kWin},
        BevelCase{"Sunken", PanelBevel::kLowered, PanelBevel::kLowered, kSh, kHi, kSh, kHi},
        BevelCase{"Etched", PanelBevel::kLowered, PanelBevel::kRaised, kSh, kHi, kHi, kSh},
        BevelCase{"RaisedOuter", PanelBevel::kRaised, PanelBevel::kNone, kHi, kSh, kWin, kWin},
        // The main window's panel.
        BevelCase{"Bump", PanelBevel::kRaised, PanelBevel::kLowered, kHi, kSh, kSh, kHi},
        BevelCase{"Raised", PanelBevel::kRaised, PanelBevel::kRaised, kHi, kSh, kHi, kSh}),
    [](const auto& info) { return std::string(info.param.name); });

// These defaults match the "RaisedOuter" row: one raised ring and nothing inside it.
TEST(PanelTest, StartsRaised) {
  GlyphPanel panel;
  EXPECT_EQ(panel.size(), QSize(200, 80));
  EXPECT_EQ(panel.Caption(), "Panel");
  EXPECT_EQ(panel.Margin(), 2);
  EXPECT_EQ(panel.Kind(), ControlKind::kPanel);
  EXPECT_EQ(panel.BevelOuter(), PanelBevel::kRaised);
  EXPECT_EQ(panel.BevelInner(), PanelBevel::kNone);
  EXPECT_FALSE(panel.FlatLook());
}

}  // namespace
}  // namespace lexgen
