// The detector domain's classes, its three state machines and descriptor, and the lookups its
// operations share.
#include "TCD_Bridge.h"
#include "TCD_Classes.h"

namespace {

// Fixed storage for one class: N list nodes and N records, handed to the runtime as an extent. N
// is the limit on instances alive at once, 10 unless stated otherwise.
template <typename T, unsigned N = 10>
struct Pool {
  Escher_SetElement_s nodes[N];
  T records[N];
};
Pool<TCD_DET> gDET;
Pool<TCD_EnabledTCD> gEnabled;
Pool<TCD_DisabledTCD> gDisabled;
Pool<TCD_SPEC> gSPEC;
// Shared by all channels. Each channel takes TCD_GAINS of these 28 records, so raising the number
// of gains or channels may require a larger pool.
Pool<TCD_CF, 28> gCF;
Pool<TCD_DW> gDW;
Pool<TCD_AZ> gAZ;
Pool<TCD_Readings> gReadings;
Pool<TCD_TemperatureProtection> gProtection;

// Row 1 of the state matrices, which is Init or Created. Row 0 means "no state". Classes without a
// state machine are given 0 in the extents below.
constexpr Escher_StateNumber_t kInitialState = 1;

// The class table below picks these entries by index, for instance gExtents[3], the TCD_SPEC
// extent, in slot 5. Inserting or moving an entry means renumbering that table.
Escher_Extent_t gExtents[] = {
    ESCHER_EXTENT(gDET.nodes, gDET.records, kInitialState),
    ESCHER_EXTENT(gEnabled.nodes, gEnabled.records, kInitialState),
    ESCHER_EXTENT(gDisabled.nodes, gDisabled.records, kInitialState),
    ESCHER_EXTENT(gSPEC.nodes, gSPEC.records, 0),
    ESCHER_EXTENT(gCF.nodes, gCF.records, 0),
    ESCHER_EXTENT(gDW.nodes, gDW.records, 0),
    ESCHER_EXTENT(gAZ.nodes, gAZ.records, 0),
    ESCHER_EXTENT(gReadings.nodes, gReadings.records, 0),
    ESCHER_EXTENT(gProtection.nodes, gProtection.records, 0),
};
// Calibration, EXTERNAL_TCD and INTERNAL_TCD have operations only.
Escher_Extent_t* const gClassInfo[TCD_MAX_CLASS_NUMBERS] = {
    &gExtents[0], &gExtents[1], &gExtents[2], nullptr,      nullptr,      &gExtents[3],
    nullptr,      &gExtents[4], &gExtents[5], &gExtents[6], &gExtents[7], &gExtents[8],
};

// The class number decides how the handle is read, and anything other than the enabled class is
// taken to be disabled. Callers must therefore pass the true class of self.
TCD_DET* ownerOf(Escher_iHandle_t self, Escher_ClassNumber_t classNumber) {
  if (classNumber == TCD_ENABLEDTCD_CLASS_NUMBER) return reinterpret_cast<TCD_EnabledTCD*>(self)->TCD_DET_R2;
  return reinterpret_cast<TCD_DisabledTCD*>(self)->TCD_DET_R2;
}

// Replaces the detector's subtype by a fresh one of the other class, unless it already is one.
template <typename New>
New* migrate(TCD_DET* det, Escher_ClassNumber_t newClass) {
  // The existing subtype keeps its current state. This is the path for a new channel's first
  // disable, as channel creation has already attached a disabled subtype.
  if (det->R2_subtype != nullptr && det->R2_object_id == newClass) return static_cast<New*>(det->R2_subtype);
  // The old subtype is gone after this, so no pointer to it may be kept across an enable or
  // disable.
  if (det->R2_subtype != nullptr) TCD_delete(det->R2_subtype, det->R2_object_id);
  auto* fresh = reinterpret_cast<New*>(Escher_CreateInstance(TCD_DOMAIN_ID, newClass));
  // Both directions of the link and the class number are set before the caller sends an event. The
  // subtype's actions need the first, and TCD_DET_sendPoly needs the other two.
  fresh->TCD_DET_R2 = det;
  det->R2_subtype = fresh;
  det->R2_object_id = newClass;
  return fresh;
}

void ready(const TCD_DET* det, SYS_RUN_READY_t state) { TCD_RUN_Ready(det->Channel, state, SYS_TZONE_NONE_e); }
// Switches the hardware and records the result in SimMode, so entering a non-simulating state
// through this helper also clears an earlier simulation request.
void simulator(TCD_DET* det, bool on) {
  TCD_TCD_HW_SetSimEnabled(det->Channel, on);
  det->SimMode = on ? SYS_ON_OFF_ON_e : SYS_ON_OFF_OFF_e;
}
// Keeps PowerState in step with the hardware command. Calling the hardware alone would leave
// TCD_BRIDGE_ReadPowerState with an old value.
void power(TCD_DET* det, bool on) {
  TCD_TCD_HW_SetPower(det->Channel, on);
  det->PowerState = on ? SYS_ON_OFF_ON_e : SYS_ON_OFF_OFF_e;
}

// --- TCD_DET: Init, Enabled, Disabled --------------------------------------------------------
void detEnabled(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  auto* det = reinterpret_cast<TCD_DET*>(self);
  // Must come before the event below, which is addressed to whatever subtype is attached at that
  // moment.
  migrate<TCD_EnabledTCD>(det, TCD_ENABLEDTCD_CLASS_NUMBER);
  det->Enabled = true;
  // The new subtype waits in Created until this event moves it on: to Simulating with SimMode ON,
  // otherwise to Calibrating.
  TCD_DET_sendPoly(det, det->SimMode == SYS_ON_OFF_ON_e ? TCD_EV_SIMULATE : TCD_EV_OPERATE, true);
}
void detDisabled(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  auto* det = reinterpret_cast<TCD_DET*>(self);
  auto* disabled = migrate<TCD_DisabledTCD>(det, TCD_DISABLEDTCD_CLASS_NUMBER);
  det->Enabled = false;
  if (det->SimMode == SYS_ON_OFF_ON_e) {
    TCD_DET_sendPoly(det, TCD_EV_SIMULATE, true);
  } else {
    // The subtype's own event 0 is built by hand because TCD_DET_sendPoly cannot produce it: for a
    // disabled subtype its numbers start at 1 with simulate.
    static const Escher_xtUMLEventConstant_t disable = {TCD_DOMAIN_ID, TCD_DISABLEDTCD_CLASS_NUMBER, 0, 0};
    Escher_SendEvent(Escher_NewxtUMLEvent(disabled, &disable));
  }
}
const std::uint16_t kDetMatrix[] = {
    // enable             disable
    ESCHER_CANT_HAPPEN,   ESCHER_CANT_HAPPEN,    // no state
    TCD_DET_ENABLED,      TCD_DET_DISABLED,      // Init
    ESCHER_EVENT_IGNORED, TCD_DET_DISABLED,      // Enabled
    TCD_DET_ENABLED,      ESCHER_EVENT_IGNORED,  // Disabled
};
// Indexed by state number, so the first two entries stand for "no state" and Init, which have no
// entry action.
const Escher_StateAction_t kDetActs[] = {nullptr, nullptr, detEnabled, detDisabled};
// Three states and two events. The matrix has one row more than the state count because of the
// leading "no state" row.
const Escher_StateMachine_t kDetMachine = {3, 2, kDetMatrix, kDetActs, nullptr, 0};
void detDispatch(Escher_xtUMLEvent_t* event) { Escher_DispatchInstanceEvent(kDetMachine, event); }

// --- TCD_EnabledTCD: Created, Calibrating, Idling, Simulating, Faulted -----------------------
TCD_DET* enabledOwner(Escher_iHandle_t self) { return ownerOf(self, TCD_ENABLEDTCD_CLASS_NUMBER); }
// Simulation is turned off and power on before the calibration starts, and autozero is off while
// it runs. The state is left for Idling or Faulted by the calibration's result, or for Simulating
// on request.
void enCalibrating(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  TCD_DET* det = enabledOwner(self);
  simulator(det, false);
  power(det, true);
  // Tuning is disabled for the DMD type while the detector is enabled for real operation;
  // disDisabled turns it on again.
  if (det->DetectorType == SYS_DET_TYPE_DMD_e) TCD_TCD_HW_SetDmdTuningEnabled(det->Channel, false);
  TCD_EXTERNAL_TCD_op_WriteAutozeroState(det->Channel, SYS_ON_OFF_OFF_e);
  TCD_EXTERNAL_TCD_op_StartCalibration(det->Channel);
  ready(det, SYS_RUN_READY_NOT_READY_e);
}
// Reached only from Calibrating on a successful result. Autozero is switched on here, after
// calibration has finished with it off, and the detector then reports ready.
void enIdling(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  TCD_DET* det = enabledOwner(self);
  det->CalibrateState = SYS_CALIBRATE_STATE_CALIBRATED_e;
  TCD_EXTERNAL_TCD_op_WriteAutozeroState(det->Channel, SYS_ON_OFF_ON_e);
  ready(det, SYS_RUN_READY_RUN_READY_e);
}
void enSimulating(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  TCD_DET* det = enabledOwner(self);
  simulator(det, true);
  power(det, true);
  // Simulation counts as calibrated although no calibration ran, so the detector can report ready
  // at once.
  det->CalibrateState = SYS_CALIBRATE_STATE_CALIBRATED_e;
  ready(det, SYS_RUN_READY_RUN_READY_e);
}
// Powers down and stops autozero but raises no error itself; the transition action leading here
// has that task. The matrix offers no way out of Faulted: the detector must be disabled, which
// replaces this subtype, and then enabled again.
void enFaulted(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  TCD_DET* det = enabledOwner(self);
  det->CalibrateState = SYS_CALIBRATE_STATE_FAILED_e;
  power(det, false);
  TCD_EXTERNAL_TCD_op_WriteAutozeroState(det->Channel, SYS_ON_OFF_OFF_e);
}
void enCalibrationFailed(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  TCD_RUN_Error(enabledOwner(self)->Channel, SYS_MSG_TCD_CALIB_FAILED_e, SYS_TZONE_NONE_e);
}
void enDetectorError(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  TCD_RUN_Error(enabledOwner(self)->Channel, SYS_MSG_TCD_ADC_ERROR_e, SYS_TZONE_NONE_e);
}
constexpr std::uint16_t X = ESCHER_CANT_HAPPEN;
constexpr std::uint16_t I = ESCHER_EVENT_IGNORED;
// Events 0-4 are the detector's events 3-7.
const std::uint16_t kEnabledMatrix[] = {
    // simulate              operate                  calib failed                                  calib ok  error
    X, X, X, X, X,                                                                                          // no state
    TCD_ENABLED_SIMULATING, TCD_ENABLED_CALIBRATING, X, X, X,                                               // Created
    TCD_ENABLED_SIMULATING, X, EscherTransition(1, TCD_ENABLED_FAULTED), TCD_ENABLED_IDLING, X,             // Calibrating
    TCD_ENABLED_SIMULATING, I, X, X, EscherTransition(2, TCD_ENABLED_FAULTED),                              // Idling
    I, TCD_ENABLED_CALIBRATING, X, X, X,                                                                    // Simulating
    X, X, X, X, I,                                                                                          // Faulted
};
const Escher_StateAction_t kEnabledActs[] = {nullptr, nullptr, enCalibrating, enIdling, enSimulating, enFaulted};
// The matrix refers to these from 1: the failed calibration uses transition 1 and the detector
// error transition 2. The order here must follow those numbers.
const Escher_StateAction_t kEnabledXacts[] = {enCalibrationFailed, enDetectorError};
// Five states, five events and two transition actions. These counts must change along with the
// tables.
const Escher_StateMachine_t kEnabledMachine = {5, 5, kEnabledMatrix, kEnabledActs, kEnabledXacts, 2};
void enabledDispatch(Escher_xtUMLEvent_t* event) { Escher_DispatchInstanceEvent(kEnabledMachine, event); }

// --- TCD_DisabledTCD: Init, Disabled, Simulating ---------------------------------------------
TCD_DET* disabledOwner(Escher_iHandle_t self) { return ownerOf(self, TCD_DISABLEDTCD_CLASS_NUMBER); }
// Clears the calibration state, so a detector that is enabled again for real operation has to
// calibrate anew before it reports ready.
void disDisabled(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  TCD_DET* det = disabledOwner(self);
  simulator(det, false);
  power(det, false);
  det->CalibrateState = SYS_CALIBRATE_STATE_UNINITIALIZED_e;
  if (det->DetectorType == SYS_DET_TYPE_DMD_e) TCD_TCD_HW_SetDmdTuningEnabled(det->Channel, true);
  TCD_EXTERNAL_TCD_op_WriteAutozeroState(det->Channel, SYS_ON_OFF_OFF_e);
  ready(det, SYS_RUN_READY_NOT_READY_e);
}
void disSimulating(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  TCD_DET* det = disabledOwner(self);
  simulator(det, true);
  // Unlike simulation in the enabled subtype, power stays off here, yet the detector still reports
  // ready.
  power(det, false);
  det->CalibrateState = SYS_CALIBRATE_STATE_UNINITIALIZED_e;
  ready(det, SYS_RUN_READY_RUN_READY_e);
}
// Event 0 is the subtype's own disable; 1-5 are the detector's events 3-7.
const std::uint16_t kDisabledMatrix[] = {
    // disable             simulate                 operate                 5  6  7
    X, X, X, X, X, X,                                                                  // no state
    TCD_DISABLED_DISABLED, TCD_DISABLED_SIMULATING, I, I, I, I,                        // Init
    I, TCD_DISABLED_SIMULATING, I, I, I, I,                                            // Disabled
    X, X, TCD_DISABLED_DISABLED, X, X, X,                                              // Simulating
};
const Escher_StateAction_t kDisabledActs[] = {nullptr, nullptr, disDisabled, disSimulating};
// Six events instead of the enabled subtype's five, because the subtype's own disable takes column
// 0 and moves the others up by one.
const Escher_StateMachine_t kDisabledMachine = {3, 6, kDisabledMatrix, kDisabledActs, nullptr, 0};
void disabledDispatch(Escher_xtUMLEvent_t* event) { Escher_DispatchInstanceEvent(kDisabledMachine, event); }

// The order is detector, enabled, disabled, the same as the first three slots of the class table.
const Escher_Dispatcher_t gDispatchers[TCD_STATE_MODELS] = {detDispatch, enabledDispatch, disabledDispatch};
const Escher_DomainDescriptor_t gDomain = {"TCD",        TCD_MAX_CLASS_NUMBERS, gClassInfo, TCD_STATE_MODELS,
                                           gDispatchers, TCD_execute_initialization};

// Visits the whole extent without stopping early, but keeps the first match, so with duplicates
// the earlier one in the list wins. The result is null when nothing matches.
template <typename T, typename P>
T* findFirst(Escher_ClassNumber_t classNumber, P matches) {
  T* found = nullptr;
  TCD_forEach<T>(classNumber, [&](T* x) {
    if (found == nullptr && matches(x)) found = x;
  });
  return found;
}

}  // namespace

