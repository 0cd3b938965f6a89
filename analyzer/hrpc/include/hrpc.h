#pragma once
// HRPC: the remote-procedure transport. A fixed pool of sessions; each binds one conversation to one
// carrier and moves payloads in frames (HrpcFrame.h). Services hand payloads to HRPCMsgWrite and take
// them from HRPCMsgRead; framing, byte order and the carrier stay in here.
//
// Carriers are small tables (HrpcTransport): the socket table is built in; tests, fuzzing and later
// carriers bring their own through HRPCTransportConstruct.
#include <cstddef>
#include <cstdint>

#include "HostProtocolServices.h"  // HRPC_PHY, HRPCInit, HRPCConnectionSet
#include "osxTask.h"

enum HRPC_CONN : std::uint32_t {
  HRPC_CONN_UNKNOWN = 0,
  HRPC_CONN_INST = 1,
  HRPC_CONN_DATASTREAM = 2,
  HRPC_CONN_PDEV = 3,
  HRPC_CONN_RFILE = 4,
  HRPC_CONN_STRSEL = 5,
  HRPC_CONN_LCD = 6,
  HRPC_CONN_FIELDCASE = 7,
};
extern const char* const pcConnType[8];

constexpr unsigned long ERR_HRPC_NO_SESSION = 0x90001;
constexpr unsigned long ERR_HRPC_BAD_PHY = 0x90002;
constexpr unsigned long ERR_HRPC_SHORT_MESSAGE = 0x90004;
constexpr unsigned long ERR_HRPC_SYNC = 0x90005;
constexpr unsigned long ERR_HRPC_CONNECT = 0x90007;
constexpr unsigned long ERR_HRPC_NULL_ARGUMENT = 0x90008;
constexpr unsigned long ERR_HRPC_MESSAGE_TOO_LARGE = 0x90009;
constexpr unsigned long ERR_HRPC_NOTHING_READ = 0x9000d;
constexpr unsigned long ERR_HRPC_TIMEOUT = 0x9000e;
constexpr unsigned long ERR_HRPC_LINK_DOWN = 0x9000f;

constexpr int HRPC_POOL_SIZE = 100;

// Login block of a client (737 bytes on the wire).
struct LoginInfo {
  char ModuleNumber;
  char Service[80];
  char ClientName[80];
  char ClientModule[80];
  char ClientModuleAddress[80];
  char ClientVersion[80];
  char ClientPassword[80];
  char ClientDomainName[256];
};
constexpr std::size_t LOGIN_INFO_WIRE_SIZE = 737;
static_assert(sizeof(LoginInfo) == LOGIN_INFO_WIRE_SIZE, "LoginInfo is packed chars");

// A carrier. Every function gets the context given at construction.
struct HrpcTransport {
  const char* name;
  HRPC_PHY kind;
  // Reads what has arrived, without waiting: >0 bytes, 0 at end of stream, -1 nothing now, -2 failure.
  long (*receive)(void* ctx, unsigned char* buffer, std::size_t length);
  // Sends all bytes (bounded wait); 0, or a platform status. *sent gets the bytes that went out.
  // ERR_HRPC_LINK_DOWN: the carrier has already cut the peer off and said why.
  long (*send)(void* ctx, const unsigned char* data, std::size_t length, std::size_t* sent);
  // Peer IPv4 address, first octet most significant; 0 when unknown.
  std::uint32_t (*peerAddress)(void* ctx);
  // Ends the conversation: the peer is cut off and later reads see the end of the stream.
  void (*shutdown)(void* ctx);
  // The carrier's own link state (a serial line's); null where the session's flag alone decides.
  bool (*linkDown)(void* ctx);
};

struct xHRPC;
typedef xHRPC* HRPC;

// Primary connection (serial line settings of the start-up).
void HRPCConnectionGet(HRPC_PHY* kind, unsigned long* address, unsigned long* speed, unsigned long* retries);
void HRPCClose();

// Server session over an accepted TCP connection (osxNet handle); null when none is free or the
// frame buffers cannot be had.
HRPC HRPCNetConstruct(HRPC_CONN type, osxHANDLE socket, int readSize, int writeSize);
// Session over a carrier of the caller's; same results.
HRPC HRPCTransportConstruct(HRPC_CONN type, const HrpcTransport* transport, void* ctx, int readSize, int writeSize);
// Frees a server-side session (the carrier belongs to its owner); 0 always; null ignored.
unsigned long HRPCDestruct(HRPC session);

// Sends one frame. 0 (also for a null session or payload: nothing sent); ERR_HRPC_LINK_DOWN (also
// when the carrier cut the peer off: the session is down from then on); ERR_HRPC_MESSAGE_TOO_LARGE for
// a payload above the session's write size; else the carrier's status.
unsigned long HRPCMsgWrite(HRPC session, const void* payload, int size, int* sent);
// Time a socket send of the calling thread may take before it fails (0: the default 60 s).
void HRPCSetThreadSendTimeout(unsigned ms);
// Takes the next whole frame from what has arrived, never waiting for more. 0 with the payload;
// ERR_HRPC_TIMEOUT when no whole frame is there yet; ERR_HRPC_SYNC / ERR_HRPC_MESSAGE_TOO_LARGE as the
// framing core says; ERR_HRPC_NOTHING_READ at the end of the stream or a failed carrier.
unsigned long HRPCMsgRead(HRPC session, int maxSize, void* buffer, int* size);
// As HRPCMsgRead, from the bytes already taken off the carrier only: a server that answers every
// frame read here before its handler returns, and leaves the rest of the socket to the next dispatch,
// cannot be held by one client that sends its next request as fast as it is answered.
unsigned long HRPCMsgReadBuffered(HRPC session, int maxSize, void* buffer, int* size);
// True while the session holds the start of a frame whose rest has not arrived.
bool HRPCPartialFrame(HRPC session);
// Cuts the session's carrier off (its owner then sees the end of the stream and closes it).
void HRPCShutdown(HRPC session);

std::uint32_t HRPCIpAddressGet(HRPC session);
bool HRPCLinkDownCheck(HRPC session);
bool HRPCIsSerialConnection(HRPC session);
HRPC_CONN HRPCConnectionType(HRPC session);

unsigned HRPC_HiByte(unsigned value);
unsigned HRPC_LoByte(unsigned value);
double htond(double value);
double ntohd(double value);
// Address with the first octet in the least significant byte; socket handle or OSX_INVALID_SOCKET_HANDLE.
osxHANDLE ConnectByNumber(unsigned long address, unsigned short port);

// The built-in TCP carrier, for services that frame their own bytes on a reactor connection.
const HrpcTransport& HRPCSocketTransport();

// Sessions in use (tests).
int HRPCSessionsInUse();

// Stores a login block received by a service that checks no credential: texts end within their fields
// and the credential is not kept.
void HRPCLoginStore(LoginInfo& dst, const unsigned char* wire);
