#pragma once
// The application interface's alarms, verification, data-available window and configuration: the
// value catalogue their rows read, the settings' readers and writers, set-up and persistence. All
// of them run under the global data lock. The ANYAPP_BRIDGE_ forms (ApplicationServices.h and
// InterfaceBridge.h) call these one to one and write a bridge-trace line.
#include "ApplicationInterfaceClasses.h"

// ---- Value catalogue ---------------------------------------------------------------------------
// Type 3 number 24 is the total number of peaks for alarms and analog outputs but the number of
// unknown peaks for verification (which has the total as 25).
enum class ANYAPP_CatalogueUse { Alarm, Verification, AnalogOutput };
struct ANYAPP_CatalogueValue {
  bool known;  // false for a pair the catalogue does not list (the value is then 0.0)
  r_t value;
};
ANYAPP_CatalogueValue ANYAPP_CATALOGUE_Read(i_t p_ParamType, i_t p_Number, ANYAPP_CatalogueUse p_Use);

// ---- Data-available window -----------------------------------------------------------------------
enum : Escher_EventNumber_t {
  SYNCDCS_EV_OPEN = 1,
  SYNCDCS_EV_CLOSE = 2,
  SYNCDCS_EV_EXPIRED = 3,
  SYNCDCS_EVENT_COUNT = 4,
};
enum : Escher_StateNumber_t { SYNCDCS_CLOSED = 1, SYNCDCS_OPEN = 2, SYNCDCS_STATE_COUNT = 2 };
extern const Escher_xtUMLEventConstant_t ANYAPP_SYNCDCSevent3c;

// ---- Alarm and verification sets: states -------------------------------------------------------
// Both sets have the same machine: event 1 enters (or re-enters) the checking state, whose action
// checks and answers the normalisation result.
enum : Escher_StateNumber_t { CHECKSET_IDLE = 1, CHECKSET_CHECKING = 2, CHECKSET_STATE_COUNT = 2 };
constexpr Escher_EventNumber_t CHECKSET_EVENT_COUNT = 2;
constexpr ANYAPP_Transition ANYAPP_CHECKSET_Transitions[] = {
    {CHECKSET_IDLE, 1, CHECKSET_CHECKING},
    {CHECKSET_CHECKING, 1, CHECKSET_CHECKING},
};
extern const std::uint16_t* const ANYAPP_CHECKSET_Matrix;

ANYAPP_ALARM* ANYAPP_AlarmSet();
ANYAPP_VERF* ANYAPP_VerfSet();
ANYAPP_CFG* ANYAPP_Config();
ANYAPP_SYNCDCS* ANYAPP_Window();
// The row with the given number, or null; the Create form makes a missing row (1 to the maximum).
ANYAPP_PARALARM* ANYAPP_AlarmRow(i_t p_Index);
ANYAPP_PARALARM* ANYAPP_CreateAlarmRow(i_t p_Index);
ANYAPP_PARVERF* ANYAPP_VerfRow(i_t p_Index);
ANYAPP_PARVERF* ANYAPP_CreateVerfRow(i_t p_Index);

// ---- Alarm evaluation ------------------------------------------------------------------------------
// Evaluates the rows of the latest run (those of its run type and those for all types), then the
// "any alarm" rows, and switches the relays. Used by the alarm set's state machine.
void ANYAPP_ALARM_op_EvaluateRun(ANYAPP_ALARM* self, SYS_RUN_TYPE_t p_RunType);
void ANYAPP_ALARM_op_AcceptInstrumentErrorStatusChange(bool p_HasError);
void ANYAPP_ALARM_op_AcceptStartRunError();
void ANYAPP_ALARM_op_AcceptRunStarted();
// Command 32: every alarm relay to its no-alarm state. Command 35: every status cleared, then the same.
void ANYAPP_ALARM_op_PresetAlarmRelays();
void ANYAPP_ALARM_op_ResetAllAlarms();
void ANYAPP_VERF_op_Check(ANYAPP_VERF* self);