// The descriptor gives the runtime this domain's extents and dispatchers, so registration has to
// come before instances are created or events sent.
void TCD_RegisterDomain() { Escher_RegisterDomain(TCD_DOMAIN_ID, &gDomain); }

// Creates nothing: the defaults record comes from TCD_BRIDGE_InitDomain.
void TCD_execute_initialization() {}

// Removes only the instance itself. Links held by other records, such as a detector's R2_subtype,
// are left for the caller to replace.
void TCD_delete(void* instance, Escher_ClassNumber_t classNumber) {
  Escher_DeleteInstance(static_cast<Escher_iHandle_t>(instance), TCD_DOMAIN_ID, classNumber);
}

void TCD_DET_send(TCD_DET* det, Escher_EventNumber_t event) {
  const Escher_xtUMLEventConstant_t constant = {TCD_DOMAIN_ID, TCD_DET_CLASS_NUMBER, event, 0};
  Escher_SendEvent(Escher_NewxtUMLEvent(det, &constant));
}

// Sends a detector-level event to whichever subtype is attached, translating its number for that
// class. A detector without a subtype drops the event.
void TCD_DET_sendPoly(TCD_DET* det, TCD_PolyEvent event, bool self) {
  if (det->R2_subtype == nullptr) return;
  const bool enabled = det->R2_object_id == TCD_ENABLEDTCD_CLASS_NUMBER;
  // Simulate becomes 0 for the enabled subtype and 1 for the disabled one, whose 0 is its own
  // disable. The detector error, event 7, likewise becomes 4 or 5. The enumerators must stay
  // consecutive and in the order of the matrix columns.
  const Escher_EventNumber_t number =
      static_cast<Escher_EventNumber_t>(enabled ? event - TCD_EV_SIMULATE : event - TCD_EV_SIMULATE + 1);
  const Escher_xtUMLEventConstant_t constant = {TCD_DOMAIN_ID, det->R2_object_id, number, 0};
  Escher_xtUMLEvent_t* e = Escher_NewxtUMLEvent(det->R2_subtype, &constant);
  // True is used by the detector's own entry actions, false for requests and readings from
  // elsewhere.
  if (self) {
    Escher_SendSelfEvent(e);
  } else {
    Escher_SendEvent(e);
  }
}

