#include "controls/bevel_edge.h"

#include <qdrawutil.h>

#include <QPainter>

namespace lexgen {

void DrawBevelEdge(QPainter& painter, const QRect& rect, const QPalette& palette,
                   TXoPanelBevel outer, TXoPanelBevel inner) {
  QRect ring = rect;
  if (outer != bvNone) {
    qDrawShadePanel(&painter, ring, palette, outer == bvLowered, 1, nullptr);
    ring.adjust(1, 1, -1, -1);
  }
  if (inner != bvNone) qDrawShadePanel(&painter, ring, palette, inner == bvLowered, 1, nullptr);
}

}  // namespace lexgen
