// The domain's first instances and the diagnostic read-outs of its state machines.
#include "RunModeOperations.h"
#include "Tables.h"

using namespace runmode;

namespace {

// Builds the domain's starting population: a power-up holder, one idle mode monitor, and the
// recalculation and manual-run records, which get the same defaults. The monitor is created before
// the records because both links take it as their first argument. The read-outs at the end report
// the state number of whichever instance any() finds and can be called before one exists.
template <typename Record>
void setRunDefaults(Record* record) {
  record->StreamPosition = 0;
  record->RunType = SYS_RUN_TYPE_ANALYSIS_e;
  record->Level = 0;
  record->RFCalcMode = SYS_RFCALCTYPE_NO_AVERAGE_e;
  record->TotalReplicates = 1;
  record->ReplicateNumber = 1;
}

template <typename T>
i_t activeState() {
  const T* instance = any<T>();
  // -1 means no instance exists. It differs from 0, which a new monitor shows until it enters its
  // first state.
  return instance == nullptr ? -1 : instance->ActiveState;
}

}  // namespace

void RUNMODE_INIT_op_InitDomain() {
  RUNMODE_POWERUP* holder = create<RUNMODE_POWERUP>();
  holder->ID = holder;
  holder->StartAutomation = false;

  // Created in IDLE without running IDLE's entry action: ActiveState stays 0 until a state is entered.
  RUNMODE_MODEMON* monitor = create<RUNMODE_MODEMON>();
  monitor->ID = monitor;
  monitor->Status = SYS_RUNMODE_STATE_IDLE_e;
  monitor->Processing = false;
  monitor->RestartAfterError = false;

  RUNMODE_REC_PARM* recalculation = create<RUNMODE_REC_PARM>();
  setRunDefaults(recalculation);
  RUNMODE_REC_PARM_R22_Link(monitor, recalculation);

  RUNMODE_MAN_PARM* manual = create<RUNMODE_MAN_PARM>();
  setRunDefaults(manual);
  RUNMODE_MAN_PARM_R23_Link(monitor, manual);
}

i_t RUNMODE_STATUS_op_DebugReadMODEMONState() { return activeState<RUNMODE_MODEMON>(); }
i_t RUNMODE_STATUS_op_DebugReadAddrState() { return activeState<RUNMODE_ADR>(); }
i_t RUNMODE_STATUS_op_DebugReadNonAddrState() { return activeState<RUNMODE_NONADR>(); }
i_t RUNMODE_STATUS_op_DebugReadSeqExecState() { return activeState<RUNMODE_SEQ_EXEC>(); }
i_t RUNMODE_STATUS_op_DebugReadStreamSelectorState() { return activeState<RUNMODE_STREAM>(); }
