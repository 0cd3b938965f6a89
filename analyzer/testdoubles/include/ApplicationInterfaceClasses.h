#pragma once
// Classes of the application interface (alarms, verification, I/O, the data-available window and the
// application configuration) that the result calculations exchange events with and read. Their
// records are the contract. AnalyzerCore links the real classes (AnyAppInterface); tests of the
// result calculations link stand-ins for all of them, which record every event they receive and answer
// the normalisation result at once.
#include "AnyAppDomain.h"

struct ANYAPP_SYNCDCS : Escher_InstanceBase_t {
  bool DataAvailable;
  bool DataAvailable2;
  i_t SecondsActionTime;
  Escher_Timer_t* CloseTimer;  // while the window is open
};

// Timed relays: rows 1 to 6. Event 1 starts an idle row, event 2 cancels it.
constexpr i_t ANYAPP_MAX_TX_EVENTS = 6;
struct ANYAPP_TXEVENT : Escher_InstanceBase_t {
  SYS_TX_EVENTID_t EventID;
  i_t TxNumber;
  i_t ActionTimeSeconds;
  i_t RelayNr;
  bool RelayActivated;
  bool StatusStreamChanged;  // a stream change waits for the next injection
  SYS_TX_STATE_t TxState;
  Escher_Timer_t* ActionTimer;  // while pending
  bool RelayRefusalLogged;
};

// Rows of the verification and alarm sets: the first TotalParams rows are in use; the rows are found
// by ParamNumber (1 to 44 and 1 to 38) in their class.
constexpr i_t ANYAPP_MAX_VERF_PARAMS = 44;
constexpr i_t ANYAPP_MAX_ALARM_PARAMS = 38;

struct ANYAPP_VERF : Escher_InstanceBase_t {
  const void* ID;
  bool Enabled;
  bool OverallVerfFailureStatus;
  i_t TotalParams;
};

struct ANYAPP_PARVERF {
  i_t ParamNumber;
  bool VerfFailedStatus;
  i_t ParamType;  // SYS_PARAM_TYPE_t
  i_t CompID;
  r_t MinValue;
  r_t MaxValue;
};

struct ANYAPP_ALARM : Escher_InstanceBase_t {
  const void* ID;
  bool Enabled;
  bool OverallAlarmStatus;
  i_t TotalParams;
  bool InstrumentError;  // latest instrument-error status reported
  bool StartRunError;    // a run failed to start and no run has started since
};

struct ANYAPP_PARALARM {
  i_t ParamNumber;
  bool AlarmStatus;
  SYS_RUN_TYPE_t SampleType;
  bool OnAllSampleTypes;
  i_t ParamType;  // SYS_PARAM_TYPE_t
  i_t CompID;
  r_t MinValue;
  r_t MaxValue;
  bool InvertAlarm;
  bool ToRelay;
  i_t RelayNr;
  bool InvertRelay;
  bool RelayRefusalLogged;
};

// Analog outputs (rows 1 to 20), digital inputs (rows 1 to 16) and analog inputs (rows 1 to 6):
// the first TotalParams (or the configured count) rows are in use; a row is found by its number.
constexpr i_t ANYAPP_MAX_ANALOG_OUTPUTS = 20;
constexpr i_t ANYAPP_MAX_DIGITAL_INPUTS = 16;
constexpr i_t ANYAPP_MAX_ANALOG_INPUTS = 6;

struct ANYAPP_ANALOUT : Escher_InstanceBase_t {
  const void* ID;
  bool Enabled;
  i_t TotalParams;
  bool IgnoreZeroConc;
  bool IgnoreOutOfRangeConc;
  bool StartupPending;  // the start-up signals go out once the settings are loaded
};

