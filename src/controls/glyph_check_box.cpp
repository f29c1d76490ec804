#include "controls/glyph_check_box.h"

namespace lexgen {

GlyphCheckBox::GlyphCheckBox(QWidget* parent) : GlyphControl(parent, ControlKind::kCheckBox) {
  resize(80, 20);
  SetMargin(2);
  SetCaption("CheckBox");
}

void GlyphCheckBox::SetChecked(bool checked) {
  const int group = checked ? 1 : 0;
  if (group == ImageGroup()) return;
  SetImageGroup(group);
  update();
}

// Check boxes keep the pressed look until the button comes up, wherever the mouse goes.
void GlyphCheckBox::mouseMoveEvent(QMouseEvent*) {}

}  // namespace lexgen
