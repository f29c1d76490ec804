/*
 * Turns mouse, shortcut and widget events into a button state, a latched flag and a glyph group,
 * and paints the control from them. A press starts tracking, moves change the look, and a release
 * inside steps the glyph group, switches the latch if the control is in a group, and then fires
 * OnClick. Controls with the same non-zero group index under one parent notify each other, so that
 * latching one lets the others go. paintEvent also brings the button state in line with the
 * enabled flag before drawing.
 */
#include "controls/xo_custom_control.h"

#include <qdrawutil.h>

#include <QCursor>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>
#include <QStyle>
#include <QStyleOptionButton>

#include "controls/bevel_edge.h"
#include "controls/checker_pattern.h"

namespace lexgen {

TXoCustomControl::TXoCustomControl(QWidget* parent) : TXoCustomControl(parent, 0) {
  resize(25, 25);
  flatLook_ = true;
}

TXoCustomControl::TXoCustomControl(QWidget* parent, int controlKind)
    : QWidget(parent), controlKind_(controlKind) {
  // Drawn over the parent: no background of its own and no keyboard focus.
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
  setFocusPolicy(Qt::NoFocus);
  glyph_.OnChange = [this] { update(); };
}

TXoCustomControl::~TXoCustomControl() {
  // The callback captures this, so it is cleared before the members and the QWidget base are torn
  // down.
  glyph_.OnChange = nullptr;
}

void TXoCustomControl::SetCaption(const QString& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  // The old accelerator is given up before a new one is taken, and an id of 0 stands for none.
  // "&Save" asks for Alt+S; a caption without a mnemonic grabs nothing.
  if (shortcutId_ != 0) releaseShortcut(shortcutId_);
  shortcutId_ = 0;
  const QKeySequence accelerator = QKeySequence::mnemonic(caption_);
  if (!accelerator.isEmpty()) shortcutId_ = grabShortcut(accelerator);
  update();
}

void TXoCustomControl::SetGlyph(const QImage& strip) {
  glyph_.SetGlyph(strip);
}

void TXoCustomControl::SetLayout(TXoButtonLayout layout) {
  if (layout == layout_) return;
  layout_ = layout;
  update();
}

void TXoCustomControl::SetMargin(int margin) {
  if (margin == margin_ || margin < -1) return;
  margin_ = margin;
  update();
}

void TXoCustomControl::SetNumGlyphs(int count) {
  if (count < 0) count = 1;
  if (count > kMaxNumGlyphs) count = kMaxNumGlyphs;
  if (count == NumGlyphs()) return;
  glyph_.SetNumGlyphs(count);
  update();
}

void TXoCustomControl::SetGroupIndex(int group) {
  if (group == groupIndex_) return;
  groupIndex_ = group;
  UpdateGroup();
}

void TXoCustomControl::SetParentFont(bool parentFont) {
  if (parentFont == ParentFont()) return;
  // A font with nothing set makes the widget follow its parent again.
  setFont(parentFont ? QFont() : font());
  if (!parentFont) setAttribute(Qt::WA_SetFont, true);
}

void TXoCustomControl::SetAllUpAllowed(bool allowed) {
  if (allowed == allUpAllowed_) return;
  allUpAllowed_ = allowed;
  UpdateGroup();
}

void TXoCustomControl::SetFlatLook(bool flat) {
  if (flat == flatLook_) return;
  flatLook_ = flat;
  update();
}

void TXoCustomControl::Click() {
  if (OnClick) OnClick(this);
}

void TXoCustomControl::Loaded() {
  glyph_.MakeStateImage(isEnabled() ? gsUp : gsDisabled, 0, palette());
}

QRect TXoCustomControl::ContentRect(QPoint* offset) const {
  QRect area = rect();
  *offset = QPoint(0, 0);
  if (controlKind_ == 0) {
    // A flat button leaves its one-pixel frame free, so 25 x 25 becomes 23 x 23. The pressed look
    // keeps the area and moves the content through the offset instead.
    if (flatLook_) area.adjust(1, 1, -1, -1);
    if (buttonState_ == gsDown || buttonState_ == gsExclusive) *offset = QPoint(1, 1);
  } else if (controlKind_ == 3) {
    area.adjust(2, 2, -2, -2);
  }
  return area;
}

void TXoCustomControl::paintEvent(QPaintEvent*) {
  if (!isEnabled()) {
    buttonState_ = gsDisabled;
    tracking_ = false;
  } else if (buttonState_ == gsDisabled) {
    // A control that was latched when it was disabled comes back latched rather than up, since
    // latched_ outlives the disabled look.
    buttonState_ = latched_ && groupIndex_ != 0 ? gsExclusive : gsUp;
  }

  QPainter painter(this);
  const QPalette& colours = palette();
  QPoint offset;
  const QRect area = ContentRect(&offset);
  const bool pushed = buttonState_ == gsDown || buttonState_ == gsExclusive;
  switch (controlKind_) {
    case 0:
      if (flatLook_) {
        if (pushed) {
          qDrawShadePanel(&painter, rect(), colours, true, 1, nullptr);
        } else if (mouseInside_ && isEnabled()) {
          qDrawShadePanel(&painter, rect(), colours, false, 1, nullptr);
        }
      } else {
        QStyleOptionButton frame;
        frame.initFrom(this);
        frame.state |= pushed ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &frame, &painter, this);
      }
      if (pushed && latched_ && (!flatLook_ || !mouseInside_)) {
        if (!checker_) checker_ = CheckerPattern::Acquire();
        checker_->Fill(painter, area, colours);
      }
      break;
    case 3:
      DrawBevelEdge(painter, rect(), colours, bevelOuter_, bevelInner_);
      break;
    default:  // check box: the parent shows through behind glyph and caption
      break;
  }
  painter.setFont(font());
  glyph_.PaintButton(painter, area, offset, caption_, layout_, margin_, kCaptionSpacing,
                     buttonState_, flatLook_, glyphGroup_, drawCaption_, colours);
}

