#pragma once
// The glyph strip that the program's check boxes share.

#include <QImage>

namespace lexgen {

/// Eight 16 x 16 images: an empty box (normal, disabled, pressed, latched), then the same with
/// a tick. The background, olive, is the transparent colour. `scale` 2 gives the strip for
/// screens of twice the density (32 x 32 pixels an image, device pixel ratio 2), and so on.
QImage CheckGlyphStrip(int scale = 1);

/// The strip drawn in code at any scale; at scale 1 it is the shipped picture pixel for pixel.
/// Frames are whole pixels of the 16 x 16 design; the tick is drawn at the finer scale.
QImage DrawCheckGlyphStrip(int scale);

}  // namespace lexgen
