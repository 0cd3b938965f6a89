#pragma once
// Line settings of a serial descriptor: ACE's terminal control for what it can express, termios
// directly for the rest (mark and space parity, RTS/CTS only for handshake, blocking reads).
#include "commIf.h"

#include <ace/TTY_IO.h>

#include <termios.h>

// Parity text of a descriptor's Parity value ("NONE", "ODD", "EVEN", "MARK", else "SPACE").
const char* serialParityMode(unsigned char parity);

// ACE's record as the descriptor's parameters give it, with mark/space handed to ACE as "NONE"
// and flow control limited to CTS (termios completes both).
ACE_TTY_IO::Serial_Params serialAceParams(const commIfSerialParams_t& params);

// True when RTS/CTS hardware flow control is wanted (CTS output flow, or RTS handshake).
bool serialHardwareFlow(const commIfSerialParams_t& params);

// What termios gets beyond ACE's record: mark/space parity, RTS/CTS, no parity marking, blocking reads.
void completeTermios(termios& t, const commIfSerialParams_t& params);

// Applies everything; 0, or -1 when the device refused (errno set).
int applyLineSettings(const ACE_TTY_IO& tty, const commIfSerialParams_t& params);
