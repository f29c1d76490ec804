#include "driver/key_name_check.h"

#include <string>
#include <vector>

#include "base/lower_case.h"
#include "base/run_error.h"
#include "ldf/definition_compiler.h"
#include "pascal/pascal_names.h"

namespace lexgen {

namespace {
constexpr size_t kMaxKeyImage = 32;  // KwImage: array [...] of string[32]
}  // namespace

// Every key name becomes an identifier of the TKey enumeration in the generated unit, in the
// scope of the whole unit. A reserved word cannot be an identifier at all, and a name that
// the template declares or calls would clash or be hidden, so the unit would not compile.
// Refusing them here, before the template is touched, names the key and its line instead.
// The unit's and the component's names share that scope, and Object Pascal does not tell
// letter cases apart.
// A key's image is its name without the first character, in a table of string[32]: a longer
// image would be cut, and the compiler warns about it.
void CheckKeyNames(const DefinitionCompiler& compiler, std::string_view unitName,
                   std::string_view componentName, bool keyImages) {
  const std::string unit = LowerCase(unitName);
  const std::string component = LowerCase(componentName);
  const std::vector<std::string> names = compiler.TokenKeyNames();
  const std::vector<SourceLocation> places = compiler.TokenKeyLocations();
  // Position 0 is kundef, which the unit declares itself.
  for (size_t i = 1; i < names.size(); ++i) {
    const std::string& name = names[i];
    const SourceLocation where = i < places.size() ? places[i] : SourceLocation{};
    if (IsPascalReservedWord(name)) {
      throw RunError("Key name \"" + name + "\" is a reserved word of Object Pascal", where);
    }
    if (IsTemplateName(name)) {
      throw RunError("Key name \"" + name + "\" clashes with a name of the generated unit", where);
    }
    if (name == unit) {
      throw RunError("Key name \"" + name + "\" is also the name of the unit", where);
    }
    if (!component.empty() && name == component) {
      throw RunError("Key name \"" + name + "\" is also the name of the component", where);
    }
    if (name.size() > kMaxIdentifierLength) {
      throw RunError("Key name \"" + name + "\" " + UnusableNameReason(name), where);
    }
    if (keyImages && name.size() > kMaxKeyImage + 1) {
      throw RunError("Key name \"" + name + "\" is too long for its key image (at most " +
                         std::to_string(kMaxKeyImage + 1) + " characters with key images)",
                     where);
    }
  }
}

}  // namespace lexgen
