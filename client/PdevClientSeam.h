#pragma once
// For tests and the fuzzer: a peripheral-device connect over a transport session opened by the caller.
#include "ClientHrpc.h"

unsigned long PdevConnectOver(HRPC session, char* name, char* credential, unsigned long* hC);
