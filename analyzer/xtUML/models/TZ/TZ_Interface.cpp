// The provided operations and the run port: each finds its zone by (channel, type) and hands a
// board zone to the channel board.
#include <cmath>

#include "TZ_Bridge.h"
#include "TZ_Classes.h"

namespace {

// A control constant of a zone whose loop is in the analytical module, as the integer the
// parameter server reads.
i_t scaledTerm(r_t term) { return TZ_clampToInt(term * 1e9 + 0.5); }

// The visitor returns nothing, so an early return inside it skips only that zone and the walk goes
// on to the next one.
template <typename Visit>
void forChannelZones(i_t channel, Visit visit) {
  TZ_forEach<TZ_ZONE>(TZ_ZONE_CLASS_NUMBER, [&](TZ_ZONE* z) {
    if (z->Channel == channel) visit(z);
  });
}

// A control constant: from the board, from the set-point port for a loop in the analytical module,
// else from the zone type's setup; -1 without a zone or setup.
i_t readConstant(i_t channel, SYS_TZONE_t type, i_t (*fromBoard)(i_t, SYS_TZONE_t),
                 r_t (*fromModule)(i_t, SYS_TZONE_t), i_t TZ_SPEC::*field) {
  // The board test comes first, so a board zone never falls back to the setup held here. An
  // unknown zone is no proxy and reaches the null check below.
  if (TZ_ZONE_op_ZoneIsProxy(channel, type)) return fromBoard(channel, type);
  const TZ_ZONE* zone = TZ_findZone(channel, type);
  if (zone == nullptr) return -1;
  // The module works in fractions, so scaledTerm multiplies by 1e9 and adds 0.5 ahead of the
  // integer conversion: 0.000000222 becomes 222.5 before TZ_clampToInt.
  // TZ_BRIDGE_UpdateControlConstants divides by the same 1e9.
  if (zone->ControlloopIsInAMI) return scaledTerm(fromModule(channel, type));
  return zone->setup != nullptr ? zone->setup->*field : -1;
}

}  // namespace

// Gives the set point in presented degrees, not the zone's Setpoint field, which holds hundredths
// on the sensor scale.
r_t TZ_BRIDGE_GetActualSetpoint(i_t p_Channel, SYS_TZONE_t p_ZoneType) {
  if (TZ_ZONE_op_ZoneIsProxy(p_Channel, p_ZoneType)) return TZ_PROXY_GetActualSetpoint(p_Channel, p_ZoneType);
  const TZ_ZONE* zone = TZ_findZone(p_Channel, p_ZoneType);
  return zone != nullptr ? zone->PresentedSetpoint : 0.0;
}

r_t TZ_BRIDGE_GetTemperature(i_t p_Channel, SYS_TZONE_t p_Type) {
  if (TZ_ZONE_op_ZoneIsProxy(p_Channel, p_Type)) return TZ_PROXY_GetTemperature(p_Channel, p_Type);
  // Nothing is measured here: the value is the one stored by the last accepted reading.
  const TZ_ZONE* zone = TZ_findZone(p_Channel, p_Type);
  return zone != nullptr ? zone->PresentedActual : 0.0;
}

r_t TZ_BRIDGE_GetReadyBand(i_t p_Channel, SYS_TZONE_t p_Type) {
  if (TZ_ZONE_op_ZoneIsProxy(p_Channel, p_Type)) return TZ_PROXY_GetReadyBand(p_Channel, p_Type);
  const TZ_ZONE* zone = TZ_findZone(p_Channel, p_Type);
  // A missing zone gives -1.0 here, where the two temperature getters give 0.0.
  return zone != nullptr ? zone->AllowedReadyError : -1.0;
}

void TZ_BRIDGE_SetReadyBand(i_t p_Channel, r_t p_ReadyBand, SYS_TZONE_t p_Type) {
  if (TZ_ZONE_op_ZoneIsProxy(p_Channel, p_Type)) return TZ_PROXY_SetReadyBand(p_Channel, p_ReadyBand, p_Type);
  TZ_ZONE* zone = TZ_findZone(p_Channel, p_Type);
  // The new band takes effect at the next accepted reading, which tests readiness with a strict
  // comparison; a band of 0 therefore never counts as ready.
  if (zone != nullptr) zone->AllowedReadyError = p_ReadyBand;
}

