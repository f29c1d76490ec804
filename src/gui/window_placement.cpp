#include "gui/window_placement.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace lexgen {

QRect FitWithin(const QRect& wanted, const QRect& available) {
  const int width = std::min(wanted.width(), available.width());
  const int height = std::min(wanted.height(), available.height());
  const int x =
      std::clamp(wanted.x(), available.left(), available.left() + available.width() - width);
  const int y =
      std::clamp(wanted.y(), available.top(), available.top() + available.height() - height);
  return {x, y, width, height};
}

QMargins FrameMargins(const QWidget& window) {
  const QRect frame = window.frameGeometry();
  const QRect inner = window.geometry();
  if (frame != inner) {
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
  }
  // Not framed yet: the window manager adds its frame when the window is first shown. A
  // title bar is the most of it.
  const int titleBar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
  return {2, titleBar + 2, 2, 2};
}

void FitOnScreen(QWidget& window) {
  const QMargins margins = FrameMargins(window);
  const QRect frame(window.frameGeometry().topLeft(), window.size().grownBy(margins));
  const QScreen* screen = QGuiApplication::screenAt(frame.center());
  if (screen == nullptr) screen = window.screen();
  if (screen == nullptr) return;
  const QRect fitted = FitWithin(frame, screen->availableGeometry());
  if (fitted == frame) return;  // a window that fits stays exactly where it was put
  window.resize(fitted.size().shrunkBy(margins));
  window.move(fitted.topLeft());  // a top-level window's place is that of its frame
}

void PlaceOver(QWidget& window, const QWidget& anchor) {
  const QMargins margins = FrameMargins(window);
  QRect frame(QPoint(), window.size().grownBy(margins));
  frame.moveCenter(anchor.frameGeometry().center());
  window.move(frame.topLeft());
  FitOnScreen(window);
}

}  // namespace lexgen
