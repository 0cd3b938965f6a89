#include "InstrumentTexts.h"

#include "MessageNames.h"

namespace GC {

namespace {

const char* const kStateNames[] = {
    "Connecting ...",  // -1
    "Initializing",
    "Flushing",
    "Running",
    "Stabilizing",
    "Ready",
    "Error",
    "Recovery error",
    "Unrecovery error",
    "Not Ready",
    "Waiting ext.start",
    "Column reconditioning",  // 10
};
constexpr std::int32_t kFirstState = -1;
constexpr std::int32_t kStateCount = static_cast<std::int32_t>(sizeof kStateNames / sizeof kStateNames[0]);

// Division rounding toward minus infinity; the divisor is positive.
std::int64_t floorDiv(std::int64_t value, std::int64_t divisor) {
  const std::int64_t q = value / divisor;
  return (value % divisor < 0) ? q - 1 : q;
}

}  // namespace

std::string GetInstStateName(std::int32_t lState) {
  // Widened so that the offset cannot overflow at the ends of the range.
  const std::int64_t index = static_cast<std::int64_t>(lState) - kFirstState;
  if (index < 0 || index >= kStateCount) return std::string();
  return kStateNames[index];
}

std::string GetGeneralErrorByName(std::int32_t lError, std::int32_t& lSeverity, std::int32_t& lLocation) {
  // In 64 bits: severity x 10000 leaves the 32-bit range for the lowest codes.
  const std::int64_t severity = floorDiv(lError, 10000);
  const std::int64_t rest = lError - severity * 10000;  // 0 to 9999
  const std::int64_t channel = rest / 1000;              // 0 to 9
  const std::int64_t number = rest - channel * 1000;     // 0 to 999
  lSeverity = static_cast<std::int32_t>(severity);
  lLocation = static_cast<std::int32_t>(channel);

  std::string text = errorcatalog::severityName(severity);
  text += " '";
  if (const char* name = errorcatalog::pcMessageName(number))
    text += name;
  else
    text += "unknown error " + std::to_string(number);
  text += "' ";
  if (channel >= 1 && channel <= 4)
    text += "on channel " + std::to_string(channel);
  else if (channel != 0)
    text += "?" + std::to_string(channel);
  return text;
}

}  // namespace GC
