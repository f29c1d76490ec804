#pragma once
// A panel with an outer and an inner bevel, and a glyph and caption inside.

#include "controls/glyph_control.h"

namespace lexgen {

class GlyphPanel : public GlyphControl {
  Q_OBJECT

 public:
  /// 200 x 80, Margin 2, caption "Panel", outer bevel raised, no inner bevel.
  explicit GlyphPanel(QWidget* parent = nullptr);

  PanelBevel BevelInner() const { return bevelInner_; }
  void SetBevelInner(PanelBevel bevel);
  PanelBevel BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(PanelBevel bevel);

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
};

}  // namespace lexgen
