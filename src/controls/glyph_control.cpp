/*
 * Turns mouse, shortcut and widget events into the state of a glyph control, and paints frame,
 * glyph and caption from that state. A press starts tracking, moves preview the result, and the
 * release ends tracking, steps the image group, settles the latch and fires the click. Controls
 * with the same nonzero group index under one parent keep in step through NotifyGroup and
 * GroupChanged. The images come from painter_, whose onChange callback schedules a repaint.
 */
#include "controls/glyph_control.h"

#include <qdrawutil.h>

#include <QCursor>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <cmath>

#include "controls/bevel_edge.h"
#include "controls/checker_pattern.h"

namespace lexgen {

GlyphControl::GlyphControl(QWidget* parent) : GlyphControl(parent, ControlKind::kButton) {
  resize(25, 25);
  flatLook_ = true;
}

GlyphControl::GlyphControl(QWidget* parent, ControlKind kind) : QWidget(parent), kind_(kind) {
  // Drawn over the parent: no background of its own and no keyboard focus.
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
  setFocusPolicy(Qt::NoFocus);
  painter_.onChange = [this] { update(); };
}

GlyphControl::~GlyphControl() {
  // Cleared first, so that nothing painter_ does while being destroyed can call update() on this
  // widget.
  painter_.onChange = nullptr;
}

void GlyphControl::SetCaption(const QString& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  // The old accelerator is released before its id is overwritten; an id of 0 means none is held.
  // Where the platform uses mnemonics, "&Open" grabs Alt+O.
  if (shortcutId_ != 0) releaseShortcut(shortcutId_);
  shortcutId_ = 0;
  const QKeySequence accelerator = QKeySequence::mnemonic(caption_);
  if (!accelerator.isEmpty()) shortcutId_ = grabShortcut(accelerator);
  update();
}

void GlyphControl::SetStrip(const QImage& strip) {
  // Dropping the source keeps UpdateStripScale from replacing this fixed strip at the next paint.
  stripSource_ = nullptr;
  painter_.SetStrip(strip);
}

void GlyphControl::SetStripSource(StripSource source) {
  stripSource_ = std::move(source);
  if (stripSource_) painter_.SetStrip(stripSource_(WantedScale()));
}

int GlyphControl::WantedScale() const {
  // A ratio of 1.25 gives 2, while the 0.01 taken off keeps 2.005 at 2 instead of 3.
  return std::max(1, static_cast<int>(std::ceil(devicePixelRatioF() - 0.01)));
}

// Called before painting: a control moved to a screen of another scale draws its strip anew.
void GlyphControl::UpdateStripScale() {
  if (!stripSource_ || painter_.Scale() == WantedScale()) return;
  auto onChange = std::move(painter_.onChange);
  painter_.onChange = nullptr;  // already painting
  painter_.SetStrip(stripSource_(WantedScale()));
  painter_.onChange = std::move(onChange);
}

void GlyphControl::SetLayout(GlyphLayout layout) {
  if (layout == layout_) return;
  layout_ = layout;
  update();
}

void GlyphControl::SetMargin(int margin) {
  if (margin == margin_ || margin < -1) return;
  margin_ = margin;
  update();
}

void GlyphControl::SetImageCount(int count) {
  if (count < 0) count = 1;
  if (count > kMaxStripImages) count = kMaxStripImages;
  // Compared after limiting, so asking for too many images when already at the limit causes no
  // repaint.
  if (count == ImageCount()) return;
  painter_.SetImageCount(count);
  update();
}

void GlyphControl::SetGroupIndex(int group) {
  if (group == groupIndex_) return;
  groupIndex_ = group;
  // The members of the new group take over this control's allUpAllowed_, and a latched member goes
  // up if this control is latched.
  NotifyGroup();
}

void GlyphControl::SetParentFont(bool parentFont) {
  if (parentFont == ParentFont()) return;
  // A font with nothing set makes the widget follow its parent again.
  setFont(parentFont ? QFont() : font());
  // Set by hand, because setFont sets the attribute only for a font with explicitly set
  // properties, which an inherited font may lack.
  if (!parentFont) setAttribute(Qt::WA_SetFont, true);
}

void GlyphControl::SetAllUpAllowed(bool allowed) {
  if (allowed == allUpAllowed_) return;
  allUpAllowed_ = allowed;
  NotifyGroup();
}

void GlyphControl::SetFlatLook(bool flat) {
  if (flat == flatLook_) return;
  flatLook_ = flat;
  update();
}

void GlyphControl::Click() {
  if (onClick) onClick(this);
}

void GlyphControl::PrepareImage() {
  painter_.MakeStateImage(isEnabled() ? GlyphState::kUp : GlyphState::kDisabled, 0, palette());
}

QRect GlyphControl::ContentRect(QPoint* offset) const {
  QRect area = rect();
  *offset = QPoint(0, 0);
  // A flat button keeps one pixel free for its frame, so 25 x 25 leaves 23 x 23, and a panel keeps
  // two for its bevel rings. Check boxes use the whole rectangle.
  if (kind_ == ControlKind::kButton) {
    if (flatLook_) area.adjust(1, 1, -1, -1);
    if (state_ == GlyphState::kDown || state_ == GlyphState::kLatched) *offset = QPoint(1, 1);
  } else if (kind_ == ControlKind::kPanel) {
    area.adjust(2, 2, -2, -2);
  }
  return area;
}

void GlyphControl::paintEvent(QPaintEvent*) {
  // The state catches up with the enabled flag here: disabling drops a press in progress, and
  // enabling brings back the latched look if the control is still latched in a group.
  if (!isEnabled()) {
    state_ = GlyphState::kDisabled;
    tracking_ = false;
  } else if (state_ == GlyphState::kDisabled) {
    state_ = latched_ && groupIndex_ != 0 ? GlyphState::kLatched : GlyphState::kUp;
  }

  UpdateStripScale();
  QPainter painter(this);
  const QPalette& colours = palette();
  QPoint offset;
  const QRect area = ContentRect(&offset);
  const bool pushed = state_ == GlyphState::kDown || state_ == GlyphState::kLatched;
  switch (kind_) {
    case ControlKind::kButton:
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
      // A flat latched button shows the checker only while the mouse is outside. The pattern is
      // acquired on first need and then held, which keeps the shared copy alive.
      if (pushed && latched_ && (!flatLook_ || !mouseInside_)) {
        if (!checker_) checker_ = CheckerPattern::Acquire();
        checker_->Fill(painter, area, colours);
      }
      break;
    case ControlKind::kPanel:
      DrawBevelEdge(painter, rect(), colours, bevelOuter_, bevelInner_);
      break;
    case ControlKind::kCheckBox:  // the parent shows through behind glyph and caption
      break;
  }
  painter.setFont(font());
  painter_.PaintButton(painter, area, offset, caption_, layout_, margin_, kCaptionSpacing, state_,
                       flatLook_, imageGroup_, drawCaption_, colours);
}

void GlyphControl::RepaintNow() {
  if (kind_ == ControlKind::kButton) {
    repaint();
    return;
  }
  QPoint offset;
  const QRect area = ContentRect(&offset);
  const GlyphPlacement placed =
      painter_.Place(font(), area, offset, caption_, layout_, margin_, kCaptionSpacing);
  // repaint() paints before it returns, so paintEvent sees the cleared flag; with update() the
  // flag would be set again before painting.
  drawCaption_ = false;
  repaint(QRect(placed.glyphPos, painter_.ImageSize()));
  drawCaption_ = true;
}

void GlyphControl::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (onMouseDown) onMouseDown(this, event->button(), event->modifiers(), at.x(), at.y());
  if (event->button() == Qt::LeftButton && isEnabled()) {
    // A latched button keeps its look when pressed but is still tracked, so that the release can
    // unlatch it.
    if (!latched_) {
      state_ = GlyphState::kDown;
      update();
    }
    tracking_ = true;
  }
}

