#include "InstrumentTexts.h"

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

// Numbers 1 to 75; 0, 59 and everything above 75 have no text.
const char* const kNumberTexts[] = {
    nullptr,
    "Init passed",
    "Pressure restored",
    "Start flush cycle",
    "Flush cycle passed",
    "TCD calibrating",
    "Too low pressure",
    "Pressure fault",
    "Low battery 1",
    "Low battery 2",
    "Sample line sensor fault",  // 10
    "Sample line temperature fault",
    "Injector temperature fault",
    "Column temperature fault",
    "TCD Temp.limit was activated",
    "EDS logging error",
    "Low power supply",
    "Injector sensor fault",
    "Column temp. sensor fault",
    "TCD control error",
    "TCD calibration failed",  // 20
    "Hardware reset",
    "Pressure too high",
    "Initialization error",
    "Internal communication error",
    "Instrument EDS incorrect",
    "EDS incorrect",
    "Internal power failure",
    "Flush cycle aborted",
    "Channel unit changed",
    "TCD Gain calibrated",  // 30
    "TCD Offset calibrated",
    "Null String",
    "ADC reading out of range",
    "EDS Analytical Module incorrect",
    "EDS Config checksum incorrect",
    "EDS Logbook checksum incorrect",
    "EDS Protected checksum incorrect",
    "EDS C.C. Config checksum incorrect",
    "EDS C.C. Logbook checksum incorrect",
    "EDS C.C. Protected checksum incorrect",  // 40
    "EDS A.M. Config checksum incorrect",
    "EDS A.M. Logbook checksum incorrect",
    "EDS A.M. Protected checksum incorrect",
    "EDS Config SVER incorrect",
    "EDS Protected SVER incorrect",
    "EDS C.C. Config SVER incorrect",
    "EDS C.C. Protected SVER incorrect",
    "EDS A.M. Config SVER incorrect",
    "EDS A.M. Protected SVER incorrect",
    "Pressure Offset calibration complete",  // 50
    "Pressure Offset calibration Failed",
    "Unable to store pressure offset",
    "Temperature sensor disconnected",
    "Not Ready to start run",
    "Stream selection failed",
    "Ambient Pressure or Temperature alarm",
    "Column Cleaning",
    "Equilibrating Temperature zones",
    nullptr,  // 59
    "DMD Warm up Process",  // 60
    "DMD Start Run",
    "DMD Stop Run",
    "DMD Start Tuning",
    "DMD Case Temperature Error",
    "DMD Sensor Temperature Error",
    "DMD Method File Error",
    "DMD Sensor Voltage Error",
    "DMD RF Voltage Error",
    "DMD Vc Voltage Error",
    "DMD Sensor Pressure Error",  // 70
    "DMD Tuning Process Error",
    "DMD Gas Flow Error",
    "DMD System Voltage Error",
    "DMD Communication Error",
    "DMD sensor Error",
};
constexpr std::int64_t kNumberCount = static_cast<std::int64_t>(sizeof kNumberTexts / sizeof kNumberTexts[0]);
static_assert(kNumberCount == 76, "number texts 0 to 75");

const char* severityText(std::int64_t severity) {
  switch (severity) {
    case 0: return "";
    case 1: return "Recoverable error";
    case 2: return "Critical error";
    case 3: return "Fatal error";
    default: return "unknown error";
  }
}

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

  std::string text = severityText(severity);
  text += " '";
  if (number < kNumberCount && kNumberTexts[number] != nullptr)
    text += kNumberTexts[number];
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
