// Run control (RunMode): the run, automation and table commands, and the settings it only takes.
// Its writes answer false for a value or line it does not take: the client gets a failure.
#include "InstrumentServices.h"
#include "RunModeBridge.h"
#include "Routes.h"

namespace psroutes {
namespace {

constexpr const char* kKey = "RunMode";

unsigned long answer(bool accepted) { return accepted ? 0 : PS_FAILURE; }

// Settings run control takes but does not give back: the server keeps the accepted value for reads.
template <typename T, bool (*Set)(T), unsigned long Number>
unsigned long writeKept(unsigned long, unsigned long, unsigned long, unsigned long, double real, long integer) {
  if (!Set(static_cast<T>(integer))) return PS_FAILURE;
  psserver::setStoredValue(0, 0, 0, Number, real, integer);
  return 0;
}

unsigned long runCommand(unsigned long, unsigned long, unsigned long command) {
  switch (command) {
    case 0: return answer(RUNMODE_BRIDGE_StartRun());
    case 1: return answer(RUNMODE_BRIDGE_StopRun());
    case 16: return answer(RUNMODE_BRIDGE_StartAutomation());
    case 17: return answer(RUNMODE_BRIDGE_StopAutomation());
    case 18: return answer(RUNMODE_BRIDGE_AppendDefaultCalibrationStep());
    case 19: return answer(RUNMODE_BRIDGE_AppendDefaultSequenceStep());
    case 20: return answer(RUNMODE_BRIDGE_AppendDefaultVerificationStep());
    case 21: return answer(RUNMODE_BRIDGE_ClearCalibrationBlock());
    case 22: return answer(RUNMODE_BRIDGE_ClearSequenceTable());
    case 23: return answer(RUNMODE_BRIDGE_ClearVerificationBlock());
    case 24: return answer(RUNMODE_BRIDGE_ExecuteCalibrationBlock());
    case 25: return answer(RUNMODE_BRIDGE_ExecuteVerificationBlock());
    default: return PS_FAILURE;
  }
}

// What the mode checks need: a run in progress (the instrument) and automation running (run control).
PsInstrumentState instrumentState() {
  PsInstrumentState s;
  s.running = GC_BRIDGE_ReadInstrumentStatus() == SYS_INSTRUMENT_STATUS_RUN_e;
  const SYS_RUNMODE_STATE_t mode = RUNMODE_BRIDGE_ReadRunModeStatus();
  s.sequence = mode == SYS_RUNMODE_STATE_RUNNING_SEQUENCE_e || mode == SYS_RUNMODE_STATE_RUNNING_CALIBRATION_BLOCK_e ||
               mode == SYS_RUNMODE_STATE_RUNNING_VERIFICATION_BLOCK_e ||
               mode == SYS_RUNMODE_STATE_EQUILIBRATING_STREAM_e;
  return s;
}

ParameterRoute writes(std::uint32_t n, PsParameterRoute r) { return ParameterRoute{n, n, nullptr, kKey, r, false}; }

}  // namespace

Owner runControlOwner() {
  Owner o{"run control", {}, {}, runCommand, [] { PsRegisterStateOwner(instrumentState); }};
  // Settings run control takes but does not give back; its other settings and read-outs are still
  // answered from the server's store (the web tools' fixtures preset them there).
  o.parameters = {
      writes(73, {nullptr, writeKept<i_t, RUNMODE_BRIDGE_WriteRecalcTotalReplicates, 73>}),
      writes(74, {nullptr, writeKept<i_t, RUNMODE_BRIDGE_WriteRecalcReplicateNumber, 74>}),
      writes(75, {nullptr, writeKept<SYS_RFCALCTYPE_t, RUNMODE_BRIDGE_WriteManualRFCalcType, 75>}),
  };
  for (std::uint32_t c : {0u, 1u, 16u, 17u, 18u, 19u, 20u, 21u, 22u, 23u, 24u, 25u}) {
    o.commands.push_back(CommandRoute{c, kKey, false});
  }
  return o;
}

}  // namespace psroutes
