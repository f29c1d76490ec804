#pragma once
// The version of lexgen, set once: by project(... VERSION ...) in the top CMakeLists.txt.

namespace lexgen {

/// "0.1.0": what `lexgen --version` prints after "lexgen ".
const char* LexgenVersion();

}  // namespace lexgen
