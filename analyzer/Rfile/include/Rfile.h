#pragma once
// The remote-file service: one host at a time reads, writes, renames, deletes and lists the files of
// the data folder in blocks of 512 bytes, over TCP 6123 (five sessions) or a serial link line.
// Message layout: RfileWire.h. Every name stays inside the data root (RfileRoot.h).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "RfileWire.h"
#include "hrpc.h"
#include "osxTask.h"

constexpr int RFILE_SESSIONS = 5;
// Replies that wait for a TCP host that does not read (over a hundred blocks): past this many bytes
// the connection is closed, so that it never holds the reactor that serves every connection.
constexpr std::size_t RFILE_REPLY_QUEUE_BYTES = 64 * 1024;

struct xRFILE {
  bool ulAllocated = false;
  bool bPersistent = false;
  HRPC objHrpc = nullptr;
  std::uint32_t hConnection = 0;
  LoginInfo Client{};
  int iCommFile = -1;
  std::uint32_t ulTransactionId = 0;
  int iBlockCount = 0;
  void* objDir = nullptr;
  unsigned char req[rfilewire::kMaxRequest] = {};
  int reqSize = 0;
  unsigned char res[rfilewire::kMaxResponse] = {};
};

// Opens the data root (default: /var/halvex under ANALYZER_ROOT), resets the sessions and listens on
// TCP 6123 (moved by ANALYZER_PORT_OFFSET). 0, or -1 when the port cannot be had (logged). The process's
// current directory is left alone.
unsigned long RFILEInit(const char* root = nullptr);
// Stops the serial task and the listener and closes the root (shutdown and tests).
void RfileStop();
// The session pool without port or root changes (serial server, fuzzing).
void RfileServiceInit(const char* root);

// Handles the request in `req` (reqSize bytes) and sends the reply: the transport's send status;
// 1 when the request is too short for a header (no reply).
unsigned long RfileMsgProcess(xRFILE* session);
unsigned long RfileResponseSend(xRFILE* session);

xRFILE* RfileSessionAlloc();
// Closes the session's file and listing, frees the service's connection when it held it, frees the slot.
void RfileSessionFree(xRFILE* session);
// Gives up the session's connection, its open file and its listing (disconnect, serial link loss).
void RfileSessionDisconnect(xRFILE* session);
// Some session holds the service's connection.
bool RfileConnected();

// The serial session on `port` (link protocol), served by its own task. 0, or a non-zero status when
// the task cannot be started; 0 also when the line cannot be had (logged).
unsigned long RfileSerialServerStart(unsigned port, unsigned retries, unsigned timeoutMs, bool rtsControl);
void RfileSerialServerStop();

namespace RfileServer {
void NewConnection(osxHANDLE aHandle, void*& aUserData);
long DataAvail(osxHANDLE aHandle, void*& aUserData);
void ClosedConnection(osxHANDLE aHandle, void*& aUserData);
}  // namespace RfileServer