struct ANYAPP_PARANAL {
  i_t ParamNumber;
  r_t ComputedAnalogSignal;
  i_t ParamType;  // SYS_PARAM_TYPE_t
  i_t CompID;
  r_t LowConc;     // X1
  r_t HighConc;    // X2
  r_t LowSignal;   // output % at X1
  r_t HighSignal;  // output % at X2
  i_t AnalogChan;  // the hardware's analog output number
  i_t SampleType;  // SYS_RUN_TYPE_t of the runs that update it
  r_t StartupSignal;
  bool RefusalLogged;
};

struct ANYAPP_DI : Escher_InstanceBase_t {
  i_t DigitalInput;
  i_t DIstatus;
  i_t AssignedFunction;  // SYS_DI_FUNCTION_t
  i_t SignalNr;          // the hardware's digital input number
  i_t SeqLine;
  i_t Level;             // latest scan: 1 active, 0 inactive
};

struct ANYAPP_ANINCONV {
  i_t SignalID;
  r_t Offset;
  r_t Factor;
  r_t ComputedSignalAtSampling;
};

// The hardware handler: the instrument's sampling, injection and input-scan reports.
struct ANYAPP_HDWHND : Escher_InstanceBase_t {
  const void* ID;
};

struct ANYAPP_CFG {
  i_t DebugAnyAppState;
  bool AnyAppDisabled;
  i_t DITotalChannels;
  i_t AnalogInputChannels;  // also the configured count of analog inputs
  i_t UsedAlarmRelays;
  i_t UsedTimedRelays;
  i_t UsedDigitalInputs;
  i_t UsedAnalogOutputs;
};

// Event 1 starts (or opens) and event 2 resets (or closes), where a class has both.
extern const Escher_xtUMLEventConstant_t ANYAPP_SYNCDCSevent1c, ANYAPP_SYNCDCSevent2c;
extern const Escher_xtUMLEventConstant_t ANYAPP_TXEVENTevent1c, ANYAPP_TXEVENTevent2c;
extern const Escher_xtUMLEventConstant_t ANYAPP_VERFevent1c, ANYAPP_ALARMevent1c, ANYAPP_ANALOUTevent1c,
    ANYAPP_DIevent1c;
// Hardware handler: 1 sampling started, 2 injection started, 3 read the digital inputs.
extern const Escher_xtUMLEventConstant_t ANYAPP_HDWHNDevent1c, ANYAPP_HDWHNDevent2c, ANYAPP_HDWHNDevent3c;

extern Escher_Extent_t ANYAPP_SYNCDCS_extent, ANYAPP_TXEVENT_extent, ANYAPP_VERF_extent, ANYAPP_PARVERF_extent,
    ANYAPP_ALARM_extent, ANYAPP_PARALARM_extent, ANYAPP_ANALOUT_extent, ANYAPP_PARANAL_extent, ANYAPP_DI_extent,
    ANYAPP_ANINCONV_extent, ANYAPP_CFG_extent, ANYAPP_HDWHND_extent;

void ANYAPP_SYNCDCS_Dispatch(Escher_xtUMLEvent_t* event);
void ANYAPP_TXEVENT_Dispatch(Escher_xtUMLEvent_t* event);
void ANYAPP_VERF_Dispatch(Escher_xtUMLEvent_t* event);
void ANYAPP_ALARM_Dispatch(Escher_xtUMLEvent_t* event);
void ANYAPP_ANALOUT_Dispatch(Escher_xtUMLEvent_t* event);
void ANYAPP_DI_Dispatch(Escher_xtUMLEvent_t* event);
void ANYAPP_HDWHND_Dispatch(Escher_xtUMLEvent_t* event);

// The interface's part of the domain initialisation: the verification, alarm and analog-output sets
// (disabled, without parameters) linked to the normalisation result, one data-available window and
// one application configuration. It calls the I/O side's part (the analog-output set, the six timed
// relays and the hardware handler).
void ANYAPP_InitApplicationInterface(ANYAPP_NORMRSLT* normRslt);
void ANYAPP_InitApplicationIo(ANYAPP_NORMRSLT* normRslt);
