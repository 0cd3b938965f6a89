#pragma once
// The carriers built into the transport.
#include "hrpc.h"

extern const HrpcTransport kHrpcSocketTransport;

#include <mutex>

// A session that owns its carrier: `release` frees the context when the session is destructed.
HRPC hrpcTransportConstructOwned(HRPC_CONN type, const HrpcTransport* transport, void* ctx, void (*release)(void*),
                                 int readSize, int writeSize);
// The carrier context of a session over `transport`; null for a null session or another carrier.
void* hrpcSessionContext(HRPC session, const HrpcTransport* transport);
// The session's lock (device operations hold it like the frame reads and writes).
std::recursive_mutex& hrpcSessionLock(HRPC session);
// The session's write payload size (its write buffer holds that plus a header).
int hrpcSessionWriteSize(HRPC session);
