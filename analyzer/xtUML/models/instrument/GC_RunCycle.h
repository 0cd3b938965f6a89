#pragma once
// What the run cycle and the command bridge call outside their own files: the run ports to the
// channel components, the hardware domain's pulse and output operations, run control's run reports,
// the injection timing, and the events to the run-delay timer and the detectors.
#include <cstdint>

#include "EscherTypes.h"
#include "SYS_Enums.h"
#include "GC_RunPorts.h"
#include "GC_UiBridges.h"

struct GC_INSTR;

// Run ports (commands to the channel components). Each forwards to the component's operation of
// the same name (PM_RUN_, TZ_RUN_, TCD_RUN_, HDW_PROXY_RUN_).
void GC_PM_RUN_PrepareForRun(i_t p_Channel);
void GC_PM_RUN_StartInjection();
void GC_PM_RUN_EndRun(i_t p_Channel);
void GC_PM_RUN_Abort(i_t p_Channel);
void GC_TZ_RUN_PrepareForRun(i_t p_Channel);
void GC_TZ_RUN_StartInjection();
void GC_TZ_RUN_EndRun(i_t p_Channel);
void GC_TZ_RUN_Abort(i_t p_Channel);
void GC_TZ_RUN_StartClean(i_t p_Channel, i_t p_CleaningTimeMinutes);
void GC_TCD_RUN_PrepareForRun(i_t p_Channel);
void GC_TCD_RUN_StartInjection();
void GC_TCD_RUN_EndRun(i_t p_Channel);
void GC_TCD_RUN_Abort(i_t p_Channel);
void GC_TCD_RUN_StartMonitor(i_t p_Channel);
void GC_PROXY_RUN_PrepareForRun(i_t p_Channel);
void GC_PROXY_RUN_StartInjection();
void GC_PROXY_RUN_EndRun(i_t p_Channel);
void GC_PROXY_RUN_Abort(i_t p_Channel);
void GC_PROXY_RUN_StartClean(i_t p_Channel, i_t p_Minutes);
void GC_PROXY_RUN_StartMonitor(i_t p_Channel);

// The components themselves (channel-control domains and the hardware domain's board proxies).
void PM_RUN_PrepareForRun(i_t p_Channel);
void PM_RUN_StartInjection();
void PM_RUN_EndRun(i_t p_Channel);
void PM_RUN_Abort(i_t p_Channel);
void TZ_RUN_PrepareForRun(i_t p_Channel);
void TZ_RUN_StartInjection();
void TZ_RUN_EndRun(i_t p_Channel);
void TZ_RUN_Abort(i_t p_Channel);
void TZ_RUN_StartClean(i_t p_Channel, i_t p_CleaningTimeMinutes);
void TCD_RUN_PrepareForRun(i_t p_Channel);
void TCD_RUN_StartInjection();
void TCD_RUN_EndRun(i_t p_Channel);
void TCD_RUN_Abort(i_t p_Channel);
void TCD_RUN_StartMonitor(i_t p_Channel);
void HDW_PROXY_RUN_PrepareForRun(i_t p_Channel);
void HDW_PROXY_RUN_StartInjection();
void HDW_PROXY_RUN_EndRun(i_t p_Channel);
void HDW_PROXY_RUN_Abort(i_t p_Channel);
void HDW_PROXY_RUN_StartClean(i_t p_Channel, i_t p_Minutes);
void HDW_PROXY_RUN_StartMonitor(i_t p_Channel);

