#pragma once
// The application interface's I/O: the six timed relays, the digital inputs, the analog inputs, the
// analog outputs and the hardware handler through which the instrument reports sampling, injection
// and each input scan. Everything runs under the global data lock on the model thread.
#include "ApplicationInterfaceClasses.h"

// ---- Limits of the settings ---------------------------------------------------------------------
constexpr i_t ANYAPP_MAX_IO_NUMBER = 64;        // the hardware's signal numbers
constexpr i_t ANYAPP_MAX_SEQUENCE_LINE = 100;
constexpr i_t ANYAPP_MAX_TX_ACTION_TIME = 30000;  // seconds
constexpr i_t ANYAPP_MAX_ALARM_RELAYS = 38;

// ---- Timed relays ---------------------------------------------------------------------------------
// Event 1 starts an idle row, 2 cancels a pending one, 3 is its timer's expiry and 4 the preset
// (cancel and relay off, from either state).
enum : Escher_EventNumber_t {
  TXEVENT_EV_START = 1,
  TXEVENT_EV_CANCEL = 2,
  TXEVENT_EV_EXPIRED = 3,
  TXEVENT_EV_PRESET = 4,
  TXEVENT_EVENT_COUNT = 5,
};
enum : Escher_StateNumber_t { TXEVENT_IDLE = 1, TXEVENT_PENDING = 2, TXEVENT_STATE_COUNT = 2 };
extern const Escher_xtUMLEventConstant_t ANYAPP_TXEVENTevent3c, ANYAPP_TXEVENTevent4c;

ANYAPP_TXEVENT* ANYAPP_TxRow(i_t p_Index);
// Starts every idle row waiting for this trigger.
void ANYAPP_TXEVENT_op_Trigger(SYS_TX_EVENTID_t p_Event);
// The injection: rows of the injection, and those of "stream changed and injection" after a change.
void ANYAPP_TXEVENT_op_AcceptInjectionStarted();
void ANYAPP_TXEVENT_op_AcceptStreamSelected();
void ANYAPP_TXEVENT_op_AcceptStreamChanged();

// ---- Digital inputs ---------------------------------------------------------------------------------
enum : Escher_EventNumber_t { DI_EV_LATCH = 1, DI_EVENT_COUNT = 2 };
enum : Escher_StateNumber_t { DI_WATCHING = 1, DI_STATE_COUNT = 1 };
ANYAPP_DI* ANYAPP_DiRow(i_t p_Index);
// A new extension-bus session and each input's negative-edge reading, so that an input already active
// acts on no edge (automation start, command 34).
void ANYAPP_DI_op_TakeBaseline();
// One scan: reads the inputs in use once and runs their functions.
void ANYAPP_DI_op_Scan();

// ---- Analog inputs ------------------------------------------------------------------------------------
ANYAPP_ANINCONV* ANYAPP_AnInRow(i_t p_Index);
// Latches the converted value of every input in use.
void ANYAPP_ANINCONV_op_LatchAtSampling();

// ---- Analog outputs -------------------------------------------------------------------------------------
enum : Escher_StateNumber_t { ANALOUT_IDLE = 1, ANALOUT_SETTING = 2, ANALOUT_STATE_COUNT = 2 };
constexpr Escher_EventNumber_t ANALOUT_EVENT_COUNT = 2;
ANYAPP_ANALOUT* ANYAPP_AnalOutSet();
ANYAPP_PARANAL* ANYAPP_AnalOutRow(i_t p_Index);
// The output in percent for value v, or false when the row is not to be updated.
bool ANYAPP_PARANAL_op_Map(const ANYAPP_ANALOUT& set, const ANYAPP_PARANAL& row, r_t v, r_t* percent);
void ANYAPP_ANALOUT_op_SetOutputs(ANYAPP_ANALOUT* self, SYS_RUN_TYPE_t p_RunType);
// Command 33 and the start-up: every output in use to its start-up signal.
void ANYAPP_ANALOUT_op_PresetOutputs();

// ---- Hardware handler -------------------------------------------------------------------------------------
enum : Escher_EventNumber_t {
  HDWHND_EV_SAMPLING = 1,
  HDWHND_EV_INJECTION = 2,
  HDWHND_EV_READ_DI = 3,
  HDWHND_EVENT_COUNT = 4,
};
enum : Escher_StateNumber_t { HDWHND_READY = 1, HDWHND_STATE_COUNT = 1 };
ANYAPP_HDWHND* ANYAPP_HardwareHandler();
// Each sends its event to the handler; nothing without one.
void ANYAPP_HDWHND_op_AcceptSamplingStarted();
void ANYAPP_HDWHND_op_AcceptInjectionStarted();
void ANYAPP_HDWHND_op_AcceptReadDIRequest();

// ---- Settings ------------------------------------------------------------------------------------------------
// Readers answer -1 (-1.0) for a missing row or set; writers answer false for a value the row cannot hold
// and change nothing. Rows are 1-16 (digital inputs), 1-6 (analog inputs, timed relays), 1-20 (outputs).
i_t ANYAPP_IO_op_ReadDITotalChannels();
i_t ANYAPP_IO_op_ReadDIAssignedFunction(i_t p_Index);
i_t ANYAPP_IO_op_ReadDISequenceLine(i_t p_Index);
i_t ANYAPP_IO_op_ReadDISignalNr(i_t p_Index);
bool ANYAPP_IO_op_WriteDITotalChannels(i_t p_iValue);
bool ANYAPP_IO_op_WriteDIAssignedFunction(i_t p_Index, i_t p_iValue);
bool ANYAPP_IO_op_WriteDISequenceLine(i_t p_Index, i_t p_iValue);
bool ANYAPP_IO_op_WriteDISignalNr(i_t p_Index, i_t p_iValue);

