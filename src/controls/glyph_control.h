#pragma once
// The common base of the glyph controls: a light-weight widget (no native window, painted over
// its parent) that shows one image of a glyph strip beside a caption.

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "controls/glyph_painter.h"
#include "controls/glyph_types.h"

namespace lexgen {

class CheckerPattern;

class GlyphControl : public QWidget {
  Q_OBJECT

 public:
  using NotifyHandler = std::function<void(GlyphControl* sender)>;
  using MouseHandler = std::function<void(GlyphControl* sender, Qt::MouseButton button,
                                          Qt::KeyboardModifiers shift, int x, int y)>;
  using MouseMoveHandler = std::function<void(GlyphControl* sender, Qt::MouseButtons buttons,
                                              Qt::KeyboardModifiers shift, int x, int y)>;

  /// A plain glyph button, 25 x 25, centred (Margin -1).
  explicit GlyphControl(QWidget* parent = nullptr);
  ~GlyphControl() override;

  // Properties. Enabled, Font and Visible are the widget's own.
  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  const QImage& Strip() const { return painter_.Strip(); }
  void SetStrip(const QImage& strip);
  /// Draws the strip for a scale (1, 2, 3 ...): the control asks it for the strip of its
  /// screen's scale, and again when the scale changes, so the glyph stays sharp.
  using StripSource = std::function<QImage(int scale)>;
  void SetStripSource(StripSource source);
  GlyphLayout Layout() const { return layout_; }
  void SetLayout(GlyphLayout layout);
  /// Pixels from the edge to the glyph; -1 centres glyph and caption; smaller values are ignored.
  int Margin() const { return margin_; }
  void SetMargin(int margin);
  int ImageCount() const { return painter_.ImageCount(); }
  /// Limited to 16; 0 or the current value changes nothing.
  void SetImageCount(int count);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int group);
  /// True while the widget takes its font from its parent.
  bool ParentFont() const { return !testAttribute(Qt::WA_SetFont); }
  void SetParentFont(bool parentFont);
  bool ShowToolTip() const { return showToolTip_; }
  void SetShowToolTip(bool show) { showToolTip_ = show; }
  bool ParentShowToolTip() const { return parentShowToolTip_; }
  void SetParentShowToolTip(bool parent) { parentShowToolTip_ = parent; }

  // Events; an unset one is skipped.
  NotifyHandler onClick;
  NotifyHandler onDoubleClick;
  MouseHandler onMouseDown;
  MouseMoveHandler onMouseMove;
  MouseHandler onMouseUp;

  // Run-time state.
  bool Latched() const { return latched_; }
  bool Tracking() const { return tracking_; }
  bool AllUpAllowed() const { return allUpAllowed_; }
  void SetAllUpAllowed(bool allowed);
  bool FlatLook() const { return flatLook_; }
  /// Flat look with a hover frame; plain controls only.
  void SetFlatLook(bool flat);
  bool MouseInside() const { return mouseInside_; }
  int CaptionSpacing() const { return kCaptionSpacing; }
  int ImageGroup() const { return imageGroup_; }
  /// (ImageCount - 1) div 4.
  int LastImageGroup() const { return (ImageCount() - 1) / 4; }
  ControlKind Kind() const { return kind_; }
  GlyphState State() const { return state_; }
  GlyphPainter& Painter() { return painter_; }

  /// Fires onClick.
  void Click();
  /// Prepares the image of the current enabled state for group 0, before the first paint.
  void PrepareImage();

 protected:
  GlyphControl(QWidget* parent, ControlKind kind);

  void SetImageGroup(int group) { imageGroup_ = group; }
  PanelBevel bevelInner_ = PanelBevel::kNone;
  PanelBevel bevelOuter_ = PanelBevel::kNone;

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
  void NotifyGroup();
  void GroupChanged(int group, GlyphControl* sender);
  void MouseEntered();
  void MouseLeft();
  void UpdateTracking();
  /// The rectangle glyph and caption are placed in, and their offset, for the current state.
  QRect ContentRect(QPoint* offset) const;

  /// The scale a strip from the source is wanted at here, the device pixel ratio rounded up.
  int WantedScale() const;
  void UpdateStripScale();

  GlyphPainter painter_;
  StripSource stripSource_;
  std::shared_ptr<CheckerPattern> checker_;
  QString caption_;
  GlyphLayout layout_ = GlyphLayout::kGlyphLeft;
  int margin_ = -1;
  int groupIndex_ = 0;
  bool showToolTip_ = false;
  bool parentShowToolTip_ = true;
  bool latched_ = false;
  bool tracking_ = false;
  bool allUpAllowed_ = false;
  bool flatLook_ = false;
  bool mouseInside_ = false;
  int imageGroup_ = 0;
  ControlKind kind_ = ControlKind::kButton;
  GlyphState state_ = GlyphState::kUp;
  bool drawCaption_ = true;
  int shortcutId_ = 0;
};

}  // namespace lexgen
