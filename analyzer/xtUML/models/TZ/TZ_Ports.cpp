// Ports to the instrument and hardware domains, the forwarding to channel boards, the log port and
// the set-point terminator IgnoredTS.
#include "HardwareServices.h"
#include "InstrumentServices.h"
#include "LogBridges.h"
#include "ModelTrace.h"
#include "TZ_Bridge.h"

void TZ_RUN_Ready(i_t p_Channel, SYS_RUN_READY_t p_Ready, SYS_TZONE_t p_Zone) {
  GC_TZ_RUN_Ready(p_Channel, p_Ready, p_Zone);
}
void TZ_RUN_Error(i_t p_Channel, SYS_MSG_t p_MsgId, SYS_TZONE_t p_Zone) { GC_TZ_RUN_Error(p_Channel, p_MsgId, p_Zone); }
// The message concerns a whole channel, so the zone argument is fixed to SYS_TZONE_NONE_e.
void TZ_RUN_Message(i_t p_Channel, SYS_MSG_t p_MsgID) { GC_TZ_RUN_Message(p_Channel, p_MsgID, SYS_TZONE_NONE_e); }
// Milliseconds; the program lookups divide by 1000 to get seconds.
i_t TZ_RUN_RunTimeMsecStatus() { return GC_TZ_RUN_RunTimeMsecStatus(); }

// The duty cycle is a percentage: the PID step scales its power so that MaxPower becomes 100.
void TZ_TEMP_HW_SetHeaterDutyCycle(i_t p_Channel, r_t p_DutyCycle, SYS_TZONE_t p_Position) {
  HDW_TEMP_HW_SetHeaterDutyCycle(p_Channel, p_DutyCycle, p_Position);
}
void TZ_TEMP_HW_SetFanPWM(i_t p_Channel, r_t p_Percentage) { HDW_TEMP_HW_SetFanPWM(p_Channel, p_Percentage); }

// For a zone handled here the temperature has already been through the sensor curve, as the caller
// passes PresentedActual.
void TZ_BRIDGE_TemperatureReading(i_t p_Channel, r_t p_Temperature, SYS_TZONE_t p_Zone) {
  GC_TZ_TemperatureReading(p_Channel, p_Temperature, p_Zone);
}
// A board zone's reading joins the upward path at this point and does not touch the zone record,
// its averager or its control loop.
void TZ_PROXY_TemperatureReading(i_t p_Channel, r_t p_Temperature, SYS_TZONE_t p_Zone) {
  TZ_BRIDGE_TemperatureReading(p_Channel, p_Temperature, p_Zone);
}

// The forwards below do not test for a proxy themselves; the TZ_BRIDGE operations do that before
// calling them.
r_t TZ_PROXY_GetActualSetpoint(i_t p_Channel, SYS_TZONE_t p_ZoneType) {
  return HDW_PROXY_TZ_GetActualSetpoint(p_Channel, p_ZoneType);
}
i_t TZ_PROXY_GetCurrentRampNumber(i_t p_Channel, SYS_TZONE_t p_Type) {
  return HDW_PROXY_TZ_GetCurrentRampNumber(p_Channel, p_Type);
}
r_t TZ_PROXY_GetReadyBand(i_t p_Channel, SYS_TZONE_t p_Type) { return HDW_PROXY_TZ_GetReadyBand(p_Channel, p_Type); }
r_t TZ_PROXY_GetTemperature(i_t p_Channel, SYS_TZONE_t p_Type) { return HDW_PROXY_TZ_GetTemperature(p_Channel, p_Type); }
void TZ_PROXY_GetTemperatureProgram(i_t p_Channel, SYS_sdt_RAMP_PROGRAM_ELEMENT* p_OutParamProgram,
                                    SYS_TZONE_t p_Type) {
  HDW_PROXY_TZ_GetTemperatureProgram(p_Channel, p_OutParamProgram, p_Type);
}
// These four readers share one signature because readConstant takes them as its fromBoard function
// pointer. Changing one means changing that parameter and the other three.
i_t TZ_PROXY_ReadControlBand(i_t p_Channel, SYS_TZONE_t p_Type) { return HDW_PROXY_TZ_ReadControlBand(p_Channel, p_Type); }
i_t TZ_PROXY_ReadControlP(i_t p_Channel, SYS_TZONE_t p_Type) { return HDW_PROXY_TZ_ReadControlP(p_Channel, p_Type); }
i_t TZ_PROXY_ReadControlI(i_t p_Channel, SYS_TZONE_t p_Type) { return HDW_PROXY_TZ_ReadControlI(p_Channel, p_Type); }
i_t TZ_PROXY_ReadControlD(i_t p_Channel, SYS_TZONE_t p_Type) { return HDW_PROXY_TZ_ReadControlD(p_Channel, p_Type); }
void TZ_PROXY_SetReadyBand(i_t p_Channel, r_t p_ReadyBand, SYS_TZONE_t p_Type) {
  HDW_PROXY_TZ_SetReadyBand(p_Channel, p_ReadyBand, p_Type);
}
// The result goes straight back to the caller of TZ_BRIDGE_SetTemperatureProgram, so the board
// decides whether the program was accepted.
bool TZ_PROXY_SetTemperatureProgram(i_t p_Channel, const SYS_sdt_RAMP_PROGRAM_ELEMENT* p_Program, SYS_TZONE_t p_Type) {
  return HDW_PROXY_TZ_SetTemperatureProgram(p_Channel, p_Program, p_Type);
}
void TZ_PROXY_UpdateControlConstants(i_t p_Band, i_t p_Channel, i_t p_D, i_t p_I, i_t p_P, SYS_TZONE_t p_Type) {
  HDW_PROXY_TZ_UpdateControlConstants(p_Band, p_Channel, p_D, p_I, p_P, p_Type);
}
void TZ_PROXY_UseMinimalTemperature(i_t p_Channel, bool p_Enable, SYS_TZONE_t p_Type) {
  HDW_PROXY_TZ_UseMinimalTemperature(p_Channel, p_Enable, p_Type);
}

