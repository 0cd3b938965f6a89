#pragma once
// The integrator task: after each run it integrates the four channels' signals (the data-stream
// buffer, or CHROM.DAT for a recalculation), stores the results, identifies the peaks, then
// quantifies or calibrates, and reports to run control.
//
// Locking: Integrate runs without the data lock. Per channel the task then takes the lock once to
// empty the channel, read the integration back, identify and run the quantity or calibration step,
// so readers under the lock see a channel either as it was or as it is now, never half-written.
#include <functional>

#include "IntegratorRecords.h"
#include "IntegratorServices.h"

// Passes the flag to the data stream: each run's signals are also written to CHROM.DAT; true.
bool PEKRSH_BRIDGE_WriteStoreOnFlashMode(bool bStoreOnFlash);
bool PEKRSH_BRIDGE_ClearAllCalibrationLevels(int channel);

namespace pekrtask {

constexpr int kMaxSamples = 60000;  // samples integrated per channel
constexpr int kMaxEvents = 30;      // timed events handed to the integrator

// ---- Conversions (channel 1-4) -----------------------------------------------------------------------
// The channel's stored method; at most 30 events, the relative threshold always on. `events` must
// hold 30 entries.
void ReadParams(int channel, INT_PARAMETERS* params, INT_EVENT* events);
// From the data-stream buffer; the count is clamped to 0-60000 before anything is read.
void ReadSignal(int channel, int& signal_size, INT_SIGNAL signal);
// From CHROM.DAT: channel 1 opens the file, channel 4 closes it; 0 samples when it did not open.
void ReadSignal2(int channel, int& signal_size, INT_SIGNAL signal);
// These three write the result store: the caller holds the data lock.
void InitChannelResults(int channel);
void InitPeakWindows(int channel);
void ReadResults(int channel, const INT_RESULTS* results);
// RRT of every stored peak against the first peak identified as the channel's RRT entry.
void SetRelativeRetentionTimes(int channel);

// The locked part of a channel pass: empties the channel and, with results, reads them back,
// identifies, sets the relative retention times and runs `step` when the channel has peaks, peak-table
// entries and a calibration table. The caller holds the data lock.
using ChannelStep = std::function<void(int channel)>;
void StoreChannel(int channel, const INT_RESULTS* results, const ChannelStep& step);

// ---- Seams for tests and the bench -------------------------------------------------------------------
using SleepFn = void (*)(unsigned long ms);
// Every sleep of the task; nullptr restores osxSleep. Set before the task starts.
void setSleep(SleepFn fn);
using IntegrateFn = INT_RESULTS* (*)(INT_SIGNAL signal, int signalsize, INT_PARAMETERS* params);
// The integration; nullptr restores Integrate. Results are released with Free_Results.
void setIntegrate(IntegrateFn fn);

}  // namespace pekrtask
