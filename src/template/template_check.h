#pragma once
// Checks of a template made before it is expanded, so that a template that would give a
// unit that cannot compile is refused with the place of its fault.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/diagnostics.h"
#include "template/placeholder.h"

namespace lexgen {

/// The keys that the generator answers.
struct TemplateKeys {
  std::span<const std::string_view> replacement;  ///< "{%key}"
  std::span<const std::string_view> condition;    ///< "{<key}" ... "{>key}"
};

/// Reports, at the template's file:line:col: a block opening without its closing, and a
/// closing that closes no open block or not the innermost one (errors); a replacement key or
/// block key that the generator does not answer (warnings: the placeholder would stay in
/// the unit as written, the block would always be kept). `lines` are the template's lines,
/// shown under the messages.
void CheckTemplate(const std::vector<Placeholder>& placeholders,
                   const std::vector<std::string>& lines, const std::string& fileName,
                   const TemplateKeys& keys, Diagnostics& diagnostics);

}  // namespace lexgen
