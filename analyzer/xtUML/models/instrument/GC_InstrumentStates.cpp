// The instrument's state machine (initialising, flushing, operational, pressure error, broken) and
// the state machines of its initialising and flushing subtypes; the operational instrument hands
// its events on to the run cycle (GC_RunCycle).
#include "ChannelControlServices.h"
#include "DataStreamBridge.h"
#include "GC_Bridge.h"
#include "GC_Classes.h"
#include "GC_RunCycle.h"
#include "GC_States.h"
#include "HardwareServices.h"
#include "LocalUserInterfaceServices.h"
#include "OsifBridge.h"
#include "RunControlServices.h"
#include "ApplicationServices.h"

namespace {

// In microseconds, so 1.1 s: the initialising subtype waits this long after starting the server
// before it tells the instrument that initialising is complete.
constexpr Escher_uSec_t kInitPauseUsec = 1100000;
// Channels are numbered from 1 and the loop below includes this value; 0 is passed only for the
// inlet zone.
constexpr int kMaxChannel = 4;

// Holds only for actions in kInstrActs. In the subtypes' actions the handle points to a
// GC_INS_INIT or GC_INS_FLSH instead.
GC_INSTR* instrOf(Escher_iHandle_t self) { return reinterpret_cast<GC_INSTR*>(self); }

// In xtUML an event that an instance sends itself is taken before waiting events from other
// instances. The routing states rely on this: they leave at once on their own event, before the
// next outside event is looked at.
void sendSelf(GC_INSTR* instr, const Escher_xtUMLEventConstant_t& constant) {
  Escher_SendSelfEvent(Escher_NewxtUMLEvent(instr, &constant));
}
// The run cycle gets the event only while it is the instrument's subtype.
void sendRunCycle(GC_INSTR* instr, Escher_EventNumber_t number) {
  // R504_subtype may point to any of the subtype classes and R504_object_id tells which. An event
  // for a run cycle that is not linked is dropped silently, so callers need no check of their own.
  if (instr->R504_subtype == nullptr || instr->R504_object_id != GC_INS_OPER_CLASS_NUMBER) return;
  const Escher_xtUMLEventConstant_t constant = {GC_DOMAIN_ID, GC_INS_OPER_CLASS_NUMBER, number, 0};
  Escher_SendEvent(Escher_NewxtUMLEvent(instr->R504_subtype, &constant));
}
void sendFlushSubtype(GC_INSTR* instr, const Escher_xtUMLEventConstant_t& constant) {
  // The same guard for the flush subtype, which must therefore be linked before its first event is
  // sent.
  if (instr->R504_subtype == nullptr || instr->R504_object_id != GC_INS_FLSH_CLASS_NUMBER) return;
  Escher_SendEvent(Escher_NewxtUMLEvent(instr->R504_subtype, &constant));
}

// Enabled channels in channel order.
template <typename F>
void forEnabledChannels(F&& f) {
  for (int channel = 1; channel <= kMaxChannel; ++channel) {
    GC_CHCT* chct = GC_channel(channel);
    // A channel without a GC_CHCT is skipped just like a disabled one, so gaps are allowed: with
    // channels 1 and 3 present and 3 disabled, f runs once.
    if (chct != nullptr && !chct->IsDisabled) f(chct);
  }
}

// Called with true on the way into a pressure error and with false on recovery. Both calls look up
// the zones afresh, so a channel must be enabled at the time of the call to be reached.
void minimalTemperatures(bool enable) {
  if (GC_first<GC_HSL>(GC_HSL_CLASS_NUMBER) != nullptr) GC_TZ_UseMinimalTemperature(0, enable, SYS_TZONE_INLET1_e);
  forEnabledChannels([enable](GC_CHCT* chct) {
    GC_TZ_UseMinimalTemperature(chct->Position, enable, SYS_TZONE_COLUMN_e);
    // The injector zone is addressed only where the channel has a GC_HI.
    if (GC_byPosition<GC_HI>(GC_HI_CLASS_NUMBER, chct->Position) != nullptr) {
      GC_TZ_UseMinimalTemperature(chct->Position, enable, SYS_TZONE_INJECTOR_e);
    }
  });
}

// The number must equal the action's index in kInstrActs; the templates below take it as a
// parameter for that reason.
void setActive(GC_INSTR* instr, Escher_StateNumber_t state) { instr->ActiveState = state; }

// --- GC_INSTR ----------------------------------------------------------------------------------
void initializing(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) { setActive(instrOf(self), 1); }

// Entered after initialising and again after a recovered pressure error, so each recovery passes
// through this state and then through state 14. The old subtype goes first, and the flush subtype
// is linked before any event is sent to it.
void flushing(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_INSTR* instr = instrOf(self);
  GC_INSTR_deleteSubtype(instr);
  GC_DET_sendAll(GC_DET_EV_SWITCHED_OFF);
  GC_INSTR_linkSubtype(instr, GC_INS_FLSH_CLASS_NUMBER);
  GC_INSTR_op_SetInstrumentStatus(instr, SYS_INSTRUMENT_STATUS_FLUSHING_e);
  instr->InstrumentStatusWithoutDetector = SYS_INSTRUMENT_STATUS_NOT_READY_e;
  // Either flag alone is enough to start a flush. With both false the instrument sends itself
  // "flush complete" and moves from 2 straight to 14, leaving the flush subtype in CREATED.
  if (instr->FlushCycleActive || instr->ChannelUnitChanged) {
    sendFlushSubtype(instr, GC_INS_FLSHevent1c);
  } else {
    sendSelf(instr, GC_INSTRevent2c);
  }
  setActive(instr, 2);
}

// The resting state between requests: each routing state comes back here on the "routed" event.
void operational(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) { setActive(instrOf(self), 3); }

// The run cycle stays linked so that it can end its run first; the instrument moves on to state 5
// only when "run faulted" arrives.
void pressureErrorWhileOperational(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  sendRunCycle(instrOf(self), GC_INS_OPER_EV_FAULT);
  setActive(instrOf(self), 4);
}

void migratingToPressureError(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_INSTR* instr = instrOf(self);
  minimalTemperatures(true);
  forEnabledChannels([](GC_CHCT* chct) {
    // The sample valve is set inactive and control disabled per enabled channel; control is
    // enabled again in checkingRecovery.
    HDW_BRIDGE_ActivateSampleValve(chct->Position, false);
    GC_DET_SendEvent(chct->Position, GC_DET_EV_PRESSURE_ERROR);
    HDW_PROXY_RUN_EnableControl(chct->Position, false);
  });
  GC_INSTR_deleteSubtype(instr);
  GC_INSTR_linkSubtype(instr, GC_INS_RECV_CLASS_NUMBER);
  GC_INSTR_op_SetInstrumentStatus(instr, SYS_INSTRUMENT_STATUS_RECOVERABLE_ERROR_e);
  // Leads from state 5 to 13, which checks the pressure controllers at once. If one is still
  // faulted, the same event then leads from 13 to 6.
  sendSelf(instr, GC_INSTRevent13c);
  setActive(instr, 5);
}

// Waits here without polling: a "ready" event starts a new check in state 13, and "broken" leads
// to 8.
void pressureError(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) { setActive(instrOf(self), 6); }

// Like state 4, but "run faulted" leads to 8 instead of 5, so there is no way back. A "broken"
// event in state 4 also leads here.
void brokenWhileOperational(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  sendRunCycle(instrOf(self), GC_INS_OPER_EV_FAULT);
  setActive(instrOf(self), 7);
}

void broken(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_INSTR* instr = instrOf(self);
  GC_INSTR_deleteSubtype(instr);
  GC_INSTR_linkSubtype(instr, GC_INS_BRKN_CLASS_NUMBER);
  GC_INSTR_op_SetInstrumentStatus(instr, SYS_INSTRUMENT_STATUS_BROKEN_e);
  // Row 8 of the matrix ignores every event, so the ready output is set here, on entry.
  HDW_BRIDGE_SetReadyOut(SYS_READY_NOTREADY_NOTREADY_e);
  setActive(instr, 8);
}

// Passes one request to the run cycle and returns to state 3. State must be the row in which the
// instantiation stands, for instance 12 for the abort request.
template <Escher_EventNumber_t RunCycleEvent, Escher_StateNumber_t State>
void routing(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_INSTR* instr = instrOf(self);
  sendRunCycle(instr, RunCycleEvent);
  sendSelf(instr, GC_INSTRevent15c);
  setActive(instr, State);
}

void checkingRecovery(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_INSTR* instr = instrOf(self);
  bool faulted = false;
  forEnabledChannels([&faulted](GC_CHCT* chct) {
    GC_PCTL* pctl = GC_byPosition<GC_PCTL>(GC_PCTL_CLASS_NUMBER, chct->Position);
    // One faulted controller among the enabled channels is enough. A channel without a GC_PCTL
    // counts as not faulted, and disabled channels are not looked at.
    if (pctl != nullptr && pctl->Faulted) faulted = true;
  });
  if (!faulted) {
    GC_GC_ERR_op_HandleClearedError();
    // Takes the instrument from 13 to 2. The lines after it undo what state 5 did to temperatures
    // and control; they still run before the transition, because the event is only queued.
    sendSelf(instr, GC_INSTRevent14c);
    minimalTemperatures(false);
    forEnabledChannels([](GC_CHCT* chct) { HDW_PROXY_RUN_EnableControl(chct->Position, true); });
  } else {
    // Leads to state 6, to wait for the next "ready" event.
    sendSelf(instr, GC_INSTRevent13c);
  }
  setActive(instr, 13);
}

// Builds a fresh run cycle. The order matters: link the subtype, fill its fields, load the stored
// method, and only then send the start event, so that the run cycle starts with complete data.
void becomingOperational(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_INSTR* instr = instrOf(self);
  GC_INSTR_deleteSubtype(instr);
  GC_INSTR_linkSubtype(instr, GC_INS_OPER_CLASS_NUMBER);
  auto* oper = static_cast<GC_INS_OPER*>(instr->R504_subtype);
  oper->chan_to_compute = 1;
  oper->pre_inject_msec_for_run = 0;
  oper->total_run_time_usec = 0;
  oper->NotReadyTimerSet = false;
  oper->RunStarted = false;
  oper->ExpectedRunDataFrames = 0;
  oper->ActualRunDataFrames = 0;
  oper->stab_timer = oper->run_computation_timer = oper->NotReadyTimer = nullptr;
  // Puts the run cycle's own machine in its first state before it receives any event.
  oper->ActiveState = 1;
  if (GC_RUN_REQ* request = GC_first<GC_RUN_REQ>(GC_RUN_REQ_CLASS_NUMBER)) GC_delete(request, GC_RUN_REQ_CLASS_NUMBER);
  // The stored method (run times, zone set points, stabilisation, detector power) takes effect now.
  GC_INTERNL_op_ReadPersistentData();
  GC_DET_sendAll(GC_DET_EV_CHECK_PRECONDITIONS);
  // Sample valves are activated in continuous flow mode and deactivated otherwise, on enabled
  // channels only.
  const bool open = instr->InContinuousFlowMode;
  forEnabledChannels([open](GC_CHCT* chct) { HDW_BRIDGE_ActivateSampleValve(chct->Position, open); });
  DS_BRIDGE_StopDataStream();
  RUNMODE_BRIDGE_InstrumentIsOperational();
  sendRunCycle(instr, GC_INS_OPER_EV_START);
  sendSelf(instr, GC_INSTRevent15c);
  setActive(instr, 14);
}

// For an error that arrives before the instrument is operational. The status changes at once, but
// the state waits for "init complete" or "flush complete" before it moves to 5 or 8, so the
// subtype can finish first. CancelFlush asks a running flush to end early.
template <Escher_StateNumber_t State, SYS_INSTRUMENT_STATUS_t Status, bool CancelFlush>
void errorWhileStarting(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_INSTR* instr = instrOf(self);
  GC_INSTR_op_SetInstrumentStatus(instr, Status);
  if (CancelFlush) sendFlushSubtype(instr, GC_INS_FLSHevent2c);
  setActive(instr, State);
}

// A matrix cell holds the next state's number or one of these marks: IG drops the event and keeps
// the state, CH stands for an event the model says cannot arrive there.
constexpr std::uint16_t IG = ESCHER_EVENT_IGNORED;
constexpr std::uint16_t CH = ESCHER_CANT_HAPPEN;

// Columns: init complete, flush complete, ready, not ready, start run, run faulted, abort, pressure
// error, still pressure error, pressure cleared, routed, broken, start run now.
const std::uint16_t kInstrMatrix[(GC_INSTR_STATE_COUNT + 1) * GC_INSTR_EVENT_COUNT] = {
    CH, CH, CH, CH, CH, CH, CH, CH, CH, CH, CH, CH, CH,  // no state
    2,  IG, IG, IG, CH, IG, IG, 15, IG, IG, IG, 17, IG,  // 1 INITIALIZING
    IG, 14, IG, IG, CH, IG, IG, 16, IG, IG, IG, 18, IG,  // 2 FLUSHING
    IG, IG, 9,  10, 11, IG, 12, 4,  IG, IG, IG, 7,  19,  // 3 OPERATIONAL
    IG, IG, IG, IG, CH, 5,  IG, IG, IG, IG, IG, 7,  IG,  // 4 PRESSURE ERROR WHILE OPERATIONAL
    IG, IG, IG, IG, CH, IG, IG, IG, 13, IG, IG, IG, IG,  // 5 Migrating to Pressure Error
    IG, IG, 13, IG, CH, IG, IG, IG, IG, IG, IG, 8,  IG,  // 6 PRESSURE ERROR
    IG, IG, IG, IG, CH, 8,  IG, IG, IG, IG, IG, IG, IG,  // 7 BROKEN WHILE OPERATIONAL
    IG, IG, IG, IG, IG, IG, IG, IG, IG, IG, IG, IG, IG,  // 8 BROKEN: final until restart
    IG, IG, IG, IG, CH, IG, IG, IG, IG, IG, 3,  IG, IG,  // 9 Routing Component Ready
    IG, IG, IG, IG, CH, IG, IG, IG, IG, IG, 3,  IG, IG,  // 10 Routing Component Not Ready
    CH, CH, CH, CH, CH, CH, CH, CH, CH, CH, 3,  CH, CH,  // 11 Routing Start Run Request
    IG, IG, IG, IG, CH, IG, IG, IG, IG, IG, 3,  IG, IG,  // 12 Routing Abort Run
    IG, IG, IG, IG, CH, IG, IG, IG, 6,  2,  IG, IG, IG,  // 13 Checking Recovery From Pressure Error
    IG, IG, IG, IG, CH, IG, IG, IG, IG, IG, 3,  IG, IG,  // 14 Becoming Operational
    5,  IG, IG, IG, CH, IG, IG, IG, IG, IG, IG, 17, IG,  // 15 PRESSURE ERROR WHILE INITIALIZING
    IG, 5,  IG, IG, CH, IG, IG, IG, IG, IG, IG, 18, IG,  // 16 PRESSURE ERROR WHILE FLUSHING
    8,  IG, IG, IG, CH, IG, IG, IG, IG, IG, IG, IG, IG,  // 17 BROKEN WHILE INITIALIZING
    IG, 8,  IG, IG, CH, IG, IG, IG, IG, IG, IG, IG, IG,  // 18 BROKEN WHILE FLUSHING
    IG, IG, IG, IG, CH, IG, IG, IG, IG, IG, 3,  IG, IG,  // 19 Routing Start Run Now Request
};
// Indexed by state number, with index 0 for "no state". A new state needs its row in the matrix
// and its action here at the same index.
const Escher_StateAction_t kInstrActs[GC_INSTR_STATE_COUNT + 1] = {
    nullptr,
    initializing,
    flushing,
    operational,
    pressureErrorWhileOperational,
    migratingToPressureError,
    pressureError,
    brokenWhileOperational,
    broken,
    routing<GC_INS_OPER_EV_COMPONENT_READY, 9>,
    routing<GC_INS_OPER_EV_NOT_READY, 10>,
    routing<GC_INS_OPER_EV_START_RUN, 11>,
    routing<GC_INS_OPER_EV_ABORT, 12>,
    checkingRecovery,
    becomingOperational,
    errorWhileStarting<15, SYS_INSTRUMENT_STATUS_RECOVERABLE_ERROR_e, false>,
    errorWhileStarting<16, SYS_INSTRUMENT_STATUS_RECOVERABLE_ERROR_e, true>,
    errorWhileStarting<17, SYS_INSTRUMENT_STATUS_BROKEN_e, false>,
    errorWhileStarting<18, SYS_INSTRUMENT_STATUS_BROKEN_e, true>,
    routing<GC_INS_OPER_EV_START_RUN_NOW, 19>,
};
const Escher_StateMachine_t kInstrMachine = {GC_INSTR_STATE_COUNT, GC_INSTR_EVENT_COUNT, kInstrMatrix, kInstrActs,
                                             nullptr, 0};

// --- GC_INS_INIT ------------------------------------------------------------------------------
void initStartingServer(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  OSIF_StartRlpServer();
  // Leads to state 3, where the pause begins.
  Escher_SendSelfEvent(Escher_NewxtUMLEvent(self, &GC_INS_INITevent2c));
  LUI_BRIDGE_UpdateLUI(SYS_INSTRUMENT_EVENT_INIT_e);
}
void initWaitingForStatus(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  auto* init = reinterpret_cast<GC_INS_INIT*>(self);
  // The timer delivers the third event, the only one accepted in state 3, and its handle is kept
  // in the instance.
  init->pause_timer = TIM_timer_start(Escher_NewxtUMLEvent(self, &GC_INS_INITevent3c), kInitPauseUsec);
}
void initWaitingToMigrate(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  auto* init = reinterpret_cast<GC_INS_INIT*>(self);
  // Reports "init complete". From state 1 the instrument goes on to flushing, from 15 to 5 and
  // from 17 to 8.
  if (init->INSTR_R504 != nullptr) Escher_SendEvent(Escher_NewxtUMLEvent(init->INSTR_R504, &GC_INSTRevent1c));
}
// A single path 1, 2, 3, 4 with one valid event per state. State 4 has no exit, since the
// instrument replaces this subtype.
const std::uint16_t kInitMatrix[] = {
    CH, CH, CH,  // no state
    2,  CH, CH,  // 1 CREATED
    CH, 3,  CH,  // 2 Starting RLP Server
    CH, CH, 4,   // 3 WAITING FOR STATUS UPDATES TO START
    CH, CH, CH,  // 4 WAITING TO MIGRATE
};
const Escher_StateAction_t kInitActs[] = {nullptr, nullptr, initStartingServer, initWaitingForStatus,
                                          initWaitingToMigrate};
const Escher_StateMachine_t kInitMachine = {4, 3, kInitMatrix, kInitActs, nullptr, 0};

// --- GC_INS_FLSH ------------------------------------------------------------------------------
GC_FM* flushManager() { return GC_first<GC_FM>(GC_FM_CLASS_NUMBER); }
void flshFlushing(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  bool anyEnabled = false;
  GC_forEach<GC_CHCT>(GC_CHCT_CLASS_NUMBER, [&anyEnabled](GC_CHCT* chct) { anyEnabled |= !chct->IsDisabled; });
  // With all channels disabled there is nothing to flush, so the flush manager is not involved and
  // state 4 reports completion directly.
  if (anyEnabled) {
    Escher_SendEvent(Escher_NewxtUMLEvent(flushManager(), &GC_FMevent1c));
  } else {
    Escher_SendSelfEvent(Escher_NewxtUMLEvent(self, &GC_INS_FLSHevent3c));
  }
}
void flshCancelling(Escher_iHandle_t, const Escher_xtUMLEvent_t*) {
  // Only passes the request on; "flush complete" is not sent from here.
  Escher_SendEvent(Escher_NewxtUMLEvent(flushManager(), &GC_FMevent6c));
}
void flshTerminating(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  auto* flsh = reinterpret_cast<GC_INS_FLSH*>(self);
  // Ends the instrument's wait: state 2 goes to 14, 16 to 5 and 18 to 8.
  if (flsh->INSTR_R504 != nullptr) Escher_SendEvent(Escher_NewxtUMLEvent(flsh->INSTR_R504, &GC_INSTRevent2c));
}
// The cancel event leads from CREATED to 4, as no flush has begun, but from FLUSHING to 3, where
// the flush manager must be told.
const std::uint16_t kFlshMatrix[] = {
    CH, CH, CH,  // no state
    2,  4,  CH,  // 1 CREATED
    CH, 3,  4,   // 2 FLUSHING
    CH, CH, CH,  // 3 CANCELLING FLUSH
    CH, CH, CH,  // 4 TERMINATING FLUSH BEFORE IT STARTS
};
const Escher_StateAction_t kFlshActs[] = {nullptr, nullptr, flshFlushing, flshCancelling, flshTerminating};
const Escher_StateMachine_t kFlshMachine = {4, 3, kFlshMatrix, kFlshActs, nullptr, 0};

}  // namespace

