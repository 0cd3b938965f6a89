#pragma once
// The in-process message queues the serial lines, their carriers and the USB adapters hand frames
// through: a comm-interface descriptor, or -1 when the queue cannot be had.
int hrpcOpenMessageQueue(const char* name, unsigned long size, unsigned long maxMsgs, unsigned long timeoutMs);
