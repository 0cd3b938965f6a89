// Thin typed wrappers around the database's access functions for the model's domains.
#include "PdbshBridge.h"

#include <cstdio>

#include "PMech.h"

namespace {

// Which numbers follow the label in a failure line. The lines differ per operation and are kept
// exactly as they have always been printed.
enum class Line {
  Index,        // "<label> <index> returned <code>"
  Channel,      // "<label> <index> Channel <ch> returned <code>"
  ChannelData,  // "<label> <index> Channel <ch> data <value> returned <code>"
  Step,         // "<label> <index> Channel <ch> Step <step> returned <code>"
  StepData,     // "<label> <index> Channel <ch> Step <step> data <value> returned <code>"
};

// Does nothing for code 0, so callers can pass every result through without a test. They hand over
// all the numbers, and `line` decides which are printed. For example, code 5 with "ReadRunType",
// Line::Channel, index 40 and channel 2 prints "ReadRunType 40 Channel 2 returned 5".
void reportFailure(int code, const char* label, Line line, int index, int chan, int step, int data) {
  if (code == 0) return;
  // There is no default branch: a new Line value needs its own case here, or its failures would
  // print nothing.
  switch (line) {
    case Line::Index:
      std::printf("%s %d returned %d\n", label, index, code);
      break;
    case Line::Channel:
      std::printf("%s %d Channel %d returned %d\n", label, index, chan, code);
      break;
    case Line::ChannelData:
      std::printf("%s %d Channel %d data %d returned %d\n", label, index, chan, data, code);
      break;
    case Line::Step:
      std::printf("%s %d Channel %d Step %d returned %d\n", label, index, chan, step, code);
      break;
    case Line::StepData:
      std::printf("%s %d Channel %d Step %d data %d returned %d\n", label, index, chan, step, data, code);
      break;
  }
}

// Enumerations and Booleans keep their low 8 bits.
unsigned char low(int v) { return static_cast<unsigned char>(v & 0xFF); }

// One-byte values: read preset to 0 so that a failed read returns 0; stored as their low byte.
template <typename T>
T readByteAs(i_t chan, SYS_PDB_INDEX_t index, const char* label, Line line) {
  unsigned char v = 0;
  // The PMech functions take the index before the channel, the reverse of these helpers. They
  // accept plain integers for both, so the compiler does not notice a swap.
  const int code = PMechReadUc(index, chan, &v);
  reportFailure(code, label, line, index, chan, 0, v);
  // For T = bool any non-zero byte becomes true; for T = int the result lies in 0 to 255.
  return static_cast<T>(v);
}
// The table form of readByteAs: `step` selects the table row and is also passed on for the failure
// line.
template <typename T>
T readTableByteAs(i_t chan, SYS_PDB_INDEX_t index, i_t step, const char* label, Line line) {
  unsigned char v = 0;
  const int code = PMechReadTableUc(index, chan, step, &v);
  reportFailure(code, label, line, index, chan, step, v);
  return static_cast<T>(v);
}
// The byte is cut before storing, but the failure line gets the whole value. Writing 300 stores 44
// (300 - 256) and writing -1 stores 255, while a line that shows data prints 300 or -1.
template <typename T>
void writeByte(T value, i_t chan, SYS_PDB_INDEX_t index, const char* label, Line line) {
  const int code = PMechWriteUc(index, chan, low(static_cast<int>(value)));
  reportFailure(code, label, line, index, chan, 0, static_cast<int>(value));
}
// Cuts and reports like writeByte, for one table row. PMechWriteTableUc expects the step before
// the value.
template <typename T>
void writeTableByte(T value, i_t chan, SYS_PDB_INDEX_t index, i_t step, const char* label, Line line) {
  const int code = PMechWriteTableUc(index, chan, step, low(static_cast<int>(value)));
  reportFailure(code, label, line, index, chan, step, static_cast<int>(value));
}

}  // namespace

