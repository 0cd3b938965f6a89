// The application interface's provided operations: each writes a bridge-trace line when bridge
// tracing is on for the domain and calls the operation of the same name.
#include "AnyAppOperations.h"
#include "ApplicationInterface.h"
#include "ApplicationIo.h"
#include "ApplicationServices.h"
#include "InterfaceBridge.h"
#include "ModelTrace.h"

namespace {
// The operation name is passed as an argument to a fixed "%s" format instead of as the format
// itself, so nothing in it can be read as a format directive.
void trace(const char* operation) { XtUmlBridgeTrace(ANYAPP_DOMAIN_ID, 0, 0, "%s", operation); }
}  // namespace

// Defines one bridge function that traces its own name and hands its arguments on. PARAMS and ARGS
// carry their own parentheses, which keeps the commas inside them from splitting the macro's
// arguments, and TARGET followed by ARGS forms the call. The return also works for void
// operations, because C++ allows returning a void call from a void function. Inside the macro
// __func__ is the full name with the ANYAPP_BRIDGE_ prefix, so that is what the trace shows.
#define ANYAPP_FORWARD(RESULT, NAME, PARAMS, TARGET, ARGS) \
  RESULT ANYAPP_BRIDGE_##NAME PARAMS {                      \
    trace(__func__);                                        \
    return TARGET ARGS;                                     \
  }

// ---- Set-up and status ----------------------------------------------------------------------------
// The domain is set up by the instrument domain (InitDomain), not by the runtime's own start.
void ANYAPP_execute_initialization() {}
// Written out by hand because the macro would put ANYAPP_BRIDGE_ in front of the name, and this
// function and the next carry another prefix. It otherwise does the same: it traces first and then
// passes on the answer of the operation unchanged.
bool ANYAPP_BRGTEST_ReadAnalyzeState() {
  trace(__func__);
  return ANYAPP_COMMAND_ANYAPP_op_ReadAnalyzeState();
}
// The trace line is written before the domain is taken down, so the request is on record ahead of
// anything the operation itself reports.
void ANYAPP_BRGTEST_DestroyDomain() {
  trace(__func__);
  ANYAPP_COMMAND_ANYAPP_op_DestroyDomain();
}
// This line becomes the function int ANYAPP_BRIDGE_InitDomain(), which traces and returns
// ANYAPP_COMMAND_ANYAPP_op_InitDomain(). An operation without parameters still needs both pairs of
// empty parentheses, the first for the declaration and the second for the call. Where the declared
// result type differs from the target's, the return converts the value implicitly, so the first
// argument of each line should be checked against the target when either changes.
ANYAPP_FORWARD(int, InitDomain, (), ANYAPP_COMMAND_ANYAPP_op_InitDomain, ())
ANYAPP_FORWARD(void, PopulateDomain, (), ANYAPP_COMMAND_ANYAPP_op_PopulateDomain, ())
ANYAPP_FORWARD(void, WritePersistentData, (), ANYAPP_COMMAND_ANYAPP_op_WritePersistentData, ())
ANYAPP_FORWARD(void, AcceptInstrumentErrorStatusChange, (bool p_HasError),
               ANYAPP_ALARM_op_AcceptInstrumentErrorStatusChange, (p_HasError))
ANYAPP_FORWARD(void, AcceptStartRunError, (), ANYAPP_ALARM_op_AcceptStartRunError, ())
ANYAPP_FORWARD(bool, ReadAnyAppDisabled, (), ANYAPP_CFG_op_ReadAnyAppDisabled, ())
ANYAPP_FORWARD(void, WriteAnyAppDisabled, (bool p_Disabled), ANYAPP_CFG_op_WriteAnyAppDisabled, (p_Disabled))
ANYAPP_FORWARD(bool, WriteAnalysisCounter, (i_t p_iValue), ANYAPP_CFG_op_WriteAnalysisCounter, (p_iValue))
ANYAPP_FORWARD(void, AcceptTestSample, (bool p_IsTestSample), ANYAPP_COMMAND_ANYAPP_op_AcceptTestSample,
               (p_IsTestSample))
