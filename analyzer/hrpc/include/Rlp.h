#pragma once
// The resource-location server: answers discovery datagrams (RFC 887 layout) on UDP 39 for the
// resource TCP 6130: who provides it, whether this instrument is free, and whom it serves.
#include <atomic>
#include <cstddef>
#include <cstdint>

constexpr std::size_t RLP_MAX_PACKET = 520;
constexpr std::size_t RLP_HEADER_SIZE = 8;
constexpr std::uint16_t RLP_RESOURCE_PORT = 6130;
constexpr int RLP_MAX_ANSWERS_PER_SECOND = 20;

enum RlpType : unsigned char {
  RLP_WHO_PROVIDES = 0,
  RLP_DO_YOU_PROVIDE = 1,
  RLP_DOES_ANYONE_PROVIDE = 3,
  RLP_I_PROVIDE = 4,
  RLP_THEY_PROVIDE = 5,
};

// What the replies report, read when a request needs it. Addresses: first octet most significant.
struct RlpInstrumentState {
  bool free = false;
  bool controller = false;  // a controller, service or developer connection
  std::uint32_t controllerAddress = 0;
  bool dataStream = false;
  std::uint32_t dataStreamAddress = 0;
};
using RlpStateSource = RlpInstrumentState (*)();

// The reply to one datagram of `size` bytes, built in `out` (RLP_MAX_PACKET bytes, zeroed beyond the
// reply): its size, 0 when the datagram is ignored. Only the reply's own content is sent: type 0 the
// bytes received, type 1 the texts, type 3 the 8 id bytes.
std::size_t RlpReplyBuild(const unsigned char* in, std::size_t size, RlpStateSource state, const char* hostName,
                          unsigned char* out);

// The instrument's state from the parameter-and-command and data-stream servers.
RlpInstrumentState RlpInstrumentStateGet();

// Where the server listens (IPv4, first octet most significant; 0 = every interface). Until set: every
// interface, or loopback only when the program runs in a sandbox root.
void RlpBindAddressSet(std::uint32_t address);
// Starts the server task once (UDP port hostenv::port(39)); 0, or the socket's or task's error.
unsigned long StartRlpServer();
// Stops the task and closes the socket (shutdown and tests).
void StopRlpServer();

struct RlpCounters {
  std::uint64_t answered = 0;
  std::uint64_t ignored = 0;
  std::uint64_t dropped = 0;  // over the rate limit
};
RlpCounters RlpCountersGet();
