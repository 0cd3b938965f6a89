/*
 * Lets callers outside the application domain read and change its I/O settings through plain
 * functions, without touching the objects that hold them. A reader returns the setting itself,
 * with no separate sign of failure, while a writer returns a bool beside taking the new value.
 * Settings of one row or channel take p_Index first; counts and set-wide switches take none. Whole
 * numbers and on/off switches travel as i_t, signals, concentrations, offsets and scales as r_t.
 */
#pragma once
// Provided operations of the application's I/O beyond the neighbours' contract (ApplicationServices.h):
// the settings' readers and writers and the commands that preset the analog outputs (33) and take a
// new baseline of the digital inputs (34). Each writes a bridge-trace line and calls the operation of
// the same name in ApplicationIo.h.
#include "EscherTypes.h"

i_t ANYAPP_BRIDGE_ReadDITotalChannels();
i_t ANYAPP_BRIDGE_ReadDIAssignedFunction(i_t p_Index);
i_t ANYAPP_BRIDGE_ReadDISequenceLine(i_t p_Index);
i_t ANYAPP_BRIDGE_ReadDISignalNr(i_t p_Index);
bool ANYAPP_BRIDGE_WriteDITotalChannels(i_t p_iValue);
// Index and value are both i_t, so swapped arguments still compile: (2, 5) addresses index 2 and
// hands over the value 5.
bool ANYAPP_BRIDGE_WriteDIAssignedFunction(i_t p_Index, i_t p_iValue);
bool ANYAPP_BRIDGE_WriteDISequenceLine(i_t p_Index, i_t p_iValue);
bool ANYAPP_BRIDGE_WriteDISignalNr(i_t p_Index, i_t p_iValue);
i_t ANYAPP_BRIDGE_ReadAnalogInputTotalChannels();
r_t ANYAPP_BRIDGE_ReadAnalogInputOffset(i_t p_Index);
// Scale and offset belong to a linear conversion of the input voltage: with a factor of 2 and an
// offset of 1, 3 V becomes 2 x 3 + 1 = 7.
r_t ANYAPP_BRIDGE_ReadAnalogInputScale(i_t p_Index);
bool ANYAPP_BRIDGE_WriteAnalogInputTotalChannels(i_t p_iValue);
bool ANYAPP_BRIDGE_WriteAnalogInputOffset(i_t p_Index, r_t p_rValue);
bool ANYAPP_BRIDGE_WriteAnalogInputScale(i_t p_Index, r_t p_rValue);
i_t ANYAPP_BRIDGE_ReadTxEventID(i_t p_Index);
i_t ANYAPP_BRIDGE_ReadTxActionTime(i_t p_Index);
i_t ANYAPP_BRIDGE_ReadTxRelayActivate(i_t p_Index);
i_t ANYAPP_BRIDGE_ReadTxRelayNr(i_t p_Index);
bool ANYAPP_BRIDGE_WriteTxEventID(i_t p_Index, i_t p_iValue);
bool ANYAPP_BRIDGE_WriteTxActionTime(i_t p_Index, i_t p_iValue);
bool ANYAPP_BRIDGE_WriteTxRelayActivate(i_t p_Index, i_t p_iValue);
bool ANYAPP_BRIDGE_WriteTxRelayNr(i_t p_Index, i_t p_iValue);
i_t ANYAPP_BRIDGE_ReadAnalogOutActivated();
i_t ANYAPP_BRIDGE_ReadAnalogOutTotalParams();
i_t ANYAPP_BRIDGE_ReadAnalogOutIgnoreZeroConc();
i_t ANYAPP_BRIDGE_ReadAnalogOutIgnoreOutOfRangeConc();
i_t ANYAPP_BRIDGE_ReadAnalogOutParamType(i_t p_Index);
i_t ANYAPP_BRIDGE_ReadAnalogOutCompID(i_t p_Index);
// The two signals are percentages paired with the two concentrations below. With signals 20 and
// 100 for concentrations 0 and 50, a value of 25 maps to 20 + 25 x 80 / 50 = 60 percent. Equal
// concentrations give no range, and the output then keeps its value.
r_t ANYAPP_BRIDGE_ReadAnalogOutLowSignal(i_t p_Index);
r_t ANYAPP_BRIDGE_ReadAnalogOutHighSignal(i_t p_Index);
r_t ANYAPP_BRIDGE_ReadAnalogOutConcLowSignal(i_t p_Index);
r_t ANYAPP_BRIDGE_ReadAnalogOutConcHighSignal(i_t p_Index);
i_t ANYAPP_BRIDGE_ReadAnalogOutChannel(i_t p_Index);
i_t ANYAPP_BRIDGE_ReadAnalogOutOnSampleType(i_t p_Index);
r_t ANYAPP_BRIDGE_ReadAnalogOutStartupSignal(i_t p_Index);
bool ANYAPP_BRIDGE_WriteAnalogOutActivated(i_t p_iValue);
bool ANYAPP_BRIDGE_WriteAnalogOutTotalParams(i_t p_iValue);
bool ANYAPP_BRIDGE_WriteAnalogOutIgnoreZeroConc(i_t p_iValue);
bool ANYAPP_BRIDGE_WriteAnalogOutIgnoreOutOfRangeConc(i_t p_iValue);
bool ANYAPP_BRIDGE_WriteAnalogOutParamType(i_t p_Index, i_t p_iValue);
bool ANYAPP_BRIDGE_WriteAnalogOutCompID(i_t p_Index, i_t p_iValue);
bool ANYAPP_BRIDGE_WriteAnalogOutLowSignal(i_t p_Index, r_t p_rValue);
bool ANYAPP_BRIDGE_WriteAnalogOutHighSignal(i_t p_Index, r_t p_rValue);
bool ANYAPP_BRIDGE_WriteAnalogOutConcLowSignal(i_t p_Index, r_t p_rValue);
bool ANYAPP_BRIDGE_WriteAnalogOutConcHighSignal(i_t p_Index, r_t p_rValue);
bool ANYAPP_BRIDGE_WriteAnalogOutChannel(i_t p_Index, i_t p_iValue);
bool ANYAPP_BRIDGE_WriteAnalogOutOnSampleType(i_t p_Index, i_t p_iValue);
bool ANYAPP_BRIDGE_WriteAnalogOutStartupSignal(i_t p_Index, r_t p_rValue);
i_t ANYAPP_BRIDGE_ReadUsedAlarmRelays();
i_t ANYAPP_BRIDGE_ReadUsedTimedRelays();
i_t ANYAPP_BRIDGE_ReadUsedDigitalInputs();
i_t ANYAPP_BRIDGE_ReadUsedAnalogOutputs();
i_t ANYAPP_BRIDGE_ReadUsedAnalogInputs();
bool ANYAPP_BRIDGE_WriteUsedAlarmRelays(i_t p_iValue);
bool ANYAPP_BRIDGE_WriteUsedTimedRelays(i_t p_iValue);
bool ANYAPP_BRIDGE_WriteUsedDigitalInputs(i_t p_iValue);
bool ANYAPP_BRIDGE_WriteUsedAnalogOutputs(i_t p_iValue);
bool ANYAPP_BRIDGE_WriteUsedAnalogInputs(i_t p_iValue);
// Returns nothing, so a caller cannot tell from the call whether a channel was refused.
void ANYAPP_BRIDGE_PresetAnalogOutputs();
void ANYAPP_BRIDGE_PresetLatchedDigitalInputs();
