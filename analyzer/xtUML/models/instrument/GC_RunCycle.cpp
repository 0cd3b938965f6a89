// The run cycle: the instrument's operational subtype. It decides readiness, stabilises, programs
// one injection in 20 ms steps, follows the run by its data frames, and handles abort, fault,
// column cleaning and the equilibration after cleaning.
#include <algorithm>

#include "ApplicationServices.h"
#include "ChannelControlServices.h"
#include "DataStreamBridge.h"
#include "GC_Bridge.h"
#include "GC_Classes.h"
#include "GC_RunCycle.h"
#include "GC_RunPorts.h"
#include "GC_States.h"
#include "HardwareServices.h"
#include "LocalUserInterfaceServices.h"

namespace {

// Channels are numbered from 1, so loops run from 1 to this value inclusive and a step counter
// above it means all channels are done.
constexpr int kMaxChannel = 4;
constexpr Escher_uSec_t kStepUsec = 20000;
constexpr Escher_uSec_t kNotReadyRecheckUsec = 5000000;
constexpr Escher_uSec_t kMinuteUsec = 60000000;
constexpr Escher_uSec_t kUsecPerSecond = 1000000;
constexpr i_t kEquilibrationMinutesAfterCleaning = 10;
constexpr std::int64_t kRunTailMs = 50;
// One data frame covers 10 ms, so a 60 s run is expected to deliver 6000 frames.
constexpr i_t kFramesPerSecond = 100;

// States (matrix rows) and the model numbers they write to ActiveState.
enum : Escher_StateNumber_t {
  // The values are consecutive from 1 because they index kModelNumber, kActs and the rows of
  // kMatrix. A new state needs its entry at the same position in both tables.
  S_CREATED = 1,
  S_ACTIVATING_METHOD,
  S_CHECKING_READINESS,
  S_IDLE_NOT_READY,
  S_IDLE_READY,
  S_EGC_STABILIZING,
  S_COMPUTING,
  S_RUNNING,
  S_CLEANING_UP,
  S_WAITING_FOR_FILE,
  S_ABORT_COMPUTING,
  S_ABORT_EGC,
  S_FAULTED,
  S_STABILIZING,
  S_ADJUSTING_STAB,
  S_STARTING_RUN,
  S_ENDING_RUN,
  S_COLUMN_CLEANING,
  S_RESTORE_COLTEMP,
  S_ABORT_CLEANING,
  S_CLEANING_TIMING,
  S_EQUILIBRATING,
  S_CLEANUP_ERROR,
  S_COUNT = S_CLEANUP_ERROR,
};
// Rows 1 to 10 equal their model numbers; after that the model numbers have gaps, so S_FAULTED,
// row 13, is reported as 17. Entry 0 only fills the unused row.
constexpr i_t kModelNumber[S_COUNT + 1] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 17, 18, 19, 21, 25, 26, 27, 28, 29, 30, 32};

// The cast holds because the actions below are registered only in this class's machine.
GC_INS_OPER* operOf(Escher_iHandle_t self) { return reinterpret_cast<GC_INS_OPER*>(self); }
GC_INSTR* instrOf(const GC_INS_OPER* oper) { return oper->INSTR_R504; }

// Steps that need no outside input chain through these events. The event is queued, so the rest of
// the calling action still runs before the transition is taken.
void sendSelf(GC_INS_OPER* oper, Escher_EventNumber_t number) {
  const Escher_xtUMLEventConstant_t constant = {GC_DOMAIN_ID, GC_INS_OPER_CLASS_NUMBER, number, 0};
  Escher_SendSelfEvent(Escher_NewxtUMLEvent(oper, &constant));
}
Escher_Timer_t* startTimer(GC_INS_OPER* oper, Escher_EventNumber_t number, Escher_uSec_t usec) {
  const Escher_xtUMLEventConstant_t constant = {GC_DOMAIN_ID, GC_INS_OPER_CLASS_NUMBER, number, 0};
  return TIM_timer_start(Escher_NewxtUMLEvent(oper, &constant), usec);
}
// Takes the reference itself so that the instance's field is cleared too; a stale handle could
// otherwise be cancelled or read later.
void cancel(Escher_Timer_t*& timer) {
  TIM_timer_cancel(timer);
  timer = nullptr;
}
// Sets only the number that others read; the transitions themselves come from the matrix.
void setState(GC_INS_OPER* oper, Escher_StateNumber_t state) { oper->ActiveState = kModelNumber[state]; }

// Visits channels in rising order and skips numbers without a channel record as well as disabled
// ones, so callers get a non-null record.
template <typename F>
void forEnabledChannels(F&& f) {
  for (int channel = 1; channel <= kMaxChannel; ++channel) {
    GC_CHCT* chct = GC_channel(channel);
    if (chct != nullptr && !chct->IsDisabled) f(chct);
  }
}
template <typename T>
T* recordOf(Escher_ClassNumber_t classNumber, i_t channel) {
  return GC_byPosition<T>(classNumber, channel);
}
// A channel without this kind of zone counts as ready, so missing hardware does not hold up the
// instrument.
template <typename T>
bool zoneNotReady(Escher_ClassNumber_t classNumber, i_t channel) {
  const T* zone = recordOf<T>(classNumber, channel);
  return zone != nullptr && zone->TemperatureReady != SYS_READY_NOTREADY_READY_e;
}
// A request that is left over would make idleReady start a run the next time it is reached.
void deleteRunRequests() {
  GC_forEach<GC_RUN_REQ>(GC_RUN_REQ_CLASS_NUMBER, [](GC_RUN_REQ* r) { GC_delete(r, GC_RUN_REQ_CLASS_NUMBER); });
}
void readyOut(bool on) { HDW_BRIDGE_SetReadyOut(on ? SYS_READY_NOTREADY_READY_e : SYS_READY_NOTREADY_NOTREADY_e); }
// Keeps status, ready output and user interface in step. It is also used just before stabilising,
// so the ready output is off during that wait.
void becomeNotReady(GC_INSTR* instr) {
  GC_INSTR_op_SetInstrumentStatus(instr, SYS_INSTRUMENT_STATUS_NOT_READY_e);
  readyOut(false);
  LUI_BRIDGE_UpdateLUI(SYS_INSTRUMENT_EVENT_BECOME_NOT_READY_e);
}
// Severity 0 means the code does not block readiness; running also clears such codes from the
// instrument.
i_t severityOf(i_t code) { return static_cast<i_t>(GC_GC_ERR_op_GetSeverityFromError(code)); }
// Goes by the cleaning records rather than the CleanColumn flags, so exactly the channels on which
// columnCleaning started a cleaning are stopped, even if a flag has changed since.
void abortAndDeleteCleaning() {
  GC_forEach<GC_COLCLEAN>(GC_COLCLEAN_CLASS_NUMBER, [](GC_COLCLEAN* c) {
    GC_TZ_RUN_Abort(c->Channel);
    GC_PROXY_RUN_Abort(c->Channel);
    GC_delete(c, GC_COLCLEAN_CLASS_NUMBER);
  });
}
// Any number other than 1 to 3 gives the flag of channel 4, so callers must pass a valid channel.
bool& cleanFlag(GC_INSTR* instr, i_t channel) {
  switch (channel) {
    case 1: return instr->CleanColumnChan1;
    case 2: return instr->CleanColumnChan2;
    case 3: return instr->CleanColumnChan3;
    default: return instr->CleanColumnChan4;
  }
}

