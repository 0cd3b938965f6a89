#pragma once
// Bridges through which the model domains write logs: the three CSV control logs (LOG_), debug
// lines of run mode and the application (DLOG_), and instrument messages as fixed texts (MSTR_).
#include <ctime>

#include "EscherTypes.h"
#include "SYS_Enums.h"

// LOG bridge: control logs under /var/halvex/, each off until its option opens it.
void LOG_init();
void LOG_EnableLogPM();          // "PM_logging.csv"
void LOG_EnableLogTZ();          // "TZ_logging.csv"
void LOG_EnableLogTCDControl();  // "TCD_Control_logging.csv"
void LOG_CloseFiles();
bool LOG_PMEnabled();
bool LOG_TZEnabled();
bool LOG_TCDControlEnabled();

// Parameters in the alphabetical order of their names. Pressure lines are flushed at once,
// temperature lines not, detector lines after a line whose new autozero is -1.
void LOG_LogPM(i_t p_Channel, i_t p_LBstate, i_t p_Pressure, i_t p_Setpoint, bool p_ValidCV, i_t p_nControlValue,
               r_t p_rCtrlValFF, r_t p_rCtrlValI, r_t p_rCtrlValP, r_t p_rawControlValue);
void LOG_LogTZ(i_t p_Channel, r_t p_ControlValue, bool p_Enabled, bool p_ReadyMeasurement, r_t p_Setpoint, i_t p_State,
               r_t p_Temperature, i_t p_Zone);
void LOG_LogTCDControl(r_t p_Adc_signal, i_t p_AutoZeroNew, i_t p_Channel, bool p_Failure, i_t p_GainNew,
                       const c_t* p_Msg, const c_t* p_Phase);

// Lines on standard output.
void LOG_LogSuccess(const c_t* message);
void LOG_LogFailure(const c_t* message);
void LOG_LogInfo(const c_t* message);
void LOG_LogDate(Escher_Date_t date, const c_t* message);
void LOG_LogTime(const c_t* message);
void LOG_LogReal(const c_t* message, r_t value);
void LOG_LogInteger(i_t value);

// Time stamp of the control-log lines, "month-day hh:mm:ss.mmm" in local time.
// LOG_formatTime formats a given moment (seconds since 1970 and microseconds).
void LOG_getFormattedTime(char* buffer, unsigned size);
void LOG_formatTime(std::time_t seconds, long microseconds, char* buffer, unsigned size);

// Zone name of the temperature log; "UNINITIALIZED" outside 0-9.
const char* LOG_zoneName(i_t zone);

// The ambient temperature written in pressure lines (the mainboard sensor). Installed by start-up;
// without a source the column is 0.
void LOG_SetAmbientTemperatureSource(int (*source)());

// DLOG bridge: nothing for p_Level > 2; else p_CString formatted with channel and integer (cut to
// 127 characters), logged at error priority while the log's debug switch is on.
void DLOG_Log(const c_t* p_CString, i_t p_Channel, i_t p_IntArg, i_t p_Level);

// MSTR bridge: the instrument message's fixed text in the program log. False (nothing written) for a
// message without text. A message whose table type is the operation's debug type is a debug line,
// written only at log level above 4 with debug output on; otherwise an error-priority line.
enum MstrMsgType {
  eMstrString = 0,
  eMstrInt = 1,
  eMstrReal = 2,
  eMstrBool = 3,
  eMstrIntAndReal = 4,
  eMstrStringDebug = 5,
  eMstrIntDebug = 6,
  eMstrRealDebug = 7,
  eMstrIntAndRealDebug = 8,
};
struct MstrEntry_t {
  int id;              // SYS_MSG_t value
  const char* string;
  MstrMsgType eType;
};
extern const MstrEntry_t MstrList[];
extern const unsigned MstrListSize;
// The first entry for the message, or null.
const MstrEntry_t* MSTR_find(int id);

bool MSTR_BRIDGE_OutputMessage(SYS_MSG_t s_Index);
bool MSTR_BRIDGE_OutputMessageIntegerInput(SYS_MSG_t s_Index, i_t s_IntegerInput);
bool MSTR_BRIDGE_OutputMessageRealInput(SYS_MSG_t s_Index, r_t s_RealInput);
bool MSTR_BRIDGE_OutputMessageBooleanInput(bool s_BooleanInput, SYS_MSG_t s_Index);
bool MSTR_BRIDGE_OutputMessageIntegerAndRealInput(SYS_MSG_t s_Index, i_t s_IntegerInput, r_t s_RealInput);
i_t MSTR_BRIDGE_MstrToInteger(SYS_MSG_t s_Index);
// p_CString formatted with the channel and the real (cut to 255 characters), logged "%t %s\n" at error priority.
void MSTR_BRIDGE_OutputString(const c_t* p_CString, i_t p_Channel, r_t p_InputArg);
