#pragma once
// The carriers built into the transport.
#include "hrpc.h"

extern const HrpcTransport kHrpcSocketTransport;
