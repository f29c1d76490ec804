#pragma once
// Enumerations shared by the glyph controls and their painter.

namespace lexgen {

/// Where the glyph stands relative to the caption.
enum class GlyphLayout { kGlyphLeft, kGlyphRight, kGlyphTop, kGlyphBottom, kCentered };

/// Most images a glyph strip holds.
inline constexpr int kMaxStripImages = 16;

/// One ring of a panel's edge.
enum class PanelBevel { kNone, kLowered, kRaised };

/// The look a control asks its painter for. kDown while a left press is held over an unlatched
/// control, kLatched for a control latched down in a group. The value is the image's place in a
/// group of four.
enum class GlyphState { kUp, kDisabled, kDown, kLatched };

/// What a glyph control draws behind its glyph and caption.
enum class ControlKind {
  kButton,    ///< a push-button frame, or a flat one on hover
  kCheckBox,  ///< nothing: the parent shows through
  kPanel,     ///< a bevelled edge
};

}  // namespace lexgen
