// Run control (RunMode): the run, automation and table commands, its settings, the method tables'
// lines and its status read-outs. Its writes answer false for a value or line it does not take (a
// table that does not exist, automation running): the client gets a failure.
#include "InstrumentServices.h"
#include "RunModeBridge.h"
#include "RunModeOutgoing.h"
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

// The state of one of run control's machines, by item: 0 the addressable controller, 1 the mode
// monitor, 2 the non-addressable controller, 3 the sequence execution, 4 the stream selector.
unsigned long readMachineState(unsigned long, unsigned long, unsigned long item, double*, long* integer) {
  switch (item) {
    case 0: *integer = RUNMODE_DEBUG_DebugReadAddrState(); return 0;
    case 1: *integer = RUNMODE_DEBUG_DebugReadMODEMONState(); return 0;
    case 2: *integer = RUNMODE_DEBUG_DebugReadNonAddrState(); return 0;
    case 3: *integer = RUNMODE_DEBUG_DebugReadSeqExecState(); return 0;
    case 4: *integer = RUNMODE_DEBUG_DebugReadStreamSelectorState(); return 0;
    default: return PS_FAILURE;
  }
}

// The run mode as two flags: running the sequence, equilibrating a stream.
template <SYS_RUNMODE_STATE_t State>
unsigned long readRunModeIs(unsigned long, unsigned long, unsigned long, double*, long* integer) {
  *integer = RUNMODE_BRIDGE_ReadRunModeStatus() == State ? 1 : 0;
  return 0;
}

// The block tables' valve positions and the home position: 1 to the selector's highest position
// (none without a selector).
bool selectorPositions(unsigned long, unsigned long, unsigned long, unsigned long, double* lower, double* upper) {
  *lower = 1;
  *upper = RUNMODE_BRIDGE_ReadMaximumStream();
  return true;
}

// A verification line's level: 1 to 10, or -1 for a line the PC has cleared (it still sends the line
// when it has replicates), kept as -1 so the line reads back free. 0 lies within the row's limits but is
// no level: run control refuses it.
constexpr long kClearedLevel = -1;
unsigned long writeVfyBlockLevel(unsigned long handle, unsigned long method, unsigned long channel, unsigned long step,
                                 double real, long integer) {
  if (integer < 1 && integer != kClearedLevel) return PS_FAILURE;
  return writeValueAt<At::kStep, i_t, RUNMODE_BRIDGE_WriteVfyBlockLevel>(handle, method, channel, step, real, integer);
}

}  // namespace

