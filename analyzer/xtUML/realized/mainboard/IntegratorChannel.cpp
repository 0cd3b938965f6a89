// One channel of the integrator task: method to integrator parameters, signal source to samples,
// integration results to the channel store, and the locked store-and-identify step.
#include <algorithm>
#include <cstdio>

#include "ChromDataFile.h"
#include "HostProtocolServices.h"
#include "IdentificationProcess.h"
#include "IntegratorTask.h"
#include "PekrAccessors.h"
#include "PekrItemAccess.h"
#include "PekrStore.h"
#include "osxLog.h"

namespace pekrtask {
namespace {

// CHROM.DAT as opened by channel 1, kept for channels 2-4 of the same request.
struct ChromInput {
  long total = 0;
  long channelCount[CHROM_CHANNELS] = {};
  long sampleRate[CHROM_CHANNELS] = {};  // read and not used: the spacing is the channel's DeltaTime
  // Non-zero means not open, so channels 2-4 get no samples unless channel 1 opened the file.
  long openResult = -1;
};
ChromInput gChrom;

// The clamp runs on long, before the narrowing, and keeps the count within the signal buffer.
int clampedSamples(long n) { return static_cast<int>(std::clamp<long>(n, 0, kMaxSamples)); }

}  // namespace

void ReadParams(int channel, INT_PARAMETERS* params, INT_EVENT* events) {
  params->UseRelativeThreshold = true;
  params->ComputeBaselines = GetComputeBaselinesParam(channel) != 0;
  params->DeadTime = GetDelayTimeParam(channel);
  params->DeltaTime = GetDeltaTimeParam(channel);
  params->ReduceNoise = GetNoiseReductionParam(channel) != 0;
  params->SpikeReduction = GetSpikeReductionParam(channel);
  // The parameter server admits more steps than the event array holds: only the first 30 are used.
  const int stored = pekr::readInt(SYS_PDB_INDEX_PEKR_NUMBER_PEAK_EVENT_ENTRIES_e, channel, 0);
  if (stored > kMaxEvents) {
    OSX_LOG_ERROR((LM_ERROR, "%t Integrator: channel %d stores %d timed events; the first %d are used\n", channel,
                   stored, kMaxEvents));
  }
  // The clamp also turns a negative count into 0, so the loop below stays inside the array.
  const int n = std::clamp(GetNumberOfEvents(channel), 0, kMaxEvents);
  params->NumberOfEvents = n;
  // Only the pointer is handed over, so the events array must outlive the integration.
  params->events = events;
  // Steps count from 1 in the parameter store and from 0 in the array.
  for (int step = 1; step <= n; ++step) {
    INT_EVENT& e = events[step - 1];
    e.id = GetEventID(channel, step);
    e.time = GetEventTime(channel, step);
    e.on = GetEventIntegerValue(channel, step) != 0;
    e.value = GetEventRealValue(channel, step);
  }
}

void ReadSignal(int channel, int& signal_size, INT_SIGNAL signal) {
  signal_size = clampedSamples(DataStreamGetChannelRecords(channel));
  if (signal_size <= 0) return;
  std::printf("SignalSize from DS server chan %d = %d\n", channel, signal_size);
  double v[4];
  for (int r = 0; r < signal_size; ++r) {
    // A record carries the values of four channels and one is kept, so each channel walks the
    // stream again.
    DataStreamReadRecord(r, v[0], v[1], v[2], v[3]);
    signal[r] = v[channel - 1];
  }
}

// Channel 1 opens the file and channel 4 closes it, so a request has to call this for 1 to 4 in
// order.
void ReadSignal2(int channel, int& signal_size, INT_SIGNAL signal) {
  if (channel == 1) {
    gChrom = ChromInput{};
    gChrom.openResult = openInputfile(&gChrom.total, gChrom.channelCount, gChrom.sampleRate);
    if (gChrom.openResult != 0) {
      // Counts filled in before the failure are dropped, so the line printed below shows zeros.
      for (long& n : gChrom.channelCount) n = 0;
      OSX_LOG_ERROR((LM_ERROR, "%t Integrator: CHROM.DAT cannot be read (error %ld); no channel is integrated\n",
                     gChrom.openResult));
    }
    std::printf("Opening CHROM.DAT; chan points: %ld %ld %ld %ld.\n", gChrom.channelCount[0], gChrom.channelCount[1],
                gChrom.channelCount[2], gChrom.channelCount[3]);
  }
  signal_size = 0;
  if (gChrom.openResult == 0) {
    signal_size = clampedSamples(gChrom.channelCount[channel - 1]);
    long v[4];
    for (int r = 0; r < signal_size; ++r) {
      readRecord(r, &v[0], &v[1], &v[2], &v[3]);
      signal[r] = static_cast<INT_FLOAT>(v[channel - 1]);
    }
  }
  if (channel == 4) closefile();
}

// Peak and line slots keep their contents; the zero counts put them out of use.
void InitChannelResults(int channel) {
  pekr::editChannel(channel, [](pekr::Results& r) {
    r.NumberOfLines = 0;
    r.NumberPeakResults = 0;
    r.NumIdentifiedPeaksDetected = 0;
    r.NumUnIdentifiedPeaksDetected = 0;
    r.NumPeaksDetected = 0;
    r.TotalAreaCalculatedForRun = 0.0;
    r.TotalHeightCalculatedForRun = 0.0;
  });
}

void InitPeakWindows(int channel) { pekr::clearWindows(channel); }

void ReadResults(int channel, const INT_RESULTS* results) {
  const int n = results->NumberOfPeaks;
  std::printf("PEKR Chan=%d, Peaks Detected=%d\n", channel, n);
  pekr::editChannel(channel, [&](pekr::Results& r) {
    r.Noise = results->Noise;
    r.TotalAreaCalculatedForRun = 0.0;
    r.TotalHeightCalculatedForRun = 0.0;
    r.NumUnIdentifiedPeaksDetected = 0;
    // Storage is limited to kStoredPeaks while NumPeaksDetected keeps the full count; the area and
    // height totals cover the stored peaks only.
    const int stored = std::clamp(n, 0, pekr::kStoredPeaks);
    r.NumberPeakResults = stored;
    r.NumPeaksDetected = n;
    r.NumberOfLines = results->NumberOfLines;
    for (int i = 0; i < stored; ++i) {
      const INT_RESULT_PEAK& in = results->Peaks[i];
      pekr::PeakResult& out = r.peakResults[i];
      out.StartTime = in.StartTime;
      out.RetentionTime = in.RetentionTime;
      out.EndTime = in.EndTime;
      out.Area = in.Area;
      out.Height = in.Height;
      out.LeftInflectionPointTime = in.LeftInflexionPointTime;
      out.RightInflectionPointTime = in.RightInflexionPointTime;
      out.Asymmetry = in.ASYMETRY_USP_EMG_EP_ASTM;
      out.Width = in.Width_50p;
      out.SeparationCode = in.separationCode;
      // The baseline index is shifted by one, 0 becoming 1, while the mother index is copied
      // unchanged.
      out.PeakBaselineIndex = in.BaselineIdx + 1;
      out.MotherPeakIndex = in.MotherIdx;
      r.TotalAreaCalculatedForRun += in.Area;
      r.TotalHeightCalculatedForRun += in.Height;
    }
    // NumberOfLines above keeps the unclamped count; just the copying stops at the slots.
    const int lines = std::clamp(results->NumberOfLines, 0, pekr::kLineSlots);
    for (int i = 0; i < lines; ++i) {
      const INT_RESULT_LINE& in = results->Lines[i];
      pekr::LineResult& out = r.lineResults[i];
      out.StartTime = in.StartTime;
      out.EndTime = in.EndTime;
      out.StartValue = in.StartValue;
      out.EndValue = in.EndValue;
      out.LineType = in.LineType;
    }
  });
}

// Divides by the time of the peak identified as entry k: with that peak at 2.0, one at 3.0 gets
// 1.5 and the reference itself 1.0. Without such a peak the stored peaks all end at 0.
void SetRelativeRetentionTimes(int channel) {
  const int k = GetRRTPeakNumber(channel);
  // No reference chosen: the RRT values stay as they are.
  if (k <= 0) return;
  pekr::editChannel(channel, [k](pekr::Results& r) {
    const int stored = std::clamp(r.NumberPeakResults, 0, pekr::kStoredPeaks);
    for (int i = 0; i < stored; ++i) {
      const pekr::PeakResult& ref = r.peakResults[i];
      if (ref.IdentifiedYesNo == 1 && ref.PeakIDTblIdx == k) {
        const double x = ref.RetentionTime;
        if (x > 0) {
          // Starts again from slot 0, replacing the zeros written on the way to the reference.
          for (int j = 0; j < stored; ++j) r.peakResults[j].RRT = r.peakResults[j].RetentionTime / x;
        }
        return;
      }
      r.peakResults[i].RRT = 0.0;
    }
  });
}

// Expects the data lock to be held, as channelPass does. The channel is reset first, so null
// results leave it with zero counts instead of the previous run's.
void StoreChannel(int channel, const INT_RESULTS* results, const ChannelStep& step) {
  InitChannelResults(channel);
  InitPeakWindows(channel);
  if (results == nullptr) return;
  ReadResults(channel, results);
  // Needed even when no identification follows: ReadResults does not touch the identification
  // fields, and the slots would keep the previous run's.
  pekr::editChannel(channel, [channel](pekr::Results& r) { pekr::ClearPeaks(channel, &r); });
  const bool identify = GetNumberPeakResults(channel) > 0 && GetNumberPeakTableEntries(channel) > 0;
  if (identify) {
    // Identification works on a copy, which goes to publishWindows only when finished.
    pekr::PeakIdentificationWindowTable table = pekr::windows().channel[channel - 1];
    pekr::editChannel(channel, [&](pekr::Results& r) { pekr::IdentifyPeaks(channel, &r, &table); });
    pekr::publishWindows(channel, table);
  }
  // After this run's identification, so that the reference is this run's peak.
  if (results->NumberOfPeaks > 0) SetRelativeRetentionTimes(channel);
  // Comes last, so the step finds the peaks identified and the relative times set; an empty step
  // is skipped.
  if (identify && GetNumberCalibrationTableEntries(channel) >= 0 && step) step(channel);
}

}  // namespace pekrtask