extern "C" {

SYS_PDB_CODE_t PDBSH_PMechStartup() { return PMechStartup(); }
// The cast only changes the type of the status; its number is passed on as it is, and nothing is
// printed on failure.
SYS_PDB_CODE_t PDBSH_PMechCommit() { return static_cast<SYS_PDB_CODE_t>(PMechCommit()); }
bool PDBSH_PMechWaitCommitWritten(unsigned long timeoutMs) { return PMechWaitQueuedWrites(timeoutMs); }
// Returns the layout constant this code was built with and does not touch the database, so the
// answer is the same before startup.
int PDBSH_ReadPDBVersion() { return PMECH_LAYOUT_VERSION; }
// What callers of the bridge know as a method is a solution in the database. The result code goes
// back to the caller unprinted, unlike in the typed reads and writes.
int PDBSH_PMechLoadMethod(i_t s_Slot) { return PMechLoadSolution(s_Slot); }
int PDBSH_PMechSaveMethod(i_t s_Slot) { return PMechSaveSolutionToSlot(s_Slot); }

// Integers and reals.

int PDBSH_ReadInteger(i_t s_Channel, SYS_PDB_INDEX_t s_Index) {
  int v = 0;
  const int code = PMechReadInt(s_Index, s_Channel, &v);
  // The label brings its own word "Index", so a failure reads like "ReadInteger Index 12 Channel 1
  // data 0 returned 3".
  reportFailure(code, "ReadInteger Index", Line::ChannelData, s_Index, s_Channel, 0, v);
  return v;
}

// The integer `data` argument of reportFailure cannot carry a double, so 0 is passed and a Line
// form without data is chosen.
double PDBSH_ReadReal(i_t s_Channel, SYS_PDB_INDEX_t s_Index) {
  double v = 0.0;
  const int code = PMechReadD(s_Index, s_Channel, &v);
  reportFailure(code, "ReadReal", Line::Channel, s_Index, s_Channel, 0, 0);
  return v;
}

// The value is handed to reportFailure, but Line::Step leaves it out of the printed line.
int PDBSH_ReadTableInteger(i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_Step) {
  int v = 0;
  const int code = PMechReadTableInt(s_Index, s_Channel, s_Step, &v);
  reportFailure(code, "ReadTableInteger", Line::Step, s_Index, s_Channel, s_Step, v);
  return v;
}

double PDBSH_ReadTableReal(i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_Step) {
  double v = 0.0;
  const int code = PMechReadTableD(s_Index, s_Channel, s_Step, &v);
  reportFailure(code, "ReadTableReal", Line::Step, s_Index, s_Channel, s_Step, 0);
  return v;
}

// Goes past reportFailure because none of the Line forms has data without a channel.
void PDBSH_WriteInteger(i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_IntegerVal) {
  const int code = PMechWriteInt(s_Index, s_Channel, s_IntegerVal);
  // The only line without the channel but with the value.
  if (code != 0) std::printf("WriteInteger Index %d data %d returned %d\n", s_Index, s_IntegerVal, code);
}

// On failure only the index and the code are printed; neither the channel nor the value appears.
void PDBSH_WriteReal(i_t s_Channel, SYS_PDB_INDEX_t s_Index, double s_RealVal) {
  const int code = PMechWriteD(s_Index, s_Channel, s_RealVal);
  reportFailure(code, "WriteReal", Line::Index, s_Index, s_Channel, 0, 0);
}

// Callers give the value before the step, while PMechWriteTableInt takes the step first. Both are
// plain integers, so the order in this call has to be kept by hand.
void PDBSH_WriteTableInteger(i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_IntegerVal, i_t s_Step) {
  const int code = PMechWriteTableInt(s_Index, s_Channel, s_Step, s_IntegerVal);
  reportFailure(code, "WriteTableInteger", Line::Step, s_Index, s_Channel, s_Step, s_IntegerVal);
}

void PDBSH_WriteTableReal(i_t s_Channel, SYS_PDB_INDEX_t s_Index, double s_RealVal, i_t s_Step) {
  const int code = PMechWriteTableD(s_Index, s_Channel, s_Step, s_RealVal);
  reportFailure(code, "WriteTableReal", Line::Step, s_Index, s_Channel, s_Step, 0);
}

// One-byte values.

bool PDBSH_ReadBoolean(i_t s_Channel, SYS_PDB_INDEX_t s_Index) {
  // The template argument sets only the returned type; all the one-byte reads below share the same
  // access and differ in label and line form.
  return readByteAs<bool>(s_Channel, s_Index, "ReadBool", Line::Channel);
}
SYS_CARRIER_GAS_TYPE_t PDBSH_ReadCarrierGas(i_t s_Channel, SYS_PDB_INDEX_t s_Index) {
  return readByteAs<SYS_CARRIER_GAS_TYPE_t>(s_Channel, s_Index, "ReadCarrierGas", Line::Channel);
}
SYS_PGA_SETTING_t PDBSH_ReadGainSetting(i_t s_Channel, SYS_PDB_INDEX_t s_Index) {
  return readByteAs<SYS_PGA_SETTING_t>(s_Channel, s_Index, "ReadGainSetting", Line::Channel);
}
SYS_ON_OFF_t PDBSH_ReadOnOff(i_t s_Channel, SYS_PDB_INDEX_t s_Index) {
  return readByteAs<SYS_ON_OFF_t>(s_Channel, s_Index, "ReadOnOff", Line::Channel);
}
SYS_PCTL_MODE_t PDBSH_ReadPctlMode(i_t s_Channel, SYS_PDB_INDEX_t s_Index) {
  return readByteAs<SYS_PCTL_MODE_t>(s_Channel, s_Index, "ReadPctlMode", Line::Channel);
}
SYS_CALIBRATION_CRITERIA_t PDBSH_ReadBlockUseCriteria(i_t s_Channel, SYS_PDB_INDEX_t s_Index) {
  return readByteAs<SYS_CALIBRATION_CRITERIA_t>(s_Channel, s_Index, "ReadBlockUseCriteria", Line::Channel);
}
SYS_RUN_TYPE_t PDBSH_ReadRunType(i_t s_Channel, SYS_PDB_INDEX_t s_Index) {
  return readByteAs<SYS_RUN_TYPE_t>(s_Channel, s_Index, "ReadRunType", Line::Channel);
}
SYS_YES_NO_t PDBSH_ReadYesNo(i_t s_Channel, SYS_PDB_INDEX_t s_Index) {
  return readByteAs<SYS_YES_NO_t>(s_Channel, s_Index, "ReadYesNo", Line::Channel);
}
// Uses the form with data, as the EM method and calorie unit reads do, so a failure line also
// shows the byte, which is 0 if the read left it alone.
SYS_STREAMER_TYPE_t PDBSH_ReadStreamerType(i_t s_Channel, SYS_PDB_INDEX_t s_Index) {
  return readByteAs<SYS_STREAMER_TYPE_t>(s_Channel, s_Index, "ReadStreamerType", Line::ChannelData);
}
SYS_EM_CALC_METHOD_t PDBSH_ReadEMActiveMethod(i_t s_Channel, SYS_PDB_INDEX_t s_Index) {
  return readByteAs<SYS_EM_CALC_METHOD_t>(s_Channel, s_Index, "ReadEMActiveMethod", Line::ChannelData);
}
SYS_CALORIE_UNITS_t PDBSH_ReadCalorieUnits(i_t s_Channel, SYS_PDB_INDEX_t s_Index) {
  return readByteAs<SYS_CALORIE_UNITS_t>(s_Channel, s_Index, "ReadCalorieUnits", Line::ChannelData);
}
// Gives the raw byte as an int from 0 to 255, without mapping it to an enumeration.
int PDBSH_ReadUc(i_t s_Channel, SYS_PDB_INDEX_t s_Index) {
  return readByteAs<int>(s_Channel, s_Index, "ReadUc", Line::Channel);
}

// A bool converts to 0 or 1, so no other byte is stored through this function.
void PDBSH_WriteBoolean(bool s_BooleanVal, i_t s_Channel, SYS_PDB_INDEX_t s_Index) {
  writeByte(s_BooleanVal, s_Channel, s_Index, "WriteBool", Line::Index);
}
void PDBSH_WriteCarrierGas(SYS_CARRIER_GAS_TYPE_t s_CarrierGas, i_t s_Channel, SYS_PDB_INDEX_t s_Index) {
  writeByte(s_CarrierGas, s_Channel, s_Index, "WriteCarrierGas", Line::Index);
}
// The value stands between channel and index here. The position of the value varies among the
// write functions, so check each signature before copying a call.
void PDBSH_WriteGainSetting(i_t s_Channel, SYS_PGA_SETTING_t s_GainSettingVal, SYS_PDB_INDEX_t s_Index) {
  writeByte(s_GainSettingVal, s_Channel, s_Index, "WriteGainSetting", Line::Channel);
}
void PDBSH_WriteOnOff(i_t s_Channel, SYS_PDB_INDEX_t s_Index, SYS_ON_OFF_t s_OnOffVal) {
  writeByte(s_OnOffVal, s_Channel, s_Index, "WriteOnOff", Line::Index);
}
void PDBSH_WritePctlMode(i_t s_Channel, SYS_PDB_INDEX_t s_Index, SYS_PCTL_MODE_t s_PctlModeVal) {
  writeByte(s_PctlModeVal, s_Channel, s_Index, "WritePctlMode", Line::Channel);
}
void PDBSH_WriteBlockUseCriteria(i_t s_Channel, SYS_CALIBRATION_CRITERIA_t s_CriteriaVal, SYS_PDB_INDEX_t s_Index) {
  writeByte(s_CriteriaVal, s_Channel, s_Index, "WriteBlockUseCriteria", Line::Channel);
}
void PDBSH_WriteRunType(i_t s_Channel, SYS_PDB_INDEX_t s_Index, SYS_RUN_TYPE_t s_RunTypeVal) {
  writeByte(s_RunTypeVal, s_Channel, s_Index, "WriteRunType", Line::Channel);
}
void PDBSH_WriteYesNo(i_t s_Channel, SYS_PDB_INDEX_t s_Index, SYS_YES_NO_t s_YesNoVal) {
  writeByte(s_YesNoVal, s_Channel, s_Index, "WriteYesNo", Line::Channel);
}
// The failure line shows the value as the caller passed it, before it is cut to one byte.
void PDBSH_WriteStreamerType(i_t s_Channel, SYS_PDB_INDEX_t s_Index, SYS_STREAMER_TYPE_t s_StreamerType) {
  writeByte(s_StreamerType, s_Channel, s_Index, "WriteStreamerType", Line::ChannelData);
}
void PDBSH_WriteEMActiveMethod(i_t s_Channel, SYS_PDB_INDEX_t s_Index, SYS_EM_CALC_METHOD_t s_MethodActive) {
  writeByte(s_MethodActive, s_Channel, s_Index, "WriteEMActiveMethod", Line::ChannelData);
}
void PDBSH_WriteCalorieUnits(SYS_CALORIE_UNITS_t s_CalorieUnits, i_t s_Channel, SYS_PDB_INDEX_t s_Index) {
  writeByte(s_CalorieUnits, s_Channel, s_Index, "WriteCalorieUnits", Line::ChannelData);
}
// Only the low byte is kept: 256 is stored as 0 and reads back as 0, without a failure line.
void PDBSH_WriteUc(i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_ValByte) {
  writeByte(s_ValByte, s_Channel, s_Index, "WriteUc", Line::Index);
}

// One-byte table cells.

bool PDBSH_ReadTableBoolean(i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_Step) {
  // From here on `s_Step` names the table row, and the failure lines contain it as well.
  return readTableByteAs<bool>(s_Channel, s_Index, s_Step, "ReadTableBoolean", Line::Step);
}
SYS_RUN_TYPE_t PDBSH_ReadTableRunType(i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_Step) {
  return readTableByteAs<SYS_RUN_TYPE_t>(s_Channel, s_Index, s_Step, "ReadTableRunType", Line::Step);
}
SYS_TX_EVENTID_t PDBSH_ReadTableTxEventID(i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_Step) {
  return readTableByteAs<SYS_TX_EVENTID_t>(s_Channel, s_Index, s_Step, "ReadTableTxEventID", Line::StepData);
}
SYS_PARAM_TYPE_t PDBSH_ReadTableParamType(i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_Step) {
  return readTableByteAs<SYS_PARAM_TYPE_t>(s_Channel, s_Index, s_Step, "ReadTableParamType", Line::StepData);
}
// The label ends in ": Index", so the number after it reads as the index:
// "ReadTableAssignedFunction: Index 12 Channel 1 Step 3 data 0 returned 5".
SYS_DI_FUNCTION_t PDBSH_ReadTableAssignedFunction(i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_Step) {
  return readTableByteAs<SYS_DI_FUNCTION_t>(s_Channel, s_Index, s_Step, "ReadTableAssignedFunction: Index",
                                            Line::StepData);
}
int PDBSH_ReadTableByte(i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_Step) {
  return readTableByteAs<int>(s_Channel, s_Index, s_Step, "ReadTableByte", Line::StepData);
}
// Prints the same label as PDBSH_ReadTableByte, so a failure line alone does not tell which of the
// two was called.
SYS_RFCALCTYPE_t PDBSH_ReadTableRFCalcMode(i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_Step) {
  return readTableByteAs<SYS_RFCALCTYPE_t>(s_Channel, s_Index, s_Step, "ReadTableByte", Line::StepData);
}

void PDBSH_WriteTableBoolean(bool s_BooleanVal, i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_Step) {
  writeTableByte(s_BooleanVal, s_Channel, s_Index, s_Step, "WriteTableBoolean", Line::Step);
}
void PDBSH_WriteTableRunType(i_t s_Channel, SYS_PDB_INDEX_t s_Index, SYS_RUN_TYPE_t s_RunTypeVal, i_t s_Step) {
  writeTableByte(s_RunTypeVal, s_Channel, s_Index, s_Step, "WriteTableRunType", Line::Step);
}
// Stores the low byte just as writeTableByte does, but calls the database directly because the
// shared line form has a space after "Step".
void PDBSH_WriteTableTxEventID(i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_Step, SYS_TX_EVENTID_t s_TxEventID) {
  const int code = PMechWriteTableUc(s_Index, s_Channel, s_Step, low(s_TxEventID));
  // "Step%d" without the space is the line as it has always been printed.
  if (code != 0) {
    std::printf("WriteTableTxEventID %d Channel %d Step%d data %d returned %d\n", s_Index, s_Channel, s_Step,
                static_cast<int>(s_TxEventID), code);
  }
}
void PDBSH_WriteTableParamType(i_t s_Channel, SYS_PDB_INDEX_t s_Index, SYS_PARAM_TYPE_t s_ParamType, i_t s_Step) {
  writeTableByte(s_ParamType, s_Channel, s_Index, s_Step, "WriteTableParamType", Line::StepData);
}
// The label carries ": Index" as in the matching read.
void PDBSH_WriteTableAssignedFunction(i_t s_Channel, SYS_PDB_INDEX_t s_Index,
                                      SYS_DI_FUNCTION_t s_ParamAssignedFunction, i_t s_Step) {
  writeTableByte(s_ParamAssignedFunction, s_Channel, s_Index, s_Step, "WriteTableAssignedFunction: Index",
                 Line::StepData);
}
// Step comes before value here, the other way round from PDBSH_WriteTableInteger. A failure is
// printed under the label "WriteTableUc".
void PDBSH_WriteTableByte(i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_Step, i_t s_ValByte) {
  writeTableByte(s_ValByte, s_Channel, s_Index, s_Step, "WriteTableUc", Line::StepData);
}
// Shares the label "WriteTableUc" with PDBSH_WriteTableByte; only the index in the line can tell
// them apart.
void PDBSH_WriteTableRFCalcMode(i_t s_Channel, SYS_PDB_INDEX_t s_Index, SYS_RFCALCTYPE_t s_Byte, i_t s_Step) {
  writeTableByte(s_Byte, s_Channel, s_Index, s_Step, "WriteTableUc", Line::StepData);
}

}  // extern "C"
