#pragma once
// The detector domain (model domain 7): class records, class and event numbers, and the lookups and
// operations its files share. Records are found by walking a class's instances and comparing the
// channel; relationships are pointers, the enabled/disabled subtype a pointer plus its class number.
#include "Escher.h"
#include "SYS_Enums.h"

enum : Escher_ClassNumber_t {
  TCD_DET_CLASS_NUMBER = 0,
  TCD_ENABLEDTCD_CLASS_NUMBER = 1,
  TCD_DISABLEDTCD_CLASS_NUMBER = 2,
  TCD_CALIBRATION_CLASS_NUMBER = 3,
  TCD_EXTERNAL_TCD_CLASS_NUMBER = 4,
  TCD_SPEC_CLASS_NUMBER = 5,
  TCD_INTERNAL_TCD_CLASS_NUMBER = 6,
  TCD_CF_CLASS_NUMBER = 7,
  TCD_DW_CLASS_NUMBER = 8,
  TCD_AZ_CLASS_NUMBER = 9,
  TCD_READINGS_CLASS_NUMBER = 10,
  TCD_TEMPERATUREPROTECTION_CLASS_NUMBER = 11,
  TCD_MAX_CLASS_NUMBERS = 12,
  TCD_STATE_MODELS = 3,  // classes 0-2 have state machines
};

// Detector states and events (event number = the model's event number - 1).
enum : Escher_StateNumber_t { TCD_DET_INIT = 1, TCD_DET_ENABLED = 2, TCD_DET_DISABLED = 3 };
enum : Escher_EventNumber_t { TCD_DET_ENABLE = 0, TCD_DET_DISABLE = 1 };
// The polymorphic detector events 3-7, as the subtypes number them.
enum TCD_PolyEvent : Escher_EventNumber_t {
  TCD_EV_SIMULATE = 3,
  TCD_EV_OPERATE = 4,
  TCD_EV_CALIB_FAILED = 5,
  TCD_EV_CALIB_SUCCEEDED = 6,
  TCD_EV_DETECTOR_ERROR = 7,
};
enum : Escher_StateNumber_t {
  TCD_ENABLED_CREATED = 1,
  TCD_ENABLED_CALIBRATING = 2,
  TCD_ENABLED_IDLING = 3,
  TCD_ENABLED_SIMULATING = 4,
  TCD_ENABLED_FAULTED = 5,
};
enum : Escher_StateNumber_t { TCD_DISABLED_INIT = 1, TCD_DISABLED_DISABLED = 2, TCD_DISABLED_SIMULATING = 3 };

constexpr int TCD_GAINS = 7;  // fixed gains 0.25 (0) to 1024 (6)

struct TCD_SPEC;
struct TCD_Readings;
struct TCD_TemperatureProtection;

struct TCD_DET : Escher_InstanceBase_t {
  i_t Channel;
  SYS_ON_OFF_t PowerState;
  SYS_ON_OFF_t AutozeroState;
  i_t MaxFilamentTemperature;
  r_t ExcitationVoltageStatus;
  r_t AutozeroValueStatus;
  i_t DetectorSignal;
  SYS_PGA_SETTING_t GainSetting;
  SYS_ON_OFF_t SimMode;
  SYS_CALIBRATE_STATE_t CalibrateState;
  i_t CalibrationPhase;
  r_t DAC_volts;
  i_t SkipCount;
  SYS_CARRIER_GAS_TYPE_t GasType;
  SYS_ON_OFF_t InvertSignal;
  i_t FailurePhase;
  i_t FailureSignal;
  i_t CalibRetries;
  TCD_SPEC* ID;
  SYS_DET_TYPE_t DetectorType;
  i_t FilamentResistanceEDS;
  i_t BoostFactor;
  bool Enabled;
  bool IsProxy;
  SYS_PGA_SETTING_t GainActual;
  SYS_PGA_SETTING_t GainSettingRestoreAfterCalib;
  r_t V_initZero_2000;
  r_t V_initZero_512;
  r_t V_initZero_128;
  r_t V_initZero_32;
  r_t V_initZero_6;
  r_t V_tcd;
  r_t VadcDeviation;
  r_t VtcdDeviation;
  bool TCDSignalFilteringBypassStatus;
  i_t ADCRange;
  i_t AD_DA_factor_256;
  i_t AD_DA_factor_1024;
  i_t ZeroIn_Threshold;
  r_t InvertSignalStart;
  r_t InvertSignalStop;
  TCD_SPEC* TCD_SPEC_R1;
  void* R2_subtype;  // TCD_EnabledTCD or TCD_DisabledTCD
  Escher_ClassNumber_t R2_object_id;
  TCD_Readings* TCD_Readings_R3;
  TCD_TemperatureProtection* TCD_TemperatureProtection_R4;
};

struct TCD_EnabledTCD : Escher_InstanceBase_t {
  TCD_DET* TCD_DET_R2;
};

struct TCD_DisabledTCD : Escher_InstanceBase_t {
  TCD_DET* TCD_DET_R2;
};

struct TCD_SPEC {
  TCD_SPEC* ID;
  SYS_ON_OFF_t DefaultPowerState;
  SYS_ON_OFF_t DefaultAutozeroState;
  i_t MinFilamentTemperature;
  i_t AbsoluteMaxFilamentTemperature;
  i_t DefaultFilamentTemperature;
  SYS_PGA_SETTING_t DefaultGainSetting;
};

struct TCD_CF {
  i_t Channel;
  SYS_PGA_SETTING_t Gain;
  r_t Scale;
  i_t Offset;
};

