#pragma once
// The common base of the glyph controls: a light-weight widget (no native window, painted over
// its parent) that shows one image of a glyph strip beside a caption.

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "controls/button_glyph.h"
#include "controls/xo_types.h"

namespace lexgen {

class CheckerPattern;

class TXoCustomControl : public QWidget {
  Q_OBJECT

 public:
  using TNotifyEvent = std::function<void(TXoCustomControl* sender)>;
  using TMouseEvent = std::function<void(TXoCustomControl* sender, Qt::MouseButton button,
                                         Qt::KeyboardModifiers shift, int x, int y)>;
  using TMouseMoveEvent = std::function<void(TXoCustomControl* sender, Qt::MouseButtons buttons,
                                             Qt::KeyboardModifiers shift, int x, int y)>;

  /// A plain glyph button, 25 x 25, centred (Margin -1).
  explicit TXoCustomControl(QWidget* parent = nullptr);
  ~TXoCustomControl() override;

  // Published properties. Enabled, Font and Visible are the widget's own.
  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  const QImage& Glyph() const { return glyph_.Glyph(); }
  void SetGlyph(const QImage& strip);
  TXoButtonLayout Layout() const { return layout_; }
  void SetLayout(TXoButtonLayout layout);
  /// Pixels from the edge to the glyph; -1 centres glyph and caption; smaller values are ignored.
  int Margin() const { return margin_; }
  void SetMargin(int margin);
  TXoNumGlyphs NumGlyphs() const { return glyph_.NumGlyphs(); }
  /// Limited to 16; 0 or the current value changes nothing.
  void SetNumGlyphs(int count);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int group);
  /// True while the widget takes its font from its parent.
  bool ParentFont() const { return !testAttribute(Qt::WA_SetFont); }
  void SetParentFont(bool parentFont);
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool show) { showHint_ = show; }
  bool ParentShowHint() const { return parentShowHint_; }
  void SetParentShowHint(bool parent) { parentShowHint_ = parent; }

  // Events; an unset one is skipped.
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;

  // State that is not published.
  bool Latched() const { return latched_; }
  bool Tracking() const { return tracking_; }
  bool AllUpAllowed() const { return allUpAllowed_; }
  void SetAllUpAllowed(bool allowed);
  bool FlatLook() const { return flatLook_; }
  /// Flat look with a hover frame; plain controls only.
  void SetFlatLook(bool flat);
  bool MouseInside() const { return mouseInside_; }
  int CaptionSpacing() const { return kCaptionSpacing; }
  int GlyphGroup() const { return glyphGroup_; }
  /// (NumGlyphs - 1) div 4.
  int LastGlyphGroup() const { return (NumGlyphs() - 1) / 4; }
  /// 0 plain glyph button, 1 check box, 3 panel.
  int ControlKind() const { return controlKind_; }
  TXoGlyphState ButtonState() const { return buttonState_; }
  TButtonGlyph& Painter() { return glyph_; }

  /// Fires OnClick.
  void Click();
  /// Prepares the image of the current enabled state for group 0, as after loading a form.
  void Loaded();

 protected:
  TXoCustomControl(QWidget* parent, int controlKind);

  void SetGlyphGroup(int group) { glyphGroup_ = group; }
  TXoPanelBevel bevelInner_ = bvNone;
  TXoPanelBevel bevelOuter_ = bvNone;

  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;

  /// Repaints now; check boxes and panels paint only the glyph, leaving the caption on screen.
  void RepaintNow();

 private:
  static constexpr int kCaptionSpacing = 4;

  void SetLatched(bool latched);
  void UpdateGroup();
  void GroupNotification(int group, TXoCustomControl* sender);
  void MouseEntered();
  void MouseLeft();
  void UpdateTracking();
  /// The rectangle glyph and caption are placed in, and their offset, for the current state.
  QRect ContentRect(QPoint* offset) const;

  TButtonGlyph glyph_;
  std::shared_ptr<CheckerPattern> checker_;
  QString caption_;
  TXoButtonLayout layout_ = blGlyphLeft;
  int margin_ = -1;
  int groupIndex_ = 0;
  bool showHint_ = false;
  bool parentShowHint_ = true;
  bool latched_ = false;
  bool tracking_ = false;
  bool allUpAllowed_ = false;
  bool flatLook_ = false;
  bool mouseInside_ = false;
  int glyphGroup_ = 0;
  int controlKind_ = 0;
  TXoGlyphState buttonState_ = gsUp;
  bool drawCaption_ = true;
  int shortcutId_ = 0;
};

}  // namespace lexgen
