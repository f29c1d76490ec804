#pragma once

#include <string_view>
// Checks, made after compiling and before anything is written, that the token key names of
// a definition can stand in the generated unit.

namespace lexgen {

class DefinitionCompiler;

/// Raises a RunError naming the key and where it was defined when a key name cannot be used
/// in the unit: a reserved word, a name of the template, the unit's name or the component's
/// name (`componentName` empty for a plain unit), or, with `keyImages`, a name whose image
/// does not fit the image table's string[32].
void CheckKeyNames(const DefinitionCompiler& compiler, std::string_view unitName = {},
                   std::string_view componentName = {}, bool keyImages = false);

}  // namespace lexgen
