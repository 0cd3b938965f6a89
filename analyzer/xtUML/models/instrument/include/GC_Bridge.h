#pragma once
// Operations of the instrument domain that the other domains and the frame call: error handling,
// the status setter and the minimal-temperature request. All run on the model thread under the
// data lock.
#include "SYS_Enums.h"

struct GC_INSTR;

// Error handling: every failure of the analyser's domains becomes a message with a channel (0 for the
// instrument). The error code is severity x 10000 + channel x 1000 + message number.
void GC_GC_ERR_op_HandleError(int p_Channel, SYS_MSG_t p_Msg);
void GC_GC_ERR_op_HandleClearedError();
SYS_ERROR_SEVERITY_t GC_GC_ERR_op_GetSeverityFromMsg(SYS_MSG_t p_Msg);
SYS_ERROR_SEVERITY_t GC_GC_ERR_op_GetSeverityFromError(int p_Error);
void GC_GC_ERR_op_HandleDMDError(int p_Channel, SYS_MSG_t p_Msg);
void GC_GC_ERR_op_HandleSafeCtrlError(SYS_MSG_t p_Msg);
void GC_GC_ERR_op_HandleSensorError(int p_Channel, SYS_MSG_t p_Msg);
void GC_GC_ERR_op_HandleSensorErrorCleared(int p_Channel);
void GC_GC_ERR_op_ADCReadingOutOfRange(int p_Slot);
void GC_GC_ERR_op_RTD_Disconnected(int p_Slot);

// Sets InstrumentStatus; the application hears of every change into or out of an error status.
void GC_INSTR_op_SetInstrumentStatus(GC_INSTR* instr, SYS_INSTRUMENT_STATUS_t p_Status);

// Puts a zone on its minimal temperature (30 degC) or back on its stored set point, and passes the
// request to the temperature-zone domain.
void GC_TZ_UseMinimalTemperature(int p_Channel, bool p_Enable, SYS_TZONE_t p_Type);
