#pragma once
// Device channels: sessions over which the stream-selector, LCD and field-case modules move their
// devices' plain bytes (no frames). A session is opened on the device's serial port, or for a stream
// selector on the USB-serial adapters (port 6), and closed with HRPCDestruct like any session.
//
//   device           connection type        open with                 sizes (read/write)  line time-out
//   stream selector  HRPC_CONN_STRSEL       HRPCSerialConstruct /     20 / 20             2000 ms
//                                           HRPCUSBConstruct
//   LCD              HRPC_CONN_LCD          HRPCSerialConstruct       100 / 100           wait forever
//   field case       HRPC_CONN_FIELDCASE    HRPCSerialConstruct       100 / 1029          2000 ms
//
// With use-settings false the serial line starts the device tasks of the port's role (the settings'
// stream-selector, LCD or field-case port): the stream selector's answers arrive as one message per
// CR-terminated line (at most 21 bytes), the field case's bytes one message each; the LCD answers
// nothing. Writes go to the device as they are, one message per call. The write "FLUSHBUFFER" on a
// stream-selector line sends nothing: the receive side flushes the device and resynchronises.
// Reads wait for the session's input queue (HRPC_DEVICE_QUEUE_WAIT_MS).
#include "HserLine.h"
#include "hrpc.h"

constexpr unsigned long HRPC_DEVICE_QUEUE_WAIT_MS = 6000;

// The queue wait of device sessions constructed from now on; 0 restores HRPC_DEVICE_QUEUE_WAIT_MS.
// Tests that wait for a silent device shorten it.
void HRPCDeviceQueueWaitSet(unsigned long milliseconds);

// A session on a serial line (use-settings true: the frame services' tasks of the serial protocol;
// false: the device tasks of the port's role). Null when no session, line, input queue or logical
// port can be had.
HRPC HRPCSerialConstruct(HRPC_CONN type, unsigned port, unsigned baud, unsigned retries, bool useSettings,
                         unsigned timeoutMs, bool rtsControl, int readSize, int writeSize);
// A session on the USB-serial adapters (port 6 only); null otherwise or when none can be had.
HRPC HRPCUSBConstruct(HRPC_CONN type, unsigned port, unsigned retries, unsigned timeoutMs, bool rtsControl,
                      int readSize, int writeSize);
// True for a session whose bytes go to a device line or the USB adapters.
bool HRPCIsDeviceSession(HRPC session);

// ERR_HRPC_NULL_ARGUMENT for a null session or command; a serial or USB session writes the command
// as one message and returns the status; other sessions: 0, nothing sent. A command above the
// session's write size gives ERR_HRPC_MESSAGE_TOO_LARGE.
unsigned long HRPCWriteStreamSelectorCommand(HRPC session, const void* command, unsigned long length);
// One answer: *length = its bytes (CR included), the CR replaced by a NUL. An empty queue after the
// wait, or an empty message: ERR_HRPC_NOTHING_READ. An answer above `maxSize` is discarded (0, length
// 0). Null session or buffer, or another kind of session: 0 with length 0.
unsigned long HRPCReadStreamSelectorResponse(HRPC session, unsigned maxSize, void* response, unsigned* length);
// Discards the answers waiting (failures are logged).
void HRPCTrancateStreamSelectorReceiveIO(HRPC session);
// As HRPCWriteStreamSelectorCommand, for a serial session only.
unsigned long HRPCWriteLCDLine(HRPC session, const void* line, unsigned long length);
unsigned long HRPCWriteFieldCase(HRPC session, const void* bytes, unsigned long count);
// One byte from the field case: 0 with *byte; ERR_HRPC_NOTHING_READ after the wait or for an empty
// message. Null arguments or another kind of session: 0 (*byte untouched).
unsigned long HRPCReadFieldCaseByte(HRPC session, unsigned char* byte);
// Discards everything waiting in the session's input queue.
void HRPCFlushSerialPort(HRPC session);
