#pragma once
// Named, thread-safe message queues of whole messages. Capacity is counted in bytes.
#include "osxTask.h"

// Creates a queue whose high- and low-water marks are `size` bytes; maxMsgs is not used.
// 0, or 12 (out of memory) with *msgId untouched.
unsigned long osxMsgQueueInit(unsigned long size, long maxMsgs, osxHANDLE* msgId, const char* qname);
// Appends a copy of the bytes, waiting while the queue holds `size` bytes or more. Returns 0;
// *aNrOfMsgInQueue (when given) gets the number of messages after the append, or 0 when it failed.
unsigned long osxMsgSend(osxHANDLE msgId, void* data, unsigned long size, long* aNrOfMsgInQueue);
// Takes the oldest message and copies at most maxSize bytes of it (the rest is lost).
// timeOut in ms; 0 and 0xFFFFFFFF wait without limit. 0, or 20015 (timed out, queue gone, null handle).
unsigned long osxMsgRecv(osxHANDLE msgId, void* data, unsigned long maxSize, unsigned long* retcount,
                         unsigned long timeOut);
unsigned long osxMsgQueueFlush(osxHANDLE msgId);
// Closes the queue (waiting senders and receivers return), discards its messages and frees it.
unsigned long osxMsgQueueDelete(osxHANDLE msgId);