void GlyphControl::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (onMouseMove) onMouseMove(this, event->buttons(), event->modifiers(), at.x(), at.y());
  if (!tracking_) return;
  // Dragging off the control shows the up state and dragging back the down state; a latched
  // control looks latched either way.
  GlyphState state = latched_ ? GlyphState::kLatched : GlyphState::kUp;
  if (at.x() >= 0 && at.x() < width() && at.y() >= 0 && at.y() <= height()) {
    state = latched_ ? GlyphState::kLatched : GlyphState::kDown;
  }
  if (state != state_) {
    state_ = state;
    update();
  }
}

void GlyphControl::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (onMouseUp) onMouseUp(this, event->button(), event->modifiers(), at.x(), at.y());
  if (!tracking_) return;
  // Cleared before UpdateTracking runs, because MouseLeft ignores a mouse that leaves during
  // tracking.
  tracking_ = false;
  // The bottom edge counts as inside, as it always has for these controls.
  const bool inside = at.x() >= 0 && at.x() < width() && at.y() >= 0 && at.y() <= height();
  // Steps to the next image group and wraps. With 8 images the last group is (8 - 1) / 4 = 1, so
  // the group goes 0, 1, 0; with 4 images it stays 0.
  if (inside) imageGroup_ = imageGroup_ >= LastImageGroup() ? 0 : imageGroup_ + 1;
  if (groupIndex_ == 0) {
    state_ = GlyphState::kUp;
    mouseInside_ = false;
    if (inside) update();
  } else if (inside) {
    SetLatched(!latched_);
    // SetLatched repaints by itself when it clears the latch; this covers a new latch and one that
    // could not be released.
    if (latched_) RepaintNow();
  } else {
    if (latched_) state_ = GlyphState::kLatched;
    RepaintNow();
  }
  // Fired after latch and image group are settled, so the handler reads the new values.
  if (inside) Click();
  UpdateTracking();
}

