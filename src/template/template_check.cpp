/*
 * Walks the placeholders once, in the order given, and reports through the diagnostics object
 * without changing the template. Keys are looked up in the generator's lists, where a miss is a
 * warning; block nesting is followed on a stack, where a mismatch is an error. The stack carries
 * over from one placeholder to the next, so they must come in template order.
 */
#include "template/template_check.h"

#include <algorithm>

#include "base/name_suggestion.h"

namespace lexgen {

namespace {

bool Known(std::span<const std::string_view> keys, const std::string& key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Gives an empty string when no name is close, so callers can append the result unconditionally.
std::string DidYouMean(const std::string& key, std::span<const std::string_view> keys) {
  const std::string close = ClosestName(key, keys);
  return close.empty() ? std::string() : "; did you mean '" + close + "'?";
}

}  // namespace

void CheckTemplate(const std::vector<Placeholder>& placeholders,
                   const std::vector<std::string>& lines, const std::string& fileName,
                   const TemplateKeys& keys, Diagnostics& diagnostics) {
  auto where = [&](const Placeholder& p) {
    SourceLocation at{fileName, p.line, p.col};
    // A line number outside `lines` still gives a location, only without setting the line's text.
    if (p.line >= 1 && static_cast<size_t>(p.line) <= lines.size()) {
      at.lineText = lines[static_cast<size_t>(p.line - 1)];
    }
    return at;
  };
  // Points into `placeholders`, which stays unchanged during the call.
  std::vector<const Placeholder*> open;  // the blocks opened and not yet closed, innermost last
  for (const Placeholder& p : placeholders) {
    switch (p.kind) {
      case Placeholder::Kind::kReplacement:
        if (!Known(keys.replacement, p.key)) {
          diagnostics.Warning(where(p), "Unknown placeholder " + p.text +
                                            ": it stays in the unit as written" +
                                            DidYouMean(p.key, keys.replacement));
        }
        break;
      case Placeholder::Kind::kBlockOpening:
        if (!Known(keys.condition, p.key)) {
          diagnostics.Warning(where(p), "Unknown block key " + p.text +
                                            ": the block is always kept" +
                                            DidYouMean(p.key, keys.condition));
        }
        // Pushed even when the key is unknown, or its closing would be reported as well.
        open.push_back(&p);
        break;
      case Placeholder::Kind::kBlockClosing:
        if (open.empty()) {
          diagnostics.Error(where(p), "Block closing " + p.text + " closes no open block");
        } else if (open.back()->key != p.key) {
          const Placeholder& inner = *open.back();
          diagnostics.Error(where(p), "Block closing " + p.text + " does not close the block " +
                                          inner.text + " opened at line " +
                                          std::to_string(inner.line));
          // A closing that belongs to an outer block closes the inner ones with it; any
          // other closing is left out, so one slip gives one message.
          const auto outer = std::find_if(open.rbegin(), open.rend(),
                                          [&](const Placeholder* o) { return o->key == p.key; });
          // The search runs from the innermost block, and base() of the next reverse position is
          // the found element itself: with a, b, c open, closing b erases b and c and leaves a.
          if (outer != open.rend()) open.erase(std::next(outer).base(), open.end());
        } else {
          open.pop_back();
        }
        break;
    }
  }
  // Blocks already erased by a mismatched closing are not reported again here; the rest come
  // outermost first.
  for (const Placeholder* p : open) {
    diagnostics.Error(where(*p), "Block " + p->text + " is not closed");
  }
}

}  // namespace lexgen