// The hardware domain's run outputs: pulses in ms from the start of the programmed run (time 1 the
// start, time 2 the length), the start of the programmed run, the data-stream start delay (10 ms
// counts), valves, pumps, outputs and LEDs.
void HDW_BRIDGE_PulseBothPumpValves(bool p_Polarity, i_t p_Time1, i_t p_Time2);
void HDW_BRIDGE_PulseBothPumps(bool p_Polarity, i_t p_Time1, i_t p_Time2);
void HDW_BRIDGE_PulseStartOutRelay(bool p_Polarity, i_t p_Time1, i_t p_Time2);
void HDW_BRIDGE_PulseInjectValve(i_t p_Channel, bool p_Polarity, i_t p_Time1, i_t p_Time2);
void HDW_BRIDGE_PulseSampleValve(i_t p_Channel, bool p_Polarity, i_t p_Time1, i_t p_Time2);
void HDW_BRIDGE_PulseSwitchValve(i_t p_Channel, bool p_Polarity, i_t p_Time1, i_t p_Time2);
void HDW_BRIDGE_PulseBackflushValve(i_t p_Channel, bool p_Polarity, i_t p_Time1, i_t p_Time2);
void HDW_BRIDGE_StartRunOut();
void HDW_BRIDGE_DelayDataStreamStart(i_t p_Counts);
void HDW_BRIDGE_SetStartStopOut(bool p_DigitalState);
void HDW_BRIDGE_ActivateBothPumps(SYS_ON_OFF_t p_OnOffState);
void HDW_BRIDGE_ActivateSwitchValve(int p_Channel, bool p_ValveState);
void HDW_BRIDGE_ActivateBackflushValve(int p_Channel, bool p_ValveState);
void HDW_BRIDGE_SetPowerLEDState(SYS_LED_STATE_t p_LEDState);
void HDW_BRIDGE_SetRunLEDState(SYS_LED_STATE_t p_LEDState);
void HDW_BRIDGE_SetReadyLEDState(SYS_LED_STATE_t p_LEDState);

// Run control's run reports and the run's type and calibration level.
void RUNMODE_BRIDGE_RunCompleted();
void RUNMODE_BRIDGE_ProcessingStarted();
bool RUNMODE_BRIDGE_StopRun();
i_t RUNMODE_BRIDGE_ReadLevelStatus();
SYS_RUN_TYPE_t RUNMODE_BRIDGE_ReadRunTypeStatus();

// One injection's pulses (ms from the start of the programmed run).
struct GC_Pulse {
  bool polarity;
  std::int32_t start;
  std::int32_t length;
};
// The method values one programming step reads.
struct GC_InjectionMethod {
  i_t samplingS;        // S
  i_t equilibrationMs;  // E
  i_t pressurizingMs;   // P
  i_t postPumpMs;       // D
  i_t bfMinimalS;       // B
  bool anyBackflush;    // a channel has a backflush timing
  bool continuousFlow;
};
struct GC_InjectionChannel {
  i_t injectionMs;  // I
  i_t postSwitchMs; // W
  i_t runTimeS;     // R
  bool hasBackflush;
  double backflushS;
};
// The sampling pulse and the end of sampling A (ms).
struct GC_SamplingWindow {
  GC_Pulse sampling;
  std::int32_t endOfSampling;
};
GC_SamplingWindow GC_RunCycle_samplingWindow(const GC_InjectionMethod& m);
// The pulses of channel 1's step that belong to the instrument (pump valves, pumps, start-out).
struct GC_InstrumentPulses {
  bool pumps;  // false in continuous-flow mode
  GC_Pulse pumpValves, bothPumps, startOut;
};
GC_InstrumentPulses GC_RunCycle_instrumentPulses(const GC_InjectionMethod& m);
struct GC_ChannelPulses {
  GC_Pulse inject, sample, switchValve, backflush;
  bool hasBackflush;
};
GC_ChannelPulses GC_RunCycle_channelPulses(const GC_InjectionMethod& m, const GC_InjectionChannel& c);
// The method of the instrument as the step reads it.
GC_InjectionMethod GC_RunCycle_method(const GC_INSTR* instr);

// Events to classes whose machines are built elsewhere; nothing is sent while the class has no
// state machine registered in the domain.
void GC_DET_sendAll(Escher_EventNumber_t number);
void GC_DET_sendChannel(i_t p_Channel, Escher_EventNumber_t number);
// Empties every channel's measurement ring (the monitor and the run start their stream afresh).
void GC_CHCT_ResetMeasurementRings();

// The command bridge.
bool GC_UI_CBRG_op_StartRun();
bool GC_UI_CBRG_op_StartRunNow();
bool GC_UI_CBRG_op_AbortRun();
bool GC_UI_CBRG_op_StartMonitor();
bool GC_UI_CBRG_op_StopMonitor();
bool GC_UI_CBRG_op_StopStabilization();
bool GC_UI_CBRG_op_StartCleaningCycle(i_t p_MinutesCleaning);
bool GC_UI_CBRG_op_StopCleaningCycle();
void GC_UI_CBRG_op_CalibrateTCD(i_t p_Channel);
bool GC_UI_CBRG_op_EnterServiceMode();
bool GC_UI_CBRG_op_Flush();
bool GC_UI_CBRG_op_Restart();
