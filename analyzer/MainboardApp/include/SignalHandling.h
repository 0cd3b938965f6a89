#pragma once
// SIGTERM, SIGINT and SIGABRT end the program; SIGPIPE is logged and ignored (a standard output or
// error whose reader has gone is pointed at /dev/null, so it raises no more). The handlers only
// record the signal (a byte into a pipe); a thread of its own logs, holds the IO controller in reset
// and ends the process, so no lock is ever taken inside a signal handler. The SIGABRT handler then
// waits (bounded) for that thread, since abort() ends the process as soon as the handler returns.

// Installs the handlers and starts the signal thread; logs what could not be installed.
void installSignalHandlers();
// Restores the default actions and ends the signal thread (tests).
void removeSignalHandlers();

// The handlers themselves.
void analyzercore_term(int signum);
void analyzercore_sigpipe(int signum);

// What the signal thread does for a terminating signal, after the log line and the reset hold:
// by default SIGINT with its default action. Tests install their own.
using TerminateEnd = void (*)(int signum);
void setTerminateEnd(TerminateEnd end);