// The basis of most operations in the domain. The search is linear and gives null for an unknown
// channel, so callers check the result.
TCD_DET* TCD_findDET(i_t channel) {
  return findFirst<TCD_DET>(TCD_DET_CLASS_NUMBER, [&](const TCD_DET* x) { return x->Channel == channel; });
}
TCD_DW* TCD_findDW(i_t channel) {
  return findFirst<TCD_DW>(TCD_DW_CLASS_NUMBER, [&](const TCD_DW* x) { return x->Channel == channel; });
}
TCD_AZ* TCD_findAZ(i_t channel) {
  return findFirst<TCD_AZ>(TCD_AZ_CLASS_NUMBER, [&](const TCD_AZ* x) { return x->Channel == channel; });
}
// Needs both keys, as a channel owns one record per gain.
TCD_CF* TCD_findCF(i_t channel, SYS_PGA_SETTING_t gain) {
  return findFirst<TCD_CF>(TCD_CF_CLASS_NUMBER,
                           [&](const TCD_CF* x) { return x->Channel == channel && x->Gain == gain; });
}
TCD_Readings* TCD_findReadings(i_t channel) {
  return findFirst<TCD_Readings>(TCD_READINGS_CLASS_NUMBER,
                                 [&](const TCD_Readings* x) { return x->Channel == channel; });
}
TCD_TemperatureProtection* TCD_findProtection(i_t channel) {
  return findFirst<TCD_TemperatureProtection>(TCD_TEMPERATUREPROTECTION_CLASS_NUMBER,
                                              [&](const TCD_TemperatureProtection* x) { return x->Channel == channel; });
}
// Takes the first active record, as one is expected. Null means that the domain has not been
// initialised or has been destroyed.
TCD_SPEC* TCD_spec() {
  Escher_Extent_t* extent = Escher_ClassExtent(TCD_DOMAIN_ID, TCD_SPEC_CLASS_NUMBER);
  if (extent == nullptr || extent->active.head == nullptr) return nullptr;
  return static_cast<TCD_SPEC*>(extent->active.head->object);
}
// A channel without a detector counts as not being a proxy, so bridge calls for it take the local
// path and end in that path's fallback value.
bool TCD_DET_op_TCDIsProxy(i_t channel) {
  const TCD_DET* det = TCD_findDET(channel);
  return det != nullptr && det->IsProxy;
}
