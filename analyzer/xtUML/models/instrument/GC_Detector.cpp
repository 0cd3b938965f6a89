// The detector of each directly driven channel and the battery charger: their state machines, the
// detector's link to its channel and the creation of both.
#include "GC_Bridge.h"
#include "GC_Classes.h"
#include "GC_RunPorts.h"
#include "GC_States.h"
#include "GC_UiBridges.h"

namespace {

static_assert(GC_DET_EV_CHECK_PRECONDITIONS == 1 && GC_DET_EV_READY == 2 && GC_DET_EV_BROKEN == 3 &&
                  GC_DET_EV_SWITCHED_OFF == 4 && GC_DET_EV_CHANNEL_DISABLED == 5 && GC_DET_EV_CALIBRATE == 7 &&
                  GC_DET_EV_NOT_READY == 11,
              "the senders' event numbers are the columns of the detector's matrix");

GC_DET* detOf(Escher_iHandle_t self) { return reinterpret_cast<GC_DET*>(self); }

void sendSelf(GC_DET* det, Escher_EventNumber_t number) {
  const Escher_xtUMLEventConstant_t constant = {GC_DOMAIN_ID, GC_DET_CLASS_NUMBER, number, 0};
  Escher_SendSelfEvent(Escher_NewxtUMLEvent(det, &constant));
}
// The detector's channel; a detector that was never linked is reported and its channel left alone.
GC_CHCT* channelOf(GC_DET* det) {
  if (det->CHCT_R503 == nullptr) UserEmptyHandleDetectedCalloutf("GC_CHCT", "R503");
  return det->CHCT_R503;
}
void setStatus(GC_DET* det, SYS_STATUS_t status) {
  if (GC_CHCT* chct = channelOf(det)) chct->TCDstatus = status;
}

// --- States -------------------------------------------------------------------------------------
void created(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) { detOf(self)->ActiveState = 1; }

void initialize(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_DET* det = detOf(self);
  det->ActiveState = 2;
  GC_INSTR_send(GC_INSTRevent3c);
  setStatus(det, SYS_STATUS_NOT_READY_e);
  GC_TCD_RUN_EnableControl(det->Position, false);
  sendSelf(det, GC_DET_EV_INITIALISED);
}

// The detector domain reports the channel's readiness through its run port from here on.
void notReady(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_DET* det = detOf(self);
  det->ActiveState = 7;
  GC_TCD_RUN_EnableControl(det->Position, true);
}

void detecting(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_DET* det = detOf(self);
  det->ActiveState = 9;
  setStatus(det, SYS_STATUS_READY_e);
  GC_INSTR_send(GC_INSTRevent3c);
}

void broken(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_DET* det = detOf(self);
  det->ActiveState = 11;
  setStatus(det, SYS_STATUS_FAULTED_e);
  GC_INSTR_send(GC_INSTRevent4c);
}

// Passed through at once; ActiveState keeps "BROKEN DETECTOR"'s number.
void recovering(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_DET* det = detOf(self);
  setStatus(det, SYS_STATUS_NOT_READY_e);
  GC_GC_ERR_op_HandleClearedError();
  sendSelf(det, GC_DET_EV_RECOVERED);
}

// The instrument is operational and ready but for its detectors, and the channel is enabled with
// its detector switched on.
bool preconditionsMet(GC_DET* det) {
  const GC_INSTR* instr = GC_instrument();
  const GC_CHCT* chct = channelOf(det);
  return instr != nullptr && GC_runCycle() != nullptr && chct != nullptr && !chct->IsDisabled &&
         chct->TCDPowerState == SYS_ON_OFF_ON_e &&
         instr->InstrumentStatusWithoutDetector == SYS_INSTRUMENT_STATUS_READY_e;
}
void waitingForPreconditions(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_DET* det = detOf(self);
  det->ActiveState = 13;
  if (preconditionsMet(det)) sendSelf(det, GC_DET_EV_PRECONDITIONS_MET);
}

// A not-ready report while detecting: the instrument hears of it before control is switched on again.
// A calibration request while detecting likewise: "Initialize" then tells the instrument "ready" only
// so that it checks again, and without this the instrument would stay READY with an uncalibrated detector.
void tellNotReady(Escher_iHandle_t, const Escher_xtUMLEvent_t*) { GC_INSTR_send(GC_INSTRevent4c); }

constexpr std::uint16_t IG = ESCHER_EVENT_IGNORED;
constexpr std::uint16_t CH = ESCHER_CANT_HAPPEN;
constexpr std::uint16_t kToNotReadyTellingInstrument = EscherTransition(1, GC_DET_NOT_READY);
constexpr std::uint16_t kToInitializeTellingInstrument = EscherTransition(1, GC_DET_INITIALIZE);

// Columns: init, check, ready, error, off, disabled, pressure error, calibrate, recovered,
// preconditions met, initialised, not ready. What a state does not expect is dropped.
const std::uint16_t kMatrix[(GC_DET_STATE_COUNT + 1) * GC_DET_EVENT_COUNT] = {
    CH, CH, CH, CH, CH, CH, CH, CH, CH, CH, CH, CH,  // no state
    2,  IG, IG, IG, IG, IG, IG, IG, IG, IG, IG, IG,  // 1 CREATED
    IG, IG, IG, IG, IG, IG, IG, IG, IG, IG, 7,  IG,  // 2 Initialize
    IG, IG, 4,  5,  2,  2,  2,  IG, IG, IG, IG, IG,  // 3 DETECTOR NOT READY
    IG, IG, IG, 5,  2,  2,  2,  kToInitializeTellingInstrument, IG, IG, IG, kToNotReadyTellingInstrument,  // 4 DETECTING
    IG, IG, IG, IG, 6,  6,  6,  6,  IG, IG, IG, IG,  // 5 BROKEN DETECTOR
    IG, IG, IG, IG, IG, IG, IG, IG, 2,  IG, IG, IG,  // 6 Recovering
    IG, 7,  IG, IG, IG, IG, IG, IG, IG, 3,  IG, IG,  // 7 WAITING FOR PRECONDITIONS
};
const Escher_StateAction_t kActs[GC_DET_STATE_COUNT + 1] = {
    nullptr, created, initialize, notReady, detecting, broken, recovering, waitingForPreconditions};
const Escher_StateAction_t kXacts[] = {tellNotReady};
const Escher_StateMachine_t kMachine = {GC_DET_STATE_COUNT, GC_DET_EVENT_COUNT, kMatrix, kActs, kXacts, 1};

// The charger's one state takes no event.
const std::uint16_t kChargerMatrix[] = {CH};
const Escher_StateAction_t kChargerActs[] = {nullptr, nullptr};
const Escher_StateMachine_t kChargerMachine = {GC_CHARGER_DISABLED, 0, kChargerMatrix, kChargerActs, nullptr, 0};

}  // namespace

