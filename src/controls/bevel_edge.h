#pragma once
// The edge of a bevelled panel: an outer and an inner one-pixel ring, each raised or lowered.

#include <QPalette>
#include <QRect>

#include "controls/glyph_types.h"

class QPainter;

namespace lexgen {

/// Draws the rings for `outer` and `inner` along the border of `rect` (an inner ring without an
/// outer one takes the outermost pixels). Nothing inside the rings is filled.
void DrawBevelEdge(QPainter& painter, const QRect& rect, const QPalette& palette, PanelBevel outer,
                   PanelBevel inner);

}  // namespace lexgen
