#pragma once
// Checks, made after compiling and before anything is written, that the token key names of
// a definition can stand in the generated unit.

namespace lexgen {

class DefinitionCompiler;

/// Raises a RunError naming the key and where it was defined when a key name cannot be used
/// in the unit.
void CheckKeyNames(const DefinitionCompiler& compiler);

}  // namespace lexgen