void GC_DET_Dispatch(Escher_xtUMLEvent_t* event) { Escher_DispatchInstanceEvent(kMachine, event); }
void GC_CHARGER_Dispatch(Escher_xtUMLEvent_t* event) { Escher_DispatchInstanceEvent(kChargerMachine, event); }

void GC_DET_R503_Link(GC_CHCT* chct, GC_DET* det) {
  if (chct == nullptr || det == nullptr) {
    UserEmptyHandleDetectedCalloutf(chct == nullptr ? "GC_CHCT" : "GC_DET", "GC_DET_R503_Link");
    return;
  }
  det->Position = chct->Position;
  det->CHCT_R503 = chct;
}

GC_DET* GC_DET_create(GC_CHCT* chct) {
  if (chct == nullptr) {
    UserEmptyHandleDetectedCalloutf("GC_CHCT", "GC_DET_create");
    return nullptr;
  }
  auto* det = GC_create<GC_DET>(GC_DET_CLASS_NUMBER);
  det->ActiveState = 1;
  det->CHCT_R503 = nullptr;
  GC_DET_R503_Link(chct, det);
  return det;
}

GC_CHARGER* GC_CHARGER_create() {
  auto* charger = GC_create<GC_CHARGER>(GC_CHARGER_CLASS_NUMBER);
  charger->ID = 1;
  charger->MaxPoweredZones = 0;
  charger->ReadyTimer = nullptr;
  return charger;
}
