#pragma once
// Where the windows go: every window lies wholly on the free area of its screen, its frame
// included, at every scale of the screen.

#include <QMargins>
#include <QRect>

class QWidget;

namespace lexgen {

/// The place for a window whose frame would take `wanted`: no larger than `available`, and
/// moved by the least that puts it wholly inside.
QRect FitWithin(const QRect& wanted, const QRect& available);

/// The frame around a window's contents: the real one once the window is shown with its
/// frame, else room for a title bar.
QMargins FrameMargins(const QWidget& window);

/// Shrinks and moves a top-level window, as little as it takes, so that it and its frame lie
/// on the free area of its screen (the one under its middle).
void FitOnScreen(QWidget& window);

/// Puts a window over the middle of `anchor`, another window, then fits it on the screen.
void PlaceOver(QWidget& window, const QWidget& anchor);

}  // namespace lexgen
