/*
 * Passes the model's data-stream calls straight on to the host protocol services, one call for
 * each function. Nothing is stored, checked or locked here, so ranges, order of calls and thread
 * safety are up to the caller and the services behind. Some target names differ from the bridge's,
 * for example the heated sample line goes to AcceptSampleLineTemperatureData.
 */
#include "DataStreamBridge.h"

#include "HostProtocolServices.h"

void DS_BRIDGE_StartDataStream() { DataStreamStartRun(); }
void DS_BRIDGE_StopDataStream() { DataStreamStopRun(); }
void DS_BRIDGE_StopMonitorStream() { DataStreamStopMonitorRun(); }
void DS_BRIDGE_AcceptData(double s_Chan1Data, bool s_Chan1Valid, double s_Chan2Data, bool s_Chan2Valid,
                          double s_Chan3Data, bool s_Chan3Valid, double s_Chan4Data, bool s_Chan4Valid) {
  DataStreamAcceptData(s_Chan1Data, s_Chan1Valid, s_Chan2Data, s_Chan2Valid, s_Chan3Data, s_Chan3Valid, s_Chan4Data,
                       s_Chan4Valid);
}
void DS_BRIDGE_AcceptColumnPressureData(int iChannel, double dPressure) {
  AcceptColumnPressureData(iChannel, dPressure);
}
void DS_BRIDGE_AcceptColumnTemperatureData(int iChannel, double dTemperature) {
  AcceptColumnTemperatureData(iChannel, dTemperature);
}
void DS_BRIDGE_AcceptInjectorTemperatureData(int iChannel, double dTemperature) {
  AcceptInjectorTemperatureData(iChannel, dTemperature);
}
void DS_BRIDGE_AcceptHeatedSampleLineData(double dTemperature) { AcceptSampleLineTemperatureData(dTemperature); }
// The model works with int, so the service's result is narrowed here.
int DS_BRIDGE_GetActualRunTime() { return static_cast<int>(GetActualRunTime()); }
void DS_BRIDGE_WriteRunTime(int nChannel, int nRunTime) { WriteDSRunTime(nChannel, nRunTime); }
// The service takes the run type as its plain number, so the enum's numeric values matter on the
// other side.
void DS_BRIDGE_WriteRunType(SYS_RUN_TYPE_t nRunType) { WriteDSRunType(static_cast<int>(nRunType)); }
void DS_BRIDGE_WriteCalibLevel(int nCalibLevel) { WriteDSCalibLevel(nCalibLevel); }
void DS_BRIDGE_WriteActualStreamNr(int nActStream) { WriteDSActualStream(nActStream); }
void DS_BRIDGE_WriteCabinetTemp(int nCabTemp) { WriteDSCabinetTemperature(nCabTemp); }
void DS_BRIDGE_WriteCabinetPressure(double dCabPressure) { WriteDSCabinetPressure(dCabPressure); }
void DS_BRIDGE_WriteGCError(int lGCError) { WriteDSGCErrorStatus(lGCError); }
