#pragma once
// Windows resource files (.res), the form in which Free Pascal links resources into a
// program on every platform.

#include <string>
#include <vector>

namespace lexgen {

/// One RCDATA resource: a name (ASCII; Free Pascal finds names in any letter case) and bytes.
struct RcDataResource {
  std::string name;
  std::string data;
};

/// The bytes of a 32-bit .res file holding the resources in order.
std::string ResourceFileBytes(const std::vector<RcDataResource>& resources);

}  // namespace lexgen
