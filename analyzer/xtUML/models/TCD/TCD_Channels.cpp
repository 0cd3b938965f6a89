// The detector domain's set-up, channel creation, provided operations with their routing to channel
// boards, the run ports and the hardware readings that only store a value.
#include <initializer_list>

#include "TCD_Bridge.h"
#include "TCD_Classes.h"

namespace {

// T must be the record type that belongs to classNumber: the cast checks nothing, so a wrong pair
// would write through the wrong layout.
template <typename T>
T* create(Escher_ClassNumber_t classNumber) {
  return reinterpret_cast<T*>(Escher_CreateInstance(TCD_DOMAIN_ID, classNumber));
}

// A local read: the detector's field, or `none` without a detector.
template <typename R, typename F>
R readDet(i_t channel, R none, F field) {
  // The lookup runs anew on each read, so no detector pointer outlives the call. A caller cannot
  // tell `none` from a stored value that happens to be equal, such as 0.0.
  const TCD_DET* det = TCD_findDET(channel);
  return det != nullptr ? field(det) : none;
}

// Applies the change to the channel's detector. For an unknown channel the change is dropped
// silently, so setters built on this give their caller no sign of failure.
template <typename F>
void withDet(i_t channel, F change) {
  if (TCD_DET* det = TCD_findDET(channel)) change(det);
}

// Empties a class by deleting the head of its active list until the list is empty. It relies on
// TCD_delete taking the instance off that list; walking on from a node that was just deleted would
// not work.
void deleteAll(Escher_ClassNumber_t classNumber) {
  Escher_Extent_t* extent = Escher_ClassExtent(TCD_DOMAIN_ID, classNumber);
  if (extent == nullptr) return;
  while (extent->active.head != nullptr) TCD_delete(extent->active.head->object, classNumber);
}

// Run ports act on an internal channel's detector only.
TCD_DET* internalDet(i_t channel) {
  TCD_DET* det = TCD_findDET(channel);
  // A missing detector and a proxy both give null, so the run ports need a single check.
  return det != nullptr && !det->IsProxy ? det : nullptr;
}

}  // namespace

// Creates the one TCD_SPEC that holds the domain-wide defaults. It must run before
// TCD_BRIDGE_CreateDetectionChannel, which gives up without this record, and before the spec
// readers, which fall back to 0 or OFF.
void TCD_BRIDGE_InitDomain() {
  auto* setup = create<TCD_SPEC>(TCD_SPEC_CLASS_NUMBER);
  // The record refers to itself here, and new detectors copy this value into their own ID.
  setup->ID = setup;
  // With OFF as the default, a new channel starts with power off and is sent the disable event,
  // unless its PowerState changes during creation.
  setup->DefaultPowerState = SYS_ON_OFF_OFF_e;
  setup->DefaultAutozeroState = SYS_ON_OFF_OFF_e;
  setup->MinFilamentTemperature = 200;
  setup->AbsoluteMaxFilamentTemperature = 700;
  setup->DefaultFilamentTemperature = 250;
  setup->DefaultGainSetting = SYS_PGA_SETTING_AUTORANGE_e;
}

void TCD_BRIDGE_DestroyDomain() {
  // A missing TCD_SPEC is reported but does not stop the clean-up: the channel records below are
  // deleted either way.
  if (TCD_SPEC* setup = TCD_spec()) {
    TCD_delete(setup, TCD_SPEC_CLASS_NUMBER);
  } else {
    UserEmptyHandleDetectedCalloutf("TCD_SPEC", "TCD_BRIDGE_DestroyDomain");
  }
  // Together with TCD_SPEC these are the nine classes that have an extent in the domain's class
  // table. A new class with instances has to be added here, or its records would survive the
  // domain.
  for (Escher_ClassNumber_t c : {TCD_DET_CLASS_NUMBER, TCD_READINGS_CLASS_NUMBER, TCD_TEMPERATUREPROTECTION_CLASS_NUMBER,
                                 TCD_DW_CLASS_NUMBER, TCD_AZ_CLASS_NUMBER, TCD_DISABLEDTCD_CLASS_NUMBER,
                                 TCD_ENABLEDTCD_CLASS_NUMBER, TCD_CF_CLASS_NUMBER}) {
    deleteAll(c);
  }
}

