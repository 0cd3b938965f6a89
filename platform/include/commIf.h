#pragma once
// The comm interface: one descriptor-based set of calls (open, close, read, write, control) over the
// console, an existing TCP connection, a serial port, a file and a message queue. Descriptors are small
// integers 3-202; failures are returned as the status codes of PlatformStatus.h.
#include "osxTask.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class ACE_Time_Value;

// ---------------------------------------------------------------------------------------------
// Device types and the descriptor table.

// Fixed underlying type: a stray number from a caller is refused as an unknown type.
enum devTypes : int {
  eNONE = 0,
  eVGA = 1,         // console
  eNET = 2,         // an already connected TCP socket
  eSERIAL = 3,      // serial port
  eFILE = 4,        // file
  eMSG = 5,         // message queue
  eSERIAL2002 = 6,  // declared only; refused by commIfOpen
};
typedef devTypes devTypes_t;

constexpr int COMMIF_TABLE_SIZE = 203;     // descriptors 0-202
constexpr int COMMIF_FIRST_DESCRIPTOR = 3; // 0, 1 and 2 are never handed out
constexpr std::size_t COMMIF_PATH_SIZE = 256;

// ---------------------------------------------------------------------------------------------
// Console (the back-end reads none of these; kept for callers).

struct point {
  int X;
  int Y;
};

struct commIfVgaParams_t {
  int foreColor;
  int backColor;
  int blink;
  point upperLeftPt;
  point lowerRightPt;
  int nbrBufferLines;
};

struct commIfVgaInfo_t {
  unsigned short* pVgaBuffer;
  int* pVgaIndex;
  point cursorVga;
  int offset;
  int nbrCols;
  int nbrWinLines;
  commIfVgaParams_t params;
};

// ---------------------------------------------------------------------------------------------
// Socket device: a descriptor over a connection handle of osxNet.h. Only eEXISTING is supported.

enum commIfConnType_t { eSERVER = 0, eCLIENT = 1, eEXISTING = 2 };
enum asciiTanslate_t { eNoTranslate = 0, eNLtoCRLF = 1 };

struct commIfNetParams_t {
  commIfConnType_t connType;
  osxHANDLE hSocket;
  unsigned long ulOptionEnable;  // not used
  asciiTanslate_t TxTranslateMode;
};

struct commIfNetInfo_t {
  osxHANDLE hSocket;
  commIfNetParams_t params;
};

// ---------------------------------------------------------------------------------------------
// Message device: a message queue of osxMessage.h.

struct commIfMsgParams_t {
  unsigned long size;     // the queue's byte limit
  unsigned long maxMsgs;  // not used
  unsigned long timeOut;  // read timeout in ms; 0 or 0xFFFFFFFF wait without limit
};

struct commIfMsgInfo_t {
  osxHANDLE fdesc;
  commIfMsgParams_t params;
};

// ---------------------------------------------------------------------------------------------
// Serial device.

// portNum values that mean "path names the device" (6 is the USB serial adapter).
constexpr int COMMIF_PORT_BY_PATH = -1;
constexpr int COMMIF_PORT_USB = 6;
// timeout value that waits without limit.
constexpr unsigned long COMMIF_WAIT_FOREVER = 0xFFFFFFFFUL;

struct commIfSerialParams_t {
  int portNum;             // COM port 1, 2, 3...; -1 or 6: `path` names the device
  unsigned long timeout;   // read timeout in ms; 0xFFFFFFFF waits without limit
  unsigned long BaudRate;
  // Line-control flags, signed bit fields of one int (fDtrControl/fRtsControl read 2 back as -2, 3 as -1).
  int fBinary : 1;
  int fParity : 1;
  int fOutxCtsFlow : 1;
  int fOutxDsrFlow : 1;
  int fDtrControl : 2;
  int fTXContinueOnXoff : 1;
  int fOutX : 1;
  int fInX : 1;
  int fNull : 1;
  int fRtsControl : 2;
  unsigned char ByteSize;  // data bits
  unsigned char Parity;    // 0 none, 1 odd, 2 even, 3 mark, other values space
  unsigned char StopBits;  // 0 one stop bit, any other value two
  char XonChar;            // stored, not applied
  char XoffChar;
  char EofChar;
  bool UseRTS_Control;     // the port object switches the transmitter with RTS
  char path[COMMIF_PATH_SIZE];
  unsigned char PortType;  // ComportType of SerialPort.h
};

