#include "controls/glyph_panel.h"

namespace lexgen {

GlyphPanel::GlyphPanel(QWidget* parent) : GlyphControl(parent, ControlKind::kPanel) {
  resize(200, 80);
  SetMargin(2);
  SetCaption("Panel");
  bevelOuter_ = PanelBevel::kRaised;
}

void GlyphPanel::SetBevelInner(PanelBevel bevel) {
  if (bevel == bevelInner_) return;
  bevelInner_ = bevel;
  update();
}

void GlyphPanel::SetBevelOuter(PanelBevel bevel) {
  if (bevel == bevelOuter_) return;
  bevelOuter_ = bevel;
  update();
}

// Panels do not follow the mouse while a button is held.
void GlyphPanel::mouseMoveEvent(QMouseEvent*) {}

}  // namespace lexgen
