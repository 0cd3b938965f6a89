#pragma once
// The temperature-zone domain (model domain 3): class records, class and event numbers, and the
// lookups and operations its parts share. Records are found by walking a class's instances and
// comparing channel and zone type; relationships are pointers.
#include "Escher.h"
#include "SYS_Enums.h"

enum : Escher_ClassNumber_t {
  TZ_ZONE_CLASS_NUMBER = 0,
  TZ_ENABLEDZONE_CLASS_NUMBER = 1,
  TZ_DISABLEDZONE_CLASS_NUMBER = 2,
  TZ_SPEC_CLASS_NUMBER = 3,
  TZ_FEEDFWCONTROLSPEC_CLASS_NUMBER = 4,
  TZ_VSENS_CLASS_NUMBER = 5,
  TZ_PIDCONTROLSPEC_CLASS_NUMBER = 6,
  TZ_AMICONTROLZONE_CLASS_NUMBER = 7,
  TZ_PIDZONE_CLASS_NUMBER = 8,
  TZ_IOCKEEPALIVE_CLASS_NUMBER = 9,
  TZ_CHANNEL_CLASS_NUMBER = 10,
  TZ_RAMPPROGRAM_CLASS_NUMBER = 11,
  TZ_AVG_CLASS_NUMBER = 12,
  TZ_XTERNAL_CLASS_NUMBER = 13,
  TZ_INTERN_CLASS_NUMBER = 14,
  TZ_EMPTYTYPEDVARIABLES_CLASS_NUMBER = 15,
  TZ_MAX_CLASS_NUMBERS = 16,
  TZ_STATE_MODELS = 3,  // classes 0-2 have state machines
};

constexpr int TZ_PROGRAM_ELEMENTS = 42;
constexpr i_t TZ_NOT_READY_SECONDS = 5400;  // 90 minutes out of the ready band
constexpr i_t TZ_SENSOR_FAULT_LIMIT = 10;   // invalid readings in a row
constexpr r_t TZ_MINIMAL_TEMPERATURE = 30.0;

struct TZ_SPEC;
struct TZ_EnabledZone;
struct TZ_DisabledZone;
struct TZ_PIDZone;
struct TZ_AmiControlZone;
struct TZ_RampProgram;
struct TZ_AVG;
struct TZ_IOCKeepAlive;

struct TZ_ZONE : Escher_InstanceBase_t {
  i_t Channel;
  SYS_TZONE_t ZoneType;
  bool Enabled;
  i_t Setpoint;  // hundredths of the sensor scale
  r_t PresentedSetpoint;
  i_t Actual;  // hundredths of the sensor scale
  r_t PresentedActual;
  r_t Coefficient_A;
  r_t Coefficient_B;
  r_t Coefficient_C;
  r_t AllowedReadyError;
  bool IsProxy;
  bool UseRampProgram;
  i_t CleaningTemperature;
  i_t DebugState;  // 0 created, 3 not ready, 4 ready, 5 faulted, -1 disabled
  bool IsCleaning;
  bool ControlloopIsInAMI;
  TZ_SPEC* setup;
  TZ_PIDZone* pid;           // control part of a local loop
  TZ_AmiControlZone* ami;    // control part of a loop in the analytical module
  TZ_EnabledZone* enabled;   // exactly one of enabled / disabled
  TZ_DisabledZone* disabled;
  TZ_RampProgram* program;
  TZ_AVG* avg;  // column zones
};

struct TZ_EnabledZone : Escher_InstanceBase_t {
  Escher_Timer_t* NotReadyTimer;
  i_t Channel;
  SYS_TZONE_t ZoneType;
  bool ready;
  TZ_ZONE* zone;
};

struct TZ_DisabledZone : Escher_InstanceBase_t {
  i_t Channel;
  SYS_TZONE_t ZoneType;
  TZ_ZONE* zone;
};

struct TZ_SPEC {
  SYS_TZONE_t ZoneType;
  i_t Kp;
  i_t Ki;
  i_t Kd;
  i_t ControlBand;
  i_t Kpreset;
  i_t MaxIntegral;
  i_t MinIntegral;
  i_t IntegralScale;
  i_t MaxPower;
  i_t MinPower;
  i_t TemperUnits;
};

struct TZ_FeedFwControlSpec {
  i_t FF_p;
  i_t FF_d;
  TZ_SPEC* setup;
};

struct TZ_VSENS {
  i_t id;
  i_t Channel;
  SYS_TZONE_t Zone;
  i_t NumberInvalidReadings;
};

struct TZ_PIDControlSpec {
  TZ_SPEC* setup;
};

struct TZ_AmiControlZone {
  i_t LastFanOutput;
  TZ_ZONE* zone;
};

struct TZ_PIDZone {
  i_t Integral;
  i_t ModeledIntegral;
  bool UsePID;
  TZ_ZONE* zone;
  TZ_IOCKeepAlive* keepAlive;  // the sample line's only
};

struct TZ_IOCKeepAlive {
  i_t StatusCounter;
  r_t lastOutput;
};

struct TZ_Channel {
  i_t Channel;
};

struct TZ_RampProgram {
  SYS_sdt_RAMP_PROGRAM_ELEMENT RampProgram[TZ_PROGRAM_ELEMENTS];
  r_t RampDurationTimes[TZ_PROGRAM_ELEMENTS];
  i_t RampAccelerationTimes[TZ_PROGRAM_ELEMENTS];
  TZ_ZONE* zone;
};