struct commIfSerialInfo_t {
  commIfSerialParams_t params;
  osxHANDLE mHandle;  // the osxComPort
};

// Serial control commands (commIfIoctl).
enum commIfSerialIoctl_t : unsigned long {
  COMMIF_SERIAL_CLR_RTS = 1,
  COMMIF_SERIAL_SET_RTS = 2,
  COMMIF_SERIAL_CLR_DTR = 3,
  COMMIF_SERIAL_SET_DTR = 4,
  COMMIF_SERIAL_FLUSH_INPUT = 5,
  COMMIF_SERIAL_SET_TIMEOUT = 6,  // data: the timeout in ms as the pointer value itself
  COMMIF_SERIAL_GET_DTR = 7,      // data: int*
  COMMIF_SERIAL_GET_DSR = 8,      // data: int*
  COMMIF_SERIAL_WAKE = 9,         // a read waiting on the line (or the next one) ends at once as a time-out
};

// Message-queue control commands.
enum commIfMsgIoctl_t : unsigned long {
  COMMIF_MSG_FLUSH = 5,
  COMMIF_MSG_SET_TIMEOUT = 6,  // data: the timeout in ms as the pointer value itself
};

// Writes "/dev/com%lu": port 1 -> com1, every other port n -> com(n-1). aDevName holds COMMIF_PATH_SIZE.
void getComPortDevName(unsigned long aPort, char* aDevName);

// ---------------------------------------------------------------------------------------------
// File device. openFlags use the Windows runtime's values.

enum commIfOpenFlags_t : unsigned int {
  COMMIF_O_RDONLY = 0x0,
  COMMIF_O_WRONLY = 0x1,
  COMMIF_O_RDWR = 0x2,
  COMMIF_O_APPEND = 0x8,
  COMMIF_O_CREAT = 0x100,
  COMMIF_O_TRUNC = 0x200,
  COMMIF_O_EXCL = 0x400,
};

struct commIfFileParams_t {
  char fname[COMMIF_PATH_SIZE];
  unsigned int openFlags;
  unsigned int createFlags;  // not used
  int fdesc;                 // not used
  osxHANDLE mHandle;         // the open file
};

struct commIfFileInfo_t {
  int fdesc;  // not used
  commIfFileParams_t params;
};

// Argument of file control COMMIF_FILE_SEEK; fixed width so that 32- and 64-bit callers agree.
struct commIfFileIoctlSeek_t {
  std::int32_t origin;  // 0 from the start, 1 from the current position, 2 from the end
  std::int64_t offSet;
};

enum commIfFileIoctl_t : unsigned long {
  COMMIF_FILE_SEEK = 50,   // data: commIfFileIoctlSeek_t*
  COMMIF_FILE_FLUSH = 51,  // fsync
  COMMIF_FILE_SIZE = 52,   // data: unsigned long*
};

// ---------------------------------------------------------------------------------------------
// Open parameters and the descriptor record.

struct commIfDevParams_t {
  devTypes_t devType;
  union {
    commIfSerialParams_t serialParams;
    commIfNetParams_t netParams;
    commIfFileParams_t fileParams;
    commIfVgaParams_t vgaParams;
    commIfMsgParams_t msgParams;
  } u;
};

struct commIfDevInfo_t {
  devTypes_t devType;
  union {
    commIfSerialInfo_t serialInfo;
    commIfNetInfo_t netInfo;
    commIfFileInfo_t fileInfo;
    commIfVgaInfo_t vgaInfo;
    commIfMsgInfo_t msgInfo;
  } u;
};

