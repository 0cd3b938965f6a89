#pragma once
// For tests and the fuzzer: a login over a transport session opened by the caller (a socket pair), so
// replies can be fed without a listening server. The session belongs to the client from here on.
#include "ClientHrpc.h"

unsigned long INSTLoginOver(HRPC session, unsigned long ConnectionClass, char* name, char* credential,
                            unsigned long* hC);