void TXoCustomControl::RepaintNow() {
  if (controlKind_ != 1 && controlKind_ != 3) {
    repaint();
    return;
  }
  QPoint offset;
  const QRect area = ContentRect(&offset);
  const GlyphPlacement placed =
      glyph_.Place(font(), area, offset, caption_, layout_, margin_, kCaptionSpacing);
  // repaint() paints before it returns, so paintEvent sees the flag while it is off. With update()
  // the painting would come after the flag is back on, and the caption would be drawn again.
  drawCaption_ = false;
  repaint(QRect(placed.GlyphPos, glyph_.ImageSize()));
  drawCaption_ = true;
}

void TXoCustomControl::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (OnMouseDown) OnMouseDown(this, event->button(), event->modifiers(), at.x(), at.y());
  if (event->button() == Qt::LeftButton && isEnabled()) {
    // A latched control keeps its look on a press, but is tracked all the same so that the release
    // can unlatch it.
    if (!latched_) {
      buttonState_ = gsDown;
      update();
    }
    tracking_ = true;
  }
}

void TXoCustomControl::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (OnMouseMove) OnMouseMove(this, event->buttons(), event->modifiers(), at.x(), at.y());
  if (!tracking_) return;
  TXoGlyphState state = latched_ ? gsExclusive : gsUp;
  if (at.x() >= 0 && at.x() < width() && at.y() >= 0 && at.y() <= height()) {
    state = latched_ ? gsExclusive : gsDown;
  }
  if (state != buttonState_) {
    buttonState_ = state;
    update();
  }
}

void TXoCustomControl::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (OnMouseUp) OnMouseUp(this, event->button(), event->modifiers(), at.x(), at.y());
  if (!tracking_) return;
  tracking_ = false;
  // The bottom edge counts as inside, as it always has for these controls.
  const bool inside = at.x() >= 0 && at.x() < width() && at.y() >= 0 && at.y() <= height();
  // With 8 glyphs LastGlyphGroup is (8 - 1) / 4 = 1, so clicks alternate between 0 and 1; with 4
  // or fewer it is 0 and the group stays 0.
  if (inside) glyphGroup_ = glyphGroup_ >= LastGlyphGroup() ? 0 : glyphGroup_ + 1;
  if (groupIndex_ == 0) {
    buttonState_ = gsUp;
    // In the flat look, forgetting the hover lets UpdateTracking below find a cursor that is still
    // inside as newly entered, and repaint at once.
    mouseInside_ = false;
    if (inside) update();
  } else if (inside) {
    SetLatched(!latched_);
    if (latched_) RepaintNow();
  } else {
    if (latched_) buttonState_ = gsExclusive;
    RepaintNow();
  }
  if (inside) Click();
  UpdateTracking();
}

