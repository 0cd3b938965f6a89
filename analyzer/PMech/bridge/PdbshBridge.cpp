// Thin typed wrappers around the database's access functions for the model's domains.
#include "PdbshBridge.h"

#include <cstdio>

#include "PMech.h"

namespace {

// Preset 0 so that a failed read returns 0.
int readByte(int id, int chan, int* code) {
  unsigned char v = 0;
  *code = PMechReadUc(id, chan, &v);
  return v;
}
int readTableByte(int id, int chan, int step, int* code) {
  unsigned char v = 0;
  *code = PMechReadTableUc(id, chan, step, &v);
  return v;
}
// Enumerations and Booleans keep their low 8 bits.
unsigned char low(int v) { return static_cast<unsigned char>(v & 0xFF); }

}  // namespace

extern "C" {

SYS_PDB_CODE_t PDBSH_PMechStartup() { return PMechStartup(); }
SYS_PDB_CODE_t PDBSH_PMechCommit() { return static_cast<SYS_PDB_CODE_t>(PMechCommit()); }
int PDBSH_ReadPDBVersion() { return PMECH_LAYOUT_VERSION; }
int PDBSH_PMechLoadMethod(i_t s_Slot) { return PMechLoadSolution(s_Slot); }
int PDBSH_PMechSaveMethod(i_t s_Slot) { return PMechSaveSolutionToSlot(s_Slot); }

bool PDBSH_ReadBoolean(i_t s_Channel, SYS_PDB_INDEX_t s_Index) {
  int code = 0;
  const int v = readByte(s_Index, s_Channel, &code);
  if (code != 0) std::printf("ReadBool %d Channel %d returned %d\n", s_Index, s_Channel, code);
  return v != 0;
}

SYS_CARRIER_GAS_TYPE_t PDBSH_ReadCarrierGas(i_t s_Channel, SYS_PDB_INDEX_t s_Index) {
  int code = 0;
  const int v = readByte(s_Index, s_Channel, &code);
  if (code != 0) std::printf("ReadCarrierGas %d Channel %d returned %d\n", s_Index, s_Channel, code);
  return static_cast<SYS_CARRIER_GAS_TYPE_t>(v);
}

SYS_PGA_SETTING_t PDBSH_ReadGainSetting(i_t s_Channel, SYS_PDB_INDEX_t s_Index) {
  int code = 0;
  const int v = readByte(s_Index, s_Channel, &code);
  if (code != 0) std::printf("ReadGainSetting %d Channel %d returned %d\n", s_Index, s_Channel, code);
  return static_cast<SYS_PGA_SETTING_t>(v);
}

int PDBSH_ReadInteger(i_t s_Channel, SYS_PDB_INDEX_t s_Index) {
  int v = 0;
  const int code = PMechReadInt(s_Index, s_Channel, &v);
  if (code != 0) std::printf("ReadInteger Index %d Channel %d data %d returned %d\n", s_Index, s_Channel, v, code);
  return v;
}

SYS_ON_OFF_t PDBSH_ReadOnOff(i_t s_Channel, SYS_PDB_INDEX_t s_Index) {
  int code = 0;
  const int v = readByte(s_Index, s_Channel, &code);
  if (code != 0) std::printf("ReadOnOff %d Channel %d returned %d\n", s_Index, s_Channel, code);
  return static_cast<SYS_ON_OFF_t>(v);
}

SYS_PCTL_MODE_t PDBSH_ReadPctlMode(i_t s_Channel, SYS_PDB_INDEX_t s_Index) {
  int code = 0;
  const int v = readByte(s_Index, s_Channel, &code);
  if (code != 0) std::printf("ReadPctlMode %d Channel %d returned %d\n", s_Index, s_Channel, code);
  return static_cast<SYS_PCTL_MODE_t>(v);
}

double PDBSH_ReadReal(i_t s_Channel, SYS_PDB_INDEX_t s_Index) {
  double v = 0.0;
  const int code = PMechReadD(s_Index, s_Channel, &v);
  if (code != 0) std::printf("ReadReal %d Channel %d returned %d\n", s_Index, s_Channel, code);
  return v;
}

SYS_CALIBRATION_CRITERIA_t PDBSH_ReadBlockUseCriteria(i_t s_Channel, SYS_PDB_INDEX_t s_Index) {
  int code = 0;
  const int v = readByte(s_Index, s_Channel, &code);
  if (code != 0) std::printf("ReadBlockUseCriteria %d Channel %d returned %d\n", s_Index, s_Channel, code);
  return static_cast<SYS_CALIBRATION_CRITERIA_t>(v);
}

SYS_RUN_TYPE_t PDBSH_ReadRunType(i_t s_Channel, SYS_PDB_INDEX_t s_Index) {
  int code = 0;
  const int v = readByte(s_Index, s_Channel, &code);
  if (code != 0) std::printf("ReadRunType %d Channel %d returned %d\n", s_Index, s_Channel, code);
  return static_cast<SYS_RUN_TYPE_t>(v);
}

SYS_YES_NO_t PDBSH_ReadYesNo(i_t s_Channel, SYS_PDB_INDEX_t s_Index) {
  int code = 0;
  const int v = readByte(s_Index, s_Channel, &code);
  if (code != 0) std::printf("ReadYesNo %d Channel %d returned %d\n", s_Index, s_Channel, code);
  return static_cast<SYS_YES_NO_t>(v);
}

bool PDBSH_ReadTableBoolean(i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_Step) {
  int code = 0;
  const int v = readTableByte(s_Index, s_Channel, s_Step, &code);
  if (code != 0) std::printf("ReadTableBoolean %d Channel %d Step %d returned %d\n", s_Index, s_Channel, s_Step, code);
  return v != 0;
}

int PDBSH_ReadTableInteger(i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_Step) {
  int v = 0;
  const int code = PMechReadTableInt(s_Index, s_Channel, s_Step, &v);
  if (code != 0) std::printf("ReadTableInteger %d Channel %d Step %d returned %d\n", s_Index, s_Channel, s_Step, code);
  return v;
}

double PDBSH_ReadTableReal(i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_Step) {
  double v = 0.0;
  const int code = PMechReadTableD(s_Index, s_Channel, s_Step, &v);
  if (code != 0) std::printf("ReadTableReal %d Channel %d Step %d returned %d\n", s_Index, s_Channel, s_Step, code);
  return v;
}

SYS_RUN_TYPE_t PDBSH_ReadTableRunType(i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_Step) {
  int code = 0;
  const int v = readTableByte(s_Index, s_Channel, s_Step, &code);
  if (code != 0) std::printf("ReadTableRunType %d Channel %d Step %d returned %d\n", s_Index, s_Channel, s_Step, code);
  return static_cast<SYS_RUN_TYPE_t>(v);
}

void PDBSH_WriteBoolean(bool s_BooleanVal, i_t s_Channel, SYS_PDB_INDEX_t s_Index) {
  const int code = PMechWriteUc(s_Index, s_Channel, s_BooleanVal ? 1 : 0);
  if (code != 0) std::printf("WriteBool %d returned %d\n", s_Index, code);
}

void PDBSH_WriteCarrierGas(SYS_CARRIER_GAS_TYPE_t s_CarrierGas, i_t s_Channel, SYS_PDB_INDEX_t s_Index) {
  const int code = PMechWriteUc(s_Index, s_Channel, low(s_CarrierGas));
  if (code != 0) std::printf("WriteCarrierGas %d returned %d\n", s_Index, code);
}

void PDBSH_WriteGainSetting(i_t s_Channel, SYS_PGA_SETTING_t s_GainSettingVal, SYS_PDB_INDEX_t s_Index) {
  const int code = PMechWriteUc(s_Index, s_Channel, low(s_GainSettingVal));
  if (code != 0) std::printf("WriteGainSetting %d Channel %d returned %d\n", s_Index, s_Channel, code);
}

void PDBSH_WriteInteger(i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_IntegerVal) {
  const int code = PMechWriteInt(s_Index, s_Channel, s_IntegerVal);
  if (code != 0) std::printf("WriteInteger Index %d data %d returned %d\n", s_Index, s_IntegerVal, code);
}

void PDBSH_WriteOnOff(i_t s_Channel, SYS_PDB_INDEX_t s_Index, SYS_ON_OFF_t s_OnOffVal) {
  const int code = PMechWriteUc(s_Index, s_Channel, low(s_OnOffVal));
  if (code != 0) std::printf("WriteOnOff %d returned %d\n", s_Index, code);
}

void PDBSH_WritePctlMode(i_t s_Channel, SYS_PDB_INDEX_t s_Index, SYS_PCTL_MODE_t s_PctlModeVal) {
  const int code = PMechWriteUc(s_Index, s_Channel, low(s_PctlModeVal));
  if (code != 0) std::printf("WritePctlMode %d Channel %d returned %d\n", s_Index, s_Channel, code);
}

void PDBSH_WriteReal(i_t s_Channel, SYS_PDB_INDEX_t s_Index, double s_RealVal) {
  const int code = PMechWriteD(s_Index, s_Channel, s_RealVal);
  if (code != 0) std::printf("WriteReal %d returned %d\n", s_Index, code);
}

void PDBSH_WriteBlockUseCriteria(i_t s_Channel, SYS_CALIBRATION_CRITERIA_t s_CriteriaVal, SYS_PDB_INDEX_t s_Index) {
  const int code = PMechWriteUc(s_Index, s_Channel, low(s_CriteriaVal));
  if (code != 0) std::printf("WriteBlockUseCriteria %d Channel %d returned %d\n", s_Index, s_Channel, code);
}

void PDBSH_WriteRunType(i_t s_Channel, SYS_PDB_INDEX_t s_Index, SYS_RUN_TYPE_t s_RunTypeVal) {
  const int code = PMechWriteUc(s_Index, s_Channel, low(s_RunTypeVal));
  if (code != 0) std::printf("WriteRunType %d Channel %d returned %d\n", s_Index, s_Channel, code);
}

void PDBSH_WriteYesNo(i_t s_Channel, SYS_PDB_INDEX_t s_Index, SYS_YES_NO_t s_YesNoVal) {
  const int code = PMechWriteUc(s_Index, s_Channel, low(s_YesNoVal));
  if (code != 0) std::printf("WriteYesNo %d Channel %d returned %d\n", s_Index, s_Channel, code);
}

void PDBSH_WriteTableBoolean(bool s_BooleanVal, i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_Step) {
  const int code = PMechWriteTableUc(s_Index, s_Channel, s_Step, s_BooleanVal ? 1 : 0);
  if (code != 0) std::printf("WriteTableBoolean %d Channel %d Step %d returned %d\n", s_Index, s_Channel, s_Step, code);
}

void PDBSH_WriteTableInteger(i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_IntegerVal, i_t s_Step) {
  const int code = PMechWriteTableInt(s_Index, s_Channel, s_Step, s_IntegerVal);
  if (code != 0) std::printf("WriteTableInteger %d Channel %d Step %d returned %d\n", s_Index, s_Channel, s_Step, code);
}

void PDBSH_WriteTableReal(i_t s_Channel, SYS_PDB_INDEX_t s_Index, double s_RealVal, i_t s_Step) {
  const int code = PMechWriteTableD(s_Index, s_Channel, s_Step, s_RealVal);
  if (code != 0) std::printf("WriteTableReal %d Channel %d Step %d returned %d\n", s_Index, s_Channel, s_Step, code);
}

void PDBSH_WriteTableRunType(i_t s_Channel, SYS_PDB_INDEX_t s_Index, SYS_RUN_TYPE_t s_RunTypeVal, i_t s_Step) {
  const int code = PMechWriteTableUc(s_Index, s_Channel, s_Step, low(s_RunTypeVal));
  if (code != 0) std::printf("WriteTableRunType %d Channel %d Step %d returned %d\n", s_Index, s_Channel, s_Step, code);
}

SYS_STREAMER_TYPE_t PDBSH_ReadStreamerType(i_t s_Channel, SYS_PDB_INDEX_t s_Index) {
  int code = 0;
  const int v = readByte(s_Index, s_Channel, &code);
  if (code != 0) std::printf("ReadStreamerType %d Channel %d data %d returned %d\n", s_Index, s_Channel, v, code);
  return static_cast<SYS_STREAMER_TYPE_t>(v);
}

void PDBSH_WriteStreamerType(i_t s_Channel, SYS_PDB_INDEX_t s_Index, SYS_STREAMER_TYPE_t s_StreamerType) {
  const int code = PMechWriteUc(s_Index, s_Channel, low(s_StreamerType));
  if (code != 0) {
    std::printf("WriteStreamerType %d Channel %d data %d returned %d\n", s_Index, s_Channel, s_StreamerType, code);
  }
}

SYS_EM_CALC_METHOD_t PDBSH_ReadEMActiveMethod(i_t s_Channel, SYS_PDB_INDEX_t s_Index) {
  int code = 0;
  const int v = readByte(s_Index, s_Channel, &code);
  if (code != 0) std::printf("ReadEMActiveMethod %d Channel %d data %d returned %d\n", s_Index, s_Channel, v, code);
  return static_cast<SYS_EM_CALC_METHOD_t>(v);
}

void PDBSH_WriteEMActiveMethod(i_t s_Channel, SYS_PDB_INDEX_t s_Index, SYS_EM_CALC_METHOD_t s_MethodActive) {
  const int code = PMechWriteUc(s_Index, s_Channel, low(s_MethodActive));
  if (code != 0) {
    std::printf("WriteEMActiveMethod %d Channel %d data %d returned %d\n", s_Index, s_Channel, s_MethodActive, code);
  }
}

SYS_CALORIE_UNITS_t PDBSH_ReadCalorieUnits(i_t s_Channel, SYS_PDB_INDEX_t s_Index) {
  int code = 0;
  const int v = readByte(s_Index, s_Channel, &code);
  if (code != 0) std::printf("ReadCalorieUnits %d Channel %d data %d returned %d\n", s_Index, s_Channel, v, code);
  return static_cast<SYS_CALORIE_UNITS_t>(v);
}

void PDBSH_WriteCalorieUnits(SYS_CALORIE_UNITS_t s_CalorieUnits, i_t s_Channel, SYS_PDB_INDEX_t s_Index) {
  const int code = PMechWriteUc(s_Index, s_Channel, low(s_CalorieUnits));
  if (code != 0) {
    std::printf("WriteCalorieUnits %d Channel %d data %d returned %d\n", s_Index, s_Channel, s_CalorieUnits, code);
  }
}

SYS_TX_EVENTID_t PDBSH_ReadTableTxEventID(i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_Step) {
  int code = 0;
  const int v = readTableByte(s_Index, s_Channel, s_Step, &code);
  if (code != 0) {
    std::printf("ReadTableTxEventID %d Channel %d Step %d data %d returned %d\n", s_Index, s_Channel, s_Step, v, code);
  }
  return static_cast<SYS_TX_EVENTID_t>(v);
}

void PDBSH_WriteTableTxEventID(i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_Step, SYS_TX_EVENTID_t s_TxEventID) {
  const int code = PMechWriteTableUc(s_Index, s_Channel, s_Step, low(s_TxEventID));
  if (code != 0) {
    std::printf("WriteTableTxEventID %d Channel %d Step%d data %d returned %d\n", s_Index, s_Channel, s_Step,
                s_TxEventID, code);
  }
}

SYS_PARAM_TYPE_t PDBSH_ReadTableParamType(i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_Step) {
  int code = 0;
  const int v = readTableByte(s_Index, s_Channel, s_Step, &code);
  if (code != 0) {
    std::printf("ReadTableParamType %d Channel %d Step %d data %d returned %d\n", s_Index, s_Channel, s_Step, v, code);
  }
  return static_cast<SYS_PARAM_TYPE_t>(v);
}

void PDBSH_WriteTableParamType(i_t s_Channel, SYS_PDB_INDEX_t s_Index, SYS_PARAM_TYPE_t s_ParamType, i_t s_Step) {
  const int code = PMechWriteTableUc(s_Index, s_Channel, s_Step, low(s_ParamType));
  if (code != 0) {
    std::printf("WriteTableParamType %d Channel %d Step %d data %d returned %d\n", s_Index, s_Channel, s_Step,
                s_ParamType, code);
  }
}

SYS_DI_FUNCTION_t PDBSH_ReadTableAssignedFunction(i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_Step) {
  int code = 0;
  const int v = readTableByte(s_Index, s_Channel, s_Step, &code);
  if (code != 0) {
    std::printf("ReadTableAssignedFunction: Index %d Channel %d Step %d data %d returned %d\n", s_Index, s_Channel,
                s_Step, v, code);
  }
  return static_cast<SYS_DI_FUNCTION_t>(v);
}

void PDBSH_WriteTableAssignedFunction(i_t s_Channel, SYS_PDB_INDEX_t s_Index,
                                      SYS_DI_FUNCTION_t s_ParamAssignedFunction, i_t s_Step) {
  const int code = PMechWriteTableUc(s_Index, s_Channel, s_Step, low(s_ParamAssignedFunction));
  if (code != 0) {
    std::printf("WriteTableAssignedFunction: Index %d Channel %d Step %d data %d returned %d\n", s_Index, s_Channel,
                s_Step, s_ParamAssignedFunction, code);
  }
}

int PDBSH_ReadTableByte(i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_Step) {
  int code = 0;
  const int v = readTableByte(s_Index, s_Channel, s_Step, &code);
  if (code != 0) {
    std::printf("ReadTableByte %d Channel %d Step %d data %d returned %d\n", s_Index, s_Channel, s_Step, v, code);
  }
  return v;
}

void PDBSH_WriteTableByte(i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_Step, i_t s_ValByte) {
  const int code = PMechWriteTableUc(s_Index, s_Channel, s_Step, low(s_ValByte));
  if (code != 0) {
    std::printf("WriteTableUc %d Channel %d Step %d data %d returned %d\n", s_Index, s_Channel, s_Step, s_ValByte, code);
  }
}

SYS_RFCALCTYPE_t PDBSH_ReadTableRFCalcMode(i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_Step) {
  int code = 0;
  const int v = readTableByte(s_Index, s_Channel, s_Step, &code);
  if (code != 0) {
    std::printf("ReadTableByte %d Channel %d Step %d data %d returned %d\n", s_Index, s_Channel, s_Step, v, code);
  }
  return static_cast<SYS_RFCALCTYPE_t>(v);
}

void PDBSH_WriteTableRFCalcMode(i_t s_Channel, SYS_PDB_INDEX_t s_Index, SYS_RFCALCTYPE_t s_Byte, i_t s_Step) {
  const int code = PMechWriteTableUc(s_Index, s_Channel, s_Step, low(s_Byte));
  if (code != 0) {
    std::printf("WriteTableUc %d Channel %d Step %d data %d returned %d\n", s_Index, s_Channel, s_Step, s_Byte, code);
  }
}

int PDBSH_ReadUc(i_t s_Channel, SYS_PDB_INDEX_t s_Index) {
  int code = 0;
  const int v = readByte(s_Index, s_Channel, &code);
  if (code != 0) std::printf("ReadUc %d Channel %d returned %d\n", s_Index, s_Channel, code);
  return v;
}

void PDBSH_WriteUc(i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_ValByte) {
  const int code = PMechWriteUc(s_Index, s_Channel, low(s_ValByte));
  if (code != 0) std::printf("WriteUc %d returned %d\n", s_Index, code);
}

}  // extern "C"