Owner runControlOwner() {
  Owner o{"run control", {}, {}, runCommand, [] {
            PsRegisterStateOwner(instrumentState);
            PsRegisterLimitOwner("RunModeStreams", selectorPositions);
          }};
  using RM_Y = SYS_YES_NO_t;
  using RM_T = SYS_RUN_TYPE_t;
  using RM_C = SYS_CALIBRATION_CRITERIA_t;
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
      reads(141, {readPlain<RM_T, RUNMODE_BRIDGE_ReadRunTypeStatus>, nullptr}),
      reads(144, {readPlain<i_t, RUNMODE_BRIDGE_ReadNumberSequenceSteps>, nullptr}),
      reads(162, {readPlain<r_t, RUNMODE_BRIDGE_ReadWaitingBetweenRunsStatus>, nullptr}),
      reads(163, {readPlain<i_t, RUNMODE_BRIDGE_ReadAnalyzingStream>, nullptr}),
      reads(176, {readPlain<i_t, RUNMODE_BRIDGE_ReadSolutionSlotStatus>, nullptr}),
      // A configured selector takes effect at the next start: 525 reads the configuration in force.
      both(525, {readPlain<bool, RUNMODE_BRIDGE_ReadStreamIsConfigured>,
                 writePlain<bool, RUNMODE_BRIDGE_WriteStreamIsConfigured>}),
      reads(133, {readPlain<i_t, RUNMODE_BRIDGE_ReadCurrentPositionStatus>, nullptr}),
      reads(159, {readRunModeIs<SYS_RUNMODE_STATE_RUNNING_SEQUENCE_e>, nullptr}),
      reads(160, {readRunModeIs<SYS_RUNMODE_STATE_EQUILIBRATING_STREAM_e>, nullptr}),
      reads(92, {readMachineState, nullptr}),
      both(1010, {readSolutionSlot, writeSolutionSlot}),
      // Taken but not given back by run control: the server keeps the accepted value for reads.
      writes(73, {nullptr, writeKept<i_t, RUNMODE_BRIDGE_WriteRecalcTotalReplicates, 73>}),
      writes(74, {nullptr, writeKept<i_t, RUNMODE_BRIDGE_WriteRecalcReplicateNumber, 74>}),
      writes(75, {nullptr, writeKept<SYS_RFCALCTYPE_t, RUNMODE_BRIDGE_WriteManualRFCalcType, 75>}),
      writes(72, {nullptr, writeKept<SYS_RFCALCTYPE_t, RUNMODE_BRIDGE_WriteRecalcRFCalcType, 72>}),
      writes(76, {nullptr, writeKept<i_t, RUNMODE_BRIDGE_WriteManualTotalReplicates, 76>}),
      writes(77, {nullptr, writeKept<i_t, RUNMODE_BRIDGE_WriteManualReplicateNumber, 77>}),
      // The sequencer's cycle time and the recalculation's run type and level.
      both(11, {readPlain<r_t, RUNMODE_BRIDGE_ReadTimeBetweenRuns>, writePlain<r_t, RUNMODE_BRIDGE_WriteTimeBetweenRuns>}),
      both(36, {readPlain<RM_T, RUNMODE_BRIDGE_ReadRecalcRunType>, writePlain<RM_T, RUNMODE_BRIDGE_WriteRecalcRunType>}),
      both(37, {readPlain<i_t, RUNMODE_BRIDGE_ReadRecalcLevel>, writePlain<i_t, RUNMODE_BRIDGE_WriteRecalcLevel>}),
      // The addressable controller's settings and its blocks' schedules (no controller: refused).
      both(13, {readPlain<r_t, RUNMODE_BRIDGE_ReadMinutesBetweenCalBlocks>,
                writePlain<r_t, RUNMODE_BRIDGE_WriteMinutesBetweenCalBlocks>}),
      both(14, {readPlain<r_t, RUNMODE_BRIDGE_ReadMinutesBetweenVfyBlocks>,
                writePlain<r_t, RUNMODE_BRIDGE_WriteMinutesBetweenVfyBlocks>}),
      both(16, {readPlain<RM_Y, RUNMODE_BRIDGE_ReadRunCalibBeforeRunningTableYN>,
                writePlain<RM_Y, RUNMODE_BRIDGE_WriteRunCalibBeforeRunningTableYN>}),
      both(17, {readPlain<RM_C, RUNMODE_BRIDGE_ReadCalibBlockUseCriteria>,
                writePlain<RM_C, RUNMODE_BRIDGE_WriteCalibBlockUseCriteria>}),
      both(18, {readPlain<i_t, RUNMODE_BRIDGE_ReadNumberOfRunsBetweenCalibBlocks>,
                writePlain<i_t, RUNMODE_BRIDGE_WriteNumberOfRunsBetweenCalibBlocks>}),
      both(19, {readPlain<RM_Y, RUNMODE_BRIDGE_ReadRunVfyBeforeRunningTableYN>,
                writePlain<RM_Y, RUNMODE_BRIDGE_WriteRunVfyBeforeRunningTableYN>}),
      both(20, {readPlain<RM_C, RUNMODE_BRIDGE_ReadVfyBlockUseCriteria>,
                writePlain<RM_C, RUNMODE_BRIDGE_WriteVfyBlockUseCriteria>}),
      both(21, {readPlain<i_t, RUNMODE_BRIDGE_ReadNumberOfRunsBetweenVfyBlocks>,
                writePlain<i_t, RUNMODE_BRIDGE_WriteNumberOfRunsBetweenVfyBlocks>}),
      both(35, {readPlain<RM_Y, RUNMODE_BRIDGE_ReadCalibAfterVfyYN>, writePlain<RM_Y, RUNMODE_BRIDGE_WriteCalibAfterVfyYN>}),
      both(63, {readPlain<RM_Y, RUNMODE_BRIDGE_ReadStreamAheadYN>, writePlain<RM_Y, RUNMODE_BRIDGE_WriteStreamAheadYN>}),
      both(64, {readPlain<i_t, RUNMODE_BRIDGE_ReadCalibrationHour>, writePlain<i_t, RUNMODE_BRIDGE_WriteCalibrationHour>}),
      both(65, {readPlain<i_t, RUNMODE_BRIDGE_ReadCalibrationMinute>,
                writePlain<i_t, RUNMODE_BRIDGE_WriteCalibrationMinute>}),
      both(66, {readPlain<i_t, RUNMODE_BRIDGE_ReadDaysBetweenCalibrations>,
                writePlain<i_t, RUNMODE_BRIDGE_WriteDaysBetweenCalibrations>}),
      both(67, {readPlain<i_t, RUNMODE_BRIDGE_ReadVerificationHour>,
                writePlain<i_t, RUNMODE_BRIDGE_WriteVerificationHour>}),
      both(68, {readPlain<i_t, RUNMODE_BRIDGE_ReadVerificationMinute>,
                writePlain<i_t, RUNMODE_BRIDGE_WriteVerificationMinute>}),
      both(69, {readPlain<i_t, RUNMODE_BRIDGE_ReadDaysBetweenVerifications>,
                writePlain<i_t, RUNMODE_BRIDGE_WriteDaysBetweenVerifications>}),
      // 1: the blocks' runs keep the cycle time; 0: they follow each other at once (the PC's "ignore
      // cycle time" box shows the inverse).
      both(89, {readPlain<RM_Y, RUNMODE_BRIDGE_ReadScheduleCalibVerfRuns>,
                writePlain<RM_Y, RUNMODE_BRIDGE_WriteScheduleCalibVerfRuns>}),
      // The calibration block's lines (step = line).
      both(27, {readAt<At::kStep, i_t, RUNMODE_BRIDGE_ReadCalBlockValvePosition>,
                writeAt<At::kStep, i_t, RUNMODE_BRIDGE_WriteCalBlockValvePosition>}),
      both(28, {readAt<At::kStep, i_t, RUNMODE_BRIDGE_ReadCalBlockNumberOfCalibrations>,
                writeValueAt<At::kStep, i_t, RUNMODE_BRIDGE_WriteCalBlockNumberOfCalibrations>}),
      both(29, {readAt<At::kStep, i_t, RUNMODE_BRIDGE_ReadCalBlockLevel>,
                writeValueAt<At::kStep, i_t, RUNMODE_BRIDGE_WriteCalBlockLevel>}),
      both(30, {readAt<At::kStep, r_t, RUNMODE_BRIDGE_ReadCalBlockStreamEquilTime>,
                writeAt<At::kStep, r_t, RUNMODE_BRIDGE_WriteCalBlockStreamEquilTime>}),
      both(71, {readAt<At::kStep, SYS_RFCALCTYPE_t, RUNMODE_BRIDGE_ReadCalBlockRFCalcType>,
                writeValueAt<At::kStep, SYS_RFCALCTYPE_t, RUNMODE_BRIDGE_WriteCalBlockRFCalcType>}),
      // The verification block's lines.
      both(31, {readAt<At::kStep, i_t, RUNMODE_BRIDGE_ReadVfyBlockValvePosition>,
                writeAt<At::kStep, i_t, RUNMODE_BRIDGE_WriteVfyBlockValvePosition>}),
      both(32, {readAt<At::kStep, i_t, RUNMODE_BRIDGE_ReadVfyBlockNumberOfRuns>,
                writeValueAt<At::kStep, i_t, RUNMODE_BRIDGE_WriteVfyBlockNumberOfRuns>}),
      both(33, {readAt<At::kStep, i_t, RUNMODE_BRIDGE_ReadVfyBlockLevel>,
                writeVfyBlockLevel}),
      both(34, {readAt<At::kStep, r_t, RUNMODE_BRIDGE_ReadVfyBlockStreamEquilTime>,
                writeAt<At::kStep, r_t, RUNMODE_BRIDGE_WriteVfyBlockStreamEquilTime>}),
      // Status of the automation.
      reads(139, {readPlain<i_t, RUNMODE_BRIDGE_ReadLevelStatus>, nullptr}),
      reads(140, {readPlain<i_t, RUNMODE_BRIDGE_ReadPositionSettingStatus>, nullptr}),
      reads(142, {readPlain<bool, RUNMODE_BRIDGE_ReadVerificationOKStatus>, nullptr}),
      reads(143, {readPlain<i_t, RUNMODE_BRIDGE_ReadNumberCalibrationSteps>, nullptr}),
      reads(145, {readPlain<i_t, RUNMODE_BRIDGE_ReadNumberVerificationSteps>, nullptr}),
      reads(147, {readPlain<bool, RUNMODE_BRIDGE_ReadProcessingStatus>, nullptr}),
      // Configuration: start automation at start-up, the selector's home position.
      both(522, {readPlain<bool, RUNMODE_BRIDGE_ReadStartAutomation>, writePlain<bool, RUNMODE_BRIDGE_WriteStartAutomation>}),
      both(523, {readPlain<i_t, RUNMODE_BRIDGE_ReadStreamHomePosition>,
                 writePlain<i_t, RUNMODE_BRIDGE_WriteStreamHomePosition>}),
      // Actions started by a write: run one sequence line, recalculate the last chromatogram as a stream.
      writes(1000, {nullptr, writePlain<i_t, RUNMODE_BRIDGE_ExecuteSingleLine>}),
      writes(1001, {nullptr, writePlain<i_t, RUNMODE_BRIDGE_Recalculate>}),
  };
  for (std::uint32_t c : {0u, 1u, 16u, 17u, 18u, 19u, 20u, 21u, 22u, 23u, 24u, 25u}) {
    o.commands.push_back(CommandRoute{c, kKey, false});
  }
  return o;
}

}  // namespace psroutes
