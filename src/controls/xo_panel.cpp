#include "controls/xo_panel.h"

namespace lexgen {

TXoPanel::TXoPanel(QWidget* parent) : TXoCustomControl(parent, 3) {
  resize(200, 80);
  SetMargin(2);
  SetCaption("Panel");
  bevelOuter_ = bvRaised;
}

void TXoPanel::SetBevelInner(TXoPanelBevel bevel) {
  if (bevel == bevelInner_) return;
  bevelInner_ = bevel;
  update();
}

void TXoPanel::SetBevelOuter(TXoPanelBevel bevel) {
  if (bevel == bevelOuter_) return;
  bevelOuter_ = bevel;
  update();
}

// Panels do not follow the mouse while a button is held.
void TXoPanel::mouseMoveEvent(QMouseEvent*) {}

}  // namespace lexgen
