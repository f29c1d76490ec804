/*
 * Draws a bevel as up to two nested one-pixel frames; the null brush leaves the interior
 * untouched.
 */
#include "controls/bevel_edge.h"

#include <qdrawutil.h>

#include <QPainter>

namespace lexgen {

void DrawBevelEdge(QPainter& painter, const QRect& rect, const QPalette& palette, PanelBevel outer,
                   PanelBevel inner) {
  QRect ring = rect;
  if (outer != PanelBevel::kNone) {
    qDrawShadePanel(&painter, ring, palette, outer == PanelBevel::kLowered, 1, nullptr);
    // A 10 x 10 rect leaves 8 x 8 for the inner ring.
    ring.adjust(1, 1, -1, -1);
  }
  if (inner != PanelBevel::kNone)
    qDrawShadePanel(&painter, ring, palette, inner == PanelBevel::kLowered, 1, nullptr);
}

}  // namespace lexgen