struct TZ_AVG {
  r_t Idx[8];
  i_t CurrentIndex;
  i_t NumberOfReadings;
  i_t Channel;
  SYS_TZONE_t ZoneType;
};

struct TZ_XTERNAL {
  i_t unused;
};
struct TZ_INTERN {
  i_t unused;
};
struct TZ_EmptyTypedVariables {
  SYS_sdt_RAMP_PROGRAM_ELEMENT RampProgram[TZ_PROGRAM_ELEMENTS];
};

// Events of the zone.
extern const Escher_xtUMLEventConstant_t TZ_ZONEevent1c;  // 0 enable
extern const Escher_xtUMLEventConstant_t TZ_ZONEevent2c;  // 1 disable
// Events of the enabled part.
extern const Escher_xtUMLEventConstant_t TZ_EnabledZoneevent1c;  // 0 not-ready timer expired
extern const Escher_xtUMLEventConstant_t TZ_EnabledZoneevent2c;  // 1 reading inside the ready band
extern const Escher_xtUMLEventConstant_t TZ_EnabledZoneevent3c;  // 2 reading outside the ready band
// The disabled part's one event.
extern const Escher_xtUMLEventConstant_t TZ_DisabledZoneevent1c;

// Registers the domain with the model runtime (its initialisation is TZ_execute_initialization).
void TZ_RegisterDomain();

template <typename T>
T* TZ_create(Escher_ClassNumber_t classNumber) {
  return static_cast<T*>(static_cast<void*>(Escher_CreateInstance(TZ_DOMAIN_ID, classNumber)));
}
void TZ_delete(void* instance, Escher_ClassNumber_t classNumber);

// Each instance of a class in turn (newest first); the visitor may not delete instances.
template <typename T, typename F>
void TZ_forEach(Escher_ClassNumber_t classNumber, F visit) {
  Escher_Extent_t* extent = Escher_ClassExtent(TZ_DOMAIN_ID, classNumber);
  if (extent == nullptr) return;
  for (Escher_SetElement_s* node = extent->active.head; node != nullptr; node = node->next) {
    visit(static_cast<T*>(node->object));
  }
}

// Lookups: the first instance (newest first) that matches, or null.
TZ_ZONE* TZ_findZone(i_t channel, i_t zoneType);
TZ_SPEC* TZ_findSpec(i_t zoneType);
TZ_VSENS* TZ_findVSENS(i_t channel, i_t zone);
TZ_Channel* TZ_findChannel(i_t channel);
TZ_IOCKeepAlive* TZ_keepAlive();

// Zone operations.
void TZ_ZONE_op_setEnabled(TZ_ZONE* self, bool p_Enabled);
void TZ_ZONE_op_TemperatureReading(TZ_ZONE* self, r_t p_ActualMeasurement);
void TZ_ZONE_op_setPresentedSetpoint(TZ_ZONE* self, r_t p_Setpoint);
void TZ_ZONE_op_UpdatePresentedActual(TZ_ZONE* self, r_t p_ActualMeasurement);
r_t TZ_ZONE_op_GetAveragedMeasurement(TZ_ZONE* self, r_t p_rValue);
bool TZ_ZONE_op_isReady(const TZ_ZONE* self);
bool TZ_ZONE_op_ZoneIsProxy(i_t p_Channel, i_t p_Zone);
// Whether the zone's heater is driven from here (not a proxy, loop not in the analytical module).
bool TZ_ZONE_isLocal(const TZ_ZONE* self);
// The presented temperature a raw reading gives (the column's over its averaged value); not a
// number where the sensor curve has no real result. Changes nothing.
r_t TZ_ZONE_presentedFor(const TZ_ZONE* self, r_t p_ActualMeasurement);
// A presented temperature in hundredths of the sensor scale, clamped to the 32-bit range.
i_t TZ_ZONE_sensorSetpoint(const TZ_ZONE* self, r_t p_Presented);

void TZ_PIDZone_op_setPowerOutput(TZ_PIDZone* self, r_t p_ActualMeasurement);
void TZ_PIDZone_op_SetpointUpdated(TZ_PIDZone* self);
void TZ_AmiControlZone_op_setPowerOutput(TZ_AmiControlZone* self, r_t p_ActualMeasurement, r_t p_ActualSetpoint);

void TZ_RampProgram_op_PreCompute(TZ_RampProgram* self);
r_t TZ_RampProgram_op_getSetpoint(const TZ_RampProgram* self, i_t p_msecSinceInjection);
i_t TZ_RampProgram_op_getCurrentRampId(const TZ_RampProgram* self, i_t p_msecSinceInjection);
void TZ_EmptyTypedVariables_op_initializeRampProgram(SYS_sdt_RAMP_PROGRAM_ELEMENT* p_Program);

void TZ_XTERNAL_op_AcceptTemperatureStatus(i_t p_Channel, r_t p_CurrentTemperature, i_t p_Position);
void TZ_XTERNAL_op_RejectTemperature(i_t p_Channel, i_t p_Position);
bool TZ_INTERN_op_IsSensorFault(i_t p_Channel, bool p_ReportFault, i_t p_Zone, i_t p_limit);
void TZ_INTERN_op_ResetSensorFault(i_t p_Channel, i_t p_Zone);

void TZ_IOCKeepAlive_op_SampleLineMeasurement(TZ_IOCKeepAlive* self);
void TZ_IOCKeepAlive_op_SampleLineOutputChanged(TZ_IOCKeepAlive* self, r_t p_value);

// A real as an int32: truncated toward zero, clamped to the 32-bit range; 0 for not a number.
i_t TZ_clampToInt(r_t value);
