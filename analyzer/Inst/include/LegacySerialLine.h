#pragma once
// The first serial port in a legacy command mode (Wren, Finch, Heron): reads the line, hands the
// command bytes to the legacy command server and writes each answer whole.
#include <atomic>
#include <string>

#include "IpParams.h"

// Opens `port` at the mode's line settings and starts the line task; it waits for `ready` before it
// serves. `serviceCheck` is the ten-digit value of the "Y" check field. 0, or the failing status.
unsigned long InstLegacySerialStart(unsigned port, eSerialProtocol_t mode, const std::atomic<bool>* ready,
                                    const std::string& serviceCheck);
// Stops the task, closes the line and gives the internal connection back.
void InstLegacySerialStop();
