// The serial devices of the local interface: the stream selector's and the field case's COM ports
// (settings, used from the next start, saved by the flash-update command), what the serial stream
// selector was asked and reported, and the field case's two commands. Without a configured port the
// devices' tasks never start; their numbers still answer.
#include <cstdint>

#include "DataLockGivenBack.h"
#include "FieldCase.h"
#include "IpParams.h"
#include "RouteAdapters.h"
#include "Routes.h"
#include "StreamSelector.h"

namespace psroutes {
namespace {

constexpr const char* kSelector = "StreamSelectorDevice";
constexpr const char* kFieldCase = "FieldCase";
constexpr std::uint32_t kFirmwareUpdate = 41;
constexpr std::uint32_t kChargeBattery = 42;

using Setting = std::uint32_t;

// 42's battery (1 or 2) comes as the channel, which the server has checked.
unsigned long runFieldCase(unsigned long, unsigned long channel, unsigned long command) {
  if (command != kFirmwareUpdate && command != kChargeBattery) return PS_FAILURE;
  // A field-case exchange waits on the serial line for seconds (an image for minutes) and touches no
  // model data.
  DataLockGivenBack unlocked;
  return command == kFirmwareUpdate ? FieldCaseFirmwareUpdate() : FieldCaseChargeBattery(static_cast<long>(channel));
}

using ReadRoute = decltype(PsParameterRoute::read);
ParameterRoute readOnly(std::uint32_t n, ReadRoute read) { return ParameterRoute{n, n, kSelector, nullptr, {read, nullptr}, false}; }

}  // namespace

Owner serialDevicesOwner() {
  Owner o{"local interface: stream selector and field case devices", {}, {}, runFieldCase};
  o.parameters = {
      {10001, 10001, kSelector, kSelector,
       {readPlain<Setting, IpParamsStreamSelectorComPortGet>,
        writeSetting<Setting, IpParamsStreamSelectorComPortSet, IpParamsStreamSelectorComPortGet>},
       false},
      readOnly(10002, readPlain<unsigned, StreamSelectorMaximum>),
      readOnly(10003, readPlain<unsigned, StreamSelectorNewPosition>),
      readOnly(10004, readPlain<unsigned, StreamSelectorCurrentPosition>),
      {10101, 10101, kFieldCase, kFieldCase,
       {readPlain<Setting, IpParamsFieldCaseComPortGet>,
        writeSetting<Setting, IpParamsFieldCaseComPortSet, IpParamsFieldCaseComPortGet>},
       false},
  };
  o.commands = {{kFirmwareUpdate, kFieldCase, false}, {kChargeBattery, kFieldCase, false}};
  return o;
}

}  // namespace psroutes
