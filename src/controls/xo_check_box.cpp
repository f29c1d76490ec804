#include "controls/xo_check_box.h"

namespace lexgen {

TXoCheckBox::TXoCheckBox(QWidget* parent) : TXoCustomControl(parent, 1) {
  resize(80, 20);
  SetMargin(2);
  SetCaption("CheckBox");
}

void TXoCheckBox::SetChecked(bool checked) {
  const int group = checked ? 1 : 0;
  if (group == GlyphGroup()) return;
  SetGlyphGroup(group);
  update();
}

// Check boxes keep the pressed look until the button comes up, wherever the mouse goes.
void TXoCheckBox::mouseMoveEvent(QMouseEvent*) {}

}  // namespace lexgen
