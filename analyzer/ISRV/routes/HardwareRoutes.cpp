// The hardware domain (HDW): the supply and reference voltages of a channel's board and of the
// mainboard, the mainboard's inputs and safety limits, and the numbered signals of the extension
// boards (the PC's I/O test). Signals are numbered from 1 in the channel field; an unknown number
// reads -1 (-1.0 for an analog value), and a write to one is refused.
#include "HDW_Bridge.h"
#include "HDW_Periphery.h"
#include "HDW_ProxyOperations.h"
#include "RouteAdapters.h"
#include "Routes.h"

namespace psroutes {
namespace {

constexpr const char* kKey = "HDW";
constexpr At Ch = At::kChannel;

template <SYS_VOLTAGE_LINE_t Line>
unsigned long readVoltage(unsigned long, unsigned long channel, unsigned long, double* real, long*) {
  *real = HDW_CHANNEL_GetVoltage(static_cast<i_t>(channel), Line);
  return 0;
}

// The output queues take a request or refuse it (unknown signal, the selector's output, queue full).
unsigned long setAnalog(unsigned long, unsigned long, unsigned long channel, unsigned long, double real, long) {
  return answer(HDW_BRIDGE_SetAnalogChannel(static_cast<i_t>(channel), real));
}
unsigned long setDigital(unsigned long, unsigned long, unsigned long channel, unsigned long, double, long integer) {
  return answer(HDW_BRIDGE_SetDigitalChannel(static_cast<i_t>(channel), integer == 1));
}

// The safety controller takes a temperature limit without an answer; without one it reads -1.
template <void (*Write)(i_t), i_t (*Read)()>
unsigned long writeAlarmTemp(unsigned long, unsigned long, unsigned long, unsigned long, double, long integer) {
  Write(static_cast<i_t>(integer));
  return answer(Read() == integer);
}

ParameterRoute reads(std::uint32_t n, PsParameterRoute r) { return ParameterRoute{n, n, kKey, nullptr, r, false}; }
ParameterRoute writes(std::uint32_t n, PsParameterRoute r) { return ParameterRoute{n, n, nullptr, kKey, r, false}; }
ParameterRoute both(std::uint32_t n, PsParameterRoute r) { return ParameterRoute{n, n, kKey, kKey, r, false}; }

}  // namespace

Owner hardwareOwner() {
  using Y = bool;
  return Owner{"hardware: supplies, mainboard inputs, safety limits, extension-board signals",
               {
                   reads(316, {readVoltage<SYS_VOLTAGE_LINE_REFERENCE0V_e>, nullptr}),  // the multiplexer's zero
                   reads(317, {readVoltage<SYS_VOLTAGE_LINE_SUPPLY5V_e>, nullptr}),
                   reads(318, {readVoltage<SYS_VOLTAGE_LINE_VALVE_e>, nullptr}),
                   reads(319, {readVoltage<SYS_VOLTAGE_LINE_HEATER_e>, nullptr}),
                   reads(320, {readVoltage<SYS_VOLTAGE_LINE_SUPPLY5V25_e>, nullptr}),
                   reads(321, {readVoltage<SYS_VOLTAGE_LINE_REFERENCE10V_e>, nullptr}),
                   reads(322, {readVoltage<SYS_VOLTAGE_LINE_REFERENCE5V_e>, nullptr}),
                   // The mainboard's multiplexer offsets (ADC codes) and voltages.
                   reads(114, {readPlain<r_t, HDW_BRIDGE_ReadMainBoardPrimaryMuxOffset>, nullptr}),
                   reads(115, {readPlain<r_t, HDW_BRIDGE_ReadMainBoardSecondaryMuxOffset>, nullptr}),
                   reads(116, {readPlain<r_t, HDW_BRIDGE_ReadMainBoardMinus15VoltSupply>, nullptr}),
                   reads(117, {readPlain<r_t, HDW_BRIDGE_ReadMainBoardPlus15VoltSupply>, nullptr}),
                   reads(118, {readPlain<r_t, HDW_BRIDGE_ReadMainBoard5_25VoltSupply>, nullptr}),
                   reads(119, {readPlain<r_t, HDW_BRIDGE_ReadMainBoard12VoltSupply>, nullptr}),
                   reads(120, {readPlain<r_t, HDW_BRIDGE_ReadMainBoard5VoltSupply>, nullptr}),
                   reads(121, {readPlain<r_t, HDW_BRIDGE_ReadMainBoardHeaterSupply>, nullptr}),
                   reads(122, {readPlain<r_t, HDW_BRIDGE_ReadMainBoardValveSupply>, nullptr}),
                   reads(123, {readPlain<r_t, HDW_BRIDGE_ReadMainBoard00_10VoltReference>, nullptr}),
                   reads(124, {readPlain<r_t, HDW_BRIDGE_ReadMainBoard74_10VoltReference>, nullptr}),
                   // Mainboard inputs and the safety controller.
                   reads(81, {readPlain<Y, HDW_BRIDGE_ReadContactorControlSwitchActive>, nullptr}),
                   reads(82, {readPlain<Y, HDW_BRIDGE_ReadResyncMechanismActive>, nullptr}),
                   reads(83, {readPlain<Y, HDW_BRIDGE_ReadExternalDigitalIn1Active>, nullptr}),
                   reads(84, {readPlain<Y, HDW_BRIDGE_ReadExternalDigitalIn2Active>, nullptr}),
                   reads(88, {readPlain<Y, HDW_BRIDGE_ReadPressureTempAlarmStatus>, nullptr}),
                   both(78, {readPlain<i_t, HDW_BRIDGE_ReadUpperAlarmTemp>,
                             writeAlarmTemp<HDW_BRIDGE_WriteUpperAlarmTemp, HDW_BRIDGE_ReadUpperAlarmTemp>}),
                   both(79, {readPlain<i_t, HDW_BRIDGE_ReadLowerAlarmTemp>,
                             writeAlarmTemp<HDW_BRIDGE_WriteLowerAlarmTemp, HDW_BRIDGE_ReadLowerAlarmTemp>}),
                   both(86, {readPlain<r_t, HDW_BRIDGE_ReadUpperAlarmPressure>,
                             writePlain<r_t, HDW_BRIDGE_WriteUpperAlarmPressure>}),
                   both(87, {readPlain<r_t, HDW_BRIDGE_ReadLowerAlarmPressure>,
                             writePlain<r_t, HDW_BRIDGE_WriteLowerAlarmPressure>}),
                   // The extension bus as its scan found it, and its numbered signals.
                   reads(42, {readPlain<i_t, HDW_BRIDGE_GetTotalBoards>, nullptr}),
                   reads(43, {readAt<Ch, SYS_BOARD_TYPE_t, HDW_BRIDGE_GetBoardType>, nullptr}),
                   reads(44, {readAt<Ch, i_t, HDW_BRIDGE_GetBoardAddress>, nullptr}),
                   reads(45, {readPlain<i_t, HDW_BRIDGE_GetTotalDigOutChan>, nullptr}),
                   reads(46, {readAt<Ch, i_t, HDW_BRIDGE_GetDigitalAddress>, nullptr}),
                   reads(47, {readAt<Ch, i_t, HDW_BRIDGE_GetDigitalChannel>, nullptr}),
                   reads(48, {readPlain<i_t, HDW_BRIDGE_GetTotalAnalogChan>, nullptr}),
                   reads(49, {readAt<Ch, i_t, HDW_BRIDGE_GetAnalogAddress>, nullptr}),
                   reads(50, {readAt<Ch, i_t, HDW_BRIDGE_GetAnalogChannel>, nullptr}),
                   reads(85, {readPlain<i_t, HDW_BRIDGE_GetTotalDigInChan>, nullptr}),
                   writes(40, {nullptr, setAnalog}),
                   writes(41, {nullptr, setDigital}),
                   reads(51, {readAt<Ch, r_t, HDW_BRIDGE_ReadAnalogChannel>, nullptr}),
                   reads(52, {readAt<Ch, i_t, HDW_BRIDGE_ReadDigitalChannel>, nullptr}),
                   reads(53, {readAt<Ch, i_t, HDW_BRIDGE_ReadDigitalInput>, nullptr}),
                   reads(54, {readAt<Ch, i_t, HDW_BRIDGE_ReadDigPosInput>, nullptr}),
                   reads(55, {readAt<Ch, i_t, HDW_BRIDGE_ReadDigNegInput>, nullptr}),
                   // Low byte of the word at a bus address (the channel field).
                   reads(99, {readAt<Ch, i_t, HDW_BRIDGE_ReadExtensionBus>, nullptr}),
               },
               {},
               nullptr};
}

}  // namespace psroutes
