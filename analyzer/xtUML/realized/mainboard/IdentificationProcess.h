#pragma once
// Names a channel's result peaks from its peak table: every entry gets a retention-time window,
// reference peaks found first move the windows of the others, then each window takes at most one
// peak by its select mode. Runs on the integrator task, once per channel per run.
#include "PekrStore.h"

namespace pekr {

// Select-peak modes of a peak-table entry (SYS_PEAK_MODE_t); any other value takes nothing.
enum SelectMode { kSelectNearest = 0, kSelectMaxHeight = 1, kSelectMaxArea = 2, kSelectFirst = 3, kSelectLast = 4 };

// The whole identification of channel c (1-4) into `results` and the channel's window table.
void IdentifyPeaks(int channel, Results* results, PeakIdentificationWindowTable* pkidwintbl);
// Clears the identification and quantity fields of all 100 result-peak slots.
void ClearPeaks(int channel, Results* results);
// Draws the stored expected times of identified entries towards the times found (persisted) and
// records each shift in the peak's RetWindowShift.
void UpdatePeakTableRetentionTimes(int channel, Results* results);

// The steps, each on its own.
void GetPeakIDWindowTbl(int channel, PeakIdentificationWindowTable* t);
// Window `index` (0-based) recomputed around its current centre; also re-reads the reference flag.
void UpdatePeakIDWindow(int index, int channel, PeakIdentificationWindowTable* t);
void ResolveWindowOverlap(PeakIdentificationWindowTable* t);
void FindReferencePeaks(int channel, Results* results, PeakIdentificationWindowTable* t);
void IdentifyNonReferencePeaks(int channel, Results* results, PeakIdentificationWindowTable* t);

}  // namespace pekr
