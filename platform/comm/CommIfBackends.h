/*
 * Sets what the dispatch in CommIf.cpp and its device back ends expect of each other. An open runs
 * while the table entry is only claimed. The dispatch records the device type afterwards and
 * publishes the entry as open, or frees it if the result is not 0. Reads, writes and controls
 * arrive after the entry was found open, and a close arrives once it is marked closing. The claim
 * lock is not held during these calls.
 */
#pragma once
// The descriptor table and the back-end entry points the dispatch calls. Not for callers outside
// the comm interface.
#include "commIf.h"

// Indexed by descriptor. The device state in an entry belongs to the back end that opened it.
extern commIfHandle_t commIfDesc[COMMIF_TABLE_SIZE];

// True while `desc` is open on a device of `type`.
bool commIfIsOpen(int desc, devTypes_t type);

// Console.
int commIfVgaOpen(int fd, commIfVgaParams_t* params);
int commIfVgaClose(int fd);
// The dispatch replaces a null retCount with a local, so back ends store through it unchecked.
unsigned long commIfVgaWrite(int fd, unsigned char* bbuf, unsigned long count, unsigned long* retCount);
unsigned long commIfVgaRead(int fd, unsigned char* bbuf, unsigned long count, unsigned long* retCount);
unsigned long commIfVgaIoctl(int fd, unsigned long cmd, void* data);

// Existing TCP connection.
int commIfNetOpen(int fd, commIfNetParams_t* params);
int commIfNetClose(int fd);
// Only this write receives the timeout and bytes_transferred; for other devices the dispatch drops
// both.
unsigned long commIfNetWrite(int fd, unsigned char* bbuf, unsigned long count, unsigned long* retCount,
                             const ACE_Time_Value* ltimeout, std::size_t* bytes_transferred);
unsigned long commIfNetRead(int fd, unsigned char* bbuf, unsigned long count, unsigned long* retCount);

// Message queue.
int commIfMsgOpen(int fd, commIfMsgParams_t* params, const char* qname);
int commIfMsgClose(int fd);
unsigned long commIfMsgWrite(int fd, unsigned char* bbuf, unsigned long count, unsigned long* retCount);
unsigned long commIfMsgRead(int fd, unsigned char* bbuf, unsigned long count, unsigned long* retCount);
unsigned long commIfMsgIoctl(int fd, unsigned long cmd, void* data);

// Serial port.
int commIfSerialOpen(int fd, commIfSerialParams_t* params);
int commIfSerialClose(int fd);
unsigned long commIfSerialWrite(int fd, unsigned char* bbuf, unsigned long count, unsigned long* retCount);
unsigned long commIfSerialRead(int fd, unsigned char* bbuf, unsigned long count, unsigned long* retCount);
unsigned long commIfSerialReadAvailable(int fd, unsigned char* bbuf, unsigned long count, unsigned long* retCount);
unsigned long commIfSerialIoctl(int fd, unsigned long cmd, void* data);

// File.
int commIfFileOpen(int fd, commIfFileParams_t* params);
int commIfFileClose(int fd);
unsigned long commIfFileWrite(int fd, unsigned char* bbuf, unsigned long count, unsigned long* retCount);
unsigned long commIfFileRead(int fd, unsigned char* bbuf, unsigned long count, unsigned long* retCount);
unsigned long commIfFileIoctl(int fd, unsigned long cmd, void* data);
