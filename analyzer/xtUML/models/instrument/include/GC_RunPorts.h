#pragma once
// The instrument domain's ports to its channel components (pressure loops, temperature zones,
// detectors, CAN channel boards) and to the hardware's channel values, its flush manager and cycles,
// the start-of-run delay timer and the column ramp holder. All run on the model thread under the
// data lock. The components' reports (GC_PM_RUN_Ready, GC_TZ_RUN_Error, GC_TCD_RUN_Ready,
// GC_PROXY_RUN_ClearError, ...) are declared in the service headers the components include.
#include "Escher.h"
#include "SYS_Enums.h"

struct GC_INS_OPER;
struct GC_TemperatureRampInterface;

// --- Commands to the components (each calls the component's operation of the same name) ----------
void GC_PM_RUN_Abort(i_t p_Channel);
void GC_PM_RUN_EnableControl(i_t p_Channel, bool p_Enable);
void GC_PM_RUN_EndRun(i_t p_Channel);
void GC_PM_RUN_PrepareForRun(i_t p_Channel);
void GC_PM_RUN_StartInjection();
void GC_TZ_RUN_Abort(i_t p_Channel);
void GC_TZ_RUN_EnableControl(i_t p_Channel, bool p_Enable);
void GC_TZ_RUN_EndRun(i_t p_Channel);
void GC_TZ_RUN_PrepareForRun(i_t p_Channel);
void GC_TZ_RUN_StartClean(i_t p_Channel, i_t p_Minutes);
void GC_TZ_RUN_StartInjection();
void GC_TCD_RUN_Abort(i_t p_Channel);
void GC_TCD_RUN_EnableControl(i_t p_Channel, bool p_Enable);
void GC_TCD_RUN_EndRun(i_t p_Channel);
void GC_TCD_RUN_PrepareForRun(i_t p_Channel);
void GC_TCD_RUN_StartInjection();
void GC_TCD_RUN_StartMonitor(i_t p_Channel);
// CAN channel boards: channel 7 addresses every board; EndRun sends the boards nothing.
constexpr i_t GC_ALL_CHANNEL_BOARDS = 7;
void GC_PROXY_RUN_Abort(i_t p_Channel);
void GC_PROXY_RUN_EnableControl(i_t p_Channel, bool p_Enable);
void GC_PROXY_RUN_EndRun(i_t p_Channel);
void GC_PROXY_RUN_PrepareForRun(i_t p_Channel);
void GC_PROXY_RUN_StartClean(i_t p_Channel, i_t p_Minutes);
void GC_PROXY_RUN_StartFlush(i_t p_Channel);
void GC_PROXY_RUN_StartInjection();
void GC_PROXY_RUN_StartMonitor(i_t p_Channel);

// Reports with no effect but the handled error, for completeness of the zone port.
void GC_TZ_RUN_ClearError(int p_Channel, SYS_TZONE_t p_Zone);
void GC_TZ_RUN_HandleError(int p_Channel, SYS_MSG_t p_Msg);

// --- Temperature operations ------------------------------------------------------------------------
// Every zone reading of the temperature-zone domain: to the data stream, and the column's logged
// maximum (0-400 degC, enabled channels).
void GC_TZ_TemperatureReading(int p_Channel, double p_Temperature, SYS_TZONE_t p_Zone);

// --- The status bridge's operations the readings and run ports reach ----------------------------
void GC_UI_STBRG_op_AcceptTCDSignal(i_t p_Channel, i_t p_MeasurementId, r_t p_Signal);
void GC_UI_STBRG_op_AcceptColumnPressureStatus(i_t p_Channel, r_t p_PressStatus);
i_t GC_UI_STBRG_op_ReadRunTimeMsecStatus();

