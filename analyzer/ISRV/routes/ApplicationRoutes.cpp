// The application interface (AnyAppInterface, AnyAppDomain): presets of its outputs and the alarm reset.
#include "ApplicationServices.h"
#include "InterfaceBridge.h"
#include "IoBridge.h"
#include "Routes.h"

namespace psroutes {
namespace {

constexpr const char* kKey = "AnyAppInterface";

unsigned long runCommand(unsigned long, unsigned long, unsigned long command) {
  switch (command) {
    case 31: ANYAPP_BRIDGE_PresetTimedRelays(); return 0;
    case 32: ANYAPP_BRIDGE_PresetAlarmRelays(); return 0;
    case 33: ANYAPP_BRIDGE_PresetAnalogOutputs(); return 0;
    case 34: ANYAPP_BRIDGE_PresetLatchedDigitalInputs(); return 0;
    case 35: ANYAPP_BRIDGE_ResetAllAlarms(); return 0;
    default: return PS_FAILURE;
  }
}

}  // namespace

Owner applicationOwner() {
  Owner o{"application interface", {}, {}, runCommand};
  for (std::uint32_t c = 31; c <= 35; ++c) o.commands.push_back(CommandRoute{c, kKey, false});
  return o;
}

}  // namespace psroutes
