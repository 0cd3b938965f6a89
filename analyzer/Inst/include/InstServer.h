#pragma once
// The parameter-and-command server: its session pool, the TCP listener on 6120 and the dispatch of
// each request to the parameter server. The reactor thread serves every TCP connection.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "IsrvMessages.h"
#include "hrpc.h"
#include "osxTask.h"

class ConnectionLost_Event_Handler;

constexpr int INST_POOL_SIZE = 100;
constexpr int INST_DEFAULT_TIMEOUT_SEC = 60;
// A frame that stops arriving for this long ends its connection.
constexpr int INST_FRAME_STALL_SEC = 3;
// Replies that wait for a TCP client that does not read: past this many bytes (twenty of the largest
// replies; some 250 of the largest Modbus TCP responses) the connection is closed, so that it never
// holds the reactor or the board's memory.
constexpr std::size_t INST_REPLY_QUEUE_BYTES = 64 * 1024;

// One service session (a TCP connection, or a serial server).
struct xINST {
  std::uint32_t ulAllocated;
  bool bPersistent;
  HRPC objHrpc;
  std::atomic<std::uint32_t> hConnection;
  std::uint32_t ulConnectionClass;
  LoginInfo Client;
  unsigned char ireq[ISRV_MAX_REQUEST];
  int ireqSize;
  unsigned char ires[ISRV_MAX_RESPONSE];
  char EthernetAddress[20];
  std::uint32_t ulIPaddress;
  osxHANDLE socket;
  ConnectionLost_Event_Handler* ulEventHandler;
};

void INSTInit();
// INSTInit without the listener: the session pool, the parameter server's pool, the credential and
// the served parameters.
void InstServiceInit();
// Ends the listener (tests and shutdown); open connections end as their peers go.
void INSTStop();

namespace InstServer {
void NewConnection(osxHANDLE aHandle, void*& aUserData);
long DataAvail(osxHANDLE aHandle, void*& aUserData);
void ClosedConnection(osxHANDLE aHandle, void*& aUserData);
}  // namespace InstServer

// Processes the request in ireq (ireqSize bytes) and sends its response: the transport result,
// 1 for the unanswered service.
std::uint32_t InstMsgProcess(xINST* session);

// Pool records, also for the other servers that share the pool.
xINST* InstSessionAlloc();
void InstSessionFree(xINST* session);

osxBOOL INSTSessionAvailableCheck();
osxBOOL INSTConnectionClassCheck(unsigned long connectionClass);
osxBOOL INSTControllerCheck();
osxBOOL INSTReaderCheck();
osxBOOL INSTDeveloperCheck();
osxBOOL INSTServiceCheck();
std::uint32_t INSTControllerIpAddressGet();
std::uint32_t INSTControllerDomainNameGet(char* buffer);
void INSTControllerRemove(std::uint32_t ipAddress);
// The other session whose login the given session's login replaces, or null.
xINST* getINSTControllerHandle(xINST* session);
// The session that holds this parameter-server handle, or null.
xINST* getINSTsession(unsigned long connectionHandle);
unsigned long SetConnectionTimeOut(unsigned long connectionHandle, int seconds);
int GetConnectionTimeOut(unsigned long connectionHandle);

// Who may log in with a controlling class, and the credential it needs from elsewhere.
// Peers at the local control address (127.0.0.1 unless set) log in as the protocol always allowed;
// classes 0, 2 and 3 from any other address must present the control credential, and class 4
// only comes from the local address.
void INSTSetLocalControlAddress(std::uint32_t ipAddress);
std::uint32_t INSTLocalControlAddress();