// ---- Settings --------------------------------------------------------------------------------------
// Writers answer true when stored. Counts 0 to 38 (alarms) and 0 to 44 (verification); rows 1 to 38
// and 1 to 44 (a missing row is created); types 0 to 12; limits must be finite.
i_t ANYAPP_ALARM_op_ReadAlarmActivated();
i_t ANYAPP_ALARM_op_ReadAlarmTotalParams();
i_t ANYAPP_ALARM_op_ReadAlarmOnAllSampleTypes(i_t p_Index);
SYS_RUN_TYPE_t ANYAPP_ALARM_op_ReadAlarmSampleType(i_t p_Index);
i_t ANYAPP_ALARM_op_ReadAlarmParamType(i_t p_Index);
i_t ANYAPP_ALARM_op_ReadAlarmCompID(i_t p_Index);
r_t ANYAPP_ALARM_op_ReadAlarmMinValue(i_t p_Index);
r_t ANYAPP_ALARM_op_ReadAlarmMaxValue(i_t p_Index);
i_t ANYAPP_ALARM_op_ReadAlarmInvert(i_t p_Index);
i_t ANYAPP_ALARM_op_ReadAlarmToRelay(i_t p_Index);
i_t ANYAPP_ALARM_op_ReadAlarmRelayNr(i_t p_Index);
i_t ANYAPP_ALARM_op_ReadAlarmInvertRelay(i_t p_Index);
bool ANYAPP_ALARM_op_WriteAlarmActivated(i_t p_iActivate);
bool ANYAPP_ALARM_op_WriteAlarmTotalParams(i_t p_iValue);
bool ANYAPP_ALARM_op_WriteAlarmOnAllSampleTypes(i_t p_Index, i_t p_iValue);
bool ANYAPP_ALARM_op_WriteAlarmSampleType(i_t p_Index, i_t p_iValue);
bool ANYAPP_ALARM_op_WriteAlarmParamType(i_t p_Index, i_t p_iValue);
bool ANYAPP_ALARM_op_WriteAlarmCompID(i_t p_Index, i_t p_iValue);
bool ANYAPP_ALARM_op_WriteAlarmMinValue(i_t p_Index, r_t p_rValue);
bool ANYAPP_ALARM_op_WriteAlarmMaxValue(i_t p_Index, r_t p_rValue);
bool ANYAPP_ALARM_op_WriteAlarmInvert(i_t p_Index, i_t p_iValue);
bool ANYAPP_ALARM_op_WriteAlarmToRelay(i_t p_Index, i_t p_iValue);
bool ANYAPP_ALARM_op_WriteAlarmRelayNr(i_t p_Index, i_t p_iValue);
bool ANYAPP_ALARM_op_WriteAlarmInvertRelay(i_t p_Index, i_t p_iValue);

i_t ANYAPP_VERF_op_ReadVerfActivated();
i_t ANYAPP_VERF_op_ReadVerfTotalParams();
i_t ANYAPP_VERF_op_ReadVerfParamType(i_t p_Index);
i_t ANYAPP_VERF_op_ReadVerfCompID(i_t p_Index);
r_t ANYAPP_VERF_op_ReadVerfMinValue(i_t p_Index);
r_t ANYAPP_VERF_op_ReadVerfMaxValue(i_t p_Index);
bool ANYAPP_VERF_op_WriteVerfActivated(i_t p_iActivate);
bool ANYAPP_VERF_op_WriteVerfTotalParams(i_t p_iValue);
bool ANYAPP_VERF_op_WriteVerfParamType(i_t p_Index, i_t p_iValue);
bool ANYAPP_VERF_op_WriteVerfCompID(i_t p_Index, i_t p_iValue);
bool ANYAPP_VERF_op_WriteVerfMinValue(i_t p_Index, r_t p_rValue);
bool ANYAPP_VERF_op_WriteVerfMaxValue(i_t p_Index, r_t p_rValue);

bool ANYAPP_CFG_op_ReadAnyAppDisabled();
void ANYAPP_CFG_op_WriteAnyAppDisabled(bool p_Disabled);
// Test action: the analysis-counter preset (0 to 1999999999).
bool ANYAPP_CFG_op_WriteAnalysisCounter(i_t p_iValue);

// ---- Set-up and persistence -------------------------------------------------------------------------
// Creates the domain's fixed instances when they are missing; 0.
i_t ANYAPP_COMMAND_ANYAPP_op_InitDomain();
void ANYAPP_COMMAND_ANYAPP_op_DestroyDomain();
bool ANYAPP_COMMAND_ANYAPP_op_ReadAnalyzeState();
// Loads every stored application setting (method, energy metering, alarms, verification, window).
void ANYAPP_COMMAND_ANYAPP_op_PopulateDomain();
// Stores them and commits the database.
void ANYAPP_COMMAND_ANYAPP_op_WritePersistentData();
// Loads the built-in default method: normalisation, energy metering and the interface's part.
void ANYAPP_COMMAND_ANYAPP_op_SetDefaultMethod();
// The interface's part of the built-in default method: every set disabled and without rows.
void ANYAPP_IF_op_SetDefaultSettings();
void ANYAPP_IF_op_LoadPersistentData();
void ANYAPP_IF_op_StorePersistentData();
