// The instrument (GC): its method and setup values, status and configuration read-outs and its
// commands; the data sheets have a file of their own. Values travel in the owner's units (times in s
// or ms as the instrument keeps them, set points in whole degrees); a write the instrument refuses,
// or one for a channel or record that does not exist, answers a failure. Actual temperatures come
// from the temperature zones the instrument reads them from.
#include <cmath>

#include "GC_Bridge.h"
#include "GC_Classes.h"
#include "GC_UiBridgeFacade.h"
#include "HDW_Bridge.h"
#include "HDW_Periphery.h"
#include "InstrumentServices.h"
#include "IpParams.h"
#include "PekrBridge.h"
#include "RouteAdapters.h"
#include "Routes.h"
#include "TZ_Bridge.h"

namespace psroutes {

bool serviceModeActive() {
  const GC_INSTR* instrument = GC_instrument();
  return (instrument != nullptr && instrument->InServiceMode) || HDW_BRIDGE_ReadServiceSwitchActive();
}

namespace {

constexpr const char* kKey = "instrument";

ParameterRoute both(std::uint32_t n, PsParameterRoute r) { return ParameterRoute{n, n, kKey, kKey, r, false}; }
ParameterRoute reads(std::uint32_t n, PsParameterRoute r) { return ParameterRoute{n, n, kKey, nullptr, r, false}; }

i_t channelOf(unsigned long channel) { return static_cast<i_t>(channel); }

// Set points are whole degrees at the instrument: a real row's value is rounded, half away from zero.
i_t wholeDegrees(double real) { return static_cast<i_t>(std::lround(real)); }

unsigned long writeSampleLineSetpoint(unsigned long, unsigned long, unsigned long, unsigned long, double real, long) {
  // The heated sample line's zone is the instrument's (channel 0), whatever channel the client sends.
  return answer(GC_BRIDGE_WriteSampleLineTempSetpoint(0, wholeDegrees(real)));
}
unsigned long readSampleLineSetpoint(unsigned long, unsigned long, unsigned long, double* real, long*) {
  *real = GC_BRIDGE_ReadSampleLineTempSetpoint();
  return 0;
}

template <bool (*Write)(i_t, i_t)>
unsigned long writeSetpoint(unsigned long, unsigned long, unsigned long channel, unsigned long, double real, long) {
  return answer(Write(channelOf(channel), wholeDegrees(real)));
}
template <double (*Read)(int)>
unsigned long readSetpoint(unsigned long, unsigned long channel, unsigned long, double* real, long*) {
  *real = Read(static_cast<int>(channel));
  return 0;
}

// External analog input 108 + n - 1 reads input n's present voltage.
template <i_t Input>
unsigned long readExternalAnalogInput(unsigned long, unsigned long, unsigned long, double* real, long*) {
  *real = GC_BRIDGE_ReadExternalAnalogInput(Input);
  return 0;
}

template <SYS_TZONE_t Zone, bool Instrument>
unsigned long readZoneTemperature(unsigned long, unsigned long channel, unsigned long, double* real, long*) {
  *real = TZ_BRIDGE_GetTemperature(Instrument ? 0 : channelOf(channel), Zone);
  return 0;
}

unsigned long readServiceMode(unsigned long, unsigned long, unsigned long, double*, long* integer) {
  *integer = serviceModeActive() ? 1 : 0;
  return 0;
}

// Minutes left of the cleaning phase; a write starts a cleaning cycle of that many minutes.
unsigned long writeCleaningCycle(unsigned long, unsigned long, unsigned long, unsigned long, double, long integer) {
  return answer(GC_BRIDGE_StartCleaningCycle(static_cast<int>(integer)));
}

// Read-outs that ignore the channel they are given.
unsigned long readExternalReadyIn(unsigned long, unsigned long, unsigned long, double*, long* integer) {
  *integer = GC_BRIDGE_ReadExternalReadyIn(0) ? 1 : 0;
  return 0;
}
unsigned long readSampleLineReady(unsigned long, unsigned long, unsigned long, double*, long* integer) {
  *integer = GC_BRIDGE_ReadSampleLineTempReadyStatus(0);
  return 0;
}

// The instrument's state as one flag per state.
template <SYS_INSTRUMENT_STATUS_t State>
unsigned long readStateIs(unsigned long, unsigned long, unsigned long, double*, long* integer) {
  *integer = GC_BRIDGE_ReadInstrumentStatus() == State ? 1 : 0;
  return 0;
}

// Errors as flags: the instrument's own (its error code of an advisory or worse severity; a diagnostic
// code is no error), and either the instrument's or the application's (the integrator's overall
// calibration alarm, as 153 reads it).
bool instrumentError() {
  return GC_BRIDGE_GetSeverityFromError(GC_BRIDGE_ReadErrorCodeStatus()) >= SYS_ERROR_SEVERITY_ADVISORY_e;
}
unsigned long readInstrumentError(unsigned long, unsigned long, unsigned long, double*, long* integer) {
  *integer = instrumentError() ? 1 : 0;
  return 0;
}
unsigned long readAnyError(unsigned long, unsigned long, unsigned long, double*, long* integer) {
  *integer = instrumentError() || PEKRSH_BRIDGE_GetOverallCalibAlarm() ? 1 : 0;
  return 0;
}

// The IO controller's software revision as the instrument read it at start-up.
unsigned long readIocFirmware(unsigned long, unsigned long, unsigned long, double* real, long*) {
  const GC_INSTR* instrument = GC_instrument();
  *real = instrument != nullptr ? instrument->IOCSoftwareVersion : 0.0;
  return 0;
}

// Channel n's IO extension: one number per channel, whatever channel the client sends.
template <i_t Channel>
unsigned long readIoeFirmware(unsigned long, unsigned long, unsigned long, double* real, long*) {
  *real = HDW_BRIDGE_ReadIOESWRevision(Channel);
  return 0;
}

// Channel n found at start-up and set up correctly.
template <i_t Channel>
unsigned long readChannelInstalled(unsigned long, unsigned long, unsigned long, double*, long* integer) {
  const GC_CHCT* channel = GC_channel(Channel);
  *integer = channel != nullptr && channel->InstalledCorrectly ? 1 : 0;
  return 0;
}

// Commands, registered by number (2, 8, 13 and 15 have their own files).
unsigned long done(bool accepted) { return answer(accepted); }
unsigned long startMonitor(unsigned long, unsigned long) { return done(GC_BRIDGE_StartMonitor()); }
unsigned long stopMonitor(unsigned long, unsigned long) { return done(GC_BRIDGE_StopMonitor()); }
unsigned long calibratePressureSensor(unsigned long, unsigned long channel) {
  HDW_BRIDGE_CalibratePressureOffset(channelOf(channel));
  return 0;
}
unsigned long calibrateDetector(unsigned long, unsigned long channel) {
  GC_BRIDGE_CalibrateTCD(static_cast<int>(channel));
  return 0;
}
template <void (*Relay)(bool), bool Energize>
unsigned long relay(unsigned long, unsigned long) {
  Relay(Energize);
  return 0;
}
unsigned long stopStabilization(unsigned long, unsigned long) { return done(GC_BRIDGE_StopStabilization()); }
unsigned long forceClearErrors(unsigned long, unsigned long) { return done(GC_BRIDGE_ForceClearAllErrors()); }
unsigned long stopCleaning(unsigned long, unsigned long) { return done(GC_BRIDGE_StopCleaningCycle()); }
// The PC clears the latched inputs before it reads them: the next read goes to the boards again.
unsigned long clearDigitalInputs(unsigned long, unsigned long) {
  HDW_BRIDGE_SetNewSessionReadExtBus();
  return 0;
}

struct NumberedCommand {
  std::uint32_t number;
  unsigned long (*run)(unsigned long handle, unsigned long channel);
};
const NumberedCommand kCommands[] = {
    {3, startMonitor},
    {4, stopMonitor},
    {6, calibratePressureSensor},
    {7, calibrateDetector},
    {9, relay<HDW_BRIDGE_SetExtRelay1, true>},
    {10, relay<HDW_BRIDGE_SetExtRelay1, false>},
    {11, relay<HDW_BRIDGE_SetExtRelay2, true>},
    {12, relay<HDW_BRIDGE_SetExtRelay2, false>},
    {14, stopStabilization},
    {28, forceClearErrors},
    {29, stopCleaning},
    {30, clearDigitalInputs},
};

}  // namespace

Owner instrumentOwner() {
  Owner o{"instrument: method, setup, status and commands", {}, {}, nullptr, [] {
            for (const NumberedCommand& c : kCommands) PsRegisterCommandRoute(c.number, c.run);
          }};
  using Y = bool;
  constexpr At Ch = At::kChannel;
  o.parameters = {
      // Method and setup of the instrument.
      both(1, {readSampleLineSetpoint, writeSampleLineSetpoint}),
      both(2, {readPlain<Y, GC_BRIDGE_ReadFlushCycleActive>, writePlain<Y, GC_BRIDGE_WriteFlushCycleActive>}),
      both(3, {readPlain<i_t, GC_BRIDGE_ReadNumberOfFlushCycles>, writePlain<i_t, GC_BRIDGE_WriteNumberOfFlushCycles>}),
      both(4, {readPlain<i_t, GC_BRIDGE_ReadSamplingTime>, writePlain<i_t, GC_BRIDGE_WriteSamplingTime>}),
      both(5, {readPlain<i_t, GC_BRIDGE_ReadEquilibrationTime>, writePlain<i_t, GC_BRIDGE_WriteEquilibrationTime>}),
      both(6, {readPlain<i_t, GC_BRIDGE_ReadPressurizationTime>, writePlain<i_t, GC_BRIDGE_WritePressurizationTime>}),
      both(7, {readPlain<i_t, GC_BRIDGE_ReadPostPumpDelayTime>, writePlain<i_t, GC_BRIDGE_WritePostPumpDelayTime>}),
      both(8, {readPlain<i_t, GC_BRIDGE_ReadBFMinimalSamplingPeriod>,
               writePlain<i_t, GC_BRIDGE_WriteBFMinimalSamplingPeriod>}),
      both(9, {readPlain<Y, GC_BRIDGE_ReadInContinuousFlowMode>, writePlain<Y, GC_BRIDGE_WriteInContinuousFlowMode>}),
      both(10, {readPlain<i_t, GC_BRIDGE_ReadStabilizationTime>, writePlain<i_t, GC_BRIDGE_WriteStabilizationTime>}),
      reads(70, {readServiceMode, nullptr}),
      both(96, {readPlain<i_t, GC_BRIDGE_ReadCleaningCycleMinutes>, writeCleaningCycle}),
      // Status of the instrument.
      reads(100, {readZoneTemperature<SYS_TZONE_INLET1_e, true>, nullptr}),
      reads(101, {readSampleLineReady, nullptr}),
      reads(102, {readPlain<SYS_INSTRUMENT_STATUS_t, GC_BRIDGE_ReadInstrumentStatus>, nullptr}),
      reads(103, {readPlain<i_t, GC_BRIDGE_ReadCabinetTempStatus>, nullptr}),
      reads(104, {readPlain<r_t, GC_BRIDGE_ReadCabinetPressStatus>, nullptr}),
      reads(105, {readPlain<r_t, GC_BRIDGE_ReadSupplyVoltageStatus>, nullptr}),
      reads(106, {readPlain<Y, GC_BRIDGE_ReadExternalStartReceived>, nullptr}),
      reads(107, {readPlain<Y, GC_BRIDGE_ReadExternalStopReceived>, nullptr}),
      reads(108, {readExternalAnalogInput<1>, nullptr}),
      reads(109, {readExternalAnalogInput<2>, nullptr}),
      reads(110, {readExternalAnalogInput<3>, nullptr}),
      reads(111, {readExternalAnalogInput<4>, nullptr}),
      reads(112, {readExternalAnalogInput<5>, nullptr}),
      reads(113, {readExternalAnalogInput<6>, nullptr}),
      reads(125, {readPlain<r_t, GC_BRIDGE_ReadBackupBatteryVoltage>, nullptr}),
      reads(126, {readPlain<r_t, GC_BRIDGE_ReadBattery1Voltage>, nullptr}),
      reads(127, {readPlain<r_t, GC_BRIDGE_ReadBattery2Voltage>, nullptr}),
      reads(128, {readPlain<Y, GC_BRIDGE_ReadContactorState>, nullptr}),
      reads(129, {readPlain<Y, GC_BRIDGE_ReadOptoInputActive>, nullptr}),
      reads(130, {readPlain<Y, GC_BRIDGE_ReadExternalSupplyOK>, nullptr}),
      reads(155, {readStateIs<SYS_INSTRUMENT_STATUS_RUN_e>, nullptr}),
      reads(156, {readStateIs<SYS_INSTRUMENT_STATUS_READY_e>, nullptr}),
      reads(157, {readStateIs<SYS_INSTRUMENT_STATUS_NOT_READY_e>, nullptr}),
      reads(158, {readStateIs<SYS_INSTRUMENT_STATUS_FLUSHING_e>, nullptr}),
      // How fast a run starts, and the channels a cleaning cycle (96) reconditions.
      both(98, {readPlain<SYS_START_RUN_MODE_t, GC_BRIDGE_ReadStartRunMode>,
                writePlain<SYS_START_RUN_MODE_t, GC_BRIDGE_WriteStartRunMode>}),
      both(95, {readAt<Ch, Y, GC_BRIDGE_ReadChanToClean>, writeAt<Ch, Y, GC_BRIDGE_WriteChanToClean>}),
      reads(131, {readExternalReadyIn, nullptr}),
      reads(132, {readPlain<i_t, GC_BRIDGE_ReadErrorCodeStatus>, nullptr}),
      reads(152, {readInstrumentError, nullptr}),
      reads(154, {readAnyError, nullptr}),
      // Method of a channel.
      both(200, {readAt<Ch, Y, GC_BRIDGE_ReadChannelDisable>, writeAt<Ch, Y, GC_BRIDGE_WriteChannelDisable>}),
      both(201, {readAt<Ch, SYS_CARRIER_GAS_TYPE_t, GC_BRIDGE_ReadCarrierGas>,
                 writeValueAt<Ch, SYS_CARRIER_GAS_TYPE_t, GC_BRIDGE_WriteCarrierGas>}),
      both(202, {readSetpoint<GC_BRIDGE_ReadColumnTempSetpoint>, writeSetpoint<GC_BRIDGE_WriteColumnTempSetpoint>}),
      both(203,
           {readSetpoint<GC_BRIDGE_ReadInjectorTempSetpoint>, writeSetpoint<GC_BRIDGE_WriteInjectorTempSetpoint>}),
      both(204, {readAt<Ch, i_t, GC_BRIDGE_ReadRunTime>, writeAt<Ch, i_t, GC_BRIDGE_WriteRunTime>}),
      both(205, {readAt<Ch, i_t, GC_BRIDGE_ReadInjectionPeriod>, writeAt<Ch, i_t, GC_BRIDGE_WriteInjectionPeriod>}),
      both(206, {readAt<Ch, i_t, GC_BRIDGE_ReadPostSwitchValveDelayPeriod>,
                 writeAt<Ch, i_t, GC_BRIDGE_WritePostSwitchValveDelayPeriod>}),
      both(207, {readAt<Ch, r_t, GC_BRIDGE_ReadBackflushPeriod>, writeValueAt<Ch, r_t, GC_BRIDGE_WriteBackflushPeriod>}),
      both(215, {readAt<Ch, SYS_ON_OFF_t, GC_BRIDGE_ReadTCDPowerState>,
                 writeAt<Ch, SYS_ON_OFF_t, GC_BRIDGE_WriteTCDPowerState>}),
      // Status of a channel.
      reads(300, {readZoneTemperature<SYS_TZONE_COLUMN_e, false>, nullptr}),
      reads(301, {readAt<Ch, SYS_READY_NOTREADY_t, GC_BRIDGE_ReadColumnTempReadyStatus>, nullptr}),
      reads(302, {readZoneTemperature<SYS_TZONE_INJECTOR_e, false>, nullptr}),
      reads(303, {readAt<Ch, SYS_READY_NOTREADY_t, GC_BRIDGE_ReadInjectorTempReadyStatus>, nullptr}),
      reads(304, {readAt<Ch, r_t, GC_BRIDGE_ReadColumnHeadPressureActual>, nullptr}),
      reads(305, {readAt<Ch, SYS_READY_NOTREADY_t, GC_BRIDGE_ReadColumnHeadPressureStatus>, nullptr}),
      reads(308, {readAt<Ch, i_t, GC_BRIDGE_ReadAmbientTempStatus>, nullptr}),
      reads(311, {readAt<Ch, r_t, GC_BRIDGE_ReadTCDsignalStatus>, nullptr}),
      reads(323, {readAt<Ch, Y, GC_BRIDGE_TCDcalibrated>, nullptr}),
      reads(502, {readChannelInstalled<1>, nullptr}),
      reads(503, {readChannelInstalled<2>, nullptr}),
      reads(504, {readChannelInstalled<3>, nullptr}),
      reads(505, {readChannelInstalled<4>, nullptr}),
      reads(501, {readIocFirmware, nullptr}),
      reads(506, {readIoeFirmware<1>, nullptr}),
      reads(507, {readIoeFirmware<2>, nullptr}),
      reads(508, {readIoeFirmware<3>, nullptr}),
      reads(509, {readIoeFirmware<4>, nullptr}),
      both(521, {readPlain<Y, GC_BRIDGE_ReadExternalReadyWaitEnabled>,
                 writePlain<Y, GC_BRIDGE_WriteExternalReadyWaitEnabled>}),
      reads(690, {readPlain<int, HWGetMBRevisionId>, nullptr}),
  };
  for (const NumberedCommand& c : kCommands) o.commands.push_back(CommandRoute{c.number, kKey, true});
  return o;
}

}  // namespace psroutes