// --- State actions ----------------------------------------------------------------------------
void created(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) { setState(operOf(self), S_CREATED); }

// Entered at the start and again after a run has ended. It closes the detectors' run and has them
// check their preconditions before readiness is judged.
void activatingMethod(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_INS_OPER* oper = operOf(self);
  setState(oper, S_ACTIVATING_METHOD);
  forEnabledChannels([](GC_CHCT* chct) { GC_TCD_RUN_EndRun(chct->Position); });
  GC_DET_sendAll(GC_DET_EV_CHECK_PRECONDITIONS);
  sendSelf(oper, GC_INS_OPER_EV_STEP_DONE);
}

// Collects the component states into three flags, adds the instrument-wide conditions, and ends by
// sending one of NOT_READY, READY or STABILISE. It can therefore be entered as often as a
// component changes.
void checkingReadiness(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_INS_OPER* oper = operOf(self);
  GC_INSTR* instr = instrOf(oper);
  setState(oper, S_CHECKING_READINESS);
  // The recheck timer is still pending when a component became ready before the five seconds were
  // over. When the timer itself fired, xRecheck has already cleared the flag.
  if (oper->NotReadyTimerSet) {
    cancel(oper->NotReadyTimer);
    oper->NotReadyTimerSet = false;
  }
  bool allReady = true;
  bool calibrated = true;
  bool dmdReady = true;
  GC_forEach<GC_HSL>(GC_HSL_CLASS_NUMBER, [&allReady](GC_HSL* hsl) {
    if (hsl->TemperatureReady != SYS_READY_NOTREADY_READY_e) allReady = false;
  });
  // In other start modes pressure is waited for only after a setpoint change; startingRun clears
  // NewPressureSetpoint.
  const bool waitForPressure = instr->StartRunMode == SYS_START_RUN_MODE_NORMAL_START_e ||
                               instr->StartRunMode == SYS_START_RUN_MODE_FAST_START_e || instr->NewPressureSetpoint;
  forEnabledChannels([&](GC_CHCT* chct) {
    const i_t ch = chct->Position;
    const GC_PCTL* pctl = recordOf<GC_PCTL>(GC_PCTL_CLASS_NUMBER, ch);
    // Only NOT_READY blocks here. The stricter demand for RUN_READY comes later, in
    // egcStabilizing, once a run has been started.
    if (waitForPressure && pctl != nullptr && pctl->PressureReady == SYS_RUN_READY_NOT_READY_e) allReady = false;
    if (zoneNotReady<GC_HI>(GC_HI_CLASS_NUMBER, ch) || zoneNotReady<GC_HITL>(GC_HITL_CLASS_NUMBER, ch) ||
        zoneNotReady<GC_HDTL>(GC_HDTL_CLASS_NUMBER, ch) || zoneNotReady<GC_HC>(GC_HC_CLASS_NUMBER, ch)) {
      allReady = false;
    }
    // A channel with a DMD record is judged by that alone. Otherwise the TCD counts only while it
    // is powered, so one that is switched off does not hold back readiness.
    const GC_DMD* dmd = recordOf<GC_DMD>(GC_DMD_CLASS_NUMBER, ch);
    if (dmd != nullptr) {
      if (dmd->DMDReady != SYS_READY_NOTREADY_READY_e) dmdReady = false;
    } else if (chct->TCDPowerState == SYS_ON_OFF_ON_e && chct->TCDstatus != SYS_STATUS_READY_e) {
      calibrated = false;
    }
    if (chct->ADCerror) allReady = false;
  });
  // So far allReady covers only temperatures, pressures and channel ADC errors. If just the
  // detector is missing, the first pass records READY without detector, and a later pass that
  // finds this still set asks the detectors to check their preconditions again.
  if (allReady && !calibrated) {
    if (instr->InstrumentStatusWithoutDetector == SYS_INSTRUMENT_STATUS_READY_e) {
      GC_DET_sendAll(GC_DET_EV_CHECK_PRECONDITIONS);
    }
    instr->InstrumentStatusWithoutDetector = SYS_INSTRUMENT_STATUS_READY_e;
  } else {
    instr->InstrumentStatusWithoutDetector = SYS_INSTRUMENT_STATUS_NOT_READY_e;
  }
  // The remaining conditions concern the whole instrument. The supply limit is inclusive: 10.0
  // passes and 9.9 does not. The external ready input counts only when waiting for it is enabled.
  allReady = allReady && instr->SupplyVoltage >= 10.0 &&
             !(instr->ExternalReadyWaitEnabled && !instr->ExternalReadyIn) && dmdReady && calibrated &&
             !instr->ADCerror && severityOf(instr->ErrorCode) == 0;
  if (!allReady) {
    becomeNotReady(instr);
    sendSelf(oper, GC_INS_OPER_EV_NOT_READY);
  } else if (instr->StabilizationTime <= 0) {
    // A stabilisation time of zero or less skips the wait altogether.
    sendSelf(oper, GC_INS_OPER_EV_READY);
  } else {
    // The timer carries the READY event itself, so its expiry moves stabilizing to idleReady. A
    // time of 30 s gives 30,000,000 microseconds. It is started before STABILISE is sent, because
    // stabilizing expects it to be running.
    oper->stab_timer = startTimer(oper, GC_INS_OPER_EV_READY,
                                  static_cast<Escher_uSec_t>(instr->StabilizationTime) * kUsecPerSecond);
    becomeNotReady(instr);
    sendSelf(oper, GC_INS_OPER_EV_STABILISE);
  }
}

