/*
 * Composes the version as text and parses it, so 1, 0, 0 becomes "1.00000", then 1.0.
 */
#include "InstrumentLinkVersion.h"

#include <cstdio>
#include <cstdlib>

namespace InstrumentLinkVersion {

double AsNumber(int major, int minor, int revision) {
  char text[48];
  std::snprintf(text, sizeof text, "%d.%02d%03d", major, minor, revision);
  return std::strtod(text, nullptr);
}

}  // namespace InstrumentLinkVersion
