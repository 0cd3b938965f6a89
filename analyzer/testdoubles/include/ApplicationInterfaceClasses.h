#pragma once
// Classes of the application interface (alarms, verification, I/O, the data-available window and the
// application configuration) that the result calculations exchange events with and read. Their
// records are the contract. AnalyzerCore links the real alarm, verification, window and configuration
// classes (AnyAppInterface) and stand-ins for the I/O classes (ApplicationIoStandIns.cpp); tests of the
// result calculations link stand-ins for all of them, which record every event they receive and answer
// the normalisation result at once.
#include "AnyAppDomain.h"

struct ANYAPP_SYNCDCS : Escher_InstanceBase_t {
  bool DataAvailable;
  bool DataAvailable2;
  i_t SecondsActionTime;
  Escher_Timer_t* CloseTimer;  // while the window is open
};

struct ANYAPP_TXEVENT : Escher_InstanceBase_t {
  SYS_TX_EVENTID_t EventID;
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

struct ANYAPP_ANALOUT : Escher_InstanceBase_t {
  const void* ID;
  bool Enabled;
};

struct ANYAPP_PARANAL {
  i_t ParamNumber;
  r_t ComputedAnalogSignal;
};

struct ANYAPP_DI : Escher_InstanceBase_t {
  i_t DigitalInput;
  i_t DIstatus;
};

struct ANYAPP_ANINCONV {
  i_t SignalID;
  r_t Offset;
  r_t Factor;
  r_t ComputedSignalAtSampling;
};

struct ANYAPP_CFG {
  i_t DebugAnyAppState;
  bool AnyAppDisabled;
};

// Event 1 starts (or opens) and event 2 resets (or closes), where a class has both.
extern const Escher_xtUMLEventConstant_t ANYAPP_SYNCDCSevent1c, ANYAPP_SYNCDCSevent2c;
extern const Escher_xtUMLEventConstant_t ANYAPP_TXEVENTevent1c, ANYAPP_TXEVENTevent2c;
extern const Escher_xtUMLEventConstant_t ANYAPP_VERFevent1c, ANYAPP_ALARMevent1c, ANYAPP_ANALOUTevent1c,
    ANYAPP_DIevent1c;

extern Escher_Extent_t ANYAPP_SYNCDCS_extent, ANYAPP_TXEVENT_extent, ANYAPP_VERF_extent, ANYAPP_PARVERF_extent,
    ANYAPP_ALARM_extent, ANYAPP_PARALARM_extent, ANYAPP_ANALOUT_extent, ANYAPP_PARANAL_extent, ANYAPP_DI_extent,
    ANYAPP_ANINCONV_extent, ANYAPP_CFG_extent;

void ANYAPP_SYNCDCS_Dispatch(Escher_xtUMLEvent_t* event);
void ANYAPP_TXEVENT_Dispatch(Escher_xtUMLEvent_t* event);
void ANYAPP_VERF_Dispatch(Escher_xtUMLEvent_t* event);
void ANYAPP_ALARM_Dispatch(Escher_xtUMLEvent_t* event);
void ANYAPP_ANALOUT_Dispatch(Escher_xtUMLEvent_t* event);
void ANYAPP_DI_Dispatch(Escher_xtUMLEvent_t* event);

// The interface's part of the domain initialisation: the verification, alarm and analog-output sets
// (disabled, without parameters) linked to the normalisation result, one data-available window and
// one application configuration. It calls the I/O side's part (the analog-output set).
void ANYAPP_InitApplicationInterface(ANYAPP_NORMRSLT* normRslt);
void ANYAPP_InitApplicationIo(ANYAPP_NORMRSLT* normRslt);
