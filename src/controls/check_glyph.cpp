#include "controls/check_glyph.h"

namespace lexgen {

QImage CheckGlyphStrip() {
  return QImage(QStringLiteral(":/lexgen/controls/check_glyph.png"));
}

}  // namespace lexgen