// Waits for a component event or, failing that, rechecks every five seconds, so a change that was
// not announced by an event is still noticed.
void idleNotReady(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_INS_OPER* oper = operOf(self);
  setState(oper, S_IDLE_NOT_READY);
  // Cleaning may start although the instrument is not ready. The timer below is started all the
  // same, and columnCleaning cancels it.
  if (instrOf(oper)->MinutesColumnCleaning > 0) sendSelf(oper, GC_INS_OPER_EV_START_CLEANING);
  oper->NotReadyTimer = startTimer(oper, GC_INS_OPER_EV_NOT_READY_RECHECK, kNotReadyRecheckUsec);
  oper->NotReadyTimerSet = true;
}

// Pending cleaning comes first, then equilibration, and only then is the instrument reported
// ready. The early returns keep the ready status and output from being set in between.
void idleReady(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_INS_OPER* oper = operOf(self);
  GC_INSTR* instr = instrOf(oper);
  setState(oper, S_IDLE_READY);
  if (instr->MinutesColumnCleaning > 0) {
    sendSelf(oper, GC_INS_OPER_EV_START_CLEANING);
    return;
  }
  // After cleaning the cycle passes through checkingReadiness and arrives here with minutes still
  // to wait. Once equilibrating has counted them down to zero, the next arrival falls through to
  // ready.
  if (instr->MinutesEquilAfterCleaning > 0) {
    sendSelf(oper, GC_INS_OPER_EV_EQUILIBRATE);
    return;
  }
  GC_INSTR_op_SetInstrumentStatus(instr, SYS_INSTRUMENT_STATUS_READY_e);
  instr->ExternalStopReceived = false;
  // The status is already ready here, but the output stays off while the external software has yet
  // to report ready.
  readyOut(!(instr->ExternalSoftwareReadyWaitEnabled && !instr->ExternalSoftwareReady));
  LUI_BRIDGE_UpdateLUI(SYS_INSTRUMENT_EVENT_BECOME_READY_e);
  // A run request that is still on record starts the run at once; startingRun then deletes it.
  if (GC_first<GC_RUN_REQ>(GC_RUN_REQ_CLASS_NUMBER) != nullptr) sendSelf(oper, GC_INS_OPER_EV_START_RUN_NOW);
}

// Each COMPONENT_READY event enters this state again and repeats the check. There is no polling:
// programming begins when the pressures of all enabled channels are RUN_READY.
void egcStabilizing(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_INS_OPER* oper = operOf(self);
  setState(oper, S_EGC_STABILIZING);
  bool runReady = true;
  forEnabledChannels([&runReady](GC_CHCT* chct) {
    const GC_PCTL* pctl = recordOf<GC_PCTL>(GC_PCTL_CLASS_NUMBER, chct->Position);
    if (pctl != nullptr && pctl->PressureReady != SYS_RUN_READY_RUN_READY_e) runReady = false;
  });
  if (runReady) sendSelf(oper, GC_INS_OPER_EV_NEXT_STEP);
}

// Each entry programs one channel and starts the timer for the next. From channel 1 at 0 ms,
// channels 2, 3 and 4 follow at 20, 40 and 60 ms; the entry at 80 ms resets the counter, and
// running begins at 100 ms. The counter must be 1 when a run begins, so the abort and fault paths
// reset it too.
void computing(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_INS_OPER* oper = operOf(self);
  GC_INSTR* instr = instrOf(oper);
  setState(oper, S_COMPUTING);
  // This last step programs nothing; it gives channel 4's pulses a full step before the run is
  // started.
  if (oper->chan_to_compute > kMaxChannel) {
    oper->chan_to_compute = 1;
    oper->run_computation_timer = startTimer(oper, GC_INS_OPER_EV_PROGRAMMED, kStepUsec);
    return;
  }
  const GC_InjectionMethod m = GC_RunCycle_method(instr);
  // The instrument's pulses are sent once per run. They lie outside the enabled check below, so
  // they go out even if channel 1 is disabled or absent.
  if (oper->chan_to_compute == 1) {
    const GC_InstrumentPulses p = GC_RunCycle_instrumentPulses(m);
    // In continuous-flow mode the pumps get no pulses, while the start-out relay still does.
    if (p.pumps) {
      HDW_BRIDGE_PulseBothPumpValves(p.pumpValves.polarity, p.pumpValves.start, p.pumpValves.length);
      HDW_BRIDGE_PulseBothPumps(p.bothPumps.polarity, p.bothPumps.start, p.bothPumps.length);
    }
    HDW_BRIDGE_PulseStartOutRelay(p.startOut.polarity, p.startOut.start, p.startOut.length);
  }
  const i_t ch = oper->chan_to_compute;
  const GC_CHCT* chct = GC_channel(ch);
  if (chct != nullptr && !chct->IsDisabled) {
    // Without a backflush record the channel gets a time of 0.0 and hasBackflush false.
    const GC_BFT* bft = recordOf<GC_BFT>(GC_BFT_CLASS_NUMBER, ch);
    const GC_InjectionChannel c{chct->InjectionTime, chct->PostSwitchValveDelayTime, chct->RunTime, bft != nullptr,
                                bft != nullptr ? bft->BackflushTime : 0.0};
    const GC_ChannelPulses p = GC_RunCycle_channelPulses(m, c);
    HDW_BRIDGE_PulseInjectValve(ch, p.inject.polarity, p.inject.start, p.inject.length);
    HDW_BRIDGE_PulseSampleValve(ch, p.sample.polarity, p.sample.start, p.sample.length);
    HDW_BRIDGE_PulseSwitchValve(ch, p.switchValve.polarity, p.switchValve.start, p.switchValve.length);
    if (p.hasBackflush) HDW_BRIDGE_PulseBackflushValve(ch, p.backflush.polarity, p.backflush.start, p.backflush.length);
  }
  // Counts on for disabled channels too, so programming takes the same time whatever the number of
  // enabled channels.
  ++oper->chan_to_compute;
  oper->run_computation_timer = startTimer(oper, GC_INS_OPER_EV_NEXT_STEP, kStepUsec);
}

