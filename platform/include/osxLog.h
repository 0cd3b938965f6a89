#pragma once
// Process log set-up from the command line, the log level and its TCP server.
//
// Log gate: a debug line of threshold N is written only when getLogLevel() > N and ACE's debug
// switch is on; such lines use LM_DEBUG and begin with "%t". Error lines (LM_ERROR) are always written.
#include <ace/ACE.h>
#include <ace/Log_Msg.h>

#include "osxNet.h"

// Level accepted from the network is capped to this.
constexpr unsigned int OSX_LOG_LEVEL_MAX = 99;

void setLogLevel(unsigned int aLevel);
unsigned int getLogLevel();

// Takes the log options out of argv (the rest stay for the program, argc is reduced) and sets up
// the process log; creates the process-wide reactor first. With aStartServer: installs the redirect
// back-end and opens the system log or standard error; with -Redirect/-RedirectPort also the
// redirect port and the log-level port (both on loopback unless -LogAnyInterface).
// -help prints the usage and ends the process with exit code 0.
void LogInit(int& argc, char** argv, bool aStartServer);
// The first word of argv[1..argc) that is no log option of LogInit (nor the value of one), or null:
// what a program has left after its own options must all be LogInit's.
const char* LogFirstUnknownOption(int argc, char** argv);
// Ends the redirect service.
void LogDeinit();
// Gives a thread that was not started through the platform (std::thread, a signal thread) the
// process log outputs: ACE keeps the -LogFile stream per thread.
void osxLogAttachThread();
void printUsage();

// Port of the log-level server (12311 moved by ANALYZER_PORT_OFFSET unless set here before LogInit).
void setDebugLevelPortNumber(long aPortNumber);
long getDebugLevelPortNumber();
// Opens the log-level port; on loopback unless anyInterface. 0, or -1 (logged).
long startLoggingServer(bool anyInterface = false);
// New-data callback of the log-level port: the received decimal text becomes the level.
void NewLogLevelData(osxHANDLE aHandle, void*& aUserData, unsigned char* aData, unsigned long aNrOfBytes);

// True when a debug line of this threshold is to be written.
inline bool osxLogGate(unsigned int aThreshold) { return getLogLevel() > aThreshold && ACE::debug(); }

// OSX_LOG_DEBUG(N, (LM_DEBUG, "%t ...\n", ...)): gated debug line of threshold N.
#define OSX_LOG_DEBUG(threshold, X)   \
  do {                                \
    if (osxLogGate(threshold)) {      \
      ACE_DEBUG(X);                   \
    }                                 \
  } while (0)
// Debug-priority line without a level test.
#define OSX_LOG_DEBUG_ALWAYS(X) ACE_DEBUG(X)
// Error-priority line, written at every level.
#define OSX_LOG_ERROR(X) ACE_ERROR(X)
