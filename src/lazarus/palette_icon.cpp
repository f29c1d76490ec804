#include "lazarus/palette_icon.h"

#include <algorithm>
#include <cmath>

namespace lexgen {

namespace {

struct Color {
  uint8_t r, g, b;
};

// A rectangle with rounded corners in a 24-unit square.
struct RoundRect {
  double left, top, right, bottom, radius;
  Color color;

  bool Contains(double x, double y) const {
    if (x < left || x > right || y < top || y > bottom) return false;
    const double cx = std::clamp(x, left + radius, right - radius);
    const double cy = std::clamp(y, top + radius, bottom - radius);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
  }
};

// The tile, then three lines of tokens as a highlighter colours them.
const RoundRect kShapes[] = {
    {1.0, 1.0, 23.0, 23.0, 4.0, {0x1E, 0x3A, 0x5F}},
    {4.0, 5.0, 11.0, 8.0, 1.5, {0xFF, 0xC8, 0x3D}},
    {12.5, 5.0, 20.0, 8.0, 1.5, {0xF2, 0xF2, 0xF2}},
    {7.0, 10.5, 10.0, 13.5, 1.5, {0x7F, 0xD1, 0xFF}},
    {11.5, 10.5, 19.0, 13.5, 1.5, {0x9C, 0xE0, 0x7A}},
    {7.0, 16.0, 14.0, 19.0, 1.5, {0xF2, 0xF2, 0xF2}},
    {15.5, 16.0, 18.5, 19.0, 1.5, {0xFF, 0x8A, 0x80}},
};

}  // namespace

RgbaImage DrawPaletteIcon(int size) {
  RgbaImage image(size, size);
  constexpr int kSamples = 4;  // per pixel and axis, for smooth edges
  const double unit = 24.0 / size;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const double px = (x + (sx + 0.5) / kSamples) * unit;
          const double py = (y + (sy + 0.5) / kSamples) * unit;
          const Color* hit = nullptr;
          for (const RoundRect& shape : kShapes) {
            if (shape.Contains(px, py)) hit = &shape.color;  // later shapes lie on top
          }
          if (hit != nullptr) {
            r += hit->r;
            g += hit->g;
            b += hit->b;
            a += 1;
          }
        }
      }
      uint8_t* pixel = image.At(x, y);
      if (a > 0) {
        // Colours are not weighted by the empty samples: the edge fades through alpha.
        pixel[0] = static_cast<uint8_t>(std::lround(r / a));
        pixel[1] = static_cast<uint8_t>(std::lround(g / a));
        pixel[2] = static_cast<uint8_t>(std::lround(b / a));
        pixel[3] = static_cast<uint8_t>(std::lround(255.0 * a / (kSamples * kSamples)));
      }
    }
  }
  return image;
}

}  // namespace lexgen