i_t ANYAPP_IO_op_ReadAnalogInputTotalChannels();
r_t ANYAPP_IO_op_ReadAnalogInputOffset(i_t p_Index);
r_t ANYAPP_IO_op_ReadAnalogInputScale(i_t p_Index);
bool ANYAPP_IO_op_WriteAnalogInputTotalChannels(i_t p_iValue);
bool ANYAPP_IO_op_WriteAnalogInputOffset(i_t p_Index, r_t p_rValue);
bool ANYAPP_IO_op_WriteAnalogInputScale(i_t p_Index, r_t p_rValue);

i_t ANYAPP_IO_op_ReadTxEventID(i_t p_Index);
i_t ANYAPP_IO_op_ReadTxActionTime(i_t p_Index);
i_t ANYAPP_IO_op_ReadTxRelayActivate(i_t p_Index);
i_t ANYAPP_IO_op_ReadTxRelayNr(i_t p_Index);
bool ANYAPP_IO_op_WriteTxEventID(i_t p_Index, i_t p_iValue);
bool ANYAPP_IO_op_WriteTxActionTime(i_t p_Index, i_t p_iValue);
bool ANYAPP_IO_op_WriteTxRelayActivate(i_t p_Index, i_t p_iValue);
bool ANYAPP_IO_op_WriteTxRelayNr(i_t p_Index, i_t p_iValue);

i_t ANYAPP_IO_op_ReadAnalogOutActivated();
i_t ANYAPP_IO_op_ReadAnalogOutTotalParams();
i_t ANYAPP_IO_op_ReadAnalogOutIgnoreZeroConc();
i_t ANYAPP_IO_op_ReadAnalogOutIgnoreOutOfRangeConc();
i_t ANYAPP_IO_op_ReadAnalogOutParamType(i_t p_Index);
i_t ANYAPP_IO_op_ReadAnalogOutCompID(i_t p_Index);
r_t ANYAPP_IO_op_ReadAnalogOutLowSignal(i_t p_Index);
r_t ANYAPP_IO_op_ReadAnalogOutHighSignal(i_t p_Index);
r_t ANYAPP_IO_op_ReadAnalogOutConcLowSignal(i_t p_Index);
r_t ANYAPP_IO_op_ReadAnalogOutConcHighSignal(i_t p_Index);
i_t ANYAPP_IO_op_ReadAnalogOutChannel(i_t p_Index);
i_t ANYAPP_IO_op_ReadAnalogOutOnSampleType(i_t p_Index);
r_t ANYAPP_IO_op_ReadAnalogOutStartupSignal(i_t p_Index);
bool ANYAPP_IO_op_WriteAnalogOutActivated(i_t p_iValue);
bool ANYAPP_IO_op_WriteAnalogOutTotalParams(i_t p_iValue);
bool ANYAPP_IO_op_WriteAnalogOutIgnoreZeroConc(i_t p_iValue);
bool ANYAPP_IO_op_WriteAnalogOutIgnoreOutOfRangeConc(i_t p_iValue);
bool ANYAPP_IO_op_WriteAnalogOutParamType(i_t p_Index, i_t p_iValue);
bool ANYAPP_IO_op_WriteAnalogOutCompID(i_t p_Index, i_t p_iValue);
bool ANYAPP_IO_op_WriteAnalogOutLowSignal(i_t p_Index, r_t p_rValue);
bool ANYAPP_IO_op_WriteAnalogOutHighSignal(i_t p_Index, r_t p_rValue);
bool ANYAPP_IO_op_WriteAnalogOutConcLowSignal(i_t p_Index, r_t p_rValue);
bool ANYAPP_IO_op_WriteAnalogOutConcHighSignal(i_t p_Index, r_t p_rValue);
bool ANYAPP_IO_op_WriteAnalogOutChannel(i_t p_Index, i_t p_iValue);
bool ANYAPP_IO_op_WriteAnalogOutOnSampleType(i_t p_Index, i_t p_iValue);
bool ANYAPP_IO_op_WriteAnalogOutStartupSignal(i_t p_Index, r_t p_rValue);

// The configured counts (alarm relays 0-38, timed relays 0-6, digital inputs 0-16, analog outputs 0-20,
// analog inputs 0-6). The analog-input count is the same setting as the number of analog inputs in use.
i_t ANYAPP_IO_op_ReadUsedAlarmRelays();
i_t ANYAPP_IO_op_ReadUsedTimedRelays();
i_t ANYAPP_IO_op_ReadUsedDigitalInputs();
i_t ANYAPP_IO_op_ReadUsedAnalogOutputs();
i_t ANYAPP_IO_op_ReadUsedAnalogInputs();
bool ANYAPP_IO_op_WriteUsedAlarmRelays(i_t p_iValue);
bool ANYAPP_IO_op_WriteUsedTimedRelays(i_t p_iValue);
bool ANYAPP_IO_op_WriteUsedDigitalInputs(i_t p_iValue);
bool ANYAPP_IO_op_WriteUsedAnalogOutputs(i_t p_iValue);
bool ANYAPP_IO_op_WriteUsedAnalogInputs(i_t p_iValue);

// ---- Set-up and persistence ------------------------------------------------------------------------------------
void ANYAPP_IO_op_LoadPersistentData();
void ANYAPP_IO_op_StorePersistentData();
void ANYAPP_IO_op_SetDefaultSettings();
// Cancels the timed relays' timers before the domain's instances go.
void ANYAPP_IO_op_Destroy();
