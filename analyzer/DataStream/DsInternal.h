#pragma once
// What the run buffer asks of the server and the tasks inside the data-stream module.
#include <atomic>
#include <chrono>
#include <cstdint>

struct xDS_t;

namespace dsinternal {

// Rewinds the active session to the first point; false when no session is active.
bool rewindActiveSession();
// Wakes the send task: something it may send changed (holds only the task's wake lock, briefly).
void wakeSendTask();
// How many times the send task has come out of a wait for work (for the idle check).
unsigned long sendTaskWakeups();
// Wakes the write task: a run started or ended, or a flag it serves was raised.
void wakeWriteTask();
// How many times the write task has come out of a wait for work (for the idle check).
unsigned long writeTaskWakeups();
// A run starts: in the legacy modes the stream's divisors come from the settings and its point count
// starts at 0.
void legacyRunStart();
// Waits until the write task has served a pending stop (its chromatogram stored); false on time-out.
bool waitChromatogramServed(std::chrono::milliseconds timeout);
// Gives `session` a connection handle (it becomes the active session when it is the first slot).
void sessionConnect(xDS_t* session, std::uint32_t handle);
// The active session's read index when it has a connection and is collecting.
bool activeCollectingIndex(int& index);
// Moves the active session's read index from `from` to `to`; false when it moved meanwhile (a rewind).
bool advanceActiveIndex(int from, int to);

}  // namespace dsinternal

// The run-file write task: one pass at most every 100 ms (sooner when a run ends). Ends when `stop`
// is set.
void DataStreamWriteDataTask(const std::atomic<bool>* stop);
