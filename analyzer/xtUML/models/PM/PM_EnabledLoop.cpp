// The enabled part of a loop element: re-initialisation, the wait for the set point, the stability
// check, the maintaining phases, the run states with the programmed ramp, and the pressure fault.
#include <cmath>
#include <cstdint>

#include "PM_Bridge.h"
#include "PM_Classes.h"

namespace {

// The values index kActs and the rows of the matrix, and PREPARE_RUN doubles as the highest state
// number in kStates. The numeric order is not the order of progress: PREPARE_RUN comes before a
// run although it is numbered last.
enum : Escher_StateNumber_t {
  CREATED = 1,
  REINIT = 2,
  WAITING = 3,
  CHECK_STABILITY = 4,
  MAINTAIN_SMALL = 5,
  MAINTAIN_LARGE = 6,
  ISOBARIC_RUN = 7,
  PROGRAMMED_RUN = 8,
  FAULTED = 9,
  PREPARE_RUN = 10,
};

// Time allowed from re-initialisation until the pressure is stable; after that the loop is
// faulted.
constexpr std::uint32_t kNotReadySeconds = 300;
constexpr i_t kReadingsPerStabilizationUnit = 4;
// Counted in pressure readings, like the limit it replaces in maintainSmall, not in seconds.
constexpr i_t kStayWithoutLargeLockband = 7200;
constexpr i_t kOutsideLargeLockbandReadings = 4;  // the fifth re-initialises a run

// The handle is taken as the address of the record itself, so it must belong to a PM_EnabledLE.
PM_EnabledLE* me(Escher_iHandle_t instance) { return reinterpret_cast<PM_EnabledLE*>(instance); }
PM_PLE* loopOf(Escher_iHandle_t instance) { return me(instance)->PM_PLE_R6; }

// The status is stored as well as announced, because later actions compare ReadyStatus to avoid
// announcing the same state twice.
void report(PM_PLE* ple, SYS_RUN_READY_t ready) {
  ple->ReadyStatus = ready;
  PM_RUN_Ready(ple->Channel, ready, SYS_TZONE_NONE_e);
}
void setActive(PM_PLE* ple, bool active) {
  if (ple->PM_PCA_R8 != nullptr) ple->PM_PCA_R8->IsActive = active;
}
bool isActive(const PM_PLE* ple) { return ple->PM_PCA_R8 != nullptr && ple->PM_PCA_R8->IsActive; }
void valvesOff(PM_PLE* ple) {
  if (ple->PM_PCA_R8 != nullptr) PM_PCA_op_setValvesPressureControlOff(ple->PM_PCA_R8);
}
// Actions do not change the state themselves. They send an event that the matrix must accept in
// the state just entered, so a new call here needs a matching entry in kCells.
void selfEvent(Escher_iHandle_t instance, const Escher_xtUMLEventConstant_t& event) {
  Escher_SendSelfEvent(Escher_NewxtUMLEvent(instance, &event));
}
// The start time is widened before the addition so that the sum cannot overflow. The exact end
// counts as over, as it does in PM_ProgCTL_op_followRamp.
bool rampOver(const PM_ProgCTL* prog) {
  return static_cast<std::int64_t>(PM_RUN_RunTimeMsecStatus()) >=
         static_cast<std::int64_t>(prog->InitialTime) + prog->CalculatedRiseTime;
}
// Does nothing for loops that are not in programmed mode, so callers need not check the mode.
void backToInitialSetpoint(PM_PLE* ple) {
  if (PM_ProgCTL* prog = PM_progOf(ple)) prog->CurrentPressureSetpoint = prog->InitialPressureSetpoint;
}

// ---- Entry actions ----
void reinit(Escher_iHandle_t instance, const Escher_xtUMLEvent_t*) {
  PM_EnabledLE* self = me(instance);
  PM_PLE* ple = loopOf(instance);
  self->ActiveState = REINIT;
  // Outside readings from an earlier run must not count towards the limit of the next one.
  self->LargeLockbandCounter = 0;
  if (ple == nullptr) return;
  // Manual control has no set point to wait for, so the loop is ready to run at once, with the
  // valves off and no not-ready timer started.
  if (PM_manOf(ple) != nullptr) {
    ple->ReadyStatus = SYS_RUN_READY_RUN_READY_e;
    valvesOff(ple);
  } else {
    ple->RunInProgress = false;
    ple->ReadyStatus = SYS_RUN_READY_NOT_READY_e;
    // checkStability and maintainSmall both add to this count, so the maintaining limit is
    // measured from the last re-initialisation.
    self->CountPressureReadings = 0;
    if (PM_PCA* pca = ple->PM_PCA_R8) {
      pca->IsActive = true;
      pca->StatusReactionTime = 1;
    }
    // A timer still running from before would fault the fresh wait early.
    PM_EnabledLE_cancelNotReadyTimer(self);
    // The handle is kept so that stability or a new set point can cancel the timer. If it expires
    // in WAITING or CHECK_STABILITY, its event leads to FAULTED.
    self->NotReadyTimer = TIM_timer_start_seconds(Escher_NewxtUMLEvent(self, &PM_EnabledLEevent13c), kNotReadySeconds);
  }
  PM_RUN_Ready(ple->Channel, ple->ReadyStatus, SYS_TZONE_NONE_e);
}

// Entered again for every reading in the large lockband or outside it, so it must be harmless to
// repeat.
void waiting(Escher_iHandle_t instance, const Escher_xtUMLEvent_t*) {
  me(instance)->ActiveState = WAITING;
  PM_PLE* ple = loopOf(instance);
  if (ple == nullptr) return;
  if (PM_IsoCTL* iso = PM_isoOf(ple)) {
    // The old set point records what the previous wait was for. Only a real change clears the
    // flag; repeated waits for the same set point leave it alone.
    if (iso->PressureSetpoint != iso->OldPressureSetpoint) ple->FirstTimeInSmallLockband = false;
    iso->OldPressureSetpoint = iso->PressureSetpoint;
  } else {
    backToInitialSetpoint(ple);
  }
}

// Runs once for each reading in the small lockband. Any other reading goes back to WAITING, and
// the way in from there zeroes the stability counter, so only consecutive readings count.
void checkStability(Escher_iHandle_t instance, const Escher_xtUMLEvent_t*) {
  PM_EnabledLE* self = me(instance);
  PM_PLE* ple = loopOf(instance);
  self->ActiveState = CHECK_STABILITY;
  ++self->CountPressureReadings;
  if (ple == nullptr || ple->PM_COMMONSPEC_R11 == nullptr) return;
  const PM_COMMONSPEC* common = ple->PM_COMMONSPEC_R11;
  // The counter is raised after this test, so with SmallLockbandStabTime at 4 the sixth
  // consecutive entry is the first to pass: the counter is 0 on the first entry and 5 on the
  // sixth.
  if (self->SmallLockbandStabCounter > common->SmallLockbandStabTime) {
    PM_EnabledLE_cancelNotReadyTimer(self);
    // With the large lockband in use and no stabilisation time, the small phase is skipped: the
    // valves go off and the loop moves to MAINTAIN_LARGE as idle ready. Otherwise it is run ready
    // and holds the small lockband first.
    if (common->UseLargeLockband && ple->StabilizationTime == 0) {
      ple->ReadyStatus = SYS_RUN_READY_IDLE_READY_e;
      valvesOff(ple);
      selfEvent(instance, PM_EnabledLEevent12c);
    } else {
      ple->ReadyStatus = SYS_RUN_READY_RUN_READY_e;
      selfEvent(instance, PM_EnabledLEevent11c);
    }
    PM_RUN_Ready(ple->Channel, ple->ReadyStatus, SYS_TZONE_NONE_e);
  }
  ++self->SmallLockbandStabCounter;
  // A prepare request survives a re-initialisation. If the pressure left the lockbands during
  // PREPARE_RUN, the first small reading here leads back there without waiting for the full
  // stability time. The timer is cancelled because the wait it guards is over.
  if (self->PrepareForRunCalled) {
    PM_EnabledLE_cancelNotReadyTimer(self);
    selfEvent(instance, PM_EnabledLEevent14c);
  }
}

void maintainSmall(Escher_iHandle_t instance, const Escher_xtUMLEvent_t*) {
  PM_EnabledLE* self = me(instance);
  PM_PLE* ple = loopOf(instance);
  self->ActiveState = MAINTAIN_SMALL;
  ++self->CountPressureReadings;
  if (ple == nullptr || ple->PM_COMMONSPEC_R11 == nullptr) return;
  // The product is computed in 64 bits so that a long stabilisation time cannot overflow.
  const std::int64_t limit = ple->PM_COMMONSPEC_R11->UseLargeLockband
                                 ? static_cast<std::int64_t>(ple->StabilizationTime) * kReadingsPerStabilizationUnit
                                 : kStayWithoutLargeLockband;
  // The count includes the readings taken in checkStability. With a StabilizationTime of 10 the
  // limit is 40, so the 41st reading since re-initialisation ends this phase; the transition then
  // reports idle ready.
  if (self->CountPressureReadings > limit) {
    valvesOff(ple);
    selfEvent(instance, PM_EnabledLEevent16c);
  }
}

// Readiness is adjusted by the transition action readyByStartMode, so nothing else is needed on
// entry.
void maintainLarge(Escher_iHandle_t instance, const Escher_xtUMLEvent_t*) { me(instance)->ActiveState = MAINTAIN_LARGE; }

// Small and large readings are ignored in this state and do not reset the counter, so outside
// readings add up over the run without having to be consecutive.
void isobaricRun(Escher_iHandle_t instance, const Escher_xtUMLEvent_t*) {
  PM_EnabledLE* self = me(instance);
  self->ActiveState = ISOBARIC_RUN;
  if (self->LargeLockbandCounter > kOutsideLargeLockbandReadings) selfEvent(instance, PM_EnabledLEevent17c);
}

// Each lockband reading re-enters this state, and that is what moves the set point along the ramp.
// Unlike in an isobaric run, a small or large reading zeroes the outside counter, so only
// consecutive outside readings end the run.
void programmedRun(Escher_iHandle_t instance, const Escher_xtUMLEvent_t*) {
  PM_EnabledLE* self = me(instance);
  self->ActiveState = PROGRAMMED_RUN;
  PM_PLE* ple = loopOf(instance);
  PM_ProgCTL* prog = ple != nullptr ? PM_progOf(ple) : nullptr;
  if (prog != nullptr) PM_ProgCTL_op_followRamp(prog, PM_RUN_RunTimeMsecStatus());
  if (self->LargeLockbandCounter > kOutsideLargeLockbandReadings) selfEvent(instance, PM_EnabledLEevent17c);
}

void faulted(Escher_iHandle_t instance, const Escher_xtUMLEvent_t*) {
  PM_EnabledLE* self = me(instance);
  if (PM_PLE* ple = loopOf(instance)) PM_RUN_Error(ple->Channel, SYS_MSG_CHAN_PRESSURE_FAULT_e, SYS_TZONE_NONE_e);
  // The only way into this state is the timer's own event, so the handle is already spent and is
  // dropped without cancelling it.
  self->NotReadyTimer = nullptr;
  self->ActiveState = FAULTED;
}

void prepareRun(Escher_iHandle_t instance, const Escher_xtUMLEvent_t*) { me(instance)->ActiveState = PREPARE_RUN; }

// ---- Transition actions ----
void zeroStabCounter(Escher_iHandle_t instance, const Escher_xtUMLEvent_t*) { me(instance)->SmallLockbandStabCounter = 0; }
void cancelTimer(Escher_iHandle_t instance, const Escher_xtUMLEvent_t*) { PM_EnabledLE_cancelNotReadyTimer(me(instance)); }
// Taken from MAINTAIN_SMALL, where the pressure is already close to the set point, so control can
// stop. The flag lets checkStability return to PREPARE_RUN if the loop is re-initialised before
// the run starts.
void stopForPrepare(Escher_iHandle_t instance, const Escher_xtUMLEvent_t*) {
  if (PM_PLE* ple = loopOf(instance)) setActive(ple, false);
  me(instance)->PrepareForRunCalled = true;
}
void idleReady(Escher_iHandle_t instance, const Escher_xtUMLEvent_t*) {
  if (PM_PLE* ple = loopOf(instance)) report(ple, SYS_RUN_READY_IDLE_READY_e);
}
void clearPrepare(Escher_iHandle_t instance, const Escher_xtUMLEvent_t*) { me(instance)->PrepareForRunCalled = false; }
void clearPrepareAndStab(Escher_iHandle_t instance, const Escher_xtUMLEvent_t*) {
  me(instance)->PrepareForRunCalled = false;
  me(instance)->SmallLockbandStabCounter = 0;
}
// Taken from MAINTAIN_LARGE, which is reached with the valves off, so control has to be made
// active again to bring the pressure into the small lockband. prepareReachedSmall stops it once
// that happens.
void restartForPrepare(Escher_iHandle_t instance, const Escher_xtUMLEvent_t*) {
  if (PM_PLE* ple = loopOf(instance)) setActive(ple, true);
  me(instance)->PrepareForRunCalled = true;
}
// In normal start mode run ready is lowered to idle ready, so a prepare step is needed first; in
// the other modes the loop is raised to run ready. Nothing is sent when the status already fits,
// since this runs on every small or large reading.
void readyByStartMode(Escher_iHandle_t instance, const Escher_xtUMLEvent_t*) {
  PM_PLE* ple = loopOf(instance);
  if (ple == nullptr || ple->PM_COMMONSPEC_R11 == nullptr) return;
  const bool normal = ple->PM_COMMONSPEC_R11->StartRunMode == SYS_START_RUN_MODE_NORMAL_START_e;
  if (!normal && ple->ReadyStatus != SYS_RUN_READY_RUN_READY_e) {
    report(ple, SYS_RUN_READY_RUN_READY_e);
  } else if (normal && ple->ReadyStatus == SYS_RUN_READY_RUN_READY_e) {
    report(ple, SYS_RUN_READY_IDLE_READY_e);
  }
}
void countOutside(Escher_iHandle_t instance, const Escher_xtUMLEvent_t*) { ++me(instance)->LargeLockbandCounter; }
// Prepares the loop for REINIT: the next wait must aim at the start of the ramp, with control
// active and the small error count starting afresh.
void endProgrammedRun(Escher_iHandle_t instance, const Escher_xtUMLEvent_t*) {
  PM_PLE* ple = loopOf(instance);
  if (ple == nullptr) return;
  backToInitialSetpoint(ple);
  setActive(ple, true);
  if (ple->PM_PCA_R8 != nullptr) ple->PM_PCA_R8->SmallPerrorCounter = 0;
}
// This stop goes straight to MAINTAIN_LARGE without a new wait, so control is not restarted and
// the valves are turned off only if control was still active.
void endProgrammedRunUltraFast(Escher_iHandle_t instance, const Escher_xtUMLEvent_t*) {
  PM_PLE* ple = loopOf(instance);
  if (ple == nullptr) return;
  backToInitialSetpoint(ple);
  if (isActive(ple)) valvesOff(ple);
}
// Once the ramp has ended, the first small reading stops control. That lasts, because followRamp
// makes control active only while the ramp is still moving.
void smallDuringRamp(Escher_iHandle_t instance, const Escher_xtUMLEvent_t*) {
  PM_PLE* ple = loopOf(instance);
  const PM_ProgCTL* prog = ple != nullptr ? PM_progOf(ple) : nullptr;
  if (prog != nullptr && rampOver(prog)) setActive(ple, false);
  me(instance)->LargeLockbandCounter = 0;
}
void zeroOutside(Escher_iHandle_t instance, const Escher_xtUMLEvent_t*) { me(instance)->LargeLockbandCounter = 0; }
// Used on leaving FAULTED, either for a small reading or for a new set point, so the message can
// also precede a fresh wait.
void restored(Escher_iHandle_t instance, const Escher_xtUMLEvent_t*) {
  if (PM_PLE* ple = loopOf(instance)) PM_RUN_Error(ple->Channel, SYS_MSG_PRESSURE_RESTORED_e, SYS_TZONE_NONE_e);
}
// The prepare flag is used up when the run starts; left set, it would send a later stability check
// straight to PREPARE_RUN.
void closeForIsobaricRun(Escher_iHandle_t instance, const Escher_xtUMLEvent_t* event) {
  if (PM_PLE* ple = loopOf(instance)) valvesOff(ple);
  clearPrepare(instance, event);
}
void closeForProgrammedRun(Escher_iHandle_t instance, const Escher_xtUMLEvent_t* event) {
  if (PM_PLE* ple = loopOf(instance)) valvesOff(ple);
  clearPrepareAndStab(instance, event);
}
// Runs on every small reading in PREPARE_RUN, but the status test lets only the first one report
// and stop control.
void prepareReachedSmall(Escher_iHandle_t instance, const Escher_xtUMLEvent_t*) {
  PM_PLE* ple = loopOf(instance);
  if (ple == nullptr || ple->ReadyStatus == SYS_RUN_READY_RUN_READY_e) return;
  report(ple, SYS_RUN_READY_RUN_READY_e);
  setActive(ple, false);
}
// Raises a loop that is not ready to idle ready and leaves run ready alone, so a drift into the
// large lockband does not withdraw readiness.
void prepareReachedLarge(Escher_iHandle_t instance, const Escher_xtUMLEvent_t*) {
  PM_PLE* ple = loopOf(instance);
  if (ple != nullptr && ple->ReadyStatus == SYS_RUN_READY_NOT_READY_e) report(ple, SYS_RUN_READY_IDLE_READY_e);
}

// Indexed by state number. Slot 0 is no state, and CREATED has no entry action.
const Escher_StateAction_t kActs[] = {nullptr,       nullptr,       reinit,       waiting,  checkStability, maintainSmall,
                                      maintainLarge, isobaricRun,   programmedRun, faulted, prepareRun};
// Action numbers in kCells count from 1, so T(9, ISOBARIC_RUN) means countOutside. Add new actions
// at the end, or the existing numbers shift to other functions.
const Escher_StateAction_t kXacts[] = {
    zeroStabCounter,      // 1
    cancelTimer,          // 2
    stopForPrepare,       // 3
    idleReady,            // 4
    clearPrepare,         // 5
    clearPrepareAndStab,  // 6
    restartForPrepare,    // 7
    readyByStartMode,     // 8
    countOutside,         // 9
    endProgrammedRun,     // 10
    endProgrammedRunUltraFast,  // 11
    smallDuringRamp,      // 12
    zeroOutside,          // 13
    restored,             // 14
    closeForIsobaricRun,  // 15
    closeForProgrammedRun,  // 16
    prepareReachedSmall,  // 17
    prepareReachedLarge,  // 18
};

// Each value is a column of the matrix and E_COUNT is the row width, so a new event needs its
// number before E_COUNT and a matching constant in PM_Domain.cpp.
enum : Escher_EventNumber_t {
  E_START = 0,
  E_ISOBARIC_RUN = 1,
  E_STOPPED = 2,
  E_PROGRAMMED_RUN = 3,
  E_STABLE_RUN_READY = 4,
  E_STABLE_IDLE_READY = 5,
  E_NOT_READY_IN_TIME = 6,
  E_PREPARE = 7,
  E_STOPPED_ULTRA_FAST = 8,
  E_MAINTAINING_OVER = 9,
  E_TOO_MANY_OUTSIDE = 10,
  E_USE_LARGE_CHANGED = 11,
  E_SMALL = 12,
  E_NEW_SETPOINT = 13,
  E_LARGE = 14,
  E_OUTSIDE = 15,
  E_COUNT = 16,
};
constexpr unsigned kStates = PREPARE_RUN;

// The listed pairs; every other pair cannot happen.
struct Cell {
  Escher_StateNumber_t state;
  Escher_EventNumber_t event;
  std::uint16_t cell;
};
constexpr std::uint16_t I = ESCHER_EVENT_IGNORED;
constexpr std::uint16_t T(unsigned action, unsigned state) { return EscherTransition(action, state); }
// A transition to the same state is not the same as I: it runs the entry action again.
// CHECK_STABILITY relies on this to count each small reading, while ISOBARIC_RUN ignores small
// readings altogether.
constexpr Cell kCells[] = {
    {CREATED, E_START, REINIT},
    {CREATED, E_NEW_SETPOINT, I},
    {REINIT, E_SMALL, WAITING},
    {REINIT, E_LARGE, WAITING},
    {REINIT, E_OUTSIDE, WAITING},
    {REINIT, E_NEW_SETPOINT, I},
    {WAITING, E_NOT_READY_IN_TIME, FAULTED},
    {WAITING, E_SMALL, T(1, CHECK_STABILITY)},
    {WAITING, E_NEW_SETPOINT, T(2, REINIT)},
    {WAITING, E_LARGE, WAITING},
    {WAITING, E_OUTSIDE, WAITING},
    {CHECK_STABILITY, E_STABLE_RUN_READY, MAINTAIN_SMALL},
    {CHECK_STABILITY, E_STABLE_IDLE_READY, MAINTAIN_LARGE},
    {CHECK_STABILITY, E_NOT_READY_IN_TIME, FAULTED},
    {CHECK_STABILITY, E_PREPARE, PREPARE_RUN},
    {CHECK_STABILITY, E_SMALL, CHECK_STABILITY},
    {CHECK_STABILITY, E_NEW_SETPOINT, T(2, REINIT)},
    {CHECK_STABILITY, E_LARGE, WAITING},
    {CHECK_STABILITY, E_OUTSIDE, WAITING},
    {MAINTAIN_SMALL, E_STOPPED, I},
    {MAINTAIN_SMALL, E_STOPPED_ULTRA_FAST, I},
    {MAINTAIN_SMALL, E_PREPARE, T(3, PREPARE_RUN)},
    {MAINTAIN_SMALL, E_MAINTAINING_OVER, T(4, MAINTAIN_LARGE)},
    {MAINTAIN_SMALL, E_SMALL, MAINTAIN_SMALL},
    {MAINTAIN_SMALL, E_NEW_SETPOINT, REINIT},
    {MAINTAIN_SMALL, E_LARGE, REINIT},
    {MAINTAIN_SMALL, E_OUTSIDE, REINIT},
    {MAINTAIN_LARGE, E_ISOBARIC_RUN, T(5, ISOBARIC_RUN)},
    {MAINTAIN_LARGE, E_STOPPED, I},
    {MAINTAIN_LARGE, E_STOPPED_ULTRA_FAST, I},
    {MAINTAIN_LARGE, E_PROGRAMMED_RUN, T(6, PROGRAMMED_RUN)},
    {MAINTAIN_LARGE, E_PREPARE, T(7, PREPARE_RUN)},
    {MAINTAIN_LARGE, E_USE_LARGE_CHANGED, REINIT},
    {MAINTAIN_LARGE, E_NEW_SETPOINT, REINIT},
    {MAINTAIN_LARGE, E_OUTSIDE, REINIT},
    {MAINTAIN_LARGE, E_SMALL, T(8, MAINTAIN_LARGE)},
    {MAINTAIN_LARGE, E_LARGE, T(8, MAINTAIN_LARGE)},
    {ISOBARIC_RUN, E_STOPPED, REINIT},
    {ISOBARIC_RUN, E_TOO_MANY_OUTSIDE, REINIT},
    {ISOBARIC_RUN, E_STOPPED_ULTRA_FAST, MAINTAIN_LARGE},
    {ISOBARIC_RUN, E_SMALL, I},
    {ISOBARIC_RUN, E_NEW_SETPOINT, I},
    {ISOBARIC_RUN, E_LARGE, I},
    {ISOBARIC_RUN, E_OUTSIDE, T(9, ISOBARIC_RUN)},
    {PROGRAMMED_RUN, E_STOPPED, T(10, REINIT)},
    {PROGRAMMED_RUN, E_STOPPED_ULTRA_FAST, T(11, MAINTAIN_LARGE)},
    {PROGRAMMED_RUN, E_TOO_MANY_OUTSIDE, REINIT},
    {PROGRAMMED_RUN, E_SMALL, T(12, PROGRAMMED_RUN)},
    {PROGRAMMED_RUN, E_NEW_SETPOINT, I},
    {PROGRAMMED_RUN, E_LARGE, T(13, PROGRAMMED_RUN)},
    {PROGRAMMED_RUN, E_OUTSIDE, T(9, PROGRAMMED_RUN)},
    {FAULTED, E_USE_LARGE_CHANGED, I},
    {FAULTED, E_LARGE, I},
    {FAULTED, E_OUTSIDE, I},
    {FAULTED, E_SMALL, T(14, REINIT)},
    {FAULTED, E_NEW_SETPOINT, T(14, REINIT)},
    {PREPARE_RUN, E_ISOBARIC_RUN, T(15, ISOBARIC_RUN)},
    {PREPARE_RUN, E_PROGRAMMED_RUN, T(16, PROGRAMMED_RUN)},
    {PREPARE_RUN, E_USE_LARGE_CHANGED, REINIT},
    {PREPARE_RUN, E_NEW_SETPOINT, REINIT},
    {PREPARE_RUN, E_OUTSIDE, REINIT},
    {PREPARE_RUN, E_SMALL, T(17, PREPARE_RUN)},
    {PREPARE_RUN, E_LARGE, T(18, PREPARE_RUN)},
};

struct Matrix {
  // One extra row lets state numbers index directly from 1: 11 rows of 16 events make 176 cells,
  // and row 0 keeps its default.
  std::uint16_t cells[(kStates + 1) * E_COUNT];
};
constexpr Matrix buildMatrix() {
  Matrix m{};
  for (std::uint16_t& c : m.cells) c = ESCHER_CANT_HAPPEN;
  // The row is the state and the column the event: WAITING with E_SMALL lands at 3 * 16 + 12 = 60.
  // If a pair were listed twice, the later entry would win without notice. An index beyond the
  // array fails to compile, as the matrix is built at compile time.
  for (const Cell& c : kCells) m.cells[c.state * E_COUNT + c.event] = c.cell;
  return m;
}
constexpr Matrix kMatrix = buildMatrix();
const Escher_StateMachine_t kMachine = {kStates, E_COUNT, kMatrix.cells, kActs, kXacts,
                                        sizeof kXacts / sizeof kXacts[0]};

}  // namespace

