#pragma once
// "did you mean ...?": the defined name closest to a misspelt one.

#include <span>
#include <string>
#include <string_view>

namespace lexgen {

/// The candidate closest to `name`, letter case ignored, when it is close enough to be a
/// slip of the keyboard (a letter left out, added, changed, or two letters swapped); empty
/// when none is. Of equally close candidates the first wins.
std::string ClosestName(std::string_view name, std::span<const std::string> candidates);

/// The same for a fixed list of words (the words of the definition language).
std::string ClosestName(std::string_view name, std::span<const std::string_view> candidates);

}  // namespace lexgen
