#pragma once
// What the run buffer asks of the server and the tasks inside the data-stream module.
#include <atomic>

namespace dsinternal {

// Rewinds the active session to the first point; false when no session is active.
bool rewindActiveSession();
// Wakes the send task: a point was stored (never blocks the caller).
void wakeSendTask();
// Wakes the write task: a run ended with a chromatogram to store.
void wakeWriteTask();
// The legacy serial data stream's dividing factors (not built: logs once).
void loadLegacyDividers();

}  // namespace dsinternal

// The legacy command sets' internal stream connection; 0 while they hold none.
extern std::atomic<unsigned long> g_ConnectionHandle;

// The run-file write task: one pass at most every 100 ms (sooner when a run ends). Ends when `stop`
// is set.
void DataStreamWriteDataTask(const std::atomic<bool>* stop);