void GC_INSTR_Dispatch(Escher_xtUMLEvent_t* event) { Escher_DispatchInstanceEvent(kInstrMachine, event); }
void GC_INS_INIT_Dispatch(Escher_xtUMLEvent_t* event) { Escher_DispatchInstanceEvent(kInitMachine, event); }
void GC_INS_FLSH_Dispatch(Escher_xtUMLEvent_t* event) { Escher_DispatchInstanceEvent(kFlshMachine, event); }

void GC_INSTR_op_SetInstrumentStatus(GC_INSTR* instr, SYS_INSTRUMENT_STATUS_t p_Status) {
  if (instr == nullptr) return;
  auto isError = [](SYS_INSTRUMENT_STATUS_t s) {
    return s == SYS_INSTRUMENT_STATUS_ERROR_e || s == SYS_INSTRUMENT_STATUS_RECOVERABLE_ERROR_e ||
           s == SYS_INSTRUMENT_STATUS_BROKEN_e;
  };
  // Reports only a crossing between error and non-error. Flushing to recoverable error reports
  // true; recoverable error to broken reports nothing, as both count as errors.
  if (isError(instr->InstrumentStatus) != isError(p_Status)) {
    // Runs before the new status is stored, so code that reads the status during this call still
    // gets the old one.
    ANYAPP_BRIDGE_AcceptInstrumentErrorStatusChange(isError(p_Status));
  }
  instr->InstrumentStatus = p_Status;
}
