/*
 * Hands out the version text compiled in through the LEXGEN_VERSION macro.
 */
#include "base/version.h"

namespace lexgen {

const char* LexgenVersion() {
  return LEXGEN_VERSION;
}

}  // namespace lexgen
