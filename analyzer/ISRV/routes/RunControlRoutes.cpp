// Run control (RunMode): the run, automation and table commands, its settings, the method tables'
// lines and its status read-outs. Its writes answer false for a value or line it does not take (a
// table that does not exist, automation running): the client gets a failure.
#include "InstrumentServices.h"
#include "RunModeBridge.h"
#include "RouteAdapters.h"
#include "Routes.h"

namespace psroutes {
namespace {

constexpr const char* kKey = "RunMode";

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
  s.serviceMode = serviceModeActive();
  return s;
}

ParameterRoute writes(std::uint32_t n, PsParameterRoute r) { return ParameterRoute{n, n, nullptr, kKey, r, false}; }
ParameterRoute both(std::uint32_t n, PsParameterRoute r) { return ParameterRoute{n, n, kKey, kKey, r, false}; }
ParameterRoute reads(std::uint32_t n, PsParameterRoute r) { return ParameterRoute{n, n, kKey, nullptr, r, false}; }

// The solution slot of a line; the channel names the table: 1 sequence, 2 calibration, 3 verification.
unsigned long readSolutionSlot(unsigned long, unsigned long table, unsigned long step, double*, long* integer) {
  const i_t line = static_cast<i_t>(step);
  switch (table) {
    case 1: *integer = RUNMODE_BRIDGE_ReadSequenceSolutionSlot(line); return 0;
    case 2: *integer = RUNMODE_BRIDGE_ReadCalBlockSolutionSlot(line); return 0;
    case 3: *integer = RUNMODE_BRIDGE_ReadVfyBlockSolutionSlot(line); return 0;
    default: return PS_FAILURE;
  }
}
unsigned long writeSolutionSlot(unsigned long, unsigned long, unsigned long table, unsigned long step, double,
                                long integer) {
  const i_t line = static_cast<i_t>(step), slot = static_cast<i_t>(integer);
  switch (table) {
    case 1: return answer(RUNMODE_BRIDGE_WriteSequenceSolutionSlot(slot, line));
    case 2: return answer(RUNMODE_BRIDGE_WriteCalBlockSolutionSlot(slot, line));
    case 3: return answer(RUNMODE_BRIDGE_WriteVfyBlockSolutionSlot(slot, line));
    default: return PS_FAILURE;
  }
}


}  // namespace

Owner runControlOwner() {
  Owner o{"run control", {}, {}, runCommand, [] { PsRegisterStateOwner(instrumentState); }};
  using RM_Y = SYS_YES_NO_t;
  using RM_T = SYS_RUN_TYPE_t;
  o.parameters = {
      // Run continuously: run control's no/yes is the row's flag 0/1.
      both(12, {readPlain<RM_Y, RUNMODE_BRIDGE_ReadRunContinuouslyYN>,
                writePlain<RM_Y, RUNMODE_BRIDGE_WriteRunContinuouslyYN>}),
      both(15, {readPlain<i_t, RUNMODE_BRIDGE_ReadNumberOfTimesThrough>,
                writePlain<i_t, RUNMODE_BRIDGE_WriteNumberOfTimesThrough>}),
      both(22, {readAt<At::kStep, i_t, RUNMODE_BRIDGE_ReadSequenceValvePosition>,
                writeAt<At::kStep, i_t, RUNMODE_BRIDGE_WriteSequenceValvePosition>}),
      both(23, {readAt<At::kStep, RM_T, RUNMODE_BRIDGE_ReadSequenceRunType>,
                writeValueAt<At::kStep, RM_T, RUNMODE_BRIDGE_WriteSequenceRunType>}),
      both(24, {readAt<At::kStep, i_t, RUNMODE_BRIDGE_ReadSequenceNumberOfRuns>,
                writeValueAt<At::kStep, i_t, RUNMODE_BRIDGE_WriteSequenceNumberOfRuns>}),
      both(25, {readAt<At::kStep, i_t, RUNMODE_BRIDGE_ReadSequenceLevel>,
                writeValueAt<At::kStep, i_t, RUNMODE_BRIDGE_WriteSequenceLevel>}),
      both(26, {readAt<At::kStep, r_t, RUNMODE_BRIDGE_ReadSequenceStreamEquilTime>,
                writeAt<At::kStep, r_t, RUNMODE_BRIDGE_WriteSequenceStreamEquilTime>}),
      both(60, {readPlain<RM_T, RUNMODE_BRIDGE_ReadManualRunType>,
                writePlain<RM_T, RUNMODE_BRIDGE_WriteManualRunType>}),
      both(61, {readPlain<i_t, RUNMODE_BRIDGE_ReadManualLevel>, writePlain<i_t, RUNMODE_BRIDGE_WriteManualLevel>}),
      both(62, {readPlain<i_t, RUNMODE_BRIDGE_ReadManualStream>, writePlain<i_t, RUNMODE_BRIDGE_WriteManualStream>}),
      reads(134, {readPlain<r_t, RUNMODE_BRIDGE_ReadStreamEquilibrationTimeStatus>, nullptr}),
      reads(135, {readPlain<i_t, RUNMODE_BRIDGE_ReadSequenceExecutionNumberStatus>, nullptr}),
      reads(136, {readPlain<i_t, RUNMODE_BRIDGE_ReadLineNumberStatus>, nullptr}),
      reads(137, {readPlain<i_t, RUNMODE_BRIDGE_ReadReplicateStatus>, nullptr}),
      reads(138, {readPlain<SYS_RUNMODE_STATE_t, RUNMODE_BRIDGE_ReadRunModeStatus>, nullptr}),
      reads(139, {readPlain<i_t, RUNMODE_BRIDGE_ReadLevelStatus>, nullptr}),
      reads(141, {readPlain<RM_T, RUNMODE_BRIDGE_ReadRunTypeStatus>, nullptr}),
      reads(144, {readPlain<i_t, RUNMODE_BRIDGE_ReadNumberSequenceSteps>, nullptr}),
      reads(162, {readPlain<r_t, RUNMODE_BRIDGE_ReadWaitingBetweenRunsStatus>, nullptr}),
      reads(524, {readPlain<i_t, RUNMODE_BRIDGE_ReadMaximumStream>, nullptr}),
      reads(525, {readPlain<bool, RUNMODE_BRIDGE_ReadStreamIsConfigured>, nullptr}),
      both(1010, {readSolutionSlot, writeSolutionSlot}),
      // Taken but not given back by run control: the server keeps the accepted value for reads.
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
