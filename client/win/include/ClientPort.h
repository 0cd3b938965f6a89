#pragma once
// The port layer the PC build of the client library carries in place of libPlatformLayer: a small,
// single-process implementation of the comm interface and OS calls on POSIX. It keeps the platform
// layer's parameter records (commIf.h) and status codes, and lives in its own namespace so that it can
// sit beside libPlatformLayer in one program (tests, benches).
#include <cstddef>
#include <cstdint>
#include <string>

#include "PlatformStatus.h"
#include "commIf.h"
#include "osxTask.h"

struct termios;

namespace clientport {

// ------------------------------------------------------------------------------------------------
// Descriptors: 0-22, of which 3-22 are handed out lowest first.
constexpr int kDescriptors = 23;
constexpr int kFirstDescriptor = 3;

int commIfOpen(int* desc, commIfDevParams_t* params, const char* name);
int commIfClose(int desc);
unsigned long commIfWrite(int desc, const unsigned char* buf, unsigned long count, unsigned long* written);
unsigned long commIfRead(int desc, unsigned char* buf, unsigned long size, unsigned long* read);
unsigned long commIfIoctl(int desc, unsigned long cmd, void* data);
unsigned long commIfNetIoctl(int desc, unsigned long cmd, void* data);
// 1 written (or empty text), -1 fewer bytes written or failure.
int commIffputs(const char* text, int desc);
int commIffputc(int ch, int desc);
// Formats into 300 bytes (longer text is cut) and writes it as commIffputs does; 1.
int commIffprintf(int desc, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Console descriptors' text helpers (the descriptor is not looked at): 1; commfgetc the character read.
int commfputs(const char* text, int desc);
int commfputc(int ch, int desc);
int commfgetc(int desc);
int commfprintf(int desc, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Reads a line from a socket descriptor a byte at a time, sending each byte straight back; a line feed
// is stored as NUL, answered with a carriage return and ends the line, as does a receive of nothing.
// At most size-1 bytes are stored and the text is always terminated. The last receive's result (10002
// for a descriptor that is no open socket).
unsigned long commifNetfgets(char* text, unsigned long size, int desc);

// Files and directories. Rename: 0 or the file status of the failure; delete and copy (an existing
// destination is replaced): 0 or the errno value.
unsigned long commIfFileRename(const char* oldName, const char* newName);
unsigned long commIfFileDelete(const char* name);
unsigned long commIfFileCopy(const char* existing, const char* copy);
// Upper-cased copy with its terminator; nothing when either is null.
void commIfFilenameToUpper(const char* name, char* converted);
// Changes the working directory (null: the root); 0 or the errno value.
unsigned long commIfDirDefaultSet(const char* path);
// A listing of the names matching a pattern ("*.*" matches every name; null lists the root). Each name
// is written to `entry` (256 bytes) followed by a line feed. 10014 null handle pointer or handle, 10116
// nothing (more) to list.
unsigned long commIfDirOpen(const char* pattern, char* entry, void** handle);
unsigned long commIfDirEntryGet(void* handle, char* entry);
void commIfDirClose(void* handle);

// Sockets: nothing to start on POSIX (0); the calling thread's last socket error.
unsigned long osxStartupSockets();
void osxCloseSockets();
long osxGetLastNetworkError();
// The first IPv4 address of this host's name (of the name 127.0.0.1 has when the host name is empty),
// first octet in the lowest byte, its dotted text into `text` (16 bytes) and the name into `name`;
// 0 when the name cannot be had or resolved (a diagnostic line says which).
unsigned long localAddress(char* name, int nameSize, char* text);
// The same for a given host name (empty: the name of 127.0.0.1).
unsigned long localAddressOf(const char* host, char* name, int nameSize, char* text);
// A socket bound to every address on `port`: TCP listening with a backlog of at most 5, or UDP; -1.
int serverSocket(unsigned short port, bool tcp, int backlog);

// The terminal settings of a port's flag word and byte values; false for a baud rate the line lacks.
bool serialTermios(const commIfSerialParams_t& settings, termios* tio);

// Serial port n opens the device that ANALYZER_COM<n> names, else /dev/ttyS<n-1>.
std::string serialDevicePath(int portNum);

// Windows file flags to open(2) flags, and errno to the file status codes.
int fileOpenFlags(unsigned int openFlags);
unsigned long fileErrorCode(int err);

// Queue codes beyond the platform's.
constexpr unsigned long kQueueFull = 13;
constexpr unsigned long kQueueTooLong = 20017;
constexpr unsigned long kQueueNullHandle = 20019;
constexpr unsigned long kTaskClass = 20007;

// ------------------------------------------------------------------------------------------------
// Message queues: messages framed as a 4-byte length and the bytes, in a bounded buffer. A maximum of
// 0 messages (the analyser's queues give none) limits the queue by its bytes alone.
unsigned long osxMsgQueueInit(unsigned long byteLimit, long maxMsgs, osxHANDLE* queue, const char* name);
// 0; 13 when the message would pass the byte limit or the message limit (nothing is written).
unsigned long osxMsgSend(osxHANDLE queue, const void* data, unsigned long size);
// timeOut in ms, 0xFFFFFFFF without limit, 0 no wait. 0 (with *size 0 when the send task's exit event
// ended the wait), 20015 timed out or empty (*size 0), 20017 message cut to maxSize.
unsigned long osxMsgRecv(osxHANDLE queue, void* buffer, unsigned long maxSize, unsigned long* size,
                         unsigned long timeOut);
unsigned long osxMsgQueueFlush(osxHANDLE queue);
unsigned long osxMsgQueueDelete(osxHANDLE queue);

// ------------------------------------------------------------------------------------------------
// Semaphores (20009 null, 20011 timed out, 20010 failed), critical sections, tasks.
unsigned long osxCreateSemaphore(int initial, int maximum, osxHANDLE* handle, const char* name);
unsigned long osxDeleteSemaphore(osxHANDLE handle);
unsigned long osxAcquireSemaphore(osxHANDLE handle, osxWaitFlag_t flag, unsigned long timeOut);
// EOVERFLOW when the count is at its maximum.
unsigned long osxReleaseSemaphore(osxHANDLE handle);

unsigned long osxInitializeCriticalSection(osxCriticalSection_t* cs);
unsigned long osxEnterCriticalSection(osxCriticalSection_t* cs);
unsigned long osxLeaveCriticalSection(osxCriticalSection_t* cs);
void osxDeleteCriticalSection(osxCriticalSection_t* cs);

// Priority classes 1-13 (7 normal); others 20007 without a thread. Lowering is applied as the
// thread's nice value, raising only where the process may.
unsigned long osxBeginTask(void (*fn)(void*), unsigned long stackSize, unsigned long priorityClass, void* param,
                           osxTaskHandle_t* handle, const char* name);
void osxBeginningOfTask();
// Waits for the task's thread and frees the handle; 0 (also for null).
unsigned long osxEndTaskHandle(osxTaskHandle_t handle);
// Waits for the task's thread and keeps the handle; 0 (also for null, and once joined).
unsigned long osxTaskJoin(osxTaskHandle_t handle);
// The nice value a class asks for.
int taskNiceValue(unsigned long priorityClass);
void osxSleep(unsigned long ms);

unsigned long osxGetTime(unsigned* hour, unsigned* minute, unsigned* second, unsigned* day, unsigned* month,
                         unsigned* year);
// Leaves the clock alone.
unsigned long osxSetSystemTime(unsigned hour, unsigned minute, unsigned second, unsigned day, unsigned month,
                               unsigned year);
void osxGetEthernetAddr(unsigned char* address);

// Manual-reset events, one eventfd each (operating-system objects, as the library's own events are).
// Create: 0, or the errno value of the failure with a null handle. A null handle is never set.
unsigned long osxEventCreate(osxHANDLE* event);
void osxEventSet(osxHANDLE event);
bool osxEventIsSet(osxHANDLE event);
void osxEventClose(osxHANDLE event);

// The serial link's two exit events (send task, receive task). While they exist a queue receive
// also ends at the send event.
void linkExitEventsCreate();
void linkExitEventsSet();
void linkExitEventsClose();
bool linkSendExitSet();
bool linkReceiveExitSet();
// Whether the events exist (between create and close).
bool linkExitEventsOpen();

// ------------------------------------------------------------------------------------------------
// Name table: 256 entries, names of at most 63 characters, sorted ignoring case.
constexpr int kNameEntries = 256;
constexpr int kNameSize = 64;
void osxNameTableInit();
bool osxNameTableRegister(osxHANDLE handle, const char* name);
bool osxNameTableUnRegister(osxHANDLE handle);
// The name, or "name not found". Copied, since the table re-sorts.
std::string osxNameTableGetName(osxHANDLE handle);
int osxNameTableCount();
int osxNameTableList();

// ------------------------------------------------------------------------------------------------
// Version: a + b*0.1 + c*0.01 + d*0.00001 of the file version stamped into the library.
double versionNumber(unsigned a, unsigned b, unsigned c, unsigned d);
// The version stamped into the file; the cached value (1.40008 at start) when it has no stamp; -1.0 when
// it cannot be read (the cache is kept).
double versionOfFile(const char* path);
// The version of the library this function lives in.
double DllType();

}  // namespace clientport

// Stamps a file version into the shared library or program that expands it.
#define CLIENTPORT_VERSION_STAMP(a, b, c, d)                                                        \
  extern "C" __attribute__((used, visibility("default"))) const char clientport_version_stamp[] = \
      "\n@(#)AnalyzerClientDll-FileVersion=" #a "." #b "." #c "." #d "\n"

namespace clientport {

// ------------------------------------------------------------------------------------------------
// Debug files (info.txt, fatal.txt, data.txt) in the working directory, and the log file.

// Creates info.txt, fatal.txt and data.txt (written only while the data switch is on). A file that
// cannot be created switches debug output off (said once); the program goes on. false then.
bool debugFilesOpen();
void debugFilesClose();
bool debugFilesActive();
// The data switch: off by default; the library's start-up sets it from ANALYZER_CLIENT_DATA_TRACE=1.
bool dataTraceRequested();
void setDataTrace(bool on);
// The prefix "ms: .., File: .., Line: .." on standard output, the message (cut to 299) into info.txt.
void debugLine(const char* file, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Text straight into info.txt.
void debugText(const char* text);
// Text into data.txt while the data switch is on.
void dataTrace(const char* text);
// A message in hex into data.txt while the data switch is on; the credential of every login block of
// this library it carries is blanked first.
void dataTraceFrame(const char* what, const unsigned char* data, std::size_t size);
// Zeroes the credential field of every login block (module "Zephyr") within the bytes.
void blankLoginCredentials(unsigned char* data, std::size_t size);
// Writes the place and the message to fatal.txt and ends the process with exit code 1.
[[noreturn]] void debugFatal(const char* file, int line, const char* text);

// Log file: on by default, "AnalyzerClientDll.log" in the working directory, truncated at the first line
// of the process. A path of at most 63 characters may be set (false and no change for longer ones).
void logSwitch(bool on);
bool logSetPath(const char* path);
std::string logPath();
// Formats into 1024 bytes (cut at 1023) and appends the text as data.
void logWrite(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A text for the debugger output alone.
void debugOutput(const char* text);
// Where the debugger output goes: nowhere unless ANALYZER_CLIENT_DEBUG_OUTPUT=stderr, or the given sink.
void setDebugOutputSink(void (*sink)(const char* text));
// Starts over as a fresh process would: the next line truncates the log (tests).
void logResetForTest();

}  // namespace clientport

namespace clientport {

// ------------------------------------------------------------------------------------------------
// ICMP echo. The socket is an interface so that tests can answer through a scripted endpoint.
class IcmpSocket {
 public:
  virtual ~IcmpSocket() = default;
  // Sends one ICMP message (header and data) to the IPv4 address (network order).
  virtual bool sendTo(std::uint32_t address, const unsigned char* packet, std::size_t size) = 0;
  // One received ICMP message (without IP header) within the time-out; its length, 0 on time-out,
  // -1 on failure. *from gets the sender (network order), *ttl its time to live (0 when unknown).
  virtual long receive(unsigned char* buffer, std::size_t capacity, int timeoutMs, std::uint32_t* from,
                       int* ttl) = 0;
  // The identifier the replies carry (a datagram socket's is set by the kernel).
  virtual std::uint16_t identifier() const = 0;
};

// A datagram ICMP socket, else a raw one where the process may open it; null when neither.
IcmpSocket* openIcmpSocket();

// Sends `retries` echo requests, 1000 ms apart, each waiting `timeOutMs`; the round-trip time in ms
// of the last one answered (at least 1), 0 when none was; -2 bad address or name, -3 no ICMP socket.
long ping(const char* destination, int retries, int timeOutMs);
long ping(const char* destination, int retries, int timeOutMs, IcmpSocket& socket);

// An answer within the same millisecond still counts as answered: 1.
long reportedRoundTrip(long ms);

// The 8-byte header and 32-byte payload of an echo request.
constexpr std::size_t kEchoPayload = 32;
void buildEchoRequest(unsigned char* packet, std::uint16_t id, std::uint16_t sequence);
std::uint16_t icmpChecksum(const unsigned char* data, std::size_t size);

}  // namespace clientport