// Makes one coefficient record per gain, numbered 0 to TCD_GAINS - 1, which TCD_findCF later looks
// up by channel and gain. The cast from the loop index relies on the gain enumerators having those
// same values. Scale and offset start at zero.
void TCD_INTERNAL_TCD_op_CreateCF(i_t p_Channel) {
  for (int g = 0; g < TCD_GAINS; ++g) {
    auto* cf = create<TCD_CF>(TCD_CF_CLASS_NUMBER);
    cf->Channel = p_Channel;
    cf->Gain = static_cast<SYS_PGA_SETTING_t>(g);
    cf->Scale = 0.0;
    cf->Offset = 0;
  }
}

// Builds the records of one channel in dependency order: detector, readings, protection, filter
// and autozero first, then the operations that find them by channel, then the disabled subtype,
// and last the event that starts the state machine. The channel number must be new, because the
// lookups return the first match. Without TCD_SPEC nothing is created.
void TCD_BRIDGE_CreateDetectionChannel(i_t p_BoostFactor, SYS_CARRIER_GAS_TYPE_t p_CarrierGas, i_t p_Channel,
                                       SYS_DET_TYPE_t p_DetectorType, i_t p_FilamentResistanceEDS, bool p_IsProxy,
                                       i_t p_PCB) {
  TCD_SPEC* setup = TCD_spec();
  if (setup == nullptr) {
    UserEmptyHandleDetectedCalloutf("TCD_SPEC", "TCD_BRIDGE_CreateDetectionChannel");
    return;
  }
  auto* det = create<TCD_DET>(TCD_DET_CLASS_NUMBER);
  // The runtime has already set these two fields in the new instance, and the reset below would
  // wipe them. A current_state of 0 is the "no state" row of the detector's matrix, where neither
  // enable nor disable can happen, so both values are kept and put back.
  const Escher_StateNumber_t state = det->current_state;
  const Escher_Generation_t generation = det->generation;
  *det = TCD_DET{};
  det->current_state = state;
  det->generation = generation;
  det->Channel = p_Channel;
  det->TCD_SPEC_R1 = setup;
  det->ID = setup->ID;
  det->InvertSignal = SYS_ON_OFF_OFF_e;
  det->DetectorType = p_DetectorType;
  det->FilamentResistanceEDS = p_FilamentResistanceEDS;
  det->GasType = p_CarrierGas;
  det->BoostFactor = p_BoostFactor;
  det->IsProxy = p_IsProxy;
  det->SimMode = SYS_ON_OFF_OFF_e;
  // -1 stands for no recorded failure. The readers also return it when the channel has no
  // detector.
  det->FailureSignal = -1;
  det->FailurePhase = -1;
  det->CalibRetries = 0;
  det->GainSetting = SYS_PGA_SETTING_AUTORANGE_e;
  det->GainActual = SYS_PGA_SETTING_ONE_e;
  // Only a starting value: TCD_EXTERNAL_TCD_op_WriteGainSettingEx replaces it with the default
  // gain further down.
  det->GainSettingRestoreAfterCalib = SYS_PGA_SETTING_AUTORANGE_e;
  // The value 512 selects the 20-bit scale, and any other board value the 16-bit one. The ranges
  // are 2^20 - 1 = 1048575 and 2^16 - 1 = 65535. The conversion factors and the threshold grow by
  // about the same 16 times, for example 4000 to 64000, so the four values must be changed
  // together.
  const bool twentyBit = p_PCB == 512;
  det->ADCRange = twentyBit ? 1048575 : 65535;
  det->AD_DA_factor_256 = twentyBit ? 13818 : 864;
  det->AD_DA_factor_1024 = twentyBit ? 55523 : 3473;
  det->ZeroIn_Threshold = twentyBit ? 64000 : 4000;

  // The readings and protection records are filled by position, so these initialisers depend on
  // the field order of their types. They can be overwritten whole, unlike the detector, which
  // carries runtime state.
  auto* readings = create<TCD_Readings>(TCD_READINGS_CLASS_NUMBER);
  *readings = TCD_Readings{p_Channel, 0.0, 0.0, 0.0};
  det->TCD_Readings_R3 = readings;
  auto* protection = create<TCD_TemperatureProtection>(TCD_TEMPERATUREPROTECTION_CLASS_NUMBER);
  *protection = TCD_TemperatureProtection{false, 0, p_Channel, false, det};
  det->TCD_TemperatureProtection_R4 = protection;

  // The defaults are copied, so a later change to TCD_SPEC does not reach channels that already
  // exist.
  det->PowerState = setup->DefaultPowerState;
  det->AutozeroState = setup->DefaultAutozeroState;
  det->ExcitationVoltageStatus = 0.0;
  det->AutozeroValueStatus = 0.0;
  det->TCDSignalFilteringBypassStatus = false;
  // Any state other than CALIBRATING lets the gain write below reach the hardware at once instead
  // of being held back.
  det->CalibrateState = SYS_CALIBRATE_STATE_UNINITIALIZED_e;
  det->CalibrationPhase = 0;

  auto* dw = create<TCD_DW>(TCD_DW_CLASS_NUMBER);
  *dw = TCD_DW{};
  dw->Channel = p_Channel;
  // Has to lie within the 1 to 16 that TCD_BRIDGE_WriteLowPassSampleCount accepts. The record was
  // just reset, so the stored inputs and their running sum are both zero and agree for this
  // window.
  dw->FilterWindowSize = 5;
  auto* az = create<TCD_AZ>(TCD_AZ_CLASS_NUMBER);
  *az = TCD_AZ{p_Channel, setup->DefaultAutozeroState, 400.0, 2048, 0};

  TCD_INTERNAL_TCD_op_CreateCF(p_Channel);
  // Needs the detector to be findable by channel. The default is autorange, so the hardware is set
  // to gain 1024 first and then to autorange.
  TCD_EXTERNAL_TCD_op_WriteGainSettingEx(p_Channel, setup->DefaultGainSetting);
  TCD_EXTERNAL_TCD_op_ReadPersistentData(p_Channel);
  // Passes on the AZ record's state as it stands after the persistent data call, and copies it to
  // the detector so that both hold the same value.
  TCD_EXTERNAL_TCD_op_WriteAutozeroState(p_Channel, az->AZState);

  // The subtype is linked in both directions before any event is sent: TCD_DET_sendPoly drops
  // events for a detector without a subtype, and the subtype's actions reach the detector through
  // TCD_DET_R2.
  auto* disabled = create<TCD_DisabledTCD>(TCD_DISABLEDTCD_CLASS_NUMBER);
  disabled->TCD_DET_R2 = det;
  det->R2_subtype = disabled;
  det->R2_object_id = TCD_DISABLEDTCD_CLASS_NUMBER;

  // Moves the detector out of Init. With power OFF it goes to Disabled, where the action keeps the
  // subtype made above and sends it its own disable event; that switches simulation and power off
  // and reports not ready. This happens for proxies too.
  TCD_DET_send(det, det->PowerState == SYS_ON_OFF_ON_e ? TCD_DET_ENABLE : TCD_DET_DISABLE);
  TCD_INTERNAL_TCD_op_SetExcitationVoltage(p_Channel, false);
}