// Works out the run's length and expected frames, writes the run's conditions to the data stream,
// and only then starts the components and the programmed run. It sends no event: the state is left
// when the data have been received, or on abort or fault.
void running(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_INS_OPER* oper = operOf(self);
  GC_INSTR* instr = instrOf(oper);
  setState(oper, S_RUNNING);
  GC_INTERNL_op_AdvanceRunCounters();
  if (severityOf(instr->ErrorCode) == 0) instr->ErrorCode = 0;
  const GC_InjectionMethod m = GC_RunCycle_method(instr);
  const std::int64_t samplingMs = GC_RunCycle_samplingWindow(m).endOfSampling;
  // The time before injection is equilibration, the end of sampling and pressurising added
  // together.
  oper->pre_inject_msec_for_run = static_cast<i_t>(m.equilibrationMs + samplingMs + m.pressurizingMs);
  oper->ExpectedRunDataFrames = 0;
  std::int64_t longestUsec = 0;
  forEnabledChannels([&](GC_CHCT* chct) {
    // With 2000 ms before injection, 40 ms injection and a 60 s run this gives (2000 + 40 + 60000
    // + 50) * 1000 = 62,090,000 microseconds. The sum is made in 64 bits because 32 bits would
    // overflow after about 35 minutes.
    const std::int64_t lengthUsec =
        (static_cast<std::int64_t>(oper->pre_inject_msec_for_run) + chct->InjectionTime +
         static_cast<std::int64_t>(chct->RunTime) * 1000 + kRunTailMs) * 1000;
    if (lengthUsec > longestUsec) {
      longestUsec = lengthUsec;
      // The delay is counted in 10 ms units and is at least 1: 2000 ms gives 200, 5 ms gives 1. It
      // does not depend on the channel, so a repeated call sets the same value.
      HDW_BRIDGE_DelayDataStreamStart(std::max<i_t>(1, oper->pre_inject_msec_for_run / 10));
    }
    // The channel with the longest run time decides. The time before injection is left out, as the
    // stream's start is delayed by it.
    oper->ExpectedRunDataFrames = std::max(oper->ExpectedRunDataFrames, chct->RunTime * kFramesPerSecond);
    DS_BRIDGE_WriteRunTime(chct->Position, chct->RunTime);
  });
  DS_BRIDGE_WriteCabinetTemp(instr->CabinetTemperature);
  DS_BRIDGE_WriteCabinetPressure(instr->CabinetPressure);
  DS_BRIDGE_WriteActualStreamNr(HDW_BRIDGE_ReadActualStreamNr());
  DS_BRIDGE_WriteRunType(RUNMODE_BRIDGE_ReadRunTypeStatus());
  DS_BRIDGE_WriteCalibLevel(RUNMODE_BRIDGE_ReadLevelStatus());
  // The components are told first, because StartRunOut starts the programmed run from which the
  // pulse times count.
  GC_PROXY_RUN_StartInjection();
  GC_TZ_RUN_StartInjection();
  GC_TCD_RUN_StartInjection();
  GC_PM_RUN_StartInjection();
  HDW_BRIDGE_StartRunOut();
  ANYAPP_BRIDGE_AcceptSamplingStarted();
  oper->total_run_time_usec = longestUsec;
}

// Brings one channel's valves to rest and then aborts its components. The sample valve is the
// exception: in continuous-flow mode it stays activated.
void abortChannelOutputs(const GC_INSTR* instr, i_t ch) {
  HDW_BRIDGE_ActivateInjectValve(ch, false);
  HDW_BRIDGE_ActivateSampleValve(ch, instr->InContinuousFlowMode);
  HDW_BRIDGE_ActivateSwitchValve(ch, false);
  HDW_BRIDGE_ActivateBackflushValve(ch, false);
  HDW_BRIDGE_ActivateInjectValve(ch, false);
  PM_BRIDGE_CloseEGCVentValve(ch);
  GC_PROXY_RUN_Abort(ch);
  GC_PM_RUN_Abort(ch);
  GC_TZ_RUN_Abort(ch);
  GC_TCD_RUN_Abort(ch);
}

// Ends an aborted run. It walks all channel records, disabled ones included, so no channel is
// passed over because it was disabled in the meantime.
void cleaningUp(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_INS_OPER* oper = operOf(self);
  setState(oper, S_CLEANING_UP);
  HDW_BRIDGE_ActivateBothPumpValves(false);
  HDW_BRIDGE_ActivateBothPumps(SYS_ON_OFF_OFF_e);
  HDW_BRIDGE_SetStartStopOut(false);
  GC_forEach<GC_CHCT>(GC_CHCT_CLASS_NUMBER, [oper](GC_CHCT* chct) { abortChannelOutputs(instrOf(oper), chct->Position); });
  oper->pre_inject_msec_for_run = 0;
  oper->total_run_time_usec = 0;
  oper->RunStarted = false;
  sendSelf(oper, GC_INS_OPER_EV_STEP_DONE);
}

// Reached both by a complete run and by an aborted one after cleaningUp. It sends no event itself;
// CHROMATOGRAM_STORED or STEP_DONE leads on to endingRun.
void waitingForFile(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_INS_OPER* oper = operOf(self);
  setState(oper, S_WAITING_FOR_FILE);
  // The error code has to be written before the stream is stopped below.
  DS_BRIDGE_WriteGCError(instrOf(oper)->ErrorCode);
  RUNMODE_BRIDGE_ProcessingStarted();
  DS_BRIDGE_StopDataStream();
  forEnabledChannels([](GC_CHCT* chct) {
    GC_TCD_RUN_EndRun(chct->Position);
    GC_PM_RUN_EndRun(chct->Position);
    GC_TZ_RUN_EndRun(chct->Position);
  });
  oper->RunStarted = false;
}

