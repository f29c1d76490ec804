#pragma once
// A picture of 8-bit RGBA pixels and its PNG file form.

#include <cstdint>
#include <string>
#include <vector>

namespace lexgen {

/// Pixels row by row from the top left, four bytes each: red, green, blue, alpha.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;

  RgbaImage(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0) {}
  uint8_t* At(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

/// The bytes of a PNG file holding `image` (colour type RGBA, stored without compression).
std::string EncodePng(const RgbaImage& image);

}  // namespace lexgen