i_t TZ_BRIDGE_GetCurrentRampNumber(i_t p_Channel, SYS_TZONE_t p_Type) {
  if (TZ_ZONE_op_ZoneIsProxy(p_Channel, p_Type)) return TZ_PROXY_GetCurrentRampNumber(p_Channel, p_Type);
  const TZ_ZONE* zone = TZ_findZone(p_Channel, p_Type);
  // Keep the two results apart: -1 means no such zone, 0 a zone that is not following a program. 0
  // is also the answer during the hold of element 0.
  if (zone == nullptr) return -1;
  if (!zone->UseRampProgram || zone->program == nullptr) return 0;
  return TZ_RampProgram_op_getCurrentRampId(zone->program, TZ_RUN_RunTimeMsecStatus());
}

// The caller's array needs room for TZ_PROGRAM_ELEMENTS elements, since a zone with a program
// fills that many.
void TZ_BRIDGE_GetTemperatureProgram(i_t p_Channel, SYS_sdt_RAMP_PROGRAM_ELEMENT* p_OutParamProgram,
                                     SYS_TZONE_t p_Type) {
  if (TZ_ZONE_op_ZoneIsProxy(p_Channel, p_Type)) return TZ_PROXY_GetTemperatureProgram(p_Channel, p_OutParamProgram, p_Type);
  const TZ_ZONE* zone = TZ_findZone(p_Channel, p_Type);
  if (zone == nullptr || zone->program == nullptr) {
    p_OutParamProgram[0] = SYS_sdt_RAMP_PROGRAM_ELEMENT{0.0, 0, 0.0};
    p_OutParamProgram[1] = SYS_sdt_RAMP_PROGRAM_ELEMENT{0.0, 0, 0.0};
    return;
  }
  for (int k = 0; k < TZ_PROGRAM_ELEMENTS; ++k) p_OutParamProgram[k] = zone->program->RampProgram[k];
}

bool TZ_BRIDGE_SetTemperatureProgram(i_t p_Channel, const SYS_sdt_RAMP_PROGRAM_ELEMENT* p_Program,
                                     SYS_TZONE_t p_Type) {
  if (TZ_ZONE_op_ZoneIsProxy(p_Channel, p_Type)) return TZ_PROXY_SetTemperatureProgram(p_Channel, p_Program, p_Type);
  TZ_ZONE* zone = TZ_findZone(p_Channel, p_Type);
  // False means the old program is still in force. All elements are checked before the first is
  // copied, so a rejected program is never half stored.
  if (zone == nullptr || zone->program == nullptr) return false;
  // A rate or hold that is not a number would reach the set point's integer conversion.
  for (int k = 0; k < TZ_PROGRAM_ELEMENTS; ++k) {
    if (!std::isfinite(p_Program[k].RampRate) || !std::isfinite(p_Program[k].Holdtime)) return false;
  }
  for (int k = 0; k < TZ_PROGRAM_ELEMENTS; ++k) zone->program->RampProgram[k] = p_Program[k];
  // Must follow the copy: the set point and ramp number lookups read the stored durations, which
  // would otherwise belong to the previous program.
  TZ_RampProgram_op_PreCompute(zone->program);
  return true;
}

i_t TZ_BRIDGE_ReadControlBand(i_t p_Channel, SYS_TZONE_t p_Type) {
  return readConstant(p_Channel, p_Type, TZ_PROXY_ReadControlBand, TZ_TEMP_SETPOINT_GetDeadBandControlTerm,
                      &TZ_SPEC::ControlBand);
}
i_t TZ_BRIDGE_ReadControlP(i_t p_Channel, SYS_TZONE_t p_Type) {
  return readConstant(p_Channel, p_Type, TZ_PROXY_ReadControlP, TZ_TEMP_SETPOINT_GetProportionalControlTerm,
                      &TZ_SPEC::Kp);
}
i_t TZ_BRIDGE_ReadControlI(i_t p_Channel, SYS_TZONE_t p_Type) {
  return readConstant(p_Channel, p_Type, TZ_PROXY_ReadControlI, TZ_TEMP_SETPOINT_GetIntegralControlTerm, &TZ_SPEC::Ki);
}
i_t TZ_BRIDGE_ReadControlD(i_t p_Channel, SYS_TZONE_t p_Type) {
  return readConstant(p_Channel, p_Type, TZ_PROXY_ReadControlD, TZ_TEMP_SETPOINT_GetDerivativeControlTerm,
                      &TZ_SPEC::Kd);
}