ANYAPP_FORWARD(void, PresetAlarmRelays, (), ANYAPP_ALARM_op_PresetAlarmRelays, ())
ANYAPP_FORWARD(void, ResetAllAlarms, (), ANYAPP_ALARM_op_ResetAllAlarms, ())

// On every run start: the timed relays that wait for it start, and the start-run error clears.
void ANYAPP_BRIDGE_AcceptRunStarted() {
  trace(__func__);
  // The macro forwards to a single target, so this operation is written out to reach two. The
  // relays are triggered first and the alarm side hears of the run start afterwards. Both calls
  // are made on every run start, whether or not a start-run error is set.
  ANYAPP_TXEVENT_op_Trigger(SYS_TX_EVENTID_RUN_STARTED_e);
  ANYAPP_ALARM_op_AcceptRunStarted();
}
// Sets a flag on the sampling instance directly instead of calling an operation. Nothing is
// stopped here: the function returns at once, and any effect depends on the code that reads the
// flag. This function only ever sets it, so clearing it is left to others.
void ANYAPP_BRIDGE_AcceptAutomationStopped() {
  trace(__func__);
  // Without a sampling instance the request leaves only its trace line, and it is not remembered
  // for an instance created later.
  if (ANYAPP_SAMP* samp = ANYAPP_Samp()) samp->AutomationStopping = true;
}

// ---- Alarm settings -------------------------------------------------------------------------------
ANYAPP_FORWARD(int, ReadAlarmActivated, (), ANYAPP_ALARM_op_ReadAlarmActivated, ())
ANYAPP_FORWARD(int, ReadAlarmTotalParams, (), ANYAPP_ALARM_op_ReadAlarmTotalParams, ())
ANYAPP_FORWARD(int, ReadAlarmOnAllSampleTypes, (int p_Index), ANYAPP_ALARM_op_ReadAlarmOnAllSampleTypes, (p_Index))
ANYAPP_FORWARD(SYS_RUN_TYPE_t, ReadAlarmSampleType, (int p_Index), ANYAPP_ALARM_op_ReadAlarmSampleType, (p_Index))
ANYAPP_FORWARD(int, ReadAlarmParamType, (int p_Index), ANYAPP_ALARM_op_ReadAlarmParamType, (p_Index))
ANYAPP_FORWARD(int, ReadAlarmCompID, (int p_Index), ANYAPP_ALARM_op_ReadAlarmCompID, (p_Index))
ANYAPP_FORWARD(double, ReadAlarmMinValue, (int p_Index), ANYAPP_ALARM_op_ReadAlarmMinValue, (p_Index))
ANYAPP_FORWARD(double, ReadAlarmMaxValue, (int p_Index), ANYAPP_ALARM_op_ReadAlarmMaxValue, (p_Index))
ANYAPP_FORWARD(int, ReadAlarmInvert, (int p_Index), ANYAPP_ALARM_op_ReadAlarmInvert, (p_Index))
ANYAPP_FORWARD(i_t, ReadAlarmToRelay, (i_t p_Index), ANYAPP_ALARM_op_ReadAlarmToRelay, (p_Index))
ANYAPP_FORWARD(i_t, ReadAlarmRelayNr, (i_t p_Index), ANYAPP_ALARM_op_ReadAlarmRelayNr, (p_Index))
ANYAPP_FORWARD(i_t, ReadAlarmInvertRelay, (i_t p_Index), ANYAPP_ALARM_op_ReadAlarmInvertRelay, (p_Index))
ANYAPP_FORWARD(bool, WriteAlarmActivated, (i_t p_iActivate), ANYAPP_ALARM_op_WriteAlarmActivated, (p_iActivate))
ANYAPP_FORWARD(bool, WriteAlarmTotalParams, (i_t p_iValue), ANYAPP_ALARM_op_WriteAlarmTotalParams, (p_iValue))
ANYAPP_FORWARD(bool, WriteAlarmOnAllSampleTypes, (i_t p_Index, i_t p_iValue),
               ANYAPP_ALARM_op_WriteAlarmOnAllSampleTypes, (p_Index, p_iValue))
