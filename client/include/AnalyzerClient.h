#pragma once
// AnalyzerClient: the client side of the analyser's host services as plain functions. A program calls
// initializeACE, startupGC once, EstablishConnection, the service calls, BreakConnection, shutdownGC
// once, finishACE. Statuses: 0, a parameter-and-command status, or a transport error (0x9000x).
//
// These names are also those of the analyser's servers: the library is its own link unit and never
// shares a program with them.
#include <cstdint>

class RemoteObject;

// One parameter item of the list services (host order).
struct ParamList {
  std::uint32_t Channel;
  std::uint32_t Method;
  std::uint32_t Step;
  std::uint32_t ParmID;
  double realvalue;
  std::int32_t intvalue;
  std::uint32_t ServiceStatus;
};
static_assert(sizeof(ParamList) == 32, "ParamList is the 32-byte record of the client API");

// Statuses the client library itself produces.
constexpr unsigned long ISRV_CLIENT_INVALID_HANDLE = 6;
constexpr unsigned long ISRV_CLIENT_LIST_TOO_LONG = 27;
constexpr unsigned long ISRV_CLIENT_LIST_ITEM = 28;
constexpr unsigned long ISRV_SEQUENCE_NUMBER_INVALID = 1006;
constexpr unsigned long ISRV_RECV_BYTE_COUNT = 1014;
constexpr unsigned long ISRV_NO_MORE_CONNECTIONS = 1015;
constexpr unsigned long ISRV_CANNOT_CONNECT = 1016;
constexpr int INST_CLIENT_SLOTS = 5;
// Longest client name or credential (a longer one is refused with ISRV_CANNOT_CONNECT, never cut).
constexpr int INST_CLIENT_TEXT_MAX = 63;

// Start-up family.
long startupGC(long ulConnType, long ulAddress, long ulSpeed, long ulRetries, long iFlags, char* szCmdString);
void gcGetBuildTime(char* szUserString, int len);
unsigned long DllType(unsigned long* plDllType, double* pdSoftwareVersion);
void shutdownGC();
int ping(char* szDestination, int nRetries, int nTimeOut);
bool PingAllowed();
void QuitWinsock();
long initializeACE();
long finishACE();
double GetSoftwareVersion();

// Parameter-and-command family.
void INSTInit();
void INSTClose();
unsigned long EstablishConnection(unsigned long ConnectionClass, char* _pszClientName, char* _pszClientPassword,
                                  unsigned long* hC);
unsigned long BreakConnection(unsigned long hC);
unsigned long PresetProgram(unsigned long hC, unsigned long Method, unsigned long Channel, unsigned long ProgID);
unsigned long ReadProgramInfo(unsigned long hC, unsigned long Method, unsigned long Channel, unsigned long ProgID,
                              unsigned long* TotalSteps, unsigned long* MaxSteps);
unsigned long InsertProgramStep(unsigned long hC, unsigned long Method, unsigned long Channel, unsigned long ProgID,
                                unsigned long Step);
unsigned long DeleteProgramStep(unsigned long hC, unsigned long Method, unsigned long Channel, unsigned long ProgID,
                                unsigned long Step);
unsigned long ReadParam(unsigned long hC, unsigned long Method, unsigned long Channel, unsigned long Step,
                        unsigned long ParmID, double* realvalue, long* intvalue);
unsigned long WriteParam(unsigned long hC, unsigned long Method, unsigned long Channel, unsigned long Step,
                         unsigned long ParmID, double realvalue, long intvalue);
unsigned long GetParamInfo(unsigned long hC, unsigned long Method, unsigned long Channel, unsigned long Step,
                           unsigned long ParmID, unsigned long* Category, unsigned long* DataType,
                           unsigned long* StaticLimitsAreUsed, double* StaticUpperLimit, double* StaticLowerLimit,
                           double* CurrentUpperLimit, double* CurrentLowerLimit, double* DefaultValue,
                           double* StaticPrecision, double* CurrentPrecision, long* Units);
unsigned long ExecuteCommand(unsigned long hC, unsigned long Channel, unsigned long CommandID);
unsigned long ReadParamList(unsigned long hC, ParamList* pL, unsigned long Items);
unsigned long WriteParamList(unsigned long hC, ParamList* pL, unsigned long Items);
unsigned long ReadObject(unsigned long aConnectionHandle, unsigned long aParmID, RemoteObject*& aObject);
unsigned long ClientEthernetAddress(unsigned long hC, char* pBuffer);

