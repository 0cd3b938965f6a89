#include <cstring>

#include "Answer.h"
#include "DataStreamDouble.h"
#include "HostProtocolServices.h"

using doubles::answer;
using doubles::note;

void InstModBus() { note(__func__); }
unsigned long DataStreamInit() { return answer<unsigned long>(__func__, 0); }
void DataStreamStartRun() { note(__func__); }
void DataStreamStopRun() { note(__func__); }
void DataStreamStopMonitorRun() { note(__func__); }
void DataStreamAcceptData(double chan1, bool valid1, double chan2, bool valid2, double chan3, bool valid3,
                          double chan4, bool valid4) {
  note(__func__, chan1, valid1, chan2, valid2, chan3, valid3, chan4, valid4);
}
void AcceptColumnPressureData(int channel, double value) { note(__func__, channel, value); }
void AcceptColumnTemperatureData(int channel, double value) { note(__func__, channel, value); }
void AcceptInjectorTemperatureData(int channel, double value) { note(__func__, channel, value); }
void AcceptSampleLineTemperatureData(double value) { note(__func__, value); }
long GetActualRunTime() { return answer<long>(__func__, 0); }

namespace {
// The last run as the data stream would hold it; the tests fill it.
chanData_t gRunBuffer[DATASTREAM_RUN_RECORDS];
int gRunTime[4];  // seconds, per channel, as WriteDSRunTime last gave it
}  // namespace

namespace doubles {
chanData_t* dataStreamRunBuffer() { return gRunBuffer; }
void resetDataStreamRun() {
  std::memset(gRunBuffer, 0, sizeof gRunBuffer);
  std::memset(gRunTime, 0, sizeof gRunTime);
}
}  // namespace doubles

void WriteDSRunTime(int channel, int runTime) {
  note(__func__, channel, runTime);
  if (channel >= 1 && channel <= 4) gRunTime[channel - 1] = runTime;
}
int DataStreamGetChannelRecords(int Channel) {
  note(__func__, Channel);
  if (Channel < 1 || Channel > 4 || (gRunBuffer[0].ucValidChans & (1u << (Channel - 1))) == 0) return 0;
  return gRunTime[Channel - 1] * 100;
}
// Not recorded: a run reads up to 240000 records.
void DataStreamReadRecord(int recordNumber, double& dChan1Data, double& dChan2Data, double& dChan3Data,
                          double& dChan4Data) {
  const bool inside = recordNumber >= 0 && recordNumber < DATASTREAM_RUN_RECORDS;
  const chanData_t d = inside ? gRunBuffer[recordNumber] : chanData_t{};
  dChan1Data = d.ichan1data;
  dChan2Data = d.ichan2data;
  dChan3Data = d.ichan3data;
  dChan4Data = d.ichan4data;
}
void SetWriteFilesToFlash(bool bWriteToFlash) { note(__func__, bWriteToFlash); }
void WriteDSRunType(int runType) { note(__func__, runType); }
void WriteDSCalibLevel(int level) { note(__func__, level); }
void WriteDSActualStream(int stream) { note(__func__, stream); }
void WriteDSCabinetTemperature(int temperature) { note(__func__, temperature); }
void WriteDSCabinetPressure(double pressure) { note(__func__, pressure); }
void WriteDSGCErrorStatus(int error) { note(__func__, error); }
void DataStreamConnectionClose() { note(__func__); }
void DataStreamRemove(unsigned long ipAddress) { note(__func__, ipAddress); }
