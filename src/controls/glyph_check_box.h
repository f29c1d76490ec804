#pragma once
// A check box drawn from a glyph strip: unchecked images in group 0, checked ones in group 1.

#include "controls/glyph_control.h"

namespace lexgen {

class GlyphCheckBox : public GlyphControl {
  Q_OBJECT

 public:
  /// 80 x 20, Margin 2, caption "CheckBox"; no glyph until one is assigned.
  explicit GlyphCheckBox(QWidget* parent = nullptr);

  /// ImageGroup is 1.
  bool Checked() const { return ImageGroup() == 1; }
  /// Stores group 1 or 0; repaints only when that changes the group.
  void SetChecked(bool checked);

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
};

}  // namespace lexgen
