#pragma once
// The pressure domain (model domain 5): class records, class and event numbers, and the lookups
// and links its operations share. Records are found by walking a class's instances and comparing
// the channel; relationships are pointers, subtypes a pointer plus the subtype's class number.
#include "Escher.h"
#include "SYS_Enums.h"

enum : Escher_ClassNumber_t {
  PM_DISABLEDLE_CLASS_NUMBER = 0,
  PM_ENABLEDLE_CLASS_NUMBER = 1,
  PM_PLE_CLASS_NUMBER = 2,
  PM_HPTIMER_CLASS_NUMBER = 3,
  PM_XTERNAL_CLASS_NUMBER = 4,
  PM_FUZZYCONTROLSPEC_CLASS_NUMBER = 5,
  PM_FEEDFWCONTROLSPEC_CLASS_NUMBER = 6,
  PM_PCA_CLASS_NUMBER = 7,
  PM_FUZZYPCA_CLASS_NUMBER = 8,
  PM_FFWDPCA_CLASS_NUMBER = 9,
  PM_COMMONSPEC_CLASS_NUMBER = 10,
  PM_PROGCTL_CLASS_NUMBER = 11,
  PM_ISOCTL_CLASS_NUMBER = 12,
  PM_MANCTL_CLASS_NUMBER = 13,
  PM_SPEC_CLASS_NUMBER = 14,
  PM_MLIM_CLASS_NUMBER = 15,
  PM_MAX_CLASS_NUMBERS = 16,
  PM_STATE_MODELS = 4,  // classes 0-3 have state machines
};

struct PM_PLE;
struct PM_PCA;
struct PM_SPEC;
struct PM_COMMONSPEC;

struct PM_DisabledLE : Escher_InstanceBase_t {
  i_t Channel;
  PM_PLE* PM_PLE_R6;
};

struct PM_EnabledLE : Escher_InstanceBase_t {
  i_t Channel;
  i_t SmallLockbandStabCounter;
  i_t CountPressureReadings;
  Escher_Timer_t* NotReadyTimer;
  i_t ActiveState;  // state whose entry action ran last (2-10); 0 before the first
  bool PrepareForRunCalled;
  i_t LargeLockbandCounter;
  PM_PLE* PM_PLE_R6;
};

struct PM_HPTIMER : Escher_InstanceBase_t {
  Escher_Timer_t* my_timer;
  i_t Channel;
  PM_PLE* PM_PLE_R7;
};

struct PM_PLE : Escher_InstanceBase_t {
  i_t Channel;
  SYS_PCTL_MODE_t Mode;
  bool FirstTimeInSmallLockband;
  SYS_RUN_READY_t ReadyStatus;
  bool Enabled;
  bool Faulted;
  i_t CountTooLowPressure;
  bool RunInProgress;
  i_t StabilizationTime;
  void* R1_subtype;  // PM_ManCTL, PM_IsoCTL or PM_ProgCTL
  Escher_ClassNumber_t R1_object_id;
  void* R6_subtype;  // PM_DisabledLE or PM_EnabledLE
  Escher_ClassNumber_t R6_object_id;
  PM_HPTIMER* PM_HPTIMER_R7;
  PM_PCA* PM_PCA_R8;
  PM_COMMONSPEC* PM_COMMONSPEC_R11;
};

struct PM_XTERNAL {
  i_t unused;
};

struct PM_FuzzyControlSpec {
  i_t ChannelID;
  PM_SPEC* PM_SPEC_R4;
};

struct PM_FeedFwControlSpec {
  r_t Ki;
  r_t Kp;
  r_t ProportionalLimit;
  r_t IntegrationLimit;
  r_t FeedForwardLimit;
  r_t Kp_ff;
  r_t Kd_ff;
  r_t InValvePSat;
  r_t InValveCoeffA;
  r_t InValvePref;
  r_t OutValveN;
  r_t OutValveCoeffA;
  r_t OutValvePref;
  i_t ChannelID;
  PM_SPEC* PM_SPEC_R4;
};

