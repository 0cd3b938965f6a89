#pragma once
// The serial link layer: one line object per serial port in use, each with its device, a send queue,
// an answer queue, its tasks and up to ten logical ports that route received frames by connection
// type to the sessions' input queues.
#include <cstdint>

#include "IpParams.h"  // eSerialProtocol_t
#include "commIf.h"

constexpr unsigned long ERR_HSER_NULL_OBJECT = 0x50001;
constexpr int HSER_MAX_LOGICAL_PORTS = 10;
constexpr unsigned HSER_MAX_PORT = 255;

struct xHSER;
struct xHSER_PORT {
  bool fAllocated;
  unsigned ulPortNum;
  unsigned ulConnType;
  int iCommMsgForward;
  xHSER* pvPhysical;
  // Frames being written to iCommMsgForward outside the port-table lock (the receive task's); the
  // port is not cleared while one is.
  int iForwarding;
};

void HSERInit();
void HSER_Close();

// The line, or null. Opens the device, the queues and the tasks the protocol or role asks for.
xHSER* HSERConstruct(unsigned port, unsigned baud, unsigned retries, bool useSettings, unsigned timeoutMs,
                     bool rtsControl);
// Shares an open line (one more user) or constructs it; null for a port outside 1-255.
xHSER* HSERConstructMultiple(unsigned port, unsigned baud, unsigned retries, bool useSettings, unsigned timeoutMs,
                             bool rtsControl);
// Drops one user; the last one stops and joins the line's tasks and closes queues and device. 0.
unsigned long HSERDestruct(xHSER* line);
// Registers a logical port forwarding frames of connType to `forward`. ERR_HSER_NULL_OBJECT for null
// arguments or when all ten logical ports are taken (nothing registered, *out null).
unsigned long HSEROpen(xHSER* line, unsigned connType, int forward, xHSER_PORT** out);
unsigned long HSERClose(xHSER_PORT* port);
unsigned long HSEROutDescGet(xHSER* line, int* out);
bool HSERLinkDownCheck(xHSER* line);
unsigned long HSER_GetNAKCount();
void setRTS(unsigned port);
// Port number of a line (0 for null).
unsigned HSERPortNumber(xHSER* line);
// Users of the line (tests).
int HSERUsers(xHSER* line);

// The parameter set a line on `port` opens with under `protocol` (from the port roles of the settings).
commIfSerialParams_t HSERPortParams(unsigned port, eSerialProtocol_t protocol, unsigned timeoutMs, bool rtsControl);

// The parameter set lines open with; null restores HSERPortParams. A host's lines have no port roles:
// the client library sets its own.
void HSERPortParamsSourceSet(commIfSerialParams_t (*source)(unsigned port, eSerialProtocol_t protocol,
                                                            unsigned timeoutMs, bool rtsControl));

// The serial protocol in force when a line opens; AnalyzerCore points this at its global.
void HSERProtocolSourceSet(eSerialProtocol_t (*source)());
// The source in force (never null).
eSerialProtocol_t (*HSERProtocolSource())();

// Whether a field case is connected (the field-case module owns the flag; it clears it when the
// case goes or a host takes its port over). The field-case tasks of a line run while it is set. Null
// restores the default: connected.
void HSERFieldCaseConnectedSourceSet(bool (*source)());

// Where a host's build of the layer differs from the analyser's: where the error lines go, and the exit
// events that end a link line's two tasks at close. Unset members keep the analyser's ways (the ACE log;
// wake-up messages on the line's queues).
struct HserLineHooks {
  // One formatted error line, without a thread prefix.
  void (*error)(const char* text) = nullptr;
  // Before a link line starts its send and receive tasks.
  void (*linkStarting)() = nullptr;
  // At close, before the tasks are joined: true when the exit events woke them (no wake-up messages).
  bool (*linkStopping)() = nullptr;
  // After both tasks of a link line are joined.
  void (*linkJoined)() = nullptr;
};
void HSERLineHooksSet(const HserLineHooks& hooks);

// Link timings: idle time before a ping and the wait for each answer (tests shorten them).
struct HserTimings {
  unsigned idleMs = 10000;
  unsigned answerMs = 6000;
};
void HSERTimingsSet(const HserTimings& timings);