// Resets the step counter and the pending step, then sends ABORT again; from this state that event
// leads to cleaningUp, which resets the outputs.
void abortComputing(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_INS_OPER* oper = operOf(self);
  setState(oper, S_ABORT_COMPUTING);
  oper->chan_to_compute = 1;
  cancel(oper->run_computation_timer);
  LUI_BRIDGE_UpdateLUI(SYS_INSTRUMENT_EVENT_RUN_STOPPED_e);
  sendSelf(oper, GC_INS_OPER_EV_ABORT);
}

// No pulses have been programmed yet, so this path skips cleaningUp and endingRun, reports the run
// as completed itself and returns to checkingReadiness.
void abortEgc(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_INS_OPER* oper = operOf(self);
  setState(oper, S_ABORT_EGC);
  cancel(oper->stab_timer);
  LUI_BRIDGE_UpdateLUI(SYS_INSTRUMENT_EVENT_RUN_STOPPED_e);
  RUNMODE_BRIDGE_RunCompleted();
  sendSelf(oper, GC_INS_OPER_EV_STEP_DONE);
}

// Drops pending requests and start signals so that no run follows the fault. No transition leaves
// this state, so later events to the run cycle are ignored here; the instrument is told by an
// event of its own.
void faulted(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_INS_OPER* oper = operOf(self);
  GC_INSTR* instr = instrOf(oper);
  setState(oper, S_FAULTED);
  if (oper->NotReadyTimerSet) {
    cancel(oper->NotReadyTimer);
    oper->NotReadyTimerSet = false;
  }
  deleteRunRequests();
  Escher_SendEvent(Escher_NewxtUMLEvent(instr, &GC_INSTRevent7c));
  instr->ExternalStartReceived = false;
  instr->ExternalStopReceived = false;
  instr->InstrumentStatusWithoutDetector = SYS_INSTRUMENT_STATUS_ERROR_e;
  DS_BRIDGE_WriteGCError(instr->ErrorCode);
  GC_RUNDELAY_Stop(oper, false);
  LUI_BRIDGE_UpdateLUI(SYS_INSTRUMENT_EVENT_BECOME_NOT_READY_e);
  readyOut(false);
  oper->RunStarted = false;
}

// Does not start the timer: checkingReadiness or adjustingStab has done so. START_RUN_NOW enters
// this state again, and a timer started here would begin the wait anew.
void stabilizing(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_INS_OPER* oper = operOf(self);
  setState(oper, S_STABILIZING);
  GC_INSTR_op_SetInstrumentStatus(instrOf(oper), SYS_INSTRUMENT_STATUS_STABILIZING_e);
}

// Counts the time already waited towards the new setting. With an old time of 60 s and 20 s left,
// 40 s have passed: a new time of 90 s leaves 50 s to wait, and one of 30 s means ready at once.
void adjustingStab(Escher_iHandle_t self, const Escher_xtUMLEvent_t* event) {
  GC_INS_OPER* oper = operOf(self);
  setState(oper, S_ADJUSTING_STAB);
  // The cast relies on STAB_TIME_CHANGED being the only event that leads to this state.
  const auto* changed = static_cast<const GC_INS_OPERevent14*>(event);
  // The remaining time must be read before the cancel, which clears the timer reference.
  const std::int64_t remaining = static_cast<std::int64_t>(TIM_timer_remaining_time(oper->stab_timer));
  cancel(oper->stab_timer);
  const std::int64_t elapsed = static_cast<std::int64_t>(changed->p_OldTime) * 1000000 - remaining;
  const std::int64_t wanted = static_cast<std::int64_t>(instrOf(oper)->StabilizationTime) * 1000000;
  if (wanted > elapsed) {
    oper->stab_timer = startTimer(oper, GC_INS_OPER_EV_READY, static_cast<Escher_uSec_t>(wanted - elapsed));
    sendSelf(oper, GC_INS_OPER_EV_STABILISE);
  } else {
    sendSelf(oper, GC_INS_OPER_EV_READY);
  }
}

// Stops the monitor, clears the marks of the previous run, reports the run and prepares the
// enabled channels. Pulses are programmed only after egcStabilizing has found the pressures
// run-ready.
void startingRun(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_INS_OPER* oper = operOf(self);
  GC_INSTR* instr = instrOf(oper);
  setState(oper, S_STARTING_RUN);
  GC_UI_CBRG_op_StopMonitor();
  oper->ActualRunDataFrames = 0;
  GC_INSTR_op_SetInstrumentStatus(instr, SYS_INSTRUMENT_STATUS_RUN_e);
  instr->InstrumentStatusWithoutDetector = SYS_INSTRUMENT_STATUS_RUN_e;
  // The new setpoint has served its purpose; from here on it no longer forces checkingReadiness to
  // wait for pressure.
  instr->NewPressureSetpoint = false;
  deleteRunRequests();
  LUI_BRIDGE_UpdateLUI(SYS_INSTRUMENT_EVENT_START_RUN_e);
  readyOut(false);
  GC_RUNDELAY_Stop(oper, true);
  forEnabledChannels([](GC_CHCT* chct) {
    GC_PROXY_RUN_PrepareForRun(chct->Position);
    GC_TZ_RUN_PrepareForRun(chct->Position);
    GC_TCD_RUN_PrepareForRun(chct->Position);
    GC_PM_RUN_PrepareForRun(chct->Position);
  });
  sendSelf(oper, GC_INS_OPER_EV_RUN_PREPARED);
}

// Finished and aborted runs meet here. Requests made during the run are dropped, and the cycle
// goes back through activatingMethod, so readiness is judged afresh before another run.
void endingRun(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_INS_OPER* oper = operOf(self);
  GC_INSTR* instr = instrOf(oper);
  setState(oper, S_ENDING_RUN);
  LUI_BRIDGE_UpdateLUI(SYS_INSTRUMENT_EVENT_RUN_STOPPED_e);
  instr->ExternalStartReceived = false;
  deleteRunRequests();
  oper->pre_inject_msec_for_run = 0;
  oper->total_run_time_usec = 0;
  RUNMODE_BRIDGE_RunCompleted();
  sendSelf(oper, GC_INS_OPER_EV_STEP_DONE);
}