// --- Provided operations ---------------------------------------------------------------------
#define TCD_ROUTE_P(channel, call) \
  if (TCD_DET_op_TCDIsProxy(channel)) return TCD_PROXY_##call

// For a proxy the routing line returns the channel board's answer, and the local field is not
// consulted. The rest of the function runs for internal channels and for channels without a
// detector. Most operations below follow this pattern, and the exceptions are noted.
r_t TCD_BRIDGE_GetBoostFactor(i_t p_Channel) {
  TCD_ROUTE_P(p_Channel, GetBoostFactor(p_Channel));
  return readDet(p_Channel, 0.0, [](const TCD_DET* d) { return static_cast<r_t>(d->BoostFactor); });
}
// Gives the last value stored by TCD_TCD_HW_FilamentCurrentReading and triggers no measurement. It
// is 0.0 until the first reading arrives.
r_t TCD_BRIDGE_GetFilamentCurrent(i_t p_Channel) {
  TCD_ROUTE_P(p_Channel, GetFilamentCurrent(p_Channel));
  const TCD_Readings* r = TCD_findReadings(p_Channel);
  return r != nullptr ? r->FilamentCurrent : 0.0;
}
r_t TCD_BRIDGE_GetFilamentNegativeVoltage(i_t p_Channel) {
  TCD_ROUTE_P(p_Channel, GetFilamentNegativeVoltage(p_Channel));
  const TCD_Readings* r = TCD_findReadings(p_Channel);
  return r != nullptr ? r->FilamentNegativeVoltage : 0.0;
}
r_t TCD_BRIDGE_GetFilamentPositiveVoltage(i_t p_Channel) {
  TCD_ROUTE_P(p_Channel, GetFilamentPositiveVoltage(p_Channel));
  const TCD_Readings* r = TCD_findReadings(p_Channel);
  return r != nullptr ? r->FilamentPositiveVoltage : 0.0;
}
i_t TCD_BRIDGE_GetFilamentResistance(i_t p_Channel) {
  TCD_ROUTE_P(p_Channel, GetFilamentResistance(p_Channel));
  return readDet(p_Channel, 0, [](const TCD_DET* d) { return d->FilamentResistanceEDS; });
}
// Not routed: the bypass flag lives in the local detector for proxies as well, and its setter
// keeps to the same rule.
bool TCD_BRIDGE_GetTCDSignalFilteringBypassStatus(i_t p_Channel) {
  return readDet(p_Channel, false, [](const TCD_DET* d) { return d->TCDSignalFilteringBypassStatus; });
}
// False means that the channel has no detector; it says nothing about the previous flag.
bool TCD_BRIDGE_SetTCDSignalFilteringBypassStatus(bool p_Bypass, i_t p_Channel) {
  TCD_DET* det = TCD_findDET(p_Channel);
  if (det == nullptr) return false;
  det->TCDSignalFilteringBypassStatus = p_Bypass;
  return true;
}
bool TCD_BRIDGE_GetTempProtectionActivated(i_t p_Channel) {
  TCD_ROUTE_P(p_Channel, GetTempProtectionActivated(p_Channel));
  const TCD_TemperatureProtection* p = TCD_findProtection(p_Channel);
  return p != nullptr && p->TempLimitActivated;
}
// Returns the signal held in the detector and does not start a conversion.
i_t TCD_BRIDGE_ReadAdcValue(i_t p_Channel) {
  TCD_ROUTE_P(p_Channel, ReadAdcValue(p_Channel));
  return readDet(p_Channel, 0, [](const TCD_DET* d) { return d->DetectorSignal; });
}
SYS_ON_OFF_t TCD_BRIDGE_ReadAutozeroState(i_t p_Channel) {
  TCD_ROUTE_P(p_Channel, ReadAutozeroState(p_Channel));
  return readDet(p_Channel, SYS_ON_OFF_OFF_e, [](const TCD_DET* d) { return d->AutozeroState; });
}
r_t TCD_BRIDGE_ReadAutozeroValueStatus(i_t p_Channel) {
  TCD_ROUTE_P(p_Channel, ReadAutozeroValueStatus(p_Channel));
  return TCD_EXTERNAL_TCD_op_ReadAutozeroValueStatus(p_Channel);
}
i_t TCD_BRIDGE_ReadCalibFailureAdc(i_t p_Channel) {
  TCD_ROUTE_P(p_Channel, ReadCalibFailureAdc(p_Channel));
  return readDet(p_Channel, -1, [](const TCD_DET* d) { return d->FailureSignal; });
}
i_t TCD_BRIDGE_ReadCalibFailurePhase(i_t p_Channel) {
  TCD_ROUTE_P(p_Channel, ReadCalibFailurePhase(p_Channel));
  return readDet(p_Channel, -1, [](const TCD_DET* d) { return d->FailurePhase; });
}
// A real count starts at 0, so -1 tells the caller that the channel has no detector.
i_t TCD_BRIDGE_ReadCalibRetries(i_t p_Channel) {
  TCD_ROUTE_P(p_Channel, ReadCalibRetries(p_Channel));
  return readDet(p_Channel, -1, [](const TCD_DET* d) { return d->CalibRetries; });
}
SYS_CALIBRATE_STATE_t TCD_BRIDGE_ReadCalibrationState(i_t p_Channel) {
  TCD_ROUTE_P(p_Channel, ReadCalibrationState(p_Channel));
  return readDet(p_Channel, SYS_CALIBRATE_STATE_UNINITIALIZED_e, [](const TCD_DET* d) { return d->CalibrateState; });
}
r_t TCD_BRIDGE_ReadExcitationVoltageStatus(i_t p_Channel) {
  TCD_ROUTE_P(p_Channel, ReadExcitationVoltageStatus(p_Channel));
  return readDet(p_Channel, 0.0, [](const TCD_DET* d) { return d->ExcitationVoltageStatus; });
}
SYS_PGA_SETTING_t TCD_BRIDGE_ReadGainActual(i_t p_Channel) {
  TCD_ROUTE_P(p_Channel, ReadGainActual(p_Channel));
  return readDet(p_Channel, SYS_PGA_SETTING_ONE_e, [](const TCD_DET* d) { return d->GainActual; });
}
// While a calibration runs this may differ from the last gain requested: such a request is kept in
// GainSettingRestoreAfterCalib and leaves GainSetting alone.
SYS_PGA_SETTING_t TCD_BRIDGE_ReadGainSetting(i_t p_Channel) {
  TCD_ROUTE_P(p_Channel, ReadGainSetting(p_Channel));
  return readDet(p_Channel, SYS_PGA_SETTING_AUTORANGE_e, [](const TCD_DET* d) { return d->GainSetting; });
}
SYS_ON_OFF_t TCD_BRIDGE_ReadInvertSignal(i_t p_Channel) {
  TCD_ROUTE_P(p_Channel, ReadInvertSignal(p_Channel));
  return readDet(p_Channel, SYS_ON_OFF_OFF_e, [](const TCD_DET* d) { return d->InvertSignal; });
}
r_t TCD_BRIDGE_ReadInvertSignalStart(i_t p_Channel) {
  TCD_ROUTE_P(p_Channel, ReadInvertSignalStart(p_Channel));
  return readDet(p_Channel, 0.0, [](const TCD_DET* d) { return d->InvertSignalStart; });
}
r_t TCD_BRIDGE_ReadInvertSignalStop(i_t p_Channel) {
  TCD_ROUTE_P(p_Channel, ReadInvertSignalStop(p_Channel));
  return readDet(p_Channel, 0.0, [](const TCD_DET* d) { return d->InvertSignalStop; });
}
// 0 can only mean a missing filter record, as accepted window sizes start at 1.
i_t TCD_BRIDGE_ReadLowPassSampleCount(i_t p_Channel) {
  TCD_ROUTE_P(p_Channel, ReadLowPassSampleCount(p_Channel));
  const TCD_DW* dw = TCD_findDW(p_Channel);
  return dw != nullptr ? dw->FilterWindowSize : 0;
}
i_t TCD_BRIDGE_ReadMaxFilamentTemperature(i_t p_Channel) {
  TCD_ROUTE_P(p_Channel, ReadMaxFilamentTemperature(p_Channel));
  return readDet(p_Channel, 0, [](const TCD_DET* d) { return d->MaxFilamentTemperature; });
}
SYS_ON_OFF_t TCD_BRIDGE_ReadPowerState(i_t p_Channel) {
  TCD_ROUTE_P(p_Channel, ReadPowerState(p_Channel));
  return readDet(p_Channel, SYS_ON_OFF_OFF_e, [](const TCD_DET* d) { return d->PowerState; });
}
SYS_ON_OFF_t TCD_BRIDGE_ReadSimMode(i_t p_Channel) {
  TCD_ROUTE_P(p_Channel, ReadSimMode(p_Channel));
  return readDet(p_Channel, SYS_ON_OFF_OFF_e, [](const TCD_DET* d) { return d->SimMode; });
}
// For a proxy the value goes to the board alone and the local BoostFactor stays as it was. That is
// consistent for callers, because TCD_BRIDGE_GetBoostFactor asks the board too.
void TCD_BRIDGE_SetBoostFactor(i_t p_BoostFactor, i_t p_Channel) {
  TCD_ROUTE_P(p_Channel, SetBoostFactor(p_BoostFactor, p_Channel));
  withDet(p_Channel, [&](TCD_DET* d) { d->BoostFactor = p_BoostFactor; });
}
void TCD_BRIDGE_SetCarrierGas(SYS_CARRIER_GAS_TYPE_t p_CarrierGas, i_t p_Channel) {
  TCD_ROUTE_P(p_Channel, SetCarrierGas(p_CarrierGas, p_Channel));
  withDet(p_Channel, [&](TCD_DET* d) { d->GasType = p_CarrierGas; });
}
void TCD_BRIDGE_SetFilamentResistance(i_t p_Channel, i_t p_Resistance) {
  TCD_ROUTE_P(p_Channel, SetFilamentResistance(p_Channel, p_Resistance));
  withDet(p_Channel, [&](TCD_DET* d) { d->FilamentResistanceEDS = p_Resistance; });
}
void TCD_BRIDGE_WriteAutozeroState(i_t p_Channel, SYS_ON_OFF_t p_State) {
  TCD_ROUTE_P(p_Channel, WriteAutozeroState(p_Channel, p_State));
  TCD_EXTERNAL_TCD_op_WriteAutozeroState(p_Channel, p_State);
}
void TCD_BRIDGE_WriteGainSetting(i_t p_Channel, SYS_PGA_SETTING_t p_PGA_Setting) {
  TCD_ROUTE_P(p_Channel, WriteGainSetting(p_Channel, p_PGA_Setting));
  TCD_EXTERNAL_TCD_op_WriteGainSettingEx(p_Channel, p_PGA_Setting);
}
// Updates the local detector and then forwards to the board as well. The routing macro would not
// do here, since it returns before any local write.
void TCD_BRIDGE_WriteInvertSignal(i_t p_Channel, SYS_ON_OFF_t p_On_Off) {
  TCD_EXTERNAL_TCD_op_WriteInvertSignal(p_Channel, p_On_Off);
  if (TCD_DET_op_TCDIsProxy(p_Channel)) TCD_PROXY_WriteInvertSignal(p_Channel, p_On_Off);
}
// Stored locally for internal and proxy channels alike, then forwarded for a proxy. Switching
// inversion OFF later sets both times back to 0.0.
void TCD_BRIDGE_WriteInvertSignalStart(i_t p_Channel, r_t p_Time) {
  withDet(p_Channel, [&](TCD_DET* d) { d->InvertSignalStart = p_Time; });
  if (TCD_DET_op_TCDIsProxy(p_Channel)) TCD_PROXY_WriteInvertSignalStart(p_Channel, p_Time);
}
void TCD_BRIDGE_WriteInvertSignalStop(i_t p_Channel, r_t p_Time) {
  withDet(p_Channel, [&](TCD_DET* d) { d->InvertSignalStop = p_Time; });
  if (TCD_DET_op_TCDIsProxy(p_Channel)) TCD_PROXY_WriteInvertSignalStop(p_Channel, p_Time);
}
// Returns false, with the filter unchanged, for a missing filter record or a size outside 1 to 16.
// For a proxy the board decides the result.
bool TCD_BRIDGE_WriteLowPassSampleCount(i_t p_Channel, i_t p_N) {
  TCD_ROUTE_P(p_Channel, WriteLowPassSampleCount(p_Channel, p_N));
  TCD_DW* dw = TCD_findDW(p_Channel);
  if (dw == nullptr || p_N < 1 || p_N > 16) return false;
  if (p_N != dw->FilterWindowSize) {
    // The running sum must hold the N newest inputs for the mean to be right; rebuild it for the new N.
    r_t sum = 0.0;
    // The newest inputs are at the front of LP. Going from 5 samples to 3, the sum becomes LP[0] +
    // LP[1] + LP[2]; keeping the old sum of five would make a mean over three too large for
    // positive inputs.
    for (i_t i = 0; i < p_N; ++i) sum += dw->LP[i];
    dw->Sum = sum;
  }
  dw->FilterWindowSize = p_N;
  return true;
}
// A proxy keeps a local copy and forwards the limit, without setting a threshold from here. An
// internal channel goes through the shared operation, which stores the value and also sets the
// threshold.
void TCD_BRIDGE_WriteMaxFilamentTemperature(i_t p_Channel, i_t p_Temperature) {
  if (TCD_DET_op_TCDIsProxy(p_Channel)) {
    withDet(p_Channel, [&](TCD_DET* d) { d->MaxFilamentTemperature = p_Temperature; });
    TCD_PROXY_WriteMaxFilamentTemperature(p_Channel, p_Temperature);
    return;
  }
  TCD_EXTERNAL_TCD_op_WriteMaxFilamentTemperature(p_Channel, p_Temperature);
}
void TCD_BRIDGE_WriteSimMode(i_t p_Channel, SYS_ON_OFF_t p_State) {
  if (TCD_DET_op_TCDIsProxy(p_Channel)) {
    // Only the flag changes for a proxy. No simulate or operate event is sent to the local state
    // machine at this point, though the next enable or disable action reads the flag.
    withDet(p_Channel, [&](TCD_DET* d) { d->SimMode = p_State; });
    TCD_PROXY_WriteSimMode(p_Channel, p_State);
    return;
  }
  TCD_EXTERNAL_TCD_op_WriteSimMode(p_Channel, p_State);
}
#undef TCD_ROUTE_P

