#include "controls/glyph_cache.h"

#include <algorithm>

namespace lexgen {

std::shared_ptr<TGlyphCache> TGlyphCache::Acquire() {
  // The only process-wide link: it does not own the cache, the painters do.
  static std::weak_ptr<TGlyphCache> current;
  std::shared_ptr<TGlyphCache> cache = current.lock();
  if (!cache) {
    cache = std::make_shared<TGlyphCache>();
    current = cache;
  }
  return cache;
}

TGlyphList* TGlyphCache::ListForSize(int width, int height) {
  for (auto it = lists_.rbegin(); it != lists_.rend(); ++it) {
    if ((*it)->Width() == width && (*it)->Height() == height) return it->get();
  }
  lists_.push_back(std::make_unique<TGlyphList>(width, height));
  return lists_.back().get();
}

void TGlyphCache::ReturnList(TGlyphList* list) {
  if (list == nullptr || list->Count() != 0) return;
  std::erase_if(lists_, [list](const std::unique_ptr<TGlyphList>& l) { return l.get() == list; });
}

}  // namespace lexgen
