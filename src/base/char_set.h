#pragma once
// A set of byte values 0-255, one bit per character code.

#include <array>
#include <cstdint>

namespace lexgen {

/// 256 bits; character c is a member when bit c is set (byte c / 8, bit c % 8, LSB first).
struct CharSet {
  std::array<uint8_t, 32> bytes{};

  bool Has(uint8_t c) const { return (bytes[c >> 3] >> (c & 7)) & 1u; }
  void Add(uint8_t c) { bytes[c >> 3] = static_cast<uint8_t>(bytes[c >> 3] | (1u << (c & 7))); }
  /// Adds every character from `first` to `last`, both included; none when last < first.
  void AddRange(uint8_t first, uint8_t last) {
    for (unsigned c = first; c <= last; ++c) Add(static_cast<uint8_t>(c));
  }
  bool Empty() const {
    for (uint8_t b : bytes)
      if (b) return false;
    return true;
  }
  friend bool operator==(const CharSet&, const CharSet&) = default;
};

}  // namespace lexgen