void TXoCustomControl::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt sends a double-click in place of the second press, so it is handled as one; otherwise the
  // second release would find no tracking and be ignored.
  mousePressEvent(event);
  if (event->button() == Qt::LeftButton && latched_ && OnDblClick) OnDblClick(this);
}

void TXoCustomControl::SetLatched(bool latched) {
  if (groupIndex_ == 0) latched = false;
  if (latched == latched_) return;
  // Clicking the latched member does nothing when the group may not be all up; it is let go
  // through GroupNotification, which writes latched_ directly.
  if (latched_ && !allUpAllowed_) return;
  latched_ = latched;
  if (latched) {
    if (buttonState_ == gsUp) update();
    buttonState_ = gsExclusive;
    UpdateGroup();
  } else {
    buttonState_ = gsUp;
    RepaintNow();
  }
}

void TXoCustomControl::UpdateGroup() {
  if (groupIndex_ == 0 || parentWidget() == nullptr) return;
  // Only direct children of the same parent are reached, so equal group indexes under different
  // parents do not interact.
  for (QObject* child : parentWidget()->children()) {
    if (auto* control = dynamic_cast<TXoCustomControl*>(child)) {
      control->GroupNotification(groupIndex_, this);
    }
  }
}

void TXoCustomControl::GroupNotification(int group, TXoCustomControl* sender) {
  if (group != groupIndex_ || groupIndex_ == 0 || sender == this) return;
  bool changed = false;
  // A check box in glyph group 1 is checked, so this clears the others in its group and makes them
  // act like radio buttons.
  if (sender->controlKind_ == 1 && sender->glyphGroup_ == 1 && glyphGroup_ != 0) {
    glyphGroup_ = 0;
    changed = true;
  }
  if (sender->latched_ && latched_) {
    latched_ = false;
    buttonState_ = gsUp;
    changed = true;
  }
  // Copied even when nothing else changes, so that the notified members take over the sender's
  // setting.
  allUpAllowed_ = sender->allUpAllowed_;
  if (changed) RepaintNow();
}

void TXoCustomControl::MouseEntered() {
  if (flatLook_ && isEnabled() && !mouseInside_) {
    mouseInside_ = true;
    RepaintNow();
  }
}

void TXoCustomControl::MouseLeft() {
  // While a press is tracked the hover stays as it is; the release calls UpdateTracking once
  // tracking has ended.
  if (flatLook_ && isEnabled() && mouseInside_ && !tracking_) {
    mouseInside_ = false;
    update();
  }
}

void TXoCustomControl::UpdateTracking() {
  if (!flatLook_ || !isEnabled()) return;
  if (rect().contains(mapFromGlobal(QCursor::pos()))) {
    MouseEntered();
  } else {
    MouseLeft();
  }
}

void TXoCustomControl::enterEvent(QEnterEvent*) {
  MouseEntered();
}

void TXoCustomControl::leaveEvent(QEvent*) {
  MouseLeft();
}

void TXoCustomControl::changeEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::EnabledChange:
      glyph_.MakeStateImage(isEnabled() ? gsUp : gsDisabled, glyphGroup_, palette());
      UpdateTracking();
      update();
      break;
    case QEvent::PaletteChange:
      // Images are made in a palette's colours, so the old ones go before one is prepared in the
      // new colours.
      glyph_.ReleaseImages();
      glyph_.MakeStateImage(buttonState_, glyphGroup_, palette());
      update();
      break;
    case QEvent::FontChange:
      update();
      break;
    default:
      break;
  }
  QWidget::changeEvent(event);
}

bool TXoCustomControl::event(QEvent* event) {
  if (event->type() == QEvent::Shortcut &&
      static_cast<QShortcutEvent*>(event)->shortcutId() == shortcutId_) {
    // The shortcut only fires OnClick, without latching or stepping the glyph group; on a disabled
    // control it is still consumed.
    if (isEnabled()) Click();
    return true;
  }
  if (event->type() == QEvent::ToolTip && !showHint_) return true;
  return QWidget::event(event);
}

}  // namespace lexgen