struct PM_PCA {
  i_t Channel;
  SYS_PRESSURE_CONTROL_TYPE_t ControlType;
  SYS_VALVE_STATE_t StateEGCVentValve;
  SYS_VALVE_STATE_t StateEGCOutValve;
  SYS_VALVE_STATE_t StateEGCInValve;
  i_t StatusEGCOutValveModulate;
  i_t StatusEGCInValveModulate;
  bool IsActive;
  i_t ActualPressure;
  i_t OldActualPressure;
  i_t StatusReactionTime;
  i_t StatusFreezeTime;
  i_t FrequencyReducer;
  r_t Sum_rOutput;
  i_t SmallPerrorCounter;
  PM_PLE* PM_PLE_R8;
  PM_SPEC* PM_SPEC_R9;
  void* R10_subtype;  // PM_FUZZYPCA or PM_FFWDPCA
  Escher_ClassNumber_t R10_object_id;
};

struct PM_FUZZYPCA {
  i_t Channel;
  r_t StatusPrevCalculatedFuzzy;
  PM_PCA* PM_PCA_R10;
};

struct PM_FFWDPCA {
  i_t Channel;
  PM_PCA* PM_PCA_R10;
};

struct PM_COMMONSPEC {
  SYS_START_RUN_MODE_t StartRunMode;
  i_t SmallLockband;
  i_t LargeLockband;
  bool UseLargeLockband;
  i_t MinimumPressure;
  i_t MaximumPressure;
  i_t SmallLockbandStabTime;
  Escher_ObjectSet_s PM_PLE_R11;  // every loop element
};

struct PM_ProgCTL {
  i_t Channel;
  i_t InitialPressureSetpoint;
  i_t InitialTime;  // ms
  i_t RampRate;     // Pa/min
  i_t FinalPressureSetpoint;
  i_t CalculatedRiseTime;   // ms
  i_t CalculatedFinalTime;  // ms
  i_t CurrentPressureSetpoint;
  i_t RunTime;  // s
  PM_PLE* PM_PLE_R1;
};

struct PM_IsoCTL {
  i_t Channel;
  i_t PressureSetpoint;
  i_t OldPressureSetpoint;
  PM_PLE* PM_PLE_R1;
};

struct PM_ManCTL {
  i_t Channel;
  i_t DummyAttribute;
  PM_PLE* PM_PLE_R1;
};

struct PM_SPEC {
  i_t ChannelID;
  i_t DefaultPressure;
  SYS_PRESSURE_CONTROL_TYPE_t ControlType;
  SYS_CHANNEL_PRESSURE_TYPE_t CCB_Type;
  void* R4_subtype;  // PM_FuzzyControlSpec or PM_FeedFwControlSpec
  Escher_ClassNumber_t R4_object_id;
};

struct PM_MLIM {
  PM_MLIM* ID;
  i_t MinInitialPressure;
  i_t MaxInitialPressure;
  i_t MinInitialTime;
  i_t MaxInitialTime;
  i_t MinRampRate;
  i_t MaxRampRate;
  i_t MinFinalPressure;
  i_t MaxFinalPressure;
};