void TZ_BRIDGE_UpdateControlConstants(i_t p_Band, i_t p_Channel, i_t p_D, i_t p_I, i_t p_P, SYS_TZONE_t p_Type) {
  if (TZ_ZONE_op_ZoneIsProxy(p_Channel, p_Type)) {
    return TZ_PROXY_UpdateControlConstants(p_Band, p_Channel, p_D, p_I, p_P, p_Type);
  }
  const TZ_ZONE* zone = TZ_findZone(p_Channel, p_Type);
  if (zone == nullptr) return;
  if (zone->ControlloopIsInAMI) {
    // The port takes dead band, derivative, integral, proportional, in that order. All four are
    // plain numbers, so the compiler would not notice a swap.
    TZ_TEMP_SETPOINT_SetControlTerms(p_Channel, p_Band / 1e9, p_D / 1e9, p_I / 1e9, p_P / 1e9, p_Type);
    return;
  }
  if (zone->setup == nullptr) return;
  // The setup is looked up by zone type alone, so these values change the loop of every zone
  // sharing this setup, on other channels too.
  zone->setup->Kp = p_P;
  zone->setup->Ki = p_I;
  zone->setup->Kd = p_D;
  zone->setup->ControlBand = p_Band;
}

void TZ_BRIDGE_UseMinimalTemperature(i_t p_Channel, bool p_Enable, SYS_TZONE_t p_Type) {
  if (TZ_ZONE_op_ZoneIsProxy(p_Channel, p_Type)) return TZ_PROXY_UseMinimalTemperature(p_Channel, p_Enable, p_Type);
  TZ_ZONE* zone = TZ_findZone(p_Channel, p_Type);
  if (zone == nullptr) return;
  if (p_Enable) {
    // The program has to be switched off, or the next reading of a local zone would put the
    // program's set point back.
    zone->UseRampProgram = false;
    TZ_ZONE_op_setPresentedSetpoint(zone, TZ_MINIMAL_TEMPERATURE);
  } else {
    // Only the flag changes here; the set point stays minimal until the next reading, or the next
    // set-point trigger for a loop in the module, takes one from the program.
    zone->UseRampProgram = true;
  }
}

void TZ_RUN_EnableControl(i_t p_Channel, bool p_Enable) {
  forChannelZones(p_Channel, [&](TZ_ZONE* z) { TZ_ZONE_op_setEnabled(z, p_Enable); });
}

void TZ_RUN_StartClean(i_t p_Channel, i_t) {
  forChannelZones(p_Channel, [](TZ_ZONE* z) {
    // Set before the injector test, so that TZ_RUN_Abort also finds an injector that kept its
    // program. At a set point of 70.0 the injector is left alone, at 69.9 it goes to its cleaning
    // temperature.
    z->IsCleaning = true;
    // A hot injector keeps its program.
    if (z->ZoneType == SYS_TZONE_INJECTOR_e && z->PresentedSetpoint >= 70.0) return;
    z->UseRampProgram = false;
    TZ_ZONE_op_setPresentedSetpoint(z, z->CleaningTemperature);
  });
}

void TZ_RUN_Abort(i_t p_Channel) {
  forChannelZones(p_Channel, [](TZ_ZONE* z) {
    // Zones that are not cleaning are left as they are, so one held at the minimal temperature is
    // not put back on its program by an abort.
    if (!z->IsCleaning) return;
    z->UseRampProgram = true;
    z->IsCleaning = false;
  });
}

// These notifications change no zone. Programs follow the run through TZ_RUN_RunTimeMsecStatus,
// which is asked anew whenever a set point is needed.
void TZ_RUN_EndRun(i_t) {}
void TZ_RUN_PrepareForRun(i_t) {}
void TZ_RUN_StartFlush(i_t) {}
void TZ_RUN_StartInjection() {}
void TZ_RUN_StartMonitor(i_t) {}

// Position and temperature change places in this call; both convert silently to the other's
// parameter type, so a mix-up would still compile.
void TZ_TEMP_HW_TemperatureReading(i_t p_Channel, SYS_TZONE_t p_Position, r_t p_Temperature) {
  TZ_XTERNAL_op_AcceptTemperatureStatus(p_Channel, p_Temperature, p_Position);
}
// The flag is ignored: whichever value it has, the error counts as one invalid reading.
void TZ_TEMP_HW_ErrorReading(i_t p_Channel, bool, SYS_TZONE_t p_Position) {
  TZ_XTERNAL_op_RejectTemperature(p_Channel, p_Position);
}

// Local zones fetch their program's set point at each reading; zones controlled in the module skip
// that step and get theirs here, for channel 0 only. Calling this often is cheap, as an unchanged
// set point is not sent on to the module.
void TZ_TEMP_SETPOINT_TriggerSetTempSetpoint(i_t) {
  TZ_forEach<TZ_ZONE>(TZ_ZONE_CLASS_NUMBER, [](TZ_ZONE* z) {
    if (z->Channel != 0 || !z->ControlloopIsInAMI || !z->UseRampProgram || z->program == nullptr) return;
    TZ_ZONE_op_setPresentedSetpoint(z, TZ_RampProgram_op_getSetpoint(z->program, TZ_RUN_RunTimeMsecStatus()));
  });
}
