#pragma once
// Trace lines of the service clients. The analyser's build writes the Linux texts (thread prefix first)
// to the process log; the PC build writes its own texts through its port layer: diagnostic lines (a
// prefix line on standard output, the text into info.txt) or the library's log file.
#include "osxLog.h"

#ifdef ANALYZER_CLIENT_DLL
#include "ClientPort.h"
#define CLIENT_TRACE_ARGS(...) __VA_ARGS__
#define CLIENT_DIAG(pcArgs, linuxStatement) clientport::debugLine(__FILE__, __LINE__, CLIENT_TRACE_ARGS pcArgs)
#define CLIENT_LOG(pcArgs, linuxStatement) clientport::logWrite pcArgs
// A diagnostic line of every call: written only at the debug level `threshold` (as the analyser's
// build gates its line), so that a busy client does not spend its calls writing info.txt.
#define CLIENT_DIAG_DEBUG(threshold, pcArgs, linuxStatement)                          \
  do {                                                                                \
    if (osxLogGate(threshold)) clientport::debugLine(__FILE__, __LINE__, CLIENT_TRACE_ARGS pcArgs); \
  } while (0)
#else
#define CLIENT_DIAG_DEBUG(threshold, pcArgs, linuxStatement) linuxStatement
#define CLIENT_DIAG(pcArgs, linuxStatement) linuxStatement
#define CLIENT_LOG(pcArgs, linuxStatement) linuxStatement
#endif