ANYAPP_FORWARD(bool, WriteAlarmSampleType, (i_t p_Index, i_t p_iValue), ANYAPP_ALARM_op_WriteAlarmSampleType,
               (p_Index, p_iValue))
ANYAPP_FORWARD(bool, WriteAlarmParamType, (i_t p_Index, i_t p_iValue), ANYAPP_ALARM_op_WriteAlarmParamType,
               (p_Index, p_iValue))
ANYAPP_FORWARD(bool, WriteAlarmCompID, (i_t p_Index, i_t p_iValue), ANYAPP_ALARM_op_WriteAlarmCompID,
               (p_Index, p_iValue))
ANYAPP_FORWARD(bool, WriteAlarmMinValue, (i_t p_Index, r_t p_rValue), ANYAPP_ALARM_op_WriteAlarmMinValue,
               (p_Index, p_rValue))
ANYAPP_FORWARD(bool, WriteAlarmMaxValue, (i_t p_Index, r_t p_rValue), ANYAPP_ALARM_op_WriteAlarmMaxValue,
               (p_Index, p_rValue))
ANYAPP_FORWARD(bool, WriteAlarmInvert, (i_t p_Index, i_t p_iValue), ANYAPP_ALARM_op_WriteAlarmInvert,
               (p_Index, p_iValue))
ANYAPP_FORWARD(bool, WriteAlarmToRelay, (i_t p_Index, i_t p_iValue), ANYAPP_ALARM_op_WriteAlarmToRelay,
               (p_Index, p_iValue))
ANYAPP_FORWARD(bool, WriteAlarmRelayNr, (i_t p_Index, i_t p_iValue), ANYAPP_ALARM_op_WriteAlarmRelayNr,
               (p_Index, p_iValue))
ANYAPP_FORWARD(bool, WriteAlarmInvertRelay, (i_t p_Index, i_t p_iValue), ANYAPP_ALARM_op_WriteAlarmInvertRelay,
               (p_Index, p_iValue))

// ---- Verification settings ------------------------------------------------------------------------
ANYAPP_FORWARD(i_t, ReadVerfActivated, (), ANYAPP_VERF_op_ReadVerfActivated, ())
ANYAPP_FORWARD(i_t, ReadVerfTotalParams, (), ANYAPP_VERF_op_ReadVerfTotalParams, ())
ANYAPP_FORWARD(i_t, ReadVerfParamType, (i_t p_Index), ANYAPP_VERF_op_ReadVerfParamType, (p_Index))
ANYAPP_FORWARD(i_t, ReadVerfCompID, (i_t p_Index), ANYAPP_VERF_op_ReadVerfCompID, (p_Index))
ANYAPP_FORWARD(r_t, ReadVerfMinValue, (i_t p_Index), ANYAPP_VERF_op_ReadVerfMinValue, (p_Index))
ANYAPP_FORWARD(r_t, ReadVerfMaxValue, (i_t p_Index), ANYAPP_VERF_op_ReadVerfMaxValue, (p_Index))
ANYAPP_FORWARD(bool, WriteVerfActivated, (i_t p_iActivate), ANYAPP_VERF_op_WriteVerfActivated, (p_iActivate))
ANYAPP_FORWARD(bool, WriteVerfTotalParams, (i_t p_iValue), ANYAPP_VERF_op_WriteVerfTotalParams, (p_iValue))
ANYAPP_FORWARD(bool, WriteVerfParamType, (i_t p_Index, i_t p_iValue), ANYAPP_VERF_op_WriteVerfParamType,
               (p_Index, p_iValue))
ANYAPP_FORWARD(bool, WriteVerfCompID, (i_t p_Index, i_t p_iValue), ANYAPP_VERF_op_WriteVerfCompID, (p_Index, p_iValue))
ANYAPP_FORWARD(bool, WriteVerfMinValue, (i_t p_Index, r_t p_rValue), ANYAPP_VERF_op_WriteVerfMinValue,
               (p_Index, p_rValue))
ANYAPP_FORWARD(bool, WriteVerfMaxValue, (i_t p_Index, r_t p_rValue), ANYAPP_VERF_op_WriteVerfMaxValue,
               (p_Index, p_rValue))
