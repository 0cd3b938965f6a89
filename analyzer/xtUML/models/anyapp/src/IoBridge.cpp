// The I/O's provided operations: each writes a bridge-trace line when bridge tracing is on for the
// domain and calls the operation of the same name. The contract's operations (ApplicationServices.h)
// are all here, in one unit, so a program never links half of them from elsewhere.
#include "AnyAppOperations.h"
#include "ApplicationInterface.h"
#include "ApplicationIo.h"
#include "ApplicationServices.h"
#include "IoBridge.h"
#include "ModelTrace.h"

namespace {
// The name is passed as an argument to a fixed "%s" and not as the format itself, so its
// characters are never read as format directions.
void trace(const char* operation) { XtUmlBridgeTrace(ANYAPP_DOMAIN_ID, 0, 0, "%s", operation); }
}  // namespace

// PARAMS and ARGS are passed with their own parentheses, which keeps the commas inside them from
// splitting the macro's arguments. An entry with r_t, ReadAnalogInputOffset, (i_t p_Index) and
// (p_Index) becomes r_t ANYAPP_BRIDGE_ReadAnalogInputOffset(i_t p_Index), which traces and returns
// ANYAPP_IO_op_ReadAnalogInputOffset(p_Index). PARAMS and ARGS must list the same names in the
// same order: two swapped integers would compile and write to the wrong row. Indexes and values
// are handed on unchecked, and a writer's false reaches the caller as it is.
#define ANYAPP_IO_FORWARD(RESULT, NAME, PARAMS, ARGS) \
  RESULT ANYAPP_BRIDGE_##NAME PARAMS {                 \
    trace(__func__);                                   \
    return ANYAPP_IO_op_##NAME ARGS;                   \
  }

// ---- Reports of the instrument, run control and the stream selector --------------------------------
void ANYAPP_BRIDGE_AcceptSamplingStarted() {
  // The trace comes before the call, so this line stands ahead of whatever the operation itself
  // traces. Inside each function __func__ gives that function's own name, so the line shows the
  // bridge name with its prefix.
  trace(__func__);
  ANYAPP_HDWHND_op_AcceptSamplingStarted();
}
// Sampling, injection and the request to read the digital inputs all go to the hardware handler's
// operations; nothing is decided here.
void ANYAPP_BRIDGE_AcceptInjectionStarted() {
  trace(__func__);
  ANYAPP_HDWHND_op_AcceptInjectionStarted();
}
void ANYAPP_BRIDGE_AcceptReadDIRequest() {
  trace(__func__);
  ANYAPP_HDWHND_op_AcceptReadDIRequest();
}
// Stream reports go to the timed relays' class and not to the hardware handler. Selected and
// changed are separate reports with separate operations, so they must not be merged.
void ANYAPP_BRIDGE_AcceptStreamSelected() {
  trace(__func__);
  ANYAPP_TXEVENT_op_AcceptStreamSelected();
}
void ANYAPP_BRIDGE_AcceptStreamChanged() {
  trace(__func__);
  ANYAPP_TXEVENT_op_AcceptStreamChanged();
}
// The start of the automation takes a new baseline of the digital inputs, by the same operation as
// ANYAPP_BRIDGE_PresetLatchedDigitalInputs. A change to TakeBaseline therefore affects both paths.
void ANYAPP_BRIDGE_AcceptAutomationStarted() {
  trace(__func__);
  ANYAPP_DI_op_TakeBaseline();
}
// Command 31.
void ANYAPP_BRIDGE_PresetTimedRelays() {
  trace(__func__);
  // The timed relays are preset through the domain's command operation, while the two presets
  // below call the class concerned directly.
  ANYAPP_COMMAND_ANYAPP_op_PresetTimedRelays();
}
// Presets the outputs whenever it is called. The StartupPending flag, which limits the preset in
// ANYAPP_COMMAND_ANYAPP_op_PopulateDomain to one time, is neither tested nor cleared here.
void ANYAPP_BRIDGE_PresetAnalogOutputs() {
  trace(__func__);
  ANYAPP_ANALOUT_op_PresetOutputs();
}
// Differs from ANYAPP_BRIDGE_AcceptAutomationStarted only in the name it traces, which lets the
// trace tell the two occasions apart.
void ANYAPP_BRIDGE_PresetLatchedDigitalInputs() {
  trace(__func__);
  ANYAPP_DI_op_TakeBaseline();
}

