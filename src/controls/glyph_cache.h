#pragma once
// The image lists of all sizes, shared by every glyph painter.
//
// A painter holds the cache (shared ownership) while it holds images in one of its lists, so
// the cache is created with the first painter that needs it and goes away with the last one.

#include <memory>
#include <vector>

#include "controls/glyph_list.h"

namespace lexgen {

class GlyphCache {
 public:
  /// The cache in use, or a new one when no painter holds it.
  static std::shared_ptr<GlyphCache> Acquire();

  /// The list for images of this size, made when there is none.
  GlyphList* ListForSize(int width, int height);
  /// Hands a list back; a list that holds no image is destroyed.
  void ReturnList(GlyphList* list);
  /// Number of lists alive.
  int ListCount() const { return static_cast<int>(lists_.size()); }

 private:
  std::vector<std::unique_ptr<GlyphList>> lists_;
};

}  // namespace lexgen
