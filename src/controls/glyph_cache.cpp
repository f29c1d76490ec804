/*
 * Shares image lists among painters: a request looks for a list of the same size before adding
 * one, and a returned list is dropped only once it is empty.
 */
#include "controls/glyph_cache.h"

#include <algorithm>

namespace lexgen {

std::shared_ptr<GlyphCache> GlyphCache::Acquire() {
  // The only process-wide link: it does not own the cache, the painters do.
  static std::weak_ptr<GlyphCache> current;
  std::shared_ptr<GlyphCache> cache = current.lock();
  if (!cache) {
    cache = std::make_shared<GlyphCache>();
    current = cache;
  }
  return cache;
}

GlyphList* GlyphCache::ListForSize(int width, int height) {
  for (auto it = lists_.rbegin(); it != lists_.rend(); ++it) {
    if ((*it)->Width() == width && (*it)->Height() == height) return it->get();
  }
  // Each list is held by pointer, so its address stays valid when the vector grows.
  lists_.push_back(std::make_unique<GlyphList>(width, height));
  return lists_.back().get();
}

void GlyphCache::ReturnList(GlyphList* list) {
  if (list == nullptr || list->Count() != 0) return;
  std::erase_if(lists_, [list](const std::unique_ptr<GlyphList>& l) { return l.get() == list; });
}

}  // namespace lexgen
