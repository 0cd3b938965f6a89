#pragma once
// libBootpResponder: answers one BOOTP request of an accepted analyser with the address, mask,
// router, host name and domain name of the caller's record. The sockets layer must be started
// (SocketInit). Plain C exports.
#include <cstddef>
#include <cstdint>

struct BootpClientEntry {
  uint8_t hardwareAddress[6];  // out: the request's client hardware address
  uint8_t unused[2];
  uint32_t address;  // in: the address to assign (network order)
  char hostName[64];
};
static_assert(sizeof(BootpClientEntry) == 76, "client entry is 76 bytes");
static_assert(offsetof(BootpClientEntry, address) == 8 && offsetof(BootpClientEntry, hostName) == 12,
              "client entry layout");

struct BootpAssignment {
  int32_t notRead0;
  uint32_t router;   // network order
  uint32_t netmask;  // network order
  char domainName[256];
  int16_t notRead268;
  uint16_t gap270;
  uint32_t notRead272;
  int16_t notRead276;
  int16_t notRead278;
  BootpClientEntry clients[1];  // the caller may pass more; only entry 0 is used
};
static_assert(offsetof(BootpAssignment, router) == 4 && offsetof(BootpAssignment, netmask) == 8 &&
                  offsetof(BootpAssignment, domainName) == 12 && offsetof(BootpAssignment, notRead268) == 268 &&
                  offsetof(BootpAssignment, notRead272) == 272 && offsetof(BootpAssignment, notRead276) == 276 &&
                  offsetof(BootpAssignment, notRead278) == 278 && offsetof(BootpAssignment, clients) == 280,
              "assignment layout");
static_assert(sizeof(BootpAssignment) == 280 + 76, "assignment with one entry is 356 bytes");

extern "C" {

// The server socket on UDP 67 (moved by ANALYZER_PORT_OFFSET), or -1 with the error text set.
int CreateBootpResponder();
// Answers one request; *ok is 1 when a reply went out. Closes the socket unless it was invalid:
// anything but an open socket of CreateBootpResponder is refused at once and left as it is. A socket
// that fails during the wait ends the run at once with its error text.
int32_t RunBootpResponder(int socket, BootpAssignment* assignment, uint32_t timeoutMs, int32_t* ok);
// Copies the last error text with its end mark; returns its length + 1.
int32_t BootpGetLastError(char* text);

}  // extern "C"
