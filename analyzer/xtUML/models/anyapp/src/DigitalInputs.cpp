// Digital inputs: each scan reads the inputs in use once (level and negative edge) and runs their
// functions through run control's provided operations and the stream selector; a run's event 1
// latches each input's level for the run's results.
#include "ApplicationInterface.h"
#include "ApplicationIo.h"
#include "HardwareServices.h"
#include "LogBridges.h"
#include "RunControlServices.h"

namespace {

// The eight functions of a group must stay consecutive, because the stream or line is computed as
// function - first + 1. Function 9 in the group 7-14 selects stream 3.
constexpr i_t kStreamStateFirst = SYS_DI_FUNCTION_DI_SELECT_STREAM1_STATE_e;      // 7-14
constexpr i_t kStreamEdgeFirst = SYS_DI_FUNCTION_DI_SELECT_STREAM1_NEG_FLANK_e;   // 15-22
constexpr i_t kLineStateFirst = SYS_DI_FUNCTION_DI_EXECUTE_SEQLINE1_STATE_e;      // 23-30
constexpr i_t kLineEdgeFirst = SYS_DI_FUNCTION_DI_EXECUTE_SEQLINE1_NEG_FLANK_e;   // 31-38
constexpr i_t kGroupSize = 8;

// The upper end is exclusive: with first = 7, 14 still belongs and 15 starts the next group.
bool inGroup(i_t function, i_t first) { return function >= first && function < first + kGroupSize; }

// Without a configuration the count is 0, so scan and baseline visit no input.
i_t inputsInUse() {
  const ANYAPP_CFG* cfg = ANYAPP_Config();
  return cfg == nullptr ? 0 : cfg->DITotalChannels;
}

// The rows in use with an input number, in row order.
template <typename F>
void forInputsInUse(F&& f) {
  const i_t n = inputsInUse();
  for (i_t row = 1; row <= n; ++row) {
    ANYAPP_DI* di = ANYAPP_DiRow(row);
    if (di != nullptr && di->SignalNr > 0) f(*di);
  }
}

// Moves the selector to the stream unless it is there already, so a held input asks once.
void selectStream(i_t stream) {
  if (HDW_BRIDGE_ReadActualStreamNr() != stream) HDW_BRIDGE_SelectStream(stream);
}

// The edge is handled before the level. The single functions return at once, while the grouped
// ones continue to the level check; as the groups do not overlap, one input triggers at most one
// of them per scan.
void act(const ANYAPP_DI& di, bool active, bool edge) {
  const i_t f = di.AssignedFunction;
  if (edge) {
    switch (f) {
      case SYS_DI_FUNCTION_DI_START_AUTOMATION_e:
        RUNMODE_BRIDGE_StartAutomation();
        return;
      case SYS_DI_FUNCTION_DI_STOP_AUTOMATION_e:
        RUNMODE_BRIDGE_StopAutomation();
        return;
      case SYS_DI_FUNCTION_DI_VERIFICATION_e:
        RUNMODE_BRIDGE_ExecuteVerificationBlock();
        return;
      case SYS_DI_FUNCTION_DI_CALIBRATION_e:
        RUNMODE_BRIDGE_ExecuteCalibrationBlock();
        return;
      case SYS_DI_FUNCTION_DI_SINGLESEQLINE_e:
        if (di.SeqLine > 0) {
          RUNMODE_BRIDGE_ExecuteSingleLine(di.SeqLine);
        } else {
          DLOG_Log("[%d] digital input %d: no sequence line to execute", 0, di.DigitalInput, 0);
        }
        return;
      default:
        break;
    }
    if (inGroup(f, kStreamEdgeFirst)) selectStream(f - kStreamEdgeFirst + 1);
    if (inGroup(f, kLineEdgeFirst)) RUNMODE_BRIDGE_ExecuteSingleLine(f - kLineEdgeFirst + 1);
  }
  if (!active) return;
  if (inGroup(f, kStreamStateFirst)) selectStream(f - kStreamStateFirst + 1);
  // Requires idle run control, since a held input is active in every scan and would otherwise
  // request its line each time. If it is still held once run control is idle again, the line is
  // requested again.
  if (inGroup(f, kLineStateFirst) && RUNMODE_BRIDGE_ReadRunModeStatus() == SYS_RUNMODE_STATE_IDLE_e) {
    RUNMODE_BRIDGE_ExecuteSingleLine(f - kLineStateFirst + 1);
  }
}

// Copies the level stored by the latest scan and does not read the hardware, so the run keeps that
// value even if the input changes later.
void latch(Escher_iHandle_t h, const Escher_xtUMLEvent_t*) {
  auto* di = static_cast<ANYAPP_DI*>(h);
  di->DIstatus = di->Level;
}

constexpr ANYAPP_Transition kTransitions[] = {{DI_WATCHING, DI_EV_LATCH, DI_WATCHING}};
constexpr auto kMatrix = ANYAPP_BuildMatrix<DI_STATE_COUNT, DI_EVENT_COUNT>(kTransitions);
const Escher_StateAction_t kActs[DI_STATE_COUNT + 1] = {nullptr, latch};
const Escher_StateMachine_t kMachine = {DI_STATE_COUNT, DI_EVENT_COUNT, kMatrix.data(), kActs, nullptr, 0};

}  // namespace

void ANYAPP_DI_Dispatch(Escher_xtUMLEvent_t* event) { Escher_DispatchInstanceEvent(kMachine, event); }

// Reads the edges through the same call as the scan but ignores the answers: no function runs and
// Level stays as it was.
void ANYAPP_DI_op_TakeBaseline() {
  HDW_BRIDGE_SetNewSessionReadExtBus();
  forInputsInUse([](ANYAPP_DI& di) { HDW_BRIDGE_ReadDigNegInput(di.SignalNr); });
}

// One bus session is opened before the loop and covers the reads of all inputs in this scan.
void ANYAPP_DI_op_Scan() {
  HDW_BRIDGE_SetNewSessionReadExtBus();
  forInputsInUse([](ANYAPP_DI& di) {
    // Only an answer of exactly 1 counts as active; any other value is stored as level 0.
    const bool active = HDW_BRIDGE_ReadDigitalInput(di.SignalNr) == 1;
    const bool edge = HDW_BRIDGE_ReadDigNegInput(di.SignalNr) == 1;
    di.Level = active ? 1 : 0;
    act(di, active, edge);
  });
}
