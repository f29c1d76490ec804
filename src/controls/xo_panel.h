#pragma once
// A panel with an outer and an inner bevel, and a glyph and caption inside.

#include "controls/xo_custom_control.h"

namespace lexgen {

class TXoPanel : public TXoCustomControl {
  Q_OBJECT

 public:
  /// 200 x 80, Margin 2, caption "Panel", outer bevel raised, no inner bevel.
  explicit TXoPanel(QWidget* parent = nullptr);

  TXoPanelBevel BevelInner() const { return bevelInner_; }
  void SetBevelInner(TXoPanelBevel bevel);
  TXoPanelBevel BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TXoPanelBevel bevel);

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
};

}  // namespace lexgen
