#pragma once
// The data stream: the run buffer that records every detector point of a run, and the server that
// pushes those points to one host (TCP 6121 and the serial line) in data messages of 50 points.
// The entry points the rest of the analyser calls are declared in HostProtocolServices.h.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "HostProtocolServices.h"
#include "hrpc.h"
#include "osxTask.h"

// ---- wire format ----
constexpr std::uint32_t DS_REQUEST_MAGIC = 0xFEDCFEDCu;
constexpr std::size_t DS_HEADER_SIZE = 20;
constexpr std::size_t DS_MAX_REQUEST = 765;
constexpr std::size_t DS_MAX_RESPONSE = 1022;
constexpr std::size_t DS_SAMPLES_PER_MESSAGE = 50;
constexpr std::size_t DS_SAMPLE_SIZE = 20;

enum DsServiceId : std::uint32_t {
  DS_SERVICE_CONNECT = 1,
  DS_SERVICE_DISCONNECT = 10,
  DS_SERVICE_DATA = 20,
  DS_SERVICE_START = 100,
  DS_SERVICE_STOP = 101,
};
constexpr std::uint32_t DS_STATUS_OK = 0;
constexpr std::uint32_t DS_STATUS_NO_CONNECTION = 4;
constexpr std::uint32_t DS_STATUS_BAD_HANDLE = 1003;
constexpr std::uint32_t DS_STATUS_ACTIVE_ELSEWHERE = 1024;

// ---- run buffer ----
constexpr int DS_BUFFER_POINTS = 120000;

// Reads one stored point; false (and zeros) outside the stored range of the buffer.
bool DataStreamPointGet(int index, chanData_t& point);
// The whole buffer, for the chromatogram file writer.
const chanData_t* DataStreamBuffer();
bool DataStreamRunning();

void SelectStatusRecordingParam(int iChannel, int nParamIndex);
int GetStatusRecordingParam(int iChannel);
long ResetChromReadPointer();
long ResetChromReadAndWritePointer();
unsigned long OOAQueueFlush();
long DataStreamGetNumberRecords();
int GetChannelRunTimePoints(int Channel);
long DataStreamGetChannelRecords(int Channel);
void DataStreamReadRecord(int recordNumber, double& dChan1Data, double& dChan2Data, double& dChan3Data,
                          double& dChan4Data);
void SetModbusChannel(int nChannel);
void SetModbusDataRate(int nDataRate);
void SetModbusOffsetPointSec(int nOffsetPointSec);
long ReadModbusChromData();

bool getEnableSimulationFactors();
void setEnableSimulationFactors(bool on);
double getFactorLevel(int level);  // 1-8; 1.0 otherwise
void setFactorLevel(int level, double factor);
double getFactorRun();
void setFactorRun(double factor);
double getFactorRandom();
void setFactorRandom(double factor);
// The factor applied to channel `aChannel` at calibration level `aLevel`.
double getFactor(long aChannel, long aLevel);

// Run information captured for the chromatogram file.
struct DsRunInfo {
  int nRunType = 0, nCalibLevel = 1, nActStream = 1, nCabTemp = 0;
  double dCabPres = 0.0;
  int lGcError = 0;
};
DsRunInfo DataStreamRunInfo();
// Channel run times in seconds (channels 1-4).
void DataStreamRunTimes(int seconds[4]);
// Set by a stop of a recording run; taken (and cleared) by the write task.
bool DataStreamTakeNewDataToWrite();
// A stop's chromatogram waits for the write task.
bool DataStreamNewDataPending();
bool DataStreamTakeStartOfRun();
// Resets every setting and the buffer to the start-up state (tests).
void DataStreamBufferReset();

