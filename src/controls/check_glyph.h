#pragma once
// The glyph strip that the program's check boxes share.

#include <QImage>

namespace lexgen {

/// Eight 16 x 16 images: an empty box (normal, disabled, pressed, latched), then the same with
/// a tick. The background, olive, is the transparent colour.
QImage CheckGlyphStrip();

}  // namespace lexgen