// Starts cleaning on the enabled channels whose flag is set, then hands over to cleaningTiming for
// the countdown.
void columnCleaning(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_INS_OPER* oper = operOf(self);
  GC_INSTR* instr = instrOf(oper);
  setState(oper, S_COLUMN_CLEANING);
  // When coming from idleNotReady, the recheck timer was started just after the cleaning event was
  // sent. Left running, it would fire in a state that ignores it and its reference would stay set.
  cancel(oper->NotReadyTimer);
  oper->NotReadyTimerSet = false;
  GC_INSTR_op_SetInstrumentStatus(instr, SYS_INSTRUMENT_STATUS_COLUMN_CLEANING_e);
  instr->InstrumentStatusWithoutDetector = SYS_INSTRUMENT_STATUS_COLUMN_CLEANING_e;
  GC_GC_ERR_op_HandleError(0, SYS_MSG_COLUMN_CLEANING_e);
  forEnabledChannels([instr](GC_CHCT* chct) {
    const i_t ch = chct->Position;
    // This leaves only the lambda, so the next channel is still looked at.
    if (!cleanFlag(instr, ch)) return;
    GC_TZ_RUN_StartClean(ch, instr->MinutesColumnCleaning);
    // The record marks the channel as being cleaned; abortAndDeleteCleaning finds it by this when
    // cleaning ends or is aborted.
    auto* clean = GC_create<GC_COLCLEAN>(GC_COLCLEAN_CLASS_NUMBER);
    clean->Channel = ch;
    clean->ID = instr->ID;
    GC_PROXY_RUN_StartClean(ch, instr->MinutesColumnCleaning);
  });
  sendSelf(oper, GC_INS_OPER_EV_CLEANING_STARTED);
}

// Entered once a minute. With 3 minutes the entries count down to 2, 1 and 0, and the entry after
// the third minute finds 0 and ends the cleaning.
void cleaningTiming(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_INS_OPER* oper = operOf(self);
  GC_INSTR* instr = instrOf(oper);
  setState(oper, S_CLEANING_TIMING);
  cancel(oper->run_computation_timer);
  if (instr->MinutesColumnCleaning <= 0) {
    // Only a cleaning that ran its full time asks for equilibration; idleReady acts on this value
    // later.
    instr->MinutesEquilAfterCleaning = kEquilibrationMinutesAfterCleaning;
    sendSelf(oper, GC_INS_OPER_EV_CLEANING_OVER);
  } else {
    --instr->MinutesColumnCleaning;
    // Cleaning and equilibration share this timer field with the programming steps, which is
    // possible because these states exclude one another.
    oper->run_computation_timer = startTimer(oper, GC_INS_OPER_EV_CLEANING_MINUTE, kMinuteUsec);
  }
}

// Normal end of cleaning: stops the channels' cleaning and goes back to checkingReadiness, from
// where idleReady starts the equilibration.
void restoreColTemp(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_INS_OPER* oper = operOf(self);
  setState(oper, S_RESTORE_COLTEMP);
  instrOf(oper)->MinutesColumnCleaning = 0;
  abortAndDeleteCleaning();
  sendSelf(oper, GC_INS_OPER_EV_COMPONENT_READY);
}

void abortCleaning(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_INS_OPER* oper = operOf(self);
  setState(oper, S_ABORT_CLEANING);
  // Must be zeroed because cleaning was cut short: either idle state would start a new cleaning if
  // minutes were left.
  instrOf(oper)->MinutesColumnCleaning = 0;
  cancel(oper->run_computation_timer);
  abortAndDeleteCleaning();
  sendSelf(oper, GC_INS_OPER_EV_CLEANING_ABORTED);
}

// Counts minutes in the same way as cleaningTiming. It leaves with the counter at zero, so
// idleReady does not send the cycle back here.
void equilibrating(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_INS_OPER* oper = operOf(self);
  GC_INSTR* instr = instrOf(oper);
  setState(oper, S_EQUILIBRATING);
  cancel(oper->run_computation_timer);
  GC_INSTR_op_SetInstrumentStatus(instr, SYS_INSTRUMENT_STATUS_COLUMN_CLEANING_e);
  GC_GC_ERR_op_HandleError(0, SYS_MSG_TEMPERATURE_EQUILIBRATING_e);
  if (instr->MinutesEquilAfterCleaning <= 0) {
    sendSelf(oper, GC_INS_OPER_EV_COMPONENT_READY);
  } else {
    --instr->MinutesEquilAfterCleaning;
    oper->run_computation_timer = startTimer(oper, GC_INS_OPER_EV_EQUILIBRATION_MINUTE, kMinuteUsec);
  }
}

// Takes a fault that comes during a run or while waiting for its file. The data stream and the run
// are stopped first, and STEP_DONE then leads to faulted.
void cleanupError(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_INS_OPER* oper = operOf(self);
  setState(oper, S_CLEANUP_ERROR);
  LUI_BRIDGE_UpdateLUI(SYS_INSTRUMENT_EVENT_RUN_STOPPED_e);
  DS_BRIDGE_StopDataStream();
  RUNMODE_BRIDGE_StopRun();
  instrOf(oper)->ExternalStartReceived = false;
  oper->pre_inject_msec_for_run = 0;
  oper->total_run_time_usec = 0;
  sendSelf(oper, GC_INS_OPER_EV_STEP_DONE);
}