// Data-stream family: one connection to the analyser's data stream; a read task keeps the pushed points
// in a ring of DS_CLIENT_RING_POINTS, the oldest overwritten when the application does not read.
constexpr int DS_CLIENT_RING_POINTS = 120000;
constexpr unsigned long DS_CLIENT_NOT_OPENED = 2;
constexpr unsigned long DS_CLIENT_BUSY = 3;
constexpr unsigned long DS_CLIENT_BAD_HANDLE = 4;
constexpr unsigned long DS_CLIENT_SEQUENCE = 1006;
// Longest client name or credential (a longer one is refused with DS_CLIENT_NOT_OPENED, never cut).
constexpr int DS_CLIENT_TEXT_MAX = 63;
unsigned long DataStreamInit();
// Disconnects a connection the application left open, then frees the ring.
void DataStreamClose();
unsigned long DataStreamConnect(char* _pszClientName, char* _pszClientPassword, unsigned long* hC);
unsigned long DataStreamDisconnect(unsigned long hC);
unsigned long DataStreamCollectionStart(unsigned long hC);
unsigned long DataStreamCollectionStop(unsigned long hC);
// Takes the oldest point: 0, or -1 when there is none. Values are the stored 32-bit signed values.
int DataStreamRead(unsigned long hC, unsigned long* pulChan1Data, int* piChan1Valid, unsigned long* pulChan2Data,
                   int* piChan2Valid, unsigned long* pulChan3Data, int* piChan3Valid, unsigned long* pulChan4Data,
                   int* piChan4Valid, unsigned long* pulSequenceNumber);

// Remote-file family: the library's one connection to the analyser's remote-file server (TCP 6123),
// block reads and writes of one open file, and file-level calls that open their own connection. Names
// go to the analyser upper-cased; the analyser keeps them inside its data folder.
typedef void* RFILE;
constexpr unsigned long RFILE_BAD_OBJECT = 3;
constexpr unsigned long RFILE_NOT_OPENED = 5;
constexpr unsigned long RFILE_BUSY = 6;
constexpr unsigned long RFILE_SHORT_WRITE = 8;
constexpr unsigned long RFILE_BAD_DIRECTION = 9;
constexpr unsigned long RFILE_NO_BUFFER = 10;
constexpr unsigned long RFILE_SEQUENCE = 11;
// A name or pattern over 255 characters (refused before any traffic, never cut).
constexpr unsigned long RFILE_NAME_REFUSED = 10108;
unsigned long RFILEInit();
// Library shut-down: disconnects a connection the application left open.
void RFILEClose();
// Client name and credential of at most 79 characters (longer: 5).
unsigned long RFILEConnect(const char* pszClientName, const char* pszClientPassword, RFILE* obj);
unsigned long RFILEDisconnect(RFILE obj);
// ulAttributes 1 write (created or truncated), 2 read.
unsigned long RFILEOpen(RFILE obj, char* pcFilename, unsigned long ulAttributes);
unsigned long RFILEClose(RFILE obj);
unsigned long RFILERead(RFILE obj, unsigned char* pucBuffer, unsigned long ulNumOfBytes, unsigned long* pulActualRead);
unsigned long RFILEWrite(RFILE obj, unsigned char* pucBuffer, unsigned long ulNumOfBytes,
                         unsigned long* pulActualWritten);
// ulDirection 1 local to analyser, 2 analyser to local (the local file is replaced only by a whole copy).
unsigned long RFILECopy(char* pcLocalFilename, char* pcRemoteFilename, unsigned long ulDirection);
unsigned long RFILERename(char* pcOldFile, char* pcNewFile);
unsigned long RFILEDelete(char* pcFilename);
// pcDirEntry holds 256 bytes. The listing keeps its connection until a call answers non-zero.
unsigned long RFILEDirFirstEntryGet(char* pcPattern, char* pcDirEntry, RFILE* pobj);
unsigned long RFILEDirNextEntryGet(RFILE obj, char* pcDirEntry);

// Services whose clients are not built yet: each starts and stops as a no-op answering 0.
unsigned long PdevInit();
void Pdev_Close();

// Peripheral-device family: one host uses the analyser's serial ports 1-4 and its USB-serial adapters
// (port 5) as line devices, up to 16 bytes a line. Two connections at a time.
constexpr unsigned long PDEV_CLIENT_NOT_OPENED = 2;
constexpr unsigned long PDEV_CLIENT_BUSY = 3;
constexpr unsigned long PDEV_CLIENT_BAD_HANDLE = 4;
constexpr unsigned long PDEV_CLIENT_SEQUENCE = 1006;
// Name and credential of at most 63 characters (longer ones: PDEV_CLIENT_NOT_OPENED, before any traffic).
unsigned long PdevConnect(char* pszClientName, char* pszClientPassword, unsigned long* hC);
unsigned long PdevDisconnect(unsigned long hC);
unsigned long PdevConfigurePort(unsigned long hC, unsigned long PortID, unsigned long BaudRate,
                                unsigned char LineTerminatorCharacter);
// line: 16 bytes, not terminated.
unsigned long PdevReadLine(unsigned long hC, unsigned long portID, char* line, unsigned long* actualNumberCharsRead);
unsigned long PdevWriteLine(unsigned long hC, unsigned long portID, char* line, unsigned long actualNumberCharsToWrite,
                            unsigned long* actualNumberCharsWritten);
unsigned long PdevClose(unsigned long hC, unsigned long portID);
