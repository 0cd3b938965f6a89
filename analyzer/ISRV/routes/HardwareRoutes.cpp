// The hardware domain (HDW): the supply and reference voltages of a channel's board, in volts, as
// the board last measured them; a channel without a board reads -1.
#include "HDW_ProxyOperations.h"
#include "Routes.h"

namespace psroutes {
namespace {

constexpr const char* kKey = "HDW";

template <SYS_VOLTAGE_LINE_t Line>
unsigned long readVoltage(unsigned long, unsigned long channel, unsigned long, double* real, long*) {
  *real = HDW_CHANNEL_GetVoltage(static_cast<i_t>(channel), Line);
  return 0;
}

ParameterRoute reads(std::uint32_t n, PsParameterRoute r) { return ParameterRoute{n, n, kKey, nullptr, r, false}; }

}  // namespace

Owner hardwareOwner() {
  return Owner{"hardware: channel supplies",
               {
                   reads(316, {readVoltage<SYS_VOLTAGE_LINE_REFERENCE0V_e>, nullptr}),  // the multiplexer's zero
                   reads(317, {readVoltage<SYS_VOLTAGE_LINE_SUPPLY5V_e>, nullptr}),
                   reads(318, {readVoltage<SYS_VOLTAGE_LINE_VALVE_e>, nullptr}),
                   reads(319, {readVoltage<SYS_VOLTAGE_LINE_HEATER_e>, nullptr}),
                   reads(320, {readVoltage<SYS_VOLTAGE_LINE_SUPPLY5V25_e>, nullptr}),
                   reads(321, {readVoltage<SYS_VOLTAGE_LINE_REFERENCE10V_e>, nullptr}),
                   reads(322, {readVoltage<SYS_VOLTAGE_LINE_REFERENCE5V_e>, nullptr}),
               },
               {},
               nullptr};
}

}  // namespace psroutes