// Persistent data is handled through the local operation for proxies as well.
void TCD_BRIDGE_ReadPersistentData(i_t p_Channel) { TCD_EXTERNAL_TCD_op_ReadPersistentData(p_Channel); }
void TCD_BRIDGE_WritePersistentData(i_t p_Channel) { TCD_EXTERNAL_TCD_op_WritePersistentData(p_Channel); }

// The spec readers take no channel: they report the domain-wide values set by
// TCD_BRIDGE_InitDomain, here 200, and 0 when there is no TCD_SPEC.
i_t TCD_BRIDGE_ReadMinFilamentTemperatureSpec() {
  const TCD_SPEC* s = TCD_spec();
  return s != nullptr ? s->MinFilamentTemperature : 0;
}
i_t TCD_BRIDGE_ReadAbsoluteMaxFilamentTemperatureSpec() {
  const TCD_SPEC* s = TCD_spec();
  return s != nullptr ? s->AbsoluteMaxFilamentTemperature : 0;
}
// Returns DefaultFilamentTemperature, which is 250 after set-up, and not the absolute limit of
// 700.
i_t TCD_BRIDGE_ReadDefaultMaxFilamentTemperatureSpec() {
  const TCD_SPEC* s = TCD_spec();
  return s != nullptr ? s->DefaultFilamentTemperature : 0;
}
SYS_ON_OFF_t TCD_BRIDGE_ReadDefaultPowerState() {
  const TCD_SPEC* s = TCD_spec();
  return s != nullptr ? s->DefaultPowerState : SYS_ON_OFF_OFF_e;
}
SYS_ON_OFF_t TCD_BRIDGE_ReadDefaultAutozeroState() {
  const TCD_SPEC* s = TCD_spec();
  return s != nullptr ? s->DefaultAutozeroState : SYS_ON_OFF_OFF_e;
}

