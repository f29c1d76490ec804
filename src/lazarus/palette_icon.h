#pragma once
// The picture of a generated component on the Lazarus component palette: a text line cut
// into coloured tokens on a dark tile, drawn at any size.

#include "lazarus/png_image.h"

namespace lexgen {

/// The icon, `size` pixels square (24 for the palette, 36 and 48 for high-DPI screens).
RgbaImage DrawPaletteIcon(int size);

}  // namespace lexgen
