#pragma once
// The line object and the helpers the link-protocol tasks and the device-channel tasks share.
#include <atomic>
#include <cstddef>
#include <mutex>
#include <thread>

#include "HserLine.h"

struct xHSER {
  int iPortBusy = 0;
  unsigned port = 0;
  int iCommPort = -1;
  int iCommSndQue = -1;
  int iCommAckQue = -1;
  unsigned iSndRetries = 0;
  unsigned timeoutMs = COMMIF_WAIT_FOREVER;
  std::atomic<bool> bLinkDown{false};
  std::atomic<bool> stop{false};
  // Receive state of a device line: 2 asks its receive task to flush the device and resynchronise.
  std::atomic<int> iRcvState{2};
  int iNumOpenPorts = 0;
  xHSER_PORT xvPorts[HSER_MAX_LOGICAL_PORTS]{};
  // The line runs the link protocol's two tasks (the hooks' exit events apply to it).
  bool linkTasks = false;
  std::mutex sendLock;  // one transmission at a time on this line
  std::thread sndTask;
  std::thread rcvTask;
};

namespace hserline {

// Device reads are cut into slices of this length so that a closing line is noticed.
constexpr unsigned long kReadSliceMs = 100;

// An error line of the layer: into the ACE log (with the thread first unless `plain`), or to the
// host's error hook.
void error(const char* format, ...) __attribute__((format(printf, 1, 2)));
void errorPlain(const char* format, ...) __attribute__((format(printf, 1, 2)));

bool writeAll(int desc, const unsigned char* data, std::size_t n);
// Writes to the serial device under the line's send lock.
bool deviceWrite(xHSER* l, const unsigned char* data, std::size_t n);
// 0 or the platform status.
unsigned long flushInput(xHSER* l);
// One message to the first open logical port of `connType`; false when there is none or the write
// failed (*status then holds the write's status, 0 when no port).
bool forwardTo(xHSER* l, unsigned connType, const unsigned char* data, std::size_t n, unsigned long* status);

// The device-channel tasks the port's role asks for (stream selector, LCD, field case). False when a
// receive task could not start (the caller closes the line).
bool startDeviceTasks(xHSER* l);

}  // namespace hserline