// A descriptor's state: only an open one is used; the others are free, being opened or being closed.
enum commIfState_t : int { COMMIF_FREE = 0, COMMIF_OPEN = 1, COMMIF_OPENING = 2, COMMIF_CLOSING = 3 };

struct commIfHandle_t {
  // Set to COMMIF_OPEN (release) only once `info` is complete; read (acquire) before `info` is used.
  std::atomic<int> active;
  commIfDevInfo_t info;
};

// ---------------------------------------------------------------------------------------------
// Dispatch. Any task may open, use and close descriptors: a free entry is claimed and an open one
// taken for closing under the table's lock, and a descriptor is used only while it is open.

// *desc = the lowest free descriptor from 3, or -1. 10001 none free, 10003 unknown type, else the back-end's.
int commIfOpen(int* desc, commIfDevParams_t* params, const char* qname);
int commIfClose(int desc);
// ltimeout (relative) and bytes_transferred are used by the socket back-end only.
unsigned long commIfWrite(int desc, unsigned char* bbuf, unsigned long count, unsigned long* retCount,
                          const ACE_Time_Value* ltimeout = nullptr, std::size_t* bytes_transferred = nullptr);
unsigned long commIfRead(int desc, unsigned char* bbuf, unsigned long count, unsigned long* retCount);
// Serial lines: waits like commIfRead for the first byte, then returns what has come, up to count
// (one wake-up for a frame that arrives whole). Other devices: COMMIF_ERR_NOT_IMPLEMENTED.
unsigned long commIfReadAvailable(int desc, unsigned char* bbuf, unsigned long count, unsigned long* retCount);
unsigned long commIfIoctl(int desc, unsigned long cmd, void* data);

// Number of active descriptors among 3-202.
int getNrOfActiveDescriptors();

// ---------------------------------------------------------------------------------------------
// Formatted output on descriptors.

// 1 when written (an empty string writes nothing), else -1.
int commIffputs(const char* str, int desc);
int commIffputc(int ich, int desc);
// Formats into 300 bytes (longer text is cut); returns 1.
int commIffprintf(int desc, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Console functions without a descriptor (fd is ignored).
int commfputs(const char* str, int fd);
int commfputc(int ich, int fd);
int commfgetc(int fd);
int commfprintf(int fd, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Reads a line from a socket descriptor one byte at a time, echoing every byte; a newline ends the
// line (answered with "\r"), as does a NUL byte. At most size-1 bytes are stored; str is always
// terminated. 1 when a line was read, -1 when the connection failed or desc is no socket descriptor.
int commifNetfgets(char* str, unsigned long size, int desc);

// ---------------------------------------------------------------------------------------------
// File-system functions.

unsigned long commIfFileRename(const char* pcCurrentName, const char* pcNewName);
// 10101 when the file cannot be opened (nothing to delete), else 0.
unsigned long commIfFileDelete(const char* pcFilename);
// Exact copy (the destination is truncated). 0; 10101 either file cannot be opened; 10015 size unknown;
// 10108 read or write failed.
unsigned long commIfFileCopy(const char* pcExistingFileName, const char* pcNewFileName);
void commIfFilenameToUpper(const char* pcFilename, char* pcConverted);

// ---------------------------------------------------------------------------------------------
// Directories.

typedef void* COMM_DIR;
// Names handed out by the listing are cut to this size including the terminating NUL.
constexpr std::size_t COMMIF_NAME_SIZE = 256;

unsigned long commIfDirDefaultSet(const char* pcPathname);
// pcFilename must hold COMMIF_NAME_SIZE bytes. Where *pobj was set the caller closes it.
unsigned long commIfDirOpen(const char* aDirectory, char* pcFilename, COMM_DIR* pobj);
unsigned long commIfDirEntryGet(COMM_DIR obj, char* pcFilename);
void commIfDirClose(COMM_DIR obj);
