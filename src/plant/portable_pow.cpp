/*
 * Reads GLIBC_TUNABLES to tell whether the portable-pow tunable is its last colon-separated entry,
 * and builds the value that appends it.
 */
#include "plant/portable_pow.h"

#include <cstdlib>
#include <string_view>

namespace plant {

bool RunsPortablePow() {
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  if (!tunables) return false;
  const std::string_view all(tunables);
  // With no ':' rfind gives npos, and npos + 1 wraps to 0.
  const std::string_view last = all.substr(all.rfind(':') + 1);  // the whole when there is no ':'
  return last == kPortablePowTunable;
}

std::string TunablesForPortablePow() {
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  if (!tunables || *tunables == '\0') return kPortablePowTunable;
  return std::string(tunables) + ":" + kPortablePowTunable;
}

}  // namespace plant
