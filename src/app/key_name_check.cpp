#include "key_name_check.h"

#include "compiler/definition_compiler.h"

namespace lexgen {

// The names come from TokenKeyNames(), with their places from TokenKeyLocations().
// No name is refused yet.
void CheckKeyNames(const DefinitionCompiler&) {}

}  // namespace lexgen
