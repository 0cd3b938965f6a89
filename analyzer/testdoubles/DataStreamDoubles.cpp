// The data stream, for the tests of what calls it (AnalyzerCore links the real module).
#include "Answer.h"
#include "DataStreamDouble.h"
#include "HostProtocolServices.h"
#include "ResultsArchiveServices.h"

using doubles::answer;
using doubles::note;

unsigned long DataStreamInit() { return answer<unsigned long>(__func__, 0); }
// The flag's pointer is neither named nor passed on, so setting the flag has no effect on this
// double.
unsigned long DataStreamSerialStart(const std::atomic<bool>*) { return answer<unsigned long>(__func__, 0); }
void DataStreamStartRun() { note(__func__); }
void DataStreamStopRun() { note(__func__); }
void DataStreamStopMonitorRun() { note(__func__); }
// Each value is followed by its validity, channels in order, so the line has eight arguments: a
// valid 1.5 on channel 1 makes it start with 1.5,1.
void DataStreamAcceptData(double chan1, bool valid1, double chan2, bool valid2, double chan3, bool valid3,
                          double chan4, bool valid4) {
  note(__func__, chan1, valid1, chan2, valid2, chan3, valid3, chan4, valid4);
}
void AcceptColumnPressureData(int channel, double value) { note(__func__, channel, value); }
void AcceptColumnTemperatureData(int channel, double value) { note(__func__, channel, value); }
void AcceptInjectorTemperatureData(int channel, double value) { note(__func__, channel, value); }
void AcceptSampleLineTemperatureData(double value) { note(__func__, value); }
long GetActualRunTime() { return answer<long>(__func__, 0); }

void WriteDSRunTime(int channel, int runTime) {
  note(__func__, channel, runTime);
  // Channels 1 to 4 map to index 0 to 3. The check keeps other numbers from writing outside the
  // four-element array; such a call is still logged, as note comes first.
  if (channel >= 1 && channel <= 4) doubles::dataStreamRunTimes()[channel - 1] = runTime;
}
long DataStreamGetChannelRecords(int Channel) {
  note(__func__, Channel);
  // Bit 0 stands for channel 1, so channel 3 looks at mask 4. The first record alone decides: a
  // test must set the bit there as well as the run time, or the count is 0.
  if (Channel < 1 || Channel > 4 || (doubles::dataStreamRunBuffer()[0].ucValidChans & (1u << (Channel - 1))) == 0) return 0;
  // A hundred records per second: 30 seconds give 3000.
  return doubles::dataStreamRunTimes()[Channel - 1] * 100L;
}
// Not recorded: a run reads up to 240000 records.
void DataStreamReadRecord(int recordNumber, double& dChan1Data, double& dChan2Data, double& dChan3Data,
                          double& dChan4Data) {
  // A record number outside the buffer yields a zeroed record, so all four outputs are still
  // written, with 0.
  const bool inside = recordNumber >= 0 && recordNumber < DATASTREAM_RUN_RECORDS;
  const chanData_t d = inside ? doubles::dataStreamRunBuffer()[recordNumber] : chanData_t{};
  dChan1Data = d.ichan1data;
  dChan2Data = d.ichan2data;
  dChan3Data = d.ichan3data;
  dChan4Data = d.ichan4data;
}
void WriteDSRunType(int runType) { note(__func__, runType); }
void WriteDSCalibLevel(int level) { note(__func__, level); }
void WriteDSActualStream(int stream) { note(__func__, stream); }
void WriteDSCabinetTemperature(int temperature) { note(__func__, temperature); }
void WriteDSCabinetPressure(double pressure) { note(__func__, pressure); }
void WriteDSGCErrorStatus(int error) { note(__func__, error); }
void DataStreamConnectionClose() { note(__func__); }
// The address is logged as one decimal number, not in dotted form.
void DataStreamRemove(unsigned long ipAddress) { note(__func__, ipAddress); }
void SetFTPTriggerRequest() { note(__func__); }
void SetUSBTriggerRequest() { note(__func__); }
void SetWriteFilesToFlash(bool bWriteToFlash) { note(__func__, bWriteToFlash); }
