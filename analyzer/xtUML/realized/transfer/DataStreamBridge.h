#pragma once
// DS bridge: the instrument domain feeds the chromatogram data stream that clients receive.
// Each operation forwards its arguments unchanged to the data-stream service.
#include "SYS_Enums.h"

void DS_BRIDGE_StartDataStream();
void DS_BRIDGE_StopDataStream();
void DS_BRIDGE_StopMonitorStream();
void DS_BRIDGE_AcceptData(double s_Chan1Data, bool s_Chan1Valid, double s_Chan2Data, bool s_Chan2Valid,
                          double s_Chan3Data, bool s_Chan3Valid, double s_Chan4Data, bool s_Chan4Valid);
void DS_BRIDGE_AcceptColumnPressureData(int iChannel, double dPressure);
void DS_BRIDGE_AcceptColumnTemperatureData(int iChannel, double dTemperature);
void DS_BRIDGE_AcceptInjectorTemperatureData(int iChannel, double dTemperature);
void DS_BRIDGE_AcceptHeatedSampleLineData(double dTemperature);
// Seconds into the running data stream; 0 when none runs.
int DS_BRIDGE_GetActualRunTime();
void DS_BRIDGE_WriteRunTime(int nChannel, int nRunTime);
void DS_BRIDGE_WriteRunType(SYS_RUN_TYPE_t nRunType);
void DS_BRIDGE_WriteCalibLevel(int nCalibLevel);
void DS_BRIDGE_WriteActualStreamNr(int nActStream);
void DS_BRIDGE_WriteCabinetTemp(int nCabTemp);
void DS_BRIDGE_WriteCabinetPressure(double dCabPressure);
void DS_BRIDGE_WriteGCError(int lGCError);