// --- Local operations shared with the state machines and the calibration ----------------------
void TCD_EXTERNAL_TCD_op_WriteGainSettingEx(i_t p_Channel, SYS_PGA_SETTING_t p_PGA_Setting) {
  TCD_DET* det = TCD_findDET(p_Channel);
  if (det == nullptr) return;
  // The request is remembered even during calibration, so it is not lost. Outside calibration it
  // also takes effect immediately.
  det->GainSettingRestoreAfterCalib = p_PGA_Setting;
  if (det->CalibrateState != SYS_CALIBRATE_STATE_CALIBRATING_e) TCD_EXTERNAL_TCD_op_WriteGainSetting(p_Channel, p_PGA_Setting);
}
void TCD_EXTERNAL_TCD_op_WriteGainSetting(i_t p_Channel, SYS_PGA_SETTING_t p_PGA_Setting) {
  TCD_DET* det = TCD_findDET(p_Channel);
  if (det == nullptr) return;
  // Autorange is entered by way of gain 1024: the hardware gets two gain commands in this order,
  // while GainSetting records only the autorange request.
  if (p_PGA_Setting == SYS_PGA_SETTING_AUTORANGE_e) TCD_TCD_HW_SetGain(p_Channel, SYS_PGA_SETTING_TENTWENTYFOUR_e);
  det->GainSetting = p_PGA_Setting;
  TCD_TCD_HW_SetGain(p_Channel, p_PGA_Setting);
}
// The state is held in both the detector and the AZ record, and this is the place that changes
// them together. Writing one directly would let the reported state and the AZ record drift apart.
void TCD_EXTERNAL_TCD_op_WriteAutozeroState(i_t p_Channel, SYS_ON_OFF_t p_State) {
  withDet(p_Channel, [&](TCD_DET* d) { d->AutozeroState = p_State; });
  if (TCD_AZ* az = TCD_findAZ(p_Channel)) az->AZState = p_State;
}
void TCD_EXTERNAL_TCD_op_WriteMaxFilamentTemperature(i_t p_Channel, i_t p_Temperature) {
  TCD_DET* det = TCD_findDET(p_Channel);
  if (det == nullptr) return;
  det->MaxFilamentTemperature = p_Temperature;
  TCD_INTERNAL_TCD_op_SetTempLimitThreshold(p_Channel, p_Temperature);
}
void TCD_EXTERNAL_TCD_op_WriteInvertSignal(i_t p_Channel, SYS_ON_OFF_t p_On_Off) {
  withDet(p_Channel, [&](TCD_DET* d) {
    d->InvertSignal = p_On_Off;
    // Switching inversion off clears its time window, so old times cannot apply when it is
    // switched on again. Switching it on leaves the times alone.
    if (p_On_Off == SYS_ON_OFF_OFF_e) {
      d->InvertSignalStart = 0.0;
      d->InvertSignalStop = 0.0;
    }
  });
}
void TCD_EXTERNAL_TCD_op_WriteSimMode(i_t p_Channel, SYS_ON_OFF_t p_On_Off) {
  TCD_DET* det = TCD_findDET(p_Channel);
  if (det == nullptr) return;
  det->SimMode = p_On_Off;
  // The event goes to the current subtype, so the effect depends on it: an idling enabled detector
  // ignores operate, while a disabled one that is simulating returns to Disabled.
  TCD_DET_sendPoly(det, p_On_Off == SYS_ON_OFF_ON_e ? TCD_EV_SIMULATE : TCD_EV_OPERATE, false);
}

