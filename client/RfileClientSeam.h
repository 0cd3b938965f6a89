#pragma once
// For the fuzzer: a connect of the remote-file client over a transport session opened by the caller.
#include "AnalyzerClient.h"
#include "ClientHrpc.h"

unsigned long RfileConnectOver(HRPC session, const char* name, const char* credential, RFILE* obj);
