#pragma once
// Operations of the instrument domain that the other domains and the frame call: error handling,
// the status setter and the minimal-temperature request. All run on the model thread under the
// data lock.
#include "EscherTypes.h"
#include "SYS_Enums.h"

struct GC_INSTR;
struct GC_MAINEDS;
struct GC_CHANEDS;
struct GC_AMEDS;
struct GC_COLDESCR;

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

// The domain's entry from the model start-up: initialises the other domains in their order, then
// builds the instrument (GC_execute_initialization is the same entry).
void GC_Initialize();
void GC_INSTR_op_Initialize();
void GC_INSTR_op_InitializeGCdomain();
// Whether the last start-up ended good (the instrument went on to initialise and flush); false
// before it ran and after one that ended in its safe state.
bool GC_INSTR_op_StartupSucceeded();

// Channels and their related records.
void GC_INTERNL_op_CreateChannel(i_t p_Channel);
bool GC_INTERNL_op_EstablishRelatedComponents(i_t p_Position);
void GC_INTERNL_op_InitializeChannel(i_t p_Channel);
bool GC_INTERNL_op_GetChannelChanged(i_t p_Channel);
void GC_INTERNL_op_SetChanInstalled(i_t p_Channel, bool p_State);

// Persistent items in the parameter database.
void GC_INTERNL_op_ReadPersistentData();
void GC_INTERNL_op_WritePersistentData();

void GC_INTERNL_op_SetValvesToDefault();
void GC_INTERNL_op_AdvanceRunCounters();
i_t GC_INTERNL_op_CalcNumberPoweredZones();
i_t GC_INTERNL_op_CalcMainLogCksm();
i_t GC_INTERNL_op_CalcAMLogCksm(i_t p_Channel);

// The external software-ready hand-shake; all false (and the writes do nothing) without an instrument.
bool GC_INTERNL_op_WriteSoftwareReadyWaitEnabled(bool p_enable);
bool GC_INTERNL_op_ReadSoftwareReadyWaitEnabled();
bool GC_INTERNL_op_WriteExternalSoftwareReady(bool p_enable);
bool GC_INTERNL_op_ReadExternalSoftwareReady();

// Data sheets as read at start-up (they are not read again).
bool GC_INTERNL_op_ReadInstrumentEDS();
bool GC_INTERNL_op_ReadChanControllerEDS(i_t p_Channel);
bool GC_INTERNL_op_ReadAnalModuleEDS(i_t p_Channel);
GC_MAINEDS* GC_mainEds();
GC_CHANEDS* GC_chanEds(i_t p_Channel);
GC_AMEDS* GC_amEds(i_t p_Channel);

// Commands of the instrument interface (start, abort and monitor runs, column cleaning, service
// mode, detector calibration); each answers as the command bridge does.
bool GC_BRIDGE_StartMonitor();
bool GC_BRIDGE_StopMonitor();
bool GC_BRIDGE_StopStabilization();
bool GC_BRIDGE_StartCleaningCycle(int p_MinutesCleaning);
bool GC_BRIDGE_StopCleaningCycle();
void GC_BRIDGE_CalibrateTCD(int p_Channel);
bool GC_BRIDGE_EnterServiceMode();
// Data-sheet section checksums, computed from the cached records (0 for a channel without one),
// and the integrity checks after the start-up reads: each version or checksum mismatch raises its
// diagnostic message; the result is always true.
i_t GC_INTERNL_op_CalcMainConfigCksm();
i_t GC_INTERNL_op_CalcMainROCksm();
i_t GC_INTERNL_op_CalcChannelConfigCksm(i_t p_Channel);
i_t GC_INTERNL_op_CalcChannelLogCksm(i_t p_Channel);
i_t GC_INTERNL_op_CalcChannelROCksm(i_t p_Channel);
i_t GC_INTERNL_op_CalcChannelConfig2Cksm(i_t p_Channel);
i_t GC_INTERNL_op_CalcAMConfigCksm(i_t p_Channel);
i_t GC_INTERNL_op_CalcAMROCksm(i_t p_Channel);
i_t GC_INTERNL_op_CalcAMConfig2Cksm(i_t p_Channel);
i_t GC_INTERNL_op_CalcAMReadOnly2Cksm(i_t p_Channel);
bool GC_INTERNL_op_CheckMainEDSIntegrity();
bool GC_INTERNL_op_CheckChannelEDSIntegrity(i_t p_Channel);
bool GC_INTERNL_op_CheckAnalyticalModuleEDSIntegrity(i_t p_Channel);
GC_COLDESCR* GC_colDescr(i_t p_Channel);

// Data-sheet logging: the logger made and started after the channels at start-up; the step
// trigger (the IO controller's periodic record with ADC input 56); each board's write-back.
void GC_INTERNL_op_StartEdsLogging();
void GC_INTERNL_op_B2Trigger();
void GC_INTERNL_op_LogMainEDS();
void GC_INTERNL_op_LogChannelEDS(i_t p_Channel);
void GC_INTERNL_op_LogAnalyticalModuleEDS(i_t p_Channel);
void GC_BRIDGE_B2Trigger();

// Error handling, software-ready hand-shake and channel initialisation of the instrument interface.
// HandleError is a client's report: channels outside 0-4, numbers without a message and the fatal
// messages are refused with a log line.
void GC_BRIDGE_HandleError(int p_Channel, SYS_MSG_t p_Msg);
void GC_BRIDGE_HandleClearedError();
void GC_BRIDGE_RTD_Disconnected(int p_Slot);
SYS_ERROR_SEVERITY_t GC_BRIDGE_GetSeverityFromError(int p_ErrorCode);
SYS_ERROR_SEVERITY_t GC_BRIDGE_GetSeverityFromMsg(SYS_MSG_t p_Msg);
void GC_BRIDGE_InitializeChannel(int p_Channel);
bool GC_BRIDGE_ReadSoftwareReadyWaitEnabled();
bool GC_BRIDGE_WriteSoftwareReadyWaitEnabled(bool p_enable);
bool GC_BRIDGE_ReadExternalSoftwareReady();
bool GC_BRIDGE_WriteExternalSoftwareReady(bool p_enable);
// The domain's entry as the interface names it, and the deletion of every instance of the domain
// (flush cycles and run-delay timers apart).
void GC_BRIDGE_initialize();
void GC_BRIDGE_DestroyDomain();