// --- Channel port: each calls the hardware domain's HDW_CHANNEL_ operation of the same name -------
r_t GC_CHANNEL_GetAmbientTemperature(i_t p_Channel);
bool GC_CHANNEL_GetAnalyticalModuleLTMCompatible(i_t p_Channel);
bool GC_CHANNEL_GetChannelControllerLTMCompatible(i_t p_Channel);
bool GC_CHANNEL_GetColumnLTMCompatible(i_t p_Channel);
SYS_CARRIER_GAS_TYPE_t GC_CHANNEL_GetCarrierGas(i_t p_Channel);
bool GC_CHANNEL_GetChannelIsProxy(i_t p_Channel);
i_t GC_CHANNEL_GetFanPWMSetting(i_t p_Channel);
i_t GC_CHANNEL_GetHeaterPWMSetting(i_t p_Channel, SYS_TZONE_t p_Zone);
bool GC_CHANNEL_GetLTMPowerDetected(i_t p_Channel);
void GC_CHANNEL_GetMessageList(i_t p_Channel, SYS_MSG_t* p_List);
bool GC_CHANNEL_GetOpenLoopControl(i_t p_Channel);
SYS_sdt_CHANNEL_STATE GC_CHANNEL_GetReadyState(i_t p_Channel);
SYS_sdt_READY_STATE_COMPONENTS GC_CHANNEL_GetState(i_t p_Channel);
i_t GC_CHANNEL_GetTime(i_t p_Channel);
bool GC_CHANNEL_GetValveFlushOpen(i_t p_Channel);
i_t GC_CHANNEL_GetValvePWMSetting(i_t p_Channel, bool p_InValve);
r_t GC_CHANNEL_GetVoltage(i_t p_Channel, SYS_VOLTAGE_LINE_t p_Line);
bool GC_CHANNEL_SetCarrierGas(i_t p_Channel, SYS_CARRIER_GAS_TYPE_t p_Gas);
void GC_CHANNEL_SetChannelBackflushTime(i_t p_Channel, i_t p_Ms);
void GC_CHANNEL_SetChannelDetectorEnabled(i_t p_Channel, bool p_Value);
void GC_CHANNEL_SetChannelInjectionTime(i_t p_Channel, i_t p_Ms);
void GC_CHANNEL_SetChannelPostSwitchValveDelayTime(i_t p_Channel, i_t p_Ms);
bool GC_CHANNEL_SetFanPWMSetting(i_t p_Channel, i_t p_Value);
bool GC_CHANNEL_SetHeaterPWMSetting(i_t p_Channel, i_t p_Value, SYS_TZONE_t p_Zone);
bool GC_CHANNEL_SetOpenLoopControl(i_t p_Channel, bool p_Enable);
void GC_CHANNEL_SetSystemContinuousFlowEnabled(bool p_Value);
void GC_CHANNEL_SetSystemEquilibrationTime(i_t p_Ms);
void GC_CHANNEL_SetSystemPressurizingTime(i_t p_Ms);
void GC_CHANNEL_SetSystemSamplingTime(i_t p_Seconds);
bool GC_CHANNEL_SetValveFlushOpen(i_t p_Channel, bool p_Open);
bool GC_CHANNEL_SetValvePWMSetting(i_t p_Channel, bool p_InValve, i_t p_Value);

// --- Flush manager and flush cycle ---------------------------------------------------------------
enum : Escher_EventNumber_t {
  GC_FM_EV_STARTED = 1,         // GC_FMevent2
  GC_FM_EV_CONTROLS_SET = 2,    // GC_FMevent3: also the 2 s pressure re-check
  GC_FM_EV_NEXT_CYCLE = 3,      // GC_FMevent4
  GC_FM_EV_CYCLE_FINISHED = 4,  // GC_FMevent5
  GC_FM_EV_CANCELLED = 6,       // GC_FMevent7
};
enum : Escher_StateNumber_t {
  GC_FM_STARTING = 1,
  GC_FM_SETTING_DEFAULTS = 2,
  GC_FM_WAITING_FOR_PRESSURE = 3,
  GC_FM_FLUSHING = 4,
  GC_FM_CYCLE_COMPLETE = 5,
  GC_FM_ABORTING_WHILE_WAITING = 6,
  GC_FM_ABORTING_FOR_PRESSURE_ERROR = 7,
  GC_FM_ABORTED = 8,
};
enum : Escher_EventNumber_t {
  GC_FC_EV_CREATE = 0,        // GC_FCevent1
  GC_FC_EV_NEXT_VENT = 1,     // GC_FCevent2
  GC_FC_EV_STEPS_DONE = 2,    // GC_FCevent3
  GC_FC_EV_WAIT_OVER = 3,     // GC_FCevent4
  GC_FC_EV_NEXT_INJECT = 4,   // GC_FCevent5
  GC_FC_EV_NEXT_SWITCH = 5,   // GC_FCevent6
  GC_FC_EV_NEXT_SAMPLE = 6,   // GC_FCevent7
  GC_FC_EV_FINAL_OVER = 7,    // GC_FCevent8
  GC_FC_EV_CANCEL = 8,        // GC_FCevent9
  GC_FC_EV_CANCELLED = 9,     // GC_FCevent10
  GC_FC_EVENT_COUNT = 10,
};
extern const Escher_xtUMLEventConstant_t GC_FMevent2c, GC_FMevent3c, GC_FMevent4c, GC_FMevent5c, GC_FMevent7c;
extern const Escher_xtUMLEventConstant_t GC_FCevent1c, GC_FCevent9c;

