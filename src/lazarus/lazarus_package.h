#pragma once
// A Lazarus package around a generated component unit: the .lpk file that lists the unit
// with its Register procedure, and the palette icon that the unit links as a resource.

#include <string>
#include <string_view>

namespace lexgen {

/// The name of the package for a unit: the unit name followed by "Pkg".
std::string PackageNameFor(std::string_view unitName);

/// The file name of the icon resource that a unit links: the unit name followed by
/// "_icon.res", beside the unit.
std::string IconResourceNameFor(std::string_view unitName);

/// What the .lpk file says.
struct PackageDescription {
  std::string packageName;
  std::string unitName;
  std::string unitPath;  ///< the unit's file, relative to the package's folder, '/' between parts
  std::string componentName;   ///< for the description
  std::string definitionName;  ///< the definition file's name, for the description
  bool highlighter = false;    ///< a SynEdit highlighter, which needs SynEdit, not a scanner
};

/// The text of the .lpk file: a run- and design-time package of the one unit, which has a
/// Register procedure, needing only the FCL (a scanner) or SynEdit (a highlighter).
std::string PackageFileText(const PackageDescription& package);

/// The bytes of the icon resource file: PNG pictures of the palette icon named after the
/// component class, 24 pixels square, and 36 and 48 pixels for 150 % and 200 % screens.
std::string PaletteIconResource(std::string_view componentName);

}  // namespace lexgen
