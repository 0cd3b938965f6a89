// One table of message names for both wordings: a row holds the analyser's name and says whether
// the PC programs show the same, their own, or none.
#include "MessageNames.h"

namespace errorcatalog {

namespace {

// Says where pcMessageName takes its text from: Same uses the analyser's name, Own uses pcOwn, and
// None gives null even when the analyser has a name.
enum class Pc { Same, Own, None };

// A row that gives only the analyser's name relies on the defaults below and so counts as Same.
// The rows are filled by position, so the order of the fields must not change.
struct MessageName {
  const char* analyser;
  Pc pc = Pc::Same;
  // Has to be given in every row marked Own, since pcMessageName returns it without a check and a
  // forgotten text would look like a number without a name.
  const char* pcOwn = nullptr;
};

// The position in the table is the message number, so a row put in the middle would rename every
// message after it. Number 6, for example, is "Pressure too low" for the analyser and "Too low
// pressure" for the PC programs.
const MessageName kMessages[] = {
    {"OK", Pc::None},
    {"Init passed"},
    {"Pressure restored"},
    {"Start flush cycle"},
    {"Flush cycle passed"},
    {"TCD calibrating"},
    {"Pressure too low", Pc::Own, "Too low pressure"},
    {"Pressure fault"},
    {"Low battery 1"},
    {"Low battery 2"},
    {"Sample line sensor fault"},  // 10
    {"Sample line temperature fault"},
    {"Injector temperature fault"},
    {"Column temperature fault"},
    {"TCD Temp.limit was activated"},
    {"EDS logging error"},
    {"Low power supply"},
    {"Injector sensor fault"},
    {"Column temp. sensor fault"},
    {"TCD control error"},
    {"TCD calibration failed"},  // 20
    {"Hardware reset"},
    {"Pressure too high"},
    {"Initialization error"},
    {"Internal communication error"},
    {"Instrument EDS incorrect"},
    {"EDS incorrect"},
    {"Internal power failure"},
    {"Flush cycle aborted"},
    {"Channel unit changed"},
    {"TCD Gain calibrated"},  // 30
    {"TCD Offset calibrated"},
    {"Null String"},
    {"ADC reading out of range"},
    {"EDS Analytical Module incorrect"},
    {"EDS Config checksum incorrect"},
    {"EDS Logbook checksum incorrect"},
    {"EDS Protected checksum incorrect"},
    {"EDS C.C. Config checksum incorrect"},
    {"EDS C.C. Logbook checksum incorrect"},
    {"EDS C.C. Protected checksum incorrect"},  // 40
    {"EDS A.M. Config checksum incorrect"},
    {"EDS A.M. Logbook checksum incorrect"},
    {"EDS A.M. Protected checksum incorrect"},
    {"EDS Config SVER incorrect"},
    {"EDS Protected SVER incorrect"},
    {"EDS C.C. Config SVER incorrect"},
    {"EDS C.C. Protected SVER incorrect"},
    {"EDS A.M. Config SVER incorrect"},
    {"EDS A.M. Protected SVER incorrect"},
    {"Pressure Offset calibration complete"},  // 50
    {"Pressure Offset calibration Failed"},
    {"Unable to store pressure offset"},
    {"Temperature sensor disconnected"},
    {"Not ready To start run", Pc::Own, "Not Ready to start run"},
    {"Stream selection failed"},
    {"ambient pressure or temperature alarm", Pc::Own, "Ambient Pressure or Temperature alarm"},
    {"Column cleaning", Pc::Own, "Column Cleaning"},
    {"Equilibrating Temperature zones.", Pc::Own, "Equilibrating Temperature zones"},
    {nullptr, Pc::None},  // 59: no name in either
    {"DMD in warm up process", Pc::Own, "DMD Warm up Process"},  // 60
    {"DMD start run", Pc::Own, "DMD Start Run"},
    {"DMD stop run", Pc::Own, "DMD Stop Run"},
    {"DMD start tuning", Pc::Own, "DMD Start Tuning"},
    {"DMD temperature error", Pc::Own, "DMD Case Temperature Error"},
    {"DMD sensor temperature error", Pc::Own, "DMD Sensor Temperature Error"},
    {"DMD method file error", Pc::Own, "DMD Method File Error"},
    {"DMD sensor voltage error", Pc::Own, "DMD Sensor Voltage Error"},
    {"DMD RF error", Pc::Own, "DMD RF Voltage Error"},
    {"DMD VC error", Pc::Own, "DMD Vc Voltage Error"},
    {"DMD sensor pressure error", Pc::Own, "DMD Sensor Pressure Error"},  // 70
    {"DMD tune process error", Pc::Own, "DMD Tuning Process Error"},
    {"DMD gas flow error", Pc::Own, "DMD Gas Flow Error"},
    {"DMD system voltage error", Pc::Own, "DMD System Voltage Error"},
    {"DMD communication error", Pc::Own, "DMD Communication Error"},
    {"DMD sensor error", Pc::Own, "DMD sensor Error"},
    // The PC programs name no number from here on.
    {"IOC communication error", Pc::None},
    {"EDS MainBoard read error ", Pc::None},
    {"EDS Channel Control read error", Pc::None},
    {"EDS Analytical Module read error", Pc::None},
    {"Temperature Sensor Fault restored", Pc::None},  // 80
    {"Transfer line column-detector sensor fault", Pc::None},
    {"Transfer line injector-column sensor fault", Pc::None},
    {"Transfer line column-detector temperature fault", Pc::None},
    {"Transfer line injector-column temperature fault", Pc::None},
    {"TCD ADC error", Pc::None},
    {"LTM channel in error", Pc::None},
    {"Temperature ramp invalid", Pc::None},
    {"Time out on CAN bus", Pc::None},
    {"Power not ready", Pc::None},
    {"CAN illegal status request", Pc::None},  // 90
    {"Chan start detected", Pc::None},
    {"Not ready during run", Pc::None},
    {"CAN delayed status request", Pc::None},
    {"CAN message send error", Pc::None},
};
// Signed like the numbers it is compared with, so a negative number stays below the range instead
// of turning into a huge unsigned one.
constexpr std::int64_t kCount = static_cast<std::int64_t>(sizeof kMessages / sizeof kMessages[0]);
// Stops the build when a row is added or lost without adjusting the count. It cannot notice two
// rows that have changed places.
static_assert(kCount == 95, "message numbers 0 to 94");

// The range is checked before the table is indexed, so -1 and 95 give null and 94 gives the last
// row.
const MessageName* row(std::int64_t number) { return number >= 0 && number < kCount ? &kMessages[number] : nullptr; }

}  // namespace

// Returns a text for any value, never null, so the result can go straight into a format string.
// Zero gives an empty text, and negative classes end up in the default: code -20005 has class -2
// and reads "unknown error".
const char* severityName(std::int64_t severity) {
  switch (severity) {
    case 0: return "";
    case 1: return "Recoverable error";
    case 2: return "Critical error";
    case 3: return "Fatal error";
    default: return "unknown error";
  }
}

// Null means no name, either because the number is outside the table or because it is 59, whose
// row holds none. For code 10059 the number part is 59, so numberText falls back to "unknown error
// 59 ".
const char* analyserMessageName(std::int64_t number) {
  const MessageName* r = row(number);
  return r != nullptr ? r->analyser : nullptr;
}

const char* pcMessageName(std::int64_t number) {
  const MessageName* r = row(number);
  if (r == nullptr) return nullptr;
  switch (r->pc) {
    case Pc::Same: return r->analyser;
    case Pc::Own: return r->pcOwn;
    // Leaves the switch for the null below, so 0 and the numbers from 76 on have no PC name
    // although analyserMessageName knows them. Without a default label a compiler can warn when Pc
    // gains a value that is not handled.
    case Pc::None: break;
  }
  return nullptr;
}

}  // namespace errorcatalog
