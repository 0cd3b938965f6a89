// The pressure domain (PM) of each channel: its control mode and pressure program, the program's
// calculated times and the set point in control. The domain takes the program without giving it
// back, so the server keeps each accepted value for reads. The lock bands are common to every channel
// and the domain hands them on to every channel board.
#include "ChannelControlServices.h"
#include "InstrumentServices.h"
#include "ParameterServer.h"
#include "PdbshBridge.h"
#include "PM_Bridge.h"
#include "RouteAdapters.h"
#include "Routes.h"

namespace psroutes {
namespace {

constexpr const char* kKey = "PM";

ParameterRoute writes(std::uint32_t n, PsParameterRoute r) { return ParameterRoute{n, n, nullptr, kKey, r, false}; }
ParameterRoute reads(std::uint32_t n, PsParameterRoute r) { return ParameterRoute{n, n, kKey, nullptr, r, false}; }
ParameterRoute both(std::uint32_t n, PsParameterRoute r) { return ParameterRoute{n, n, kKey, kKey, r, false}; }

void keep(unsigned long method, unsigned long channel, unsigned long step, unsigned long number, double real,
          long integer) {
  psserver::setStoredValue(method, channel, step, number, real, integer);
}

template <typename T, void (*Write)(i_t, T), unsigned long Number>
unsigned long writeKept(unsigned long handle, unsigned long method, unsigned long channel, unsigned long step,
                        double real, long integer) {
  writeTakenAt<At::kChannel, T, Write>(handle, method, channel, step, real, integer);
  keep(method, channel, step, Number, real, integer);
  return 0;
}

unsigned long writeControlMode(unsigned long, unsigned long method, unsigned long channel, unsigned long step,
                               double real, long integer) {
  const i_t ch = static_cast<i_t>(channel);
  if (!PM_BRIDGE_ChangeControlMode(ch, static_cast<SYS_PCTL_MODE_t>(integer))) return PS_FAILURE;
  // A new programme starts with every value 0, its run time too, which the next save would store as
  // the channel's run time: it takes the run time the channel has.
  PM_BRIDGE_WriteRunTime(ch, GC_BRIDGE_ReadRunTime(ch));
  keep(method, channel, step, 208, real, integer);
  return 0;
}

// The set point the controller works to, in Pa.
unsigned long readSetpointInControl(unsigned long, unsigned long channel, unsigned long, double* real, long*) {
  *real = PM_BRIDGE_ReadCurrentSetpoint(static_cast<i_t>(channel));
  return 0;
}

}  // namespace

void keepLoadedPressurePrograms() {
  constexpr i_t kMsPerSecond = 1000;
  for (i_t ch = 1; ch <= 4; ++ch) {
    keep(0, ch, 0, 208, 0.0, static_cast<long>(PM_BRIDGE_ReadControlMode(ch)));
    keep(0, ch, 0, 209, PDBSH_ReadReal(ch, SYS_PDB_INDEX_EGC_INIT_P_e), 0);
    keep(0, ch, 0, 210, 0.0, PDBSH_ReadInteger(ch, SYS_PDB_INDEX_EGC_INITIAL_TIME_e) / kMsPerSecond);
    keep(0, ch, 0, 211, 0.0, PDBSH_ReadInteger(ch, SYS_PDB_INDEX_EGC_RISE_P_e));
    keep(0, ch, 0, 212, PDBSH_ReadReal(ch, SYS_PDB_INDEX_EGC_FINAL_P_e), 0);
  }
}

Owner pressureOwner() {
  Owner o{"pressure", {}, {}, nullptr};
  constexpr At Ch = At::kChannel;
  const PsParameterRoute kSmallLockband{
      readPlain<i_t, PM_BRIDGE_ReadSmallLockBand>,
      writeSetting<i_t, PM_BRIDGE_WritePressureSmallLockband, PM_BRIDGE_ReadSmallLockBand>};
  o.parameters = {
      writes(208, {nullptr, writeControlMode}),
      writes(209, {nullptr, writeKept<r_t, PM_BRIDGE_WriteInitialSetpoint, 209>}),
      writes(210, {nullptr, writeKept<i_t, PM_BRIDGE_WriteInitialTime, 210>}),
      writes(211, {nullptr, writeKept<i_t, PM_BRIDGE_WriteRampRate, 211>}),
      writes(212, {nullptr, writeKept<r_t, PM_BRIDGE_WriteFinalSetpoint, 212>}),
      reads(213, {readAt<Ch, r_t, PM_BRIDGE_ReadCalculatedRiseTime>, nullptr}),
      reads(214, {readAt<Ch, r_t, PM_BRIDGE_ReadCalculatedFinalTime>, nullptr}),
      reads(342, {readSetpointInControl, nullptr}),
      // The small lock band has a second number beside the loop constants.
      both(97, kSmallLockband),
      both(412, kSmallLockband),
      both(413, {readPlain<i_t, PM_BRIDGE_ReadLargeLockBand>,
                 writeSetting<i_t, PM_BRIDGE_WritePressureLargeLockband, PM_BRIDGE_ReadLargeLockBand>}),
  };
  return o;
}

}  // namespace psroutes