// ---- Settings ----------------------------------------------------------------------------------------
ANYAPP_IO_FORWARD(i_t, ReadDITotalChannels, (), ())
ANYAPP_IO_FORWARD(i_t, ReadDIAssignedFunction, (i_t p_Index), (p_Index))
ANYAPP_IO_FORWARD(i_t, ReadDISequenceLine, (i_t p_Index), (p_Index))
ANYAPP_IO_FORWARD(i_t, ReadDISignalNr, (i_t p_Index), (p_Index))
ANYAPP_IO_FORWARD(bool, WriteDITotalChannels, (i_t p_iValue), (p_iValue))
ANYAPP_IO_FORWARD(bool, WriteDIAssignedFunction, (i_t p_Index, i_t p_iValue), (p_Index, p_iValue))
ANYAPP_IO_FORWARD(bool, WriteDISequenceLine, (i_t p_Index, i_t p_iValue), (p_Index, p_iValue))
ANYAPP_IO_FORWARD(bool, WriteDISignalNr, (i_t p_Index, i_t p_iValue), (p_Index, p_iValue))
ANYAPP_IO_FORWARD(i_t, ReadAnalogInputTotalChannels, (), ())
ANYAPP_IO_FORWARD(r_t, ReadAnalogInputOffset, (i_t p_Index), (p_Index))
ANYAPP_IO_FORWARD(r_t, ReadAnalogInputScale, (i_t p_Index), (p_Index))
ANYAPP_IO_FORWARD(bool, WriteAnalogInputTotalChannels, (i_t p_iValue), (p_iValue))
ANYAPP_IO_FORWARD(bool, WriteAnalogInputOffset, (i_t p_Index, r_t p_rValue), (p_Index, p_rValue))
ANYAPP_IO_FORWARD(bool, WriteAnalogInputScale, (i_t p_Index, r_t p_rValue), (p_Index, p_rValue))
ANYAPP_IO_FORWARD(i_t, ReadTxEventID, (i_t p_Index), (p_Index))
ANYAPP_IO_FORWARD(i_t, ReadTxActionTime, (i_t p_Index), (p_Index))
ANYAPP_IO_FORWARD(i_t, ReadTxRelayActivate, (i_t p_Index), (p_Index))
ANYAPP_IO_FORWARD(i_t, ReadTxRelayNr, (i_t p_Index), (p_Index))
ANYAPP_IO_FORWARD(bool, WriteTxEventID, (i_t p_Index, i_t p_iValue), (p_Index, p_iValue))
ANYAPP_IO_FORWARD(bool, WriteTxActionTime, (i_t p_Index, i_t p_iValue), (p_Index, p_iValue))
ANYAPP_IO_FORWARD(bool, WriteTxRelayActivate, (i_t p_Index, i_t p_iValue), (p_Index, p_iValue))
ANYAPP_IO_FORWARD(bool, WriteTxRelayNr, (i_t p_Index, i_t p_iValue), (p_Index, p_iValue))
ANYAPP_IO_FORWARD(i_t, ReadAnalogOutActivated, (), ())
ANYAPP_IO_FORWARD(i_t, ReadAnalogOutTotalParams, (), ())
ANYAPP_IO_FORWARD(i_t, ReadAnalogOutIgnoreZeroConc, (), ())
ANYAPP_IO_FORWARD(i_t, ReadAnalogOutIgnoreOutOfRangeConc, (), ())
ANYAPP_IO_FORWARD(i_t, ReadAnalogOutParamType, (i_t p_Index), (p_Index))
ANYAPP_IO_FORWARD(i_t, ReadAnalogOutCompID, (i_t p_Index), (p_Index))
ANYAPP_IO_FORWARD(r_t, ReadAnalogOutLowSignal, (i_t p_Index), (p_Index))
ANYAPP_IO_FORWARD(r_t, ReadAnalogOutHighSignal, (i_t p_Index), (p_Index))
ANYAPP_IO_FORWARD(r_t, ReadAnalogOutConcLowSignal, (i_t p_Index), (p_Index))
ANYAPP_IO_FORWARD(r_t, ReadAnalogOutConcHighSignal, (i_t p_Index), (p_Index))
ANYAPP_IO_FORWARD(i_t, ReadAnalogOutChannel, (i_t p_Index), (p_Index))
ANYAPP_IO_FORWARD(i_t, ReadAnalogOutOnSampleType, (i_t p_Index), (p_Index))
ANYAPP_IO_FORWARD(r_t, ReadAnalogOutStartupSignal, (i_t p_Index), (p_Index))
ANYAPP_IO_FORWARD(bool, WriteAnalogOutActivated, (i_t p_iValue), (p_iValue))
ANYAPP_IO_FORWARD(bool, WriteAnalogOutTotalParams, (i_t p_iValue), (p_iValue))
ANYAPP_IO_FORWARD(bool, WriteAnalogOutIgnoreZeroConc, (i_t p_iValue), (p_iValue))
ANYAPP_IO_FORWARD(bool, WriteAnalogOutIgnoreOutOfRangeConc, (i_t p_iValue), (p_iValue))
ANYAPP_IO_FORWARD(bool, WriteAnalogOutParamType, (i_t p_Index, i_t p_iValue), (p_Index, p_iValue))
ANYAPP_IO_FORWARD(bool, WriteAnalogOutCompID, (i_t p_Index, i_t p_iValue), (p_Index, p_iValue))
ANYAPP_IO_FORWARD(bool, WriteAnalogOutLowSignal, (i_t p_Index, r_t p_rValue), (p_Index, p_rValue))
ANYAPP_IO_FORWARD(bool, WriteAnalogOutHighSignal, (i_t p_Index, r_t p_rValue), (p_Index, p_rValue))
ANYAPP_IO_FORWARD(bool, WriteAnalogOutConcLowSignal, (i_t p_Index, r_t p_rValue), (p_Index, p_rValue))
ANYAPP_IO_FORWARD(bool, WriteAnalogOutConcHighSignal, (i_t p_Index, r_t p_rValue), (p_Index, p_rValue))
ANYAPP_IO_FORWARD(bool, WriteAnalogOutChannel, (i_t p_Index, i_t p_iValue), (p_Index, p_iValue))
ANYAPP_IO_FORWARD(bool, WriteAnalogOutOnSampleType, (i_t p_Index, i_t p_iValue), (p_Index, p_iValue))
ANYAPP_IO_FORWARD(bool, WriteAnalogOutStartupSignal, (i_t p_Index, r_t p_rValue), (p_Index, p_rValue))
ANYAPP_IO_FORWARD(i_t, ReadUsedAlarmRelays, (), ())
ANYAPP_IO_FORWARD(i_t, ReadUsedTimedRelays, (), ())
ANYAPP_IO_FORWARD(i_t, ReadUsedDigitalInputs, (), ())
ANYAPP_IO_FORWARD(i_t, ReadUsedAnalogOutputs, (), ())
ANYAPP_IO_FORWARD(i_t, ReadUsedAnalogInputs, (), ())
ANYAPP_IO_FORWARD(bool, WriteUsedAlarmRelays, (i_t p_iValue), (p_iValue))
ANYAPP_IO_FORWARD(bool, WriteUsedTimedRelays, (i_t p_iValue), (p_iValue))
ANYAPP_IO_FORWARD(bool, WriteUsedDigitalInputs, (i_t p_iValue), (p_iValue))
ANYAPP_IO_FORWARD(bool, WriteUsedAnalogOutputs, (i_t p_iValue), (p_iValue))
ANYAPP_IO_FORWARD(bool, WriteUsedAnalogInputs, (i_t p_iValue), (p_iValue))