void GlyphControl::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt sends a double click in place of the second press, so without this call the second release
  // would find no tracking and be ignored.
  mousePressEvent(event);
  if (event->button() == Qt::LeftButton && latched_ && onDoubleClick) onDoubleClick(this);
}

void GlyphControl::SetLatched(bool latched) {
  if (groupIndex_ == 0) latched = false;
  if (latched == latched_) return;
  // With allUpAllowed_ false a latched control cannot be released by its own click; it goes up
  // through GroupChanged when another member latches.
  if (latched_ && !allUpAllowed_) return;
  latched_ = latched;
  if (latched) {
    if (state_ == GlyphState::kUp) update();
    state_ = GlyphState::kLatched;
    // Comes after latched_ is set, since the other members read the sender's flags.
    NotifyGroup();
  } else {
    state_ = GlyphState::kUp;
    RepaintNow();
  }
}

void GlyphControl::NotifyGroup() {
  if (groupIndex_ == 0 || parentWidget() == nullptr) return;
  // Reaches direct children of the parent only. This control is among them and is skipped by the
  // sender test in GroupChanged.
  for (QObject* child : parentWidget()->children()) {
    if (auto* control = dynamic_cast<GlyphControl*>(child)) {
      control->GroupChanged(groupIndex_, this);
    }
  }
}

void GlyphControl::GroupChanged(int group, GlyphControl* sender) {
  if (group != groupIndex_ || groupIndex_ == 0 || sender == this) return;
  bool changed = false;
  // A check box in image group 1 sends the other members back to image group 0, and a latched
  // sender releases a latched member. allUpAllowed_ is copied even when neither applies.
  if (sender->kind_ == ControlKind::kCheckBox && sender->imageGroup_ == 1 && imageGroup_ != 0) {
    imageGroup_ = 0;
    changed = true;
  }
  if (sender->latched_ && latched_) {
    latched_ = false;
    state_ = GlyphState::kUp;
    changed = true;
  }
  allUpAllowed_ = sender->allUpAllowed_;
  if (changed) RepaintNow();
}

void GlyphControl::MouseEntered() {
  if (flatLook_ && isEnabled() && !mouseInside_) {
    mouseInside_ = true;
    RepaintNow();
  }
}

void GlyphControl::MouseLeft() {
  // During a press the hover state is kept; UpdateTracking settles it after the release.
  if (flatLook_ && isEnabled() && mouseInside_ && !tracking_) {
    mouseInside_ = false;
    update();
  }
}

void GlyphControl::UpdateTracking() {
  if (!flatLook_ || !isEnabled()) return;
  // Asks for the cursor position itself, for moments without an enter or leave event, such as
  // after enabling.
  if (rect().contains(mapFromGlobal(QCursor::pos()))) {
    MouseEntered();
  } else {
    MouseLeft();
  }
}

void GlyphControl::enterEvent(QEnterEvent*) {
  MouseEntered();
}

void GlyphControl::leaveEvent(QEvent*) {
  MouseLeft();
}

void GlyphControl::changeEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::EnabledChange:
      painter_.MakeStateImage(isEnabled() ? GlyphState::kUp : GlyphState::kDisabled, imageGroup_,
                              palette());
      UpdateTracking();
      update();
      break;
    case QEvent::PaletteChange:
      // The existing images were made with the old palette, so they are released before the
      // current one is made again.
      painter_.ReleaseImages();
      painter_.MakeStateImage(state_, imageGroup_, palette());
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

bool GlyphControl::event(QEvent* event) {
  // The accelerator goes straight to Click, leaving latch and image group alone. A disabled
  // control still consumes the event.
  if (event->type() == QEvent::Shortcut &&
      static_cast<QShortcutEvent*>(event)->shortcutId() == shortcutId_) {
    if (isEnabled()) Click();
    return true;
  }
  // Returning true ends the handling here, before QWidget would show the tip.
  if (event->type() == QEvent::ToolTip && !showToolTip_) return true;
  return QWidget::event(event);
}

}  // namespace lexgen