// --- Start-of-run delay ----------------------------------------------------------------------------
enum : Escher_EventNumber_t {
  GC_RUNDELAY_EV_START = 0,       // GC_RUNDELAYevent1 (creation)
  GC_RUNDELAY_EV_RUN_STARTED = 1, // GC_RUNDELAYevent2
  GC_RUNDELAY_EV_ABORTED = 2,     // GC_RUNDELAYevent3
  GC_RUNDELAY_EV_TIMEOUT = 3,     // GC_RUNDELAYevent4
  GC_RUNDELAY_EVENT_COUNT = 4,
};
extern const Escher_xtUMLEventConstant_t GC_RUNDELAYevent2c, GC_RUNDELAYevent3c;
constexpr Escher_uSec_t GC_RUN_DELAY_USEC = 120000000;
// The run cycle's "start run now" while not ready: starts timing unless a timer is already linked.
void GC_RUNDELAY_Start(GC_INS_OPER* p_RunCycle);
// The delay timer linked to the run cycle, or null.
struct GC_RUNDELAY* GC_RUNDELAY_linked(const GC_INS_OPER* p_RunCycle);
// Run started (GC_RUNDELAYevent2) or aborted/faulted (GC_RUNDELAYevent3): the timer of the run
// cycle, if any, is cancelled.
void GC_RUNDELAY_Stop(GC_INS_OPER* p_RunCycle, bool p_RunStarted);

// --- Column ramp holder --------------------------------------------------------------------------
// Created with an empty program at channel initialisation.
GC_TemperatureRampInterface* GC_TemperatureRampInterface_create(i_t p_Channel);
GC_TemperatureRampInterface* GC_rampInterface(i_t p_Channel);
// Ramp ids 0-41 only; any other id is refused like an id past the program.
bool GC_TemperatureRampInterface_op_SetRampRate(GC_TemperatureRampInterface* self, i_t p_RampId, r_t p_Value);
bool GC_TemperatureRampInterface_op_SetRampSetpoint(GC_TemperatureRampInterface* self, i_t p_RampId, i_t p_Value);
bool GC_TemperatureRampInterface_op_SetRampHoldtime(GC_TemperatureRampInterface* self, i_t p_RampId, r_t p_Value);
bool GC_TemperatureRampInterface_op_UseRampProgram(GC_TemperatureRampInterface* self);
bool GC_TemperatureRampInterface_op_SetConstantTemperature(GC_TemperatureRampInterface* self, i_t p_Value);
void GC_TemperatureRampInterface_op_ClearRampProgram(GC_TemperatureRampInterface* self);

// --- Detector events the detector run port sends ----------------------------------------------------
enum : Escher_EventNumber_t { GC_DET_EV_READY = 2, GC_DET_EV_BROKEN = 3, GC_DET_EV_NOT_READY = 11 };
extern const Escher_xtUMLEventConstant_t GC_DETevent7c, GC_DETevent9c, GC_DETevent18c;