// Events of the loop element (self events 0 and 1; 2-6 are relayed to its enabled part).
extern const Escher_xtUMLEventConstant_t PM_PLEevent1c;  // 0 enable
extern const Escher_xtUMLEventConstant_t PM_PLEevent2c;  // 1 disable
extern const Escher_xtUMLEventConstant_t PM_PLEevent4c;  // 2 inside the large lock band
extern const Escher_xtUMLEventConstant_t PM_PLEevent3c;  // 3 inside the small lock band
extern const Escher_xtUMLEventConstant_t PM_PLEevent6c;  // 4 new set point
extern const Escher_xtUMLEventConstant_t PM_PLEevent5c;  // 5 outside the large lock band
extern const Escher_xtUMLEventConstant_t PM_PLEevent7c;  // 6 use-large-lock-band setting changed
// Events of the enabled part.
extern const Escher_xtUMLEventConstant_t PM_EnabledLEevent1c;   // 0 start
extern const Escher_xtUMLEventConstant_t PM_EnabledLEevent8c;   // 1 start isobaric run
extern const Escher_xtUMLEventConstant_t PM_EnabledLEevent9c;   // 2 run stopped
extern const Escher_xtUMLEventConstant_t PM_EnabledLEevent10c;  // 3 start programmed run
extern const Escher_xtUMLEventConstant_t PM_EnabledLEevent11c;  // 4 stable, run ready
extern const Escher_xtUMLEventConstant_t PM_EnabledLEevent12c;  // 5 stable, idle ready
extern const Escher_xtUMLEventConstant_t PM_EnabledLEevent13c;  // 6 not ready in time
extern const Escher_xtUMLEventConstant_t PM_EnabledLEevent14c;  // 7 prepare for run
extern const Escher_xtUMLEventConstant_t PM_EnabledLEevent15c;  // 8 run stopped, ultra fast
extern const Escher_xtUMLEventConstant_t PM_EnabledLEevent16c;  // 9 maintaining time over
extern const Escher_xtUMLEventConstant_t PM_EnabledLEevent17c;  // 10 too many readings outside
extern const Escher_xtUMLEventConstant_t PM_EnabledLEevent_PLE_PE7c;  // 11 use-large-lock-band changed
extern const Escher_xtUMLEventConstant_t PM_EnabledLEevent_PLE_PE3c;  // 12 inside the small lock band
extern const Escher_xtUMLEventConstant_t PM_EnabledLEevent_PLE_PE6c;  // 13 new set point
extern const Escher_xtUMLEventConstant_t PM_EnabledLEevent_PLE_PE4c;  // 14 inside the large lock band
extern const Escher_xtUMLEventConstant_t PM_EnabledLEevent_PLE_PE5c;  // 15 outside the large lock band
// Events of the high-pressure timer and the disabled part.
extern const Escher_xtUMLEventConstant_t PM_HPTIMERevent1c;  // 0 too high
extern const Escher_xtUMLEventConstant_t PM_HPTIMERevent2c;  // 1 not too high
extern const Escher_xtUMLEventConstant_t PM_HPTIMERevent3c;  // 2 timer expired
extern const Escher_xtUMLEventConstant_t PM_DisabledLEevent1c;  // 0 disable

// Registers the domain with the model runtime (its initialisation is PM_execute_initialization).
void PM_RegisterDomain();

// Creation and deletion of an instance of a class of this domain.
template <typename T>
T* PM_create(Escher_ClassNumber_t classNumber) {
  return static_cast<T*>(static_cast<void*>(Escher_CreateInstance(PM_DOMAIN_ID, classNumber)));
}
void PM_delete(void* instance, Escher_ClassNumber_t classNumber);

// Lookups: the first instance (newest first) of the class with the channel, or null.
PM_PLE* PM_findPLE(i_t channel);
PM_PCA* PM_findPCA(i_t channel);
PM_SPEC* PM_findSPEC(i_t channel);
PM_ProgCTL* PM_findProgCTL(i_t channel);
PM_IsoCTL* PM_findIsoCTL(i_t channel);
PM_ManCTL* PM_findManCTL(i_t channel);
// The single instances, or null.
PM_MLIM* PM_limits();
PM_COMMONSPEC* PM_common();

// A loop element's mode controller of the given kind, or null.
PM_ProgCTL* PM_progOf(const PM_PLE* ple);
PM_IsoCTL* PM_isoOf(const PM_PLE* ple);
PM_ManCTL* PM_manOf(const PM_PLE* ple);
PM_EnabledLE* PM_enabledOf(const PM_PLE* ple);
PM_FeedFwControlSpec* PM_feedFwSpecOf(const PM_SPEC* setup);

// Each instance of a class in turn (newest first); the visitor may not delete instances.
template <typename T, typename F>
void PM_forEach(Escher_ClassNumber_t classNumber, F visit) {
  Escher_Extent_t* extent = Escher_ClassExtent(PM_DOMAIN_ID, classNumber);
  if (extent == nullptr) return;
  for (Escher_SetElement_s* node = extent->active.head; node != nullptr; node = node->next) {
    visit(static_cast<T*>(node->object));
  }
}

