#pragma once
// Services of the host protocol servers, the remote-procedure transport and the data stream.
#include <atomic>

enum HRPC_PHY { HRPC_PHY_UNKNOWN = 0, HRPC_PHY_SOCKET = 1, HRPC_PHY_SERIAL = 2, HRPC_PHY_USB = 3 };

void HRPCInit();
unsigned long HRPCConnectionSet(HRPC_PHY eReqConnection, unsigned long ulReqAddress, unsigned long ulReqSpeed,
                                unsigned long ulReqRetries);
void INSTInit();
void InstModBus();
// Modbus TCP 502 and the Modbus serial lines; the serial tasks wait for `ready` before they serve.
void InstModbusStart(const std::atomic<bool>* ready);
// What command 8004 runs after saving the conversion table: the program's write of the persistent data.
void InstModbusPersistentDataWriterSet(void (*writer)());
unsigned long DataStreamInit();
// The data stream on the primary serial line when the serial protocol is the link protocol; its task
// waits for `ready` before it serves. 0 or the status of starting the task.
unsigned long DataStreamSerialStart(const std::atomic<bool>* ready);
// The peripheral-device service on 6122 (dormant: no program starts it) and the resource-location
// server on UDP 39 (started when the settings file switches it on).
void PdevInitServices();
unsigned long StartRlpServer();

void DataStreamStartRun();
void DataStreamStopRun();
void DataStreamStopMonitorRun();
// One data point of the four channels, each with its valid flag.
void DataStreamAcceptData(double chan1, bool valid1, double chan2, bool valid2, double chan3, bool valid3,
                          double chan4, bool valid4);
void AcceptColumnPressureData(int channel, double value);
void AcceptColumnTemperatureData(int channel, double value);
void AcceptInjectorTemperatureData(int channel, double value);
void AcceptSampleLineTemperatureData(double value);
// Seconds into the running data stream; 0 when none runs.
long GetActualRunTime();
void WriteDSRunTime(int channel, int runTime);
void WriteDSRunType(int runType);
void WriteDSCalibLevel(int level);
void WriteDSActualStream(int stream);
void WriteDSCabinetTemperature(int temperature);
void WriteDSCabinetPressure(double pressure);
void WriteDSGCErrorStatus(int error);
// Closes the current data-stream connection.
void DataStreamConnectionClose();
// Closes every data-stream connection from this IPv4 address (first octet most significant).
void DataStreamRemove(unsigned long ipAddress);

// One point of the data stream's run buffer (120000 points): the four channels' raw detector values
// and the channels that carry data (bit 1, 2, 4, 8 for channels 1-4).
struct chanData_t {
  int ichan1data;
  int ichan2data;
  int ichan3data;
  int ichan4data;
  int iSeqNum;
  unsigned char ucValidChans;
};
constexpr int DATASTREAM_RUN_RECORDS = 120000;

// Sample records of the last run for channel 1-4: 0 when the channel's bit is not set in the valid
// byte of the run buffer's first record, else the channel's run time in seconds x 100.
long DataStreamGetChannelRecords(int Channel);
// The four channels' raw values of run-buffer record recordNumber (0-based), as doubles.
void DataStreamReadRecord(int recordNumber, double& dChan1Data, double& dChan2Data, double& dChan3Data,
                          double& dChan4Data);
// Makes the data stream's write task store each run's signals in CHROM.DAT as well.
void SetWriteFilesToFlash(bool bWriteToFlash);