// --- Transition actions -------------------------------------------------------------------------
// A timer that fired is no longer ours to cancel: its reference is dropped on the event it sent.
void xStartRunNowWhileNotReady(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  // The transition leads back into idleNotReady, which starts a fresh recheck timer; the old one
  // must go first or two would be running.
  GC_INS_OPER* oper = operOf(self);
  cancel(oper->NotReadyTimer);
  oper->NotReadyTimerSet = false;
  GC_RUNDELAY_Start(oper);
}
void xRecheck(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  // Clearing the flag as well keeps checkingReadiness from cancelling a timer that has already
  // fired.
  GC_INS_OPER* oper = operOf(self);
  oper->NotReadyTimer = nullptr;
  oper->NotReadyTimerSet = false;
}
void xCancelStab(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) { cancel(operOf(self)->stab_timer); }
// Serves the programming steps and the minute events of cleaning and equilibration, which all use
// this one timer field.
void xStepFired(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) { operOf(self)->run_computation_timer = nullptr; }
// Without the reset, the next run would begin programming at the channel where this one stopped.
void xFaultWhileComputing(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_INS_OPER* oper = operOf(self);
  oper->chan_to_compute = 1;
  cancel(oper->run_computation_timer);
}
void xStabFired(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) { operOf(self)->stab_timer = nullptr; }
void xStartDelayTimer(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) { GC_RUNDELAY_Start(operOf(self)); }
void xFaultWhileEquilibrating(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_INS_OPER* oper = operOf(self);
  // The remaining wait is given up, so it is not resumed if idleReady is reached later.
  instrOf(oper)->MinutesEquilAfterCleaning = 0;
  cancel(oper->run_computation_timer);
}

// Numbering starts at 1 because 0 in a Cell means no action. The order must match kXacts, where
// action n stands at index n - 1.
enum : unsigned {
  X_START_RUN_NOW_NOT_READY = 1,
  X_RECHECK,
  X_CANCEL_STAB,
  X_STEP_FIRED,
  X_FAULT_COMPUTING,
  X_STAB_FIRED,
  X_START_DELAY_TIMER,
  X_FAULT_EQUILIBRATING,
  X_COUNT = X_FAULT_EQUILIBRATING,
};
const Escher_StateAction_t kXacts[X_COUNT] = {xStartRunNowWhileNotReady, xRecheck,         xCancelStab,
                                              xStepFired,                xFaultWhileComputing, xStabFired,
                                              xStartDelayTimer,          xFaultWhileEquilibrating};

// Indexed by state, with an empty entry for row 0; the order must be that of the state enum.
const Escher_StateAction_t kActs[S_COUNT + 1] = {
    nullptr,        created,       activatingMethod, checkingReadiness, idleNotReady,   idleReady,
    egcStabilizing, computing,     running,          cleaningUp,        waitingForFile, abortComputing,
    abortEgc,       faulted,       stabilizing,      adjustingStab,     startingRun,    endingRun,
    columnCleaning, restoreColTemp, abortCleaning,   cleaningTiming,    equilibrating,  cleanupError,
};

struct Cell {
  Escher_StateNumber_t from;
  Escher_EventNumber_t event;
  Escher_StateNumber_t to;
  // Transition action to run on the way to the new state, or 0 for none.
  unsigned action;
};
// The transitions; every other event is dropped in its state.
constexpr Cell kCells[] = {
    {S_CREATED, GC_INS_OPER_EV_START, S_ACTIVATING_METHOD, 0},
    {S_CREATED, GC_INS_OPER_EV_FAULT, S_FAULTED, 0},
    {S_ACTIVATING_METHOD, GC_INS_OPER_EV_STEP_DONE, S_CHECKING_READINESS, 0},
    {S_CHECKING_READINESS, GC_INS_OPER_EV_READY, S_IDLE_READY, 0},
    {S_CHECKING_READINESS, GC_INS_OPER_EV_NOT_READY, S_IDLE_NOT_READY, 0},
    {S_CHECKING_READINESS, GC_INS_OPER_EV_STABILISE, S_STABILIZING, 0},
    {S_IDLE_NOT_READY, GC_INS_OPER_EV_COMPONENT_READY, S_CHECKING_READINESS, 0},
    {S_IDLE_NOT_READY, GC_INS_OPER_EV_FAULT, S_FAULTED, 0},
    {S_IDLE_NOT_READY, GC_INS_OPER_EV_START_RUN_NOW, S_IDLE_NOT_READY, X_START_RUN_NOW_NOT_READY},
    {S_IDLE_NOT_READY, GC_INS_OPER_EV_START_CLEANING, S_COLUMN_CLEANING, 0},
    {S_IDLE_NOT_READY, GC_INS_OPER_EV_NOT_READY_RECHECK, S_CHECKING_READINESS, X_RECHECK},
    {S_IDLE_READY, GC_INS_OPER_EV_NOT_READY, S_CHECKING_READINESS, 0},
    {S_IDLE_READY, GC_INS_OPER_EV_START_RUN, S_STARTING_RUN, 0},
    {S_IDLE_READY, GC_INS_OPER_EV_FAULT, S_FAULTED, 0},
    {S_IDLE_READY, GC_INS_OPER_EV_START_RUN_NOW, S_STARTING_RUN, 0},
    {S_IDLE_READY, GC_INS_OPER_EV_START_CLEANING, S_COLUMN_CLEANING, 0},
    {S_IDLE_READY, GC_INS_OPER_EV_EQUILIBRATE, S_EQUILIBRATING, 0},
    {S_EGC_STABILIZING, GC_INS_OPER_EV_COMPONENT_READY, S_EGC_STABILIZING, 0},
    {S_EGC_STABILIZING, GC_INS_OPER_EV_NEXT_STEP, S_COMPUTING, 0},
    {S_EGC_STABILIZING, GC_INS_OPER_EV_ABORT, S_ABORT_EGC, 0},
    {S_EGC_STABILIZING, GC_INS_OPER_EV_FAULT, S_FAULTED, X_CANCEL_STAB},
    {S_COMPUTING, GC_INS_OPER_EV_NEXT_STEP, S_COMPUTING, X_STEP_FIRED},
    {S_COMPUTING, GC_INS_OPER_EV_ABORT, S_ABORT_COMPUTING, 0},
    {S_COMPUTING, GC_INS_OPER_EV_FAULT, S_FAULTED, X_FAULT_COMPUTING},
    {S_COMPUTING, GC_INS_OPER_EV_PROGRAMMED, S_RUNNING, X_STEP_FIRED},
    {S_RUNNING, GC_INS_OPER_EV_RUN_DATA_RECEIVED, S_WAITING_FOR_FILE, 0},
    {S_RUNNING, GC_INS_OPER_EV_ABORT, S_CLEANING_UP, 0},
    {S_RUNNING, GC_INS_OPER_EV_FAULT, S_CLEANUP_ERROR, 0},
    {S_CLEANING_UP, GC_INS_OPER_EV_STEP_DONE, S_WAITING_FOR_FILE, 0},
    {S_WAITING_FOR_FILE, GC_INS_OPER_EV_STEP_DONE, S_ENDING_RUN, 0},
    {S_WAITING_FOR_FILE, GC_INS_OPER_EV_FAULT, S_CLEANUP_ERROR, 0},
    {S_WAITING_FOR_FILE, GC_INS_OPER_EV_CHROMATOGRAM_STORED, S_ENDING_RUN, 0},
    {S_ABORT_COMPUTING, GC_INS_OPER_EV_ABORT, S_CLEANING_UP, 0},
    {S_ABORT_EGC, GC_INS_OPER_EV_STEP_DONE, S_CHECKING_READINESS, 0},
    {S_STABILIZING, GC_INS_OPER_EV_READY, S_IDLE_READY, X_STAB_FIRED},
    {S_STABILIZING, GC_INS_OPER_EV_NOT_READY, S_CHECKING_READINESS, X_CANCEL_STAB},
    {S_STABILIZING, GC_INS_OPER_EV_FAULT, S_FAULTED, X_CANCEL_STAB},
    {S_STABILIZING, GC_INS_OPER_EV_STAB_TIME_CHANGED, S_ADJUSTING_STAB, 0},
    {S_STABILIZING, GC_INS_OPER_EV_STOP_STABILISING, S_IDLE_READY, X_CANCEL_STAB},
    {S_STABILIZING, GC_INS_OPER_EV_START_RUN_NOW, S_STABILIZING, X_START_DELAY_TIMER},
    {S_ADJUSTING_STAB, GC_INS_OPER_EV_READY, S_IDLE_READY, 0},
    {S_ADJUSTING_STAB, GC_INS_OPER_EV_STABILISE, S_STABILIZING, 0},
    {S_STARTING_RUN, GC_INS_OPER_EV_RUN_PREPARED, S_EGC_STABILIZING, 0},
    {S_ENDING_RUN, GC_INS_OPER_EV_STEP_DONE, S_ACTIVATING_METHOD, 0},
    {S_COLUMN_CLEANING, GC_INS_OPER_EV_CLEANING_STARTED, S_CLEANING_TIMING, 0},
    {S_RESTORE_COLTEMP, GC_INS_OPER_EV_COMPONENT_READY, S_CHECKING_READINESS, 0},
    {S_ABORT_CLEANING, GC_INS_OPER_EV_CLEANING_ABORTED, S_FAULTED, 0},
    {S_CLEANING_TIMING, GC_INS_OPER_EV_FAULT, S_ABORT_CLEANING, 0},
    {S_CLEANING_TIMING, GC_INS_OPER_EV_CLEANING_OVER, S_RESTORE_COLTEMP, 0},
    {S_CLEANING_TIMING, GC_INS_OPER_EV_CLEANING_MINUTE, S_CLEANING_TIMING, X_STEP_FIRED},
    {S_EQUILIBRATING, GC_INS_OPER_EV_COMPONENT_READY, S_CHECKING_READINESS, 0},
    {S_EQUILIBRATING, GC_INS_OPER_EV_FAULT, S_FAULTED, X_FAULT_EQUILIBRATING},
    {S_EQUILIBRATING, GC_INS_OPER_EV_EQUILIBRATION_MINUTE, S_EQUILIBRATING, X_STEP_FIRED},
    {S_CLEANUP_ERROR, GC_INS_OPER_EV_STEP_DONE, S_FAULTED, 0},
};