// Channel setup operations.
bool PM_SPEC_op_isProxy(const PM_SPEC* setup);
SYS_PRESSURE_CONTROL_TYPE_t PM_SPEC_op_getControlType(const PM_SPEC* setup);
// Whether the channel's control type is a channel-board type (false without a setup).
bool PM_isProxyChannel(i_t channel);

// Loop-element operations called by the run ports and the provided operations.
void PM_PLE_op_setEnabled(PM_PLE* self, bool p_Enabled);
void PM_PLE_op_prepareRun(PM_PLE* self);
void PM_PLE_op_startRun(PM_PLE* self);
void PM_PLE_op_runStopped(PM_PLE* self);
void PM_PLE_op_runStoppedUltraFast(PM_PLE* self);
// Sends the loop element a parameterless event.
void PM_PLE_send(PM_PLE* self, const Escher_xtUMLEventConstant_t& event);
// Rise time, final time and current set point from the programmed method.
void PM_ProgCTL_op_computeRamp(PM_ProgCTL* self);

// Follows the ramp for the time since the start of the run: the current set point, and the
// control algorithm active while the set point rises or falls.
void PM_ProgCTL_op_followRamp(PM_ProgCTL* self, i_t p_RunTimeMs);

// The state machines' dispatchers (entered in the domain's table) and the reading cycle.
void PM_DisabledLE_Dispatch(Escher_xtUMLEvent_t* event);
void PM_EnabledLE_Dispatch(Escher_xtUMLEvent_t* event);
void PM_PLE_Dispatch(Escher_xtUMLEvent_t* event);
void PM_HPTIMER_Dispatch(Escher_xtUMLEvent_t* event);
void PM_XTERNAL_op_NewPressureReading(i_t p_Channel, r_t p_Pressure);
// Whether an event's target still is the instance it was made for.
bool PM_eventTargetAlive(const Escher_xtUMLEvent_t* event);
// Cancels a running not-ready timer; the handle becomes none.
void PM_EnabledLE_cancelNotReadyTimer(PM_EnabledLE* self);

// The control algorithm: the step on each reading, the valves and the protection.
void PM_PCA_op_doControl(PM_PCA* self);
void PM_PCA_op_doDGCControl(PM_PCA* self);
void PM_PCA_op_setValvesPressureControl(PM_PCA* self, i_t p_ControlValue);
void PM_PCA_op_setValvesPressureControlOff(PM_PCA* self);
void PM_PCA_op_setActivatePressureProtection(PM_PCA* self);
// The valve control value from a fuzzy output: reaction time, the one-in-N freeze and the small-step
// counter outside a run (`outsideRun`); *counterDelay gets the counter delay there.
i_t PM_PCA_fuzzyValveValue(PM_PCA* self, r_t rOutput, i_t perror, i_t perrorOld, i_t smallLockband, bool outsideRun,
                           i_t* counterDelay);
// The valve control value from a feed-forward output: small outputs are summed until they matter.
i_t PM_PCA_feedFwValveValue(PM_PCA* self, r_t rOutput);

// Controller subtype operations (the control step calls them).
r_t PM_FUZZYPCA_op_ComputeOutput(const PM_FUZZYPCA* self, bool p_InRamp, i_t p_PressureError, i_t p_Setpoint);
r_t PM_FFWDPCA_op_ComputeOutput(const PM_FFWDPCA* self, i_t p_Pressure, i_t p_Setpoint, r_t* p_rCtrlValFF,
                                r_t* p_rCtrlValI, r_t* p_rCtrlValP);

// A real from outside as whole Pa: false (and *out unchanged) for a value that is not a number or
// lies beyond the 32-bit range. `rounded` adds 0.5 before truncating toward zero.
bool PM_toInteger(r_t value, bool rounded, i_t* out);