// --- Run ports ---------------------------------------------------------------------------------
void TCD_RUN_EnableControl(i_t p_Channel, bool p_Enable) {
  if (TCD_DET* det = internalDet(p_Channel)) TCD_DET_send(det, p_Enable ? TCD_DET_ENABLE : TCD_DET_DISABLE);
}
// Autozero is switched off ahead of a run and comes back on in TCD_RUN_EndRun, so the two form a
// pair. Both do nothing for a proxy.
void TCD_RUN_PrepareForRun(i_t p_Channel) {
  if (internalDet(p_Channel) != nullptr) TCD_EXTERNAL_TCD_op_WriteAutozeroState(p_Channel, SYS_ON_OFF_OFF_e);
}
void TCD_RUN_StartMonitor(i_t p_Channel) { TCD_RUN_PrepareForRun(p_Channel); }
void TCD_RUN_EndRun(i_t p_Channel) {
  if (internalDet(p_Channel) != nullptr) TCD_EXTERNAL_TCD_op_WriteAutozeroState(p_Channel, SYS_ON_OFF_ON_e);
}
// An aborted run needs the same restoration of autozero as one that ends normally.
void TCD_RUN_Abort(i_t p_Channel) { TCD_RUN_EndRun(p_Channel); }
// These ports accept the call but change nothing in the detector.
void TCD_RUN_StartClean(i_t, i_t) {}
void TCD_RUN_StartFlush(i_t) {}
void TCD_RUN_StartInjection() {}

