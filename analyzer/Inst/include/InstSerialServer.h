#pragma once
// The parameter-and-command server on a serial line: one persistent session of the pool, served by
// its own task over the serial carrier.
#include <atomic>

// Starts the server on `port` (link protocol). `ready` is the instrument's initialised flag; the task
// waits for it before serving. 0, or a non-zero status when the task cannot be started; a line that
// cannot be opened is logged and counts as started (the caller goes on).
unsigned long InstStartupSerialServerTask(unsigned port, unsigned speed, unsigned retries, unsigned timeoutMs,
                                          bool rtsControl, const std::atomic<bool>* ready);
// Stops the server's task and releases its session and line (shutdown and tests).
void InstSerialServerStop();
// True while a serial server runs.
bool InstSerialServerRunning();
