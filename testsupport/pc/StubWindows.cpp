/*
 * Writes a zoom factor with its number type in front, so a log shows which alternative was passed.
 */
#include "StubWindows.h"

#include <sstream>

namespace workbench {

std::string ZoomText(const ZoomFactor& factor) {
  std::ostringstream text;
  if (const auto* whole = std::get_if<std::int16_t>(&factor))
    text << "Integer " << *whole;
  else
    text << "Double " << std::get<double>(factor);
  return text.str();
}

}  // namespace workbench
