// Renders a demo window with every control in every state to glyph_controls_demo.png in the build
// directory, for a person to look at. It checks only that the picture was written.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>

#include "controls/check_glyph.h"
#include "controls/glyph_check_box.h"
#include "controls/glyph_panel.h"

namespace lexgen {
namespace {

// Builds the window's children first, sets whatever properties alone can show, and leaves the
// looks that need mouse events until the window is exposed. The window lives on the stack and is
// the parent of each label, panel and box, so the bare `new` calls need no matching delete.
TEST(ControlsDemo, RendersEveryStateToPng) {
  QWidget window;
  window.setWindowTitle("Glyph controls");
  window.resize(560, 330);
  const QImage strip = CheckGlyphStrip();

  auto heading = [&](const QString& text, int x, int y) {
    auto* label = new QLabel(text, &window);
    label->move(x, y);
  };
  // Returns the box so that the caller can go on to check it, disable it or keep it for the later
  // mouse events.
  auto checkBox = [&](const QString& caption, int x, int y) {
    auto* box = new GlyphCheckBox(&window);
    box->setGeometry(x, y, 120, 20);
    box->SetCaption(caption);
    box->SetStrip(strip);
    return box;
  };

  heading("Check boxes (unchecked / checked):", 10, 6);
  const char* states[] = {"Normal", "Disabled", "Pressed", "Latched"};
  GlyphCheckBox* pressed[2] = {};
  for (int checked = 0; checked < 2; ++checked) {
    for (int s = 0; s < 4; ++s) {
      // One column per state and one row per checked value: the checked latched box (s = 3,
      // checked = 1) lands at x = 10 + 390 = 400, y = 26 + 24 = 50.
      GlyphCheckBox* box = checkBox(states[s], 10 + 130 * s, 26 + 24 * checked);
      box->SetChecked(checked == 1);
      if (s == 1) box->setEnabled(false);
      if (s == 2) pressed[checked] = box;
      if (s == 3) {
        // Groups 10 and 11 keep the two latched boxes apart; in a shared group, latching the
        // second would release the first.
        box->SetGroupIndex(10 + checked);
        box->SetChecked(checked == 0);  // the latching click toggles it
      }
    }
  }

  heading("Panels (outer / inner bevel):", 10, 84);
  const PanelBevel bevels[] = {PanelBevel::kNone, PanelBevel::kLowered, PanelBevel::kRaised};
  const char* names[] = {"none", "lowered", "raised"};
  for (int o = 0; o < 3; ++o) {
    for (int i = 0; i < 3; ++i) {
      auto* panel = new GlyphPanel(&window);
      panel->setGeometry(10 + 180 * i, 104 + 50 * o, 170, 42);
      panel->SetCaption(QString("%1 / %2").arg(names[o], names[i]));
      panel->SetBevelOuter(bevels[o]);
      panel->SetBevelInner(bevels[i]);
    }
  }

  heading("A main-window panel with check boxes drawn over it:", 10, 256);
  auto* panel = new GlyphPanel(&window);
  panel->setGeometry(10, 276, 393, 46);
  panel->SetCaption("    ");
  panel->SetBevelOuter(PanelBevel::kRaised);
  panel->SetBevelInner(PanelBevel::kLowered);
  // The boxes are siblings of the panel, not its children, so their positions are window
  // coordinates. They must be created after it, because later siblings are stacked on top.
  checkBox("Key Images", 19, 280)->SetChecked(true);
  checkBox("Show Tree", 19, 300);
  checkBox("Convert to List", 147, 280);
  auto* disabled = checkBox("Clean Functions", 147, 300);
  disabled->SetChecked(true);
  disabled->setEnabled(false);
  checkBox("Group Functions", 265, 280)->setEnabled(false);

  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  for (GlyphCheckBox* box : window.findChildren<GlyphCheckBox*>()) {
    // Only the boxes meant to look latched were given a group index; the others still have the
    // default 0 and are passed over.
    if (box->GroupIndex() != 0) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5));
  }
  // Pressed without a release, so that both boxes are still held down when the window is grabbed.
  // The releases must stay below the grab.
  for (GlyphCheckBox* box : pressed) QTest::mousePress(box, Qt::LeftButton, {}, QPoint(5, 5));
  QApplication::processEvents();

  const QString path = QStringLiteral(LEXGEN_BINARY_DIR "/glyph_controls_demo.png");
  ASSERT_TRUE(window.grab().save(path));
  // The saved picture is measured in device pixels and the window in logical ones, so the two
  // sizes agree at a pixel ratio of 1.
  EXPECT_EQ(QImage(path).size(), window.size());
  for (GlyphCheckBox* box : pressed) QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(5, 5));
}

}  // namespace
}  // namespace lexgen