// One flat table with a row per state and a column per event: the entry for a pair is at state *
// GC_INS_OPER_EV_COUNT + event.
std::uint16_t kMatrix[(S_COUNT + 1) * GC_INS_OPER_EV_COUNT];
// Fills the table during static initialisation. The defaults are written first and the listed
// transitions over them: row 0 rejects events as impossible, while real states ignore what kCells
// does not list.
struct MatrixBuilder {
  MatrixBuilder() {
    for (unsigned e = 0; e < GC_INS_OPER_EV_COUNT; ++e) kMatrix[e] = ESCHER_CANT_HAPPEN;
    for (unsigned i = GC_INS_OPER_EV_COUNT; i < sizeof kMatrix / sizeof kMatrix[0]; ++i) kMatrix[i] = ESCHER_EVENT_IGNORED;
    for (const Cell& c : kCells) {
      // A plain transition is stored as the bare target state; one with an action packs both
      // numbers into the entry.
      kMatrix[c.from * GC_INS_OPER_EV_COUNT + c.event] =
          c.action == 0 ? static_cast<std::uint16_t>(c.to) : EscherTransition(c.action, c.to);
    }
  }
} gMatrixBuilder;
const Escher_StateMachine_t kMachine = {S_COUNT, GC_INS_OPER_EV_COUNT, kMatrix, kActs, kXacts, X_COUNT};

}  // namespace

void GC_INS_OPER_Dispatch(Escher_xtUMLEvent_t* event) { Escher_DispatchInstanceEvent(kMachine, event); }

// Returns null when there is no instrument or its current subtype is not the run cycle. The class
// number is checked before the cast because the subtype pointer alone does not tell which class it
// points to.
GC_INS_OPER* GC_runCycle() {
  GC_INSTR* instr = GC_instrument();
  if (instr == nullptr || instr->R504_subtype == nullptr || instr->R504_object_id != GC_INS_OPER_CLASS_NUMBER) {
    return nullptr;
  }
  return static_cast<GC_INS_OPER*>(instr->R504_subtype);
}

// Entry for senders outside the state machine. The event is silently dropped when the instrument
// is not in its operational subtype, so callers get no sign of whether it was sent.
void GC_INS_OPER_send(Escher_EventNumber_t number) {
  GC_INS_OPER* oper = GC_runCycle();
  if (oper == nullptr) return;
  const Escher_xtUMLEventConstant_t constant = {GC_DOMAIN_ID, GC_INS_OPER_CLASS_NUMBER, number, 0};
  Escher_SendEvent(Escher_NewxtUMLEvent(oper, &constant));
}