// May be called repeatedly: the handle is cleared after cancelling, so a second call does nothing.
void PM_EnabledLE_cancelNotReadyTimer(PM_EnabledLE* self) {
  if (self->NotReadyTimer != nullptr) TIM_timer_cancel(self->NotReadyTimer);
  self->NotReadyTimer = nullptr;
}

void PM_EnabledLE_Dispatch(Escher_xtUMLEvent_t* event) {
  // The not-ready timer's own event: its handle is spent whichever state takes it.
  if (event->event_number == E_NOT_READY_IN_TIME && PM_eventTargetAlive(event)) {
    me(event->object_instance)->NotReadyTimer = nullptr;
  }
  Escher_DispatchInstanceEvent(kMachine, event);
}

// Moves the set point linearly with the run time. From 100 to 300 over 1000 ms, 250 ms after the
// start gives 250 * 200 / 1000 = 50, hence a set point of 150. Before the start time nothing
// changes.
void PM_ProgCTL_op_followRamp(PM_ProgCTL* self, i_t p_RunTimeMs) {
  const std::int64_t now = p_RunTimeMs;
  const std::int64_t start = self->InitialTime;
  // All times are held in 64 bits, so adding the rise time cannot overflow.
  const std::int64_t end = start + self->CalculatedRiseTime;
  if (now < start) return;
  // This also covers a rise time of zero: the end then equals the start, and the division below is
  // never reached.
  if (now >= end) {
    self->CurrentPressureSetpoint = self->FinalPressureSetpoint;
    return;
  }
  const r_t delta = static_cast<r_t>(self->FinalPressureSetpoint) - self->InitialPressureSetpoint;
  const r_t step = std::trunc(static_cast<r_t>(now - start) * delta / self->CalculatedRiseTime + 0.5);
  r_t setpoint = self->InitialPressureSetpoint + step;
  // Never beyond the final set point in the ramp's direction.
  if (delta >= 0 && setpoint > self->FinalPressureSetpoint) setpoint = self->FinalPressureSetpoint;
  if (delta < 0 && setpoint < self->FinalPressureSetpoint) setpoint = self->FinalPressureSetpoint;
  self->CurrentPressureSetpoint = static_cast<i_t>(setpoint);
  // Control is made active only while the ramp is under way. Both early returns skip this line, so
  // control that was stopped after the ramp stays stopped.
  if (PM_PLE* ple = self->PM_PLE_R1) setActive(ple, true);
}