// The text and its single numeric argument are passed on without formatting.
void TZ_MSTR_OutputString(const c_t* p_CString, i_t p_Channel, r_t p_InputArg) {
  MSTR_BRIDGE_OutputString(p_CString, p_Channel, p_InputArg);
}

// IgnoredTS: domain 8, interface 0, operations 0-7.
namespace {
// The values are the operation numbers written to the trace, so renumbering them changes what a
// trace reader sees.
enum : int {
  kGetDeadBand = 0,
  kGetProportional = 1,
  kGetIntegral = 2,
  kGetDerivative = 3,
  kSetControlTerms = 4,
  kSetTempSetpoint = 5,
  kGetTempSetpoint = 6,
};
// Records the call, then hands back the fixed result chosen by the caller. The result itself is
// not part of the trace.
r_t traceGetter(int op, i_t channel, SYS_TZONE_t zone, r_t result) {
  XtUmlBridgeTrace(IgnoredTS_DOMAIN_ID, 0, op, "%d,%d", channel, static_cast<int>(zone));
  return result;
}
}  // namespace

// No controller answers behind this terminator: the dead band is a constant 0.0, and the other
// getters give -1.0.
r_t TZ_TEMP_SETPOINT_GetDeadBandControlTerm(i_t p_Channel, SYS_TZONE_t p_Zone) {
  return traceGetter(kGetDeadBand, p_Channel, p_Zone, 0.0);
}
r_t TZ_TEMP_SETPOINT_GetProportionalControlTerm(i_t p_Channel, SYS_TZONE_t p_Zone) {
  return traceGetter(kGetProportional, p_Channel, p_Zone, -1.0);
}
r_t TZ_TEMP_SETPOINT_GetIntegralControlTerm(i_t p_Channel, SYS_TZONE_t p_Zone) {
  return traceGetter(kGetIntegral, p_Channel, p_Zone, -1.0);
}
r_t TZ_TEMP_SETPOINT_GetDerivativeControlTerm(i_t p_Channel, SYS_TZONE_t p_Zone) {
  return traceGetter(kGetDerivative, p_Channel, p_Zone, -1.0);
}
// Does not echo what TZ_TEMP_SETPOINT_SetTempSetpoint was given, since nothing is stored.
r_t TZ_TEMP_SETPOINT_GetTempSetpoint(i_t p_Channel, SYS_TZONE_t p_Zone) {
  return traceGetter(kGetTempSetpoint, p_Channel, p_Zone, -1.0);
}
void TZ_TEMP_SETPOINT_SetControlTerms(i_t p_Channel, r_t p_DeadBand, r_t p_Derivative, r_t p_Integral,
                                      r_t p_Proportional, SYS_TZONE_t p_Zone) {
  // Seventeen significant digits are enough to restore a double exactly, so very small terms such
  // as 4e-09 survive in the trace.
  XtUmlBridgeTrace(IgnoredTS_DOMAIN_ID, 0, kSetControlTerms, "%d,%.17g,%.17g,%.17g,%.17g,%d", p_Channel, p_DeadBand,
                   p_Derivative, p_Integral, p_Proportional, static_cast<int>(p_Zone));
}
// Receives the set point on the sensor scale in degrees, already rounded to hundredths by the
// zone's integer Setpoint.
void TZ_TEMP_SETPOINT_SetTempSetpoint(i_t p_Channel, r_t p_Setpoint, SYS_TZONE_t p_Zone) {
  XtUmlBridgeTrace(IgnoredTS_DOMAIN_ID, 0, kSetTempSetpoint, "%d,%.17g,%d", p_Channel, p_Setpoint,
                   static_cast<int>(p_Zone));
}
