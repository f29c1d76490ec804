#pragma once
// Enumerations shared by the glyph controls and their painter.

namespace lexgen {

/// Where the glyph stands relative to the caption.
enum TXoButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom, blCentered };

/// Number of images in a glyph strip, 1 .. 16.
using TXoNumGlyphs = int;
inline constexpr TXoNumGlyphs kMaxNumGlyphs = 16;

enum TXoPanelBevel { bvNone, bvLowered, bvRaised };

/// The look a control asks its painter for. gsDown while a left press is held over an unlatched
/// control, gsExclusive for a control latched down in a group.
enum TXoGlyphState { gsUp, gsDisabled, gsDown, gsExclusive };

}  // namespace lexgen