struct TCD_DW {
  i_t Channel;
  i_t FilterWindowSize;
  r_t Sum;
  r_t LP[16];   // LP[0] is LP1, the newest filter input
  r_t FIR[3];   // FIR[0] is FIR1, the newest raw input
  r_t PostLowPassSignal;
};

struct TCD_AZ {
  i_t Channel;
  SYS_ON_OFF_t AZState;
  r_t Threshold;
  i_t CurrentDACSetting;
  i_t Initialzero;
};

struct TCD_Readings {
  i_t Channel;
  r_t FilamentPositiveVoltage;
  r_t FilamentNegativeVoltage;
  r_t FilamentCurrent;
};

struct TCD_TemperatureProtection {
  bool TempLimitActivated;
  i_t TempLimitActiveCount;
  i_t Channel;
  bool PreTempLimitActivated;
  TCD_DET* TCD_DET_R4;
};

struct TCD_Calibration {
  i_t unused;
};
struct TCD_EXTERNAL_TCD {
  i_t unused;
};
struct TCD_INTERNAL_TCD {
  i_t unused;
};

void TCD_RegisterDomain();
void TCD_delete(void* instance, Escher_ClassNumber_t classNumber);

TCD_DET* TCD_findDET(i_t channel);
TCD_DW* TCD_findDW(i_t channel);
TCD_AZ* TCD_findAZ(i_t channel);
TCD_CF* TCD_findCF(i_t channel, SYS_PGA_SETTING_t gain);
TCD_Readings* TCD_findReadings(i_t channel);
TCD_TemperatureProtection* TCD_findProtection(i_t channel);
TCD_SPEC* TCD_spec();
bool TCD_DET_op_TCDIsProxy(i_t channel);

// Each instance of a class in turn (newest first); the visitor may not delete instances.
template <typename T, typename F>
void TCD_forEach(Escher_ClassNumber_t classNumber, F visit) {
  Escher_Extent_t* extent = Escher_ClassExtent(TCD_DOMAIN_ID, classNumber);
  if (extent == nullptr) return;
  for (Escher_SetElement_s* node = extent->active.head; node != nullptr; node = node->next) {
    visit(static_cast<T*>(node->object));
  }
}

// Events: the detector's own (enable, disable) and the polymorphic ones, which go to its current
// subtype. `self` sends it as an event to the sender itself (taken before all others).
void TCD_DET_send(TCD_DET* det, Escher_EventNumber_t event);
void TCD_DET_sendPoly(TCD_DET* det, TCD_PolyEvent event, bool self);

// Operations shared by the domain's files (the model's EXTERNAL_TCD, INTERNAL_TCD and Calibration).
void TCD_EXTERNAL_TCD_op_WriteGainSettingEx(i_t p_Channel, SYS_PGA_SETTING_t p_PGA_Setting);
void TCD_EXTERNAL_TCD_op_WriteGainSetting(i_t p_Channel, SYS_PGA_SETTING_t p_PGA_Setting);
void TCD_EXTERNAL_TCD_op_WriteAutozeroState(i_t p_Channel, SYS_ON_OFF_t p_State);
void TCD_EXTERNAL_TCD_op_WriteMaxFilamentTemperature(i_t p_Channel, i_t p_Temperature);
void TCD_EXTERNAL_TCD_op_WriteInvertSignal(i_t p_Channel, SYS_ON_OFF_t p_On_Off);
void TCD_EXTERNAL_TCD_op_WriteSimMode(i_t p_Channel, SYS_ON_OFF_t p_On_Off);
void TCD_EXTERNAL_TCD_op_ReadPersistentData(i_t p_Channel);
void TCD_EXTERNAL_TCD_op_WritePersistentData(i_t p_Channel);
r_t TCD_EXTERNAL_TCD_op_ReadAutozeroValueStatus(i_t p_Channel);
void TCD_EXTERNAL_TCD_op_AcceptDetectorSignal(bool p_AutoZeroUpdateSlot, i_t p_Channel, i_t p_MeasurementId,
                                              SYS_PGA_SETTING_t p_Range, i_t p_Signal);
void TCD_EXTERNAL_TCD_op_StartCalibration(i_t p_Channel);
r_t TCD_INTERNAL_TCD_op_FIR(i_t p_Channel, r_t p_RawSignal);
r_t TCD_INTERNAL_TCD_op_LowPass(i_t p_Channel, r_t p_FIRsignal);
bool TCD_INTERNAL_TCD_op_Autozero(i_t p_Channel, r_t p_FIRsignal);
bool TCD_INTERNAL_TCD_op_SetExcitationVoltage(i_t p_Channel, bool p_UseSetpoint);
bool TCD_INTERNAL_TCD_op_SetTempLimitThreshold(i_t p_Channel, i_t p_MaxTemp);
void TCD_INTERNAL_TCD_op_CreateCF(i_t p_Channel);
i_t TCD_INTERNAL_TCD_op_ShiftDetValue(i_t p_data);
void TCD_TemperatureProtection_op_ProcessTempLimitBit(TCD_TemperatureProtection* self, bool p_Value);
void TCD_Calibration_op_Calibration(i_t p_Channel, i_t p_data, SYS_PGA_SETTING_t p_gain);
void TCD_Calibration_op_CalibrationFailure(i_t p_Channel);
// Excitation DAC value and temperature-limit code as the formulas give them (for tests).
i_t TCD_excitationCode(SYS_CARRIER_GAS_TYPE_t gas, i_t resistance, i_t boost, r_t* volts);
i_t TCD_tempLimitCode(i_t resistance, i_t maxTemp);