// --- Hardware readings -------------------------------------------------------------------------
void TCD_TCD_HW_DetectorSignalReading(bool p_AutoZeroUpdateSlot, i_t p_Channel, i_t p_MeasurementId,
                                      SYS_PGA_SETTING_t p_Range, i_t p_Signal) {
  TCD_EXTERNAL_TCD_op_AcceptDetectorSignal(p_AutoZeroUpdateSlot, p_Channel, p_MeasurementId, p_Range, p_Signal);
}
void TCD_TCD_HW_ErrorReading(bool, i_t p_Channel, SYS_PGA_SETTING_t, i_t) {
  // An idling enabled detector reports an ADC error and goes to Faulted. Further errors in Faulted
  // are ignored, as are those reaching a disabled detector that is not simulating.
  if (TCD_DET* det = TCD_findDET(p_Channel)) TCD_DET_sendPoly(det, TCD_EV_DETECTOR_ERROR, false);
}
// Overwrites the previous value, so readers see just the latest one. A reading for an unknown
// channel is dropped.
void TCD_TCD_HW_FilamentCurrentReading(i_t p_Channel, r_t p_Value) {
  if (TCD_Readings* r = TCD_findReadings(p_Channel)) r->FilamentCurrent = p_Value;
}
void TCD_TCD_HW_FilamentNegativeVoltageReading(i_t p_Channel, r_t p_Value) {
  if (TCD_Readings* r = TCD_findReadings(p_Channel)) r->FilamentNegativeVoltage = p_Value;
}
void TCD_TCD_HW_FilamentPositiveVoltageReading(i_t p_Channel, r_t p_Value) {
  if (TCD_Readings* r = TCD_findReadings(p_Channel)) r->FilamentPositiveVoltage = p_Value;
}
void TCD_TCD_HW_TempLimitBitReading(i_t p_Channel, bool p_Value) {
  // The bit is handed to the protection's own operation rather than stored here.
  if (TCD_TemperatureProtection* p = TCD_findProtection(p_Channel)) TCD_TemperatureProtection_op_ProcessTempLimitBit(p, p_Value);
}
