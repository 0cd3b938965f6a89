#pragma once
// The client build of the remote-procedure transport: socket sessions that connect out, blocking
// reads with a bounded wait per read. Frames are built and read with the transport's own codec.
#include "hrpc.h"

// Wait for a whole message on a client socket, header and payload together.
constexpr int HRPC_CLIENT_READ_TIMEOUT_MS = 3000;

// While a socket read or connect of the calling thread waits for its peer, `hook(context)` runs about
// every 20 ms (a window's thread keeps its events going); true gives the wait up: the read ends with
// ERR_HRPC_TIMEOUT, the connect fails. Per thread; a null hook removes it. A wait started from inside
// the hook waits without calling it again.
using HRPCWaitHook = bool (*)(void* context);
void HRPCWaitHookSet(HRPCWaitHook hook, void* context);

// Connects to `address` (first octet in the least significant byte) and `port`. 0 or an error code;
// *out is null on failure. Name and credential go into the session's login copy.
unsigned long HRPCNetConnect(HRPC_CONN type, unsigned long address, unsigned short port, const char* name,
                             const char* credential, int readSize, int writeSize, HRPC* out);
// Per-read wait of a client serial session's input queue.
constexpr unsigned long HRPC_CLIENT_SERIAL_READ_WAIT_MS = 10000;

// A client session on a serial link line (`port` as the platform numbers COM ports); the line runs
// the link protocol at 115200 baud and is shared by every client session on that port. 0,
// ERR_HRPC_NO_SESSION or ERR_HRPC_CONNECT (no device, no input queue, no free logical port); *out is
// null on failure. The baud rate is not used (the line decides).
unsigned long HRPCSerialConnect(HRPC_CONN type, unsigned long port, unsigned long baud, unsigned long retries,
                                const char* name, const char* credential, int readSize, int writeSize, HRPC* out);
// Opens a client session on the primary link the start-up set: the serial line, or TCP `tcpPort` at
// the primary address. The results of HRPCNetConnect / HRPCSerialConnect; ERR_HRPC_BAD_PHY when no
// primary link is set.
unsigned long HRPCPrimaryConnect(HRPC_CONN type, unsigned short tcpPort, const char* name, const char* credential,
                                 int readSize, int writeSize, HRPC* out);
// Wakes a reader waiting on a session: a serial one returns ERR_HRPC_TIMEOUT at once; a socket is shut
// down, so its reader gets nothing and no later request can go out.
void HRPCReadWake(HRPC session);
// A client session over a connected socket (it then belongs to the session). Same results.
unsigned long HRPCSocketAdopt(HRPC_CONN type, int fd, const char* name, const char* credential, int readSize,
                              int writeSize, HRPC* out);
// Closes a client session; null ignored.
void HRPCDisconnect(HRPC session);
// Wipes the session's copies of the client credential: its login copy and the login frame just sent.
void HRPCForgetCredential(HRPC session);
// Sessions in use (tests).
int HRPCClientSessionsInUse();
// Zeroes memory that held a credential (not optimised away).
void HRPCWipe(void* p, std::size_t n);
// The login block of a client service: module "Zephyr" at "0", version "V0.0", empty domain; texts cut to
// their fields (callers refuse texts that would not fit before).
void HRPCLoginFill(LoginInfo& login, const char* service, const char* name, const char* credential);