// ---- run-file write task ----
// Files are written at all (default on); the integrator shell switches it for the model.
void SetWriteFilesToFlash(bool bWriteToFlash);
// A transfer of the result files was requested once (never cleared while the program runs).
bool GetFTPTriggerRequest();
bool GetUSBTriggerRequest();
// A transfer is due: requested and the report stored since the last one, or the application
// calculations switched off and the chromatogram stored.
bool FTPMustTrigger();
bool USBMustTrigger();
// 1 chromatogram, 2 sample report: false when the latest write of that file failed, so an export
// leaves the file out instead of shipping the previous run's.
bool DataStreamRunFileWritten(int fileType);
// Every flag of the write task to its start-up state (tests).
void DataStreamWriteTaskReset();

// ---- sessions and server ----
constexpr int DS_SESSIONS = 5;

struct xDS_t {
  bool bAllocated = false;
  bool bPersistent = false;
  HRPC objHrpc = nullptr;
  std::atomic<std::uint32_t> hConnection{0};
  LoginInfo Client{};
  std::uint32_t ConnectionClass = 0, ClientAddress = 0, ConnectionStatus = 0;
  std::atomic<int> iDssbufReadIndex{0};
  std::atomic<bool> bDsSend{false};
  unsigned char req[DS_MAX_REQUEST] = {};
  int reqSize = 0;
  unsigned char res[DS_MAX_RESPONSE] = {};
  // Of the last request received (the reactor writes it while the send task reads it).
  std::atomic<std::uint32_t> lastSequence{0};
  std::uint32_t ulIPaddress = 0;
  osxHANDLE socket = nullptr;
  // The send task holds the session from choice to send; the reactor waits for it before freeing.
  int sendersInFlight = 0;
};

// Handles the request in `req` (reqSize bytes) and sends the reply; 1 for an unknown or short request
// (no reply), else the transport's send status.
unsigned long DataStreamMsgProcess(xDS_t* session);
unsigned long DataStreamSendResponse(xDS_t* session, std::size_t length);
unsigned long DataStreamCollectingStateSet(xDS_t* session, bool state);
osxBOOL DataStreamActiveCheck();
unsigned long DataStreamActiveIpAddressGet();

// Client entry points kept for the link; the working ones are the client library's.
unsigned long DataStreamConnect();
unsigned long DataStreamDisconnect();
unsigned long DataStreamCollectionStart();
unsigned long DataStreamCollectionStop();
long DataStreamRead();

namespace DataStreamServerNS {
void NewConnection(osxHANDLE aHandle, void*& aUserData);
long DataAvail(osxHANDLE aHandle, void*& aUserData);
void ClosedConnection(osxHANDLE aHandle, void*& aUserData);
}  // namespace DataStreamServerNS

// Session pool access (serial server, tests).
xDS_t* DataStreamSessionAlloc();
void DataStreamSessionFree(xDS_t* session);
// Resets the sessions and registers the module's parameters and commands, without port or tasks.
void DataStreamServiceInit();
// Stops the tasks and the listener (shutdown and tests).
void DataStreamStop();
// Builds a data message (DS_MAX_RESPONSE bytes) into `out` from up to 50 of the `available` points:
// the number of points it carries, 0 when none.
std::size_t DataStreamBuildDataMessage(const chanData_t* points, std::size_t available, std::uint32_t sequence,
                                       unsigned char* out);
// Starts the data-stream server on serial `port` (link protocol): a persistent session served by its
// own task once `ready` is true. 0, or a non-zero status when the task cannot be started.
unsigned long DataStreamStartupSerialServer(unsigned port, unsigned retries, unsigned timeoutMs, bool rtsControl,
                                            const std::atomic<bool>* ready);
void DataStreamSerialServerStop();

// Data messages missing this deadline count as a failed send (the host is dropped).
constexpr unsigned DS_SEND_DEADLINE_MS = 5000;
// What waits for a TCP host that does not read, replies and data messages: past this many bytes the
// connection is closed, so that it never holds the reactor that serves every connection.
constexpr std::size_t DS_REPLY_QUEUE_BYTES = 64 * 1024;
// A data message waits (up to the deadline) while more than this waits for the host: the stream keeps
// to the host's pace and leaves the rest of the queue to the replies to its requests.
constexpr std::size_t DS_STREAM_QUEUE_BYTES = DS_REPLY_QUEUE_BYTES / 2;
