#pragma once
// libDiscoveryClient: finds analysers with the resource-location protocol on UDP 39 and asks one
// about its state and its clients. Each call blocks its caller; meanwhile the caller's window is
// disabled with the wait cursor shown, and the thread's pump (pcport::EventLoop::current()) runs at
// least every 50 ms. The sockets layer must be started (SocketInit). Plain C exports.
#include <cstddef>
#include <cstdint>

// One analyser found: its address (network order) and the found flag; bytes 5-7 are not written.
struct RlpHostRecord {
  uint32_t address;
  uint8_t found;
  uint8_t unused[3];
};
static_assert(sizeof(RlpHostRecord) == 8, "RlpHostRecord is 8 bytes");
static_assert(offsetof(RlpHostRecord, address) == 0 && offsetof(RlpHostRecord, found) == 4 &&
                  offsetof(RlpHostRecord, unused) == 5,
              "RlpHostRecord layout");

// The server status: bytes 9 and 10 of the reply and its four texts, each cut to its field.
struct RlpServerStatus {
  uint8_t byte9;
  uint8_t flags;  // 0x0F while the analyser is free
  char type[64];
  char version[64];
  char hostName[256];
  char fourth[256];
};
static_assert(sizeof(RlpServerStatus) == 642, "RlpServerStatus is 642 bytes");
static_assert(offsetof(RlpServerStatus, flags) == 1 && offsetof(RlpServerStatus, type) == 2 &&
                  offsetof(RlpServerStatus, version) == 66 && offsetof(RlpServerStatus, hostName) == 130 &&
                  offsetof(RlpServerStatus, fourth) == 386,
              "RlpServerStatus layout");

extern "C" {

// `window` is a pcport::Window* (or nullptr); `message` routes nothing here. Addresses in network
// byte order.
uint16_t ZephyrBrowseModuleHosts(void* window, uint32_t message, uint32_t broadcastAddress, RlpHostRecord* hosts,
                                 uint16_t maxHosts, uint32_t timeoutMs);
int32_t ZephyrGetModuleServerStatus(void* window, uint32_t message, int32_t selector, uint32_t address,
                                    RlpServerStatus* status, uint32_t timeoutMs);
int32_t ZephyrGetModuleServerControlClient(void* window, uint32_t message, uint32_t address, uint32_t* client);
int32_t ZephyrGetModuleServerDataClient(void* window, uint32_t message, uint32_t address, uint32_t* client);

}  // extern "C"
