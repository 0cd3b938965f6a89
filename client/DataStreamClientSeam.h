#pragma once
// For tests and the fuzzer: a connect over a transport session opened by the caller (a socket pair), the
// reply wait of the exchanges (the library waits 25 s) and the ring's fill.
#include "ClientHrpc.h"

unsigned long DataStreamConnectOver(HRPC session, char* name, char* credential, unsigned long* hC);
// Sets the wait for one reply of start, stop and disconnect; 0 restores the library's 25 s.
void DataStreamReplyWaitSet(unsigned long milliseconds);
// Points the ring holds now.
int DataStreamRingCount();
// True while the read task runs.
bool DataStreamReadTaskRunning();
