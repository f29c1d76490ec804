#pragma once
// A shown window with known colours to put controls on, and helpers to read its pixels.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QTest>
#include <QWidget>
#include <ostream>

#include "controls/glyph_types.h"

namespace lexgen {

// Enumerators by name in failure messages.
inline void PrintTo(GlyphState state, std::ostream* out) {
  static const char* const kNames[] = {"kUp", "kDisabled", "kDown", "kLatched"};
  *out << "GlyphState::" << kNames[static_cast<int>(state)];
}
inline void PrintTo(PanelBevel bevel, std::ostream* out) {
  static const char* const kNames[] = {"kNone", "kLowered", "kRaised"};
  *out << "PanelBevel::" << kNames[static_cast<int>(bevel)];
}
inline void PrintTo(ControlKind kind, std::ostream* out) {
  static const char* const kNames[] = {"kButton", "kCheckBox", "kPanel"};
  *out << "ControlKind::" << kNames[static_cast<int>(kind)];
}

}  // namespace lexgen

namespace lexgen::testing {

// Distinct colours, so that every role can be told apart on screen.
inline const QColor kWindowColour(0, 128, 128);
inline const QColor kFaceColour(212, 208, 200);
inline const QColor kHighlightColour(255, 255, 0);
inline const QColor kShadowColour(0, 0, 255);

inline QPalette TestPalette() {
  QPalette palette = QApplication::palette();
  palette.setColor(QPalette::Window, kWindowColour);
  palette.setColor(QPalette::Button, kFaceColour);
  palette.setColor(QPalette::Light, kHighlightColour);
  palette.setColor(QPalette::Dark, kShadowColour);
  palette.setColor(QPalette::WindowText, Qt::black);
  return palette;
}

class ControlFixture : public ::testing::Test {
 protected:
  ControlFixture() {
    window.setPalette(TestPalette());
    window.setAutoFillBackground(true);
    window.resize(400, 300);
  }

  void Show() {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  /// The window as it is on screen, children included.
  QImage Shot() {
    QApplication::processEvents();
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  }

  /// The colour at a point of `child`, read from the window.
  QColor PixelOf(QWidget& child, QPoint at) {
    return QColor(Shot().pixel(child.mapTo(&window, at)));
  }

  QWidget window;
};

/// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
};

}  // namespace lexgen::testing
