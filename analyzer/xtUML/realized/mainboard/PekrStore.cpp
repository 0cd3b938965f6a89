// The shell's memory and its single set of writers.
#include "PekrStore.h"

#include <cstring>

namespace pekr {
namespace {

// These objects have static storage and so start zeroed, the state resetStore brings back.
ChannelResults gResults;
ChanPeakIdentificationWindowTable gWindows;
RunSettings gRunSettings;
GostSettingAndResults gGost;

}  // namespace

const ChannelResults& channelResults() { return gResults; }
// The reference is to the live store, so a later publish or edit shows through it; copy the struct
// to keep a snapshot.
const Results& results(int c) { return gResults.channel[c - 1]; }
const ChanPeakIdentificationWindowTable& windows() { return gWindows; }
const RunSettings& runSettings() { return gRunSettings; }
const GostSettingAndResults& gostSettings() { return gGost; }

// Copies the whole struct, so the caller may reuse `r` afterwards. A bad channel is ignored
// without a report.
void publishChannel(int c, const Results& r) {
  if (validChannel(c)) gResults.channel[c - 1] = r;
}

// Peak slots, lines, totals and noise keep their old values; readers have to go by the counts.
void clearChannelCounts(int c) {
  if (!validChannel(c)) return;
  Results& r = gResults.channel[c - 1];
  r.NumberPeakResults = 0;
  r.NumPeaksDetected = 0;
  r.NumIdentifiedPeaksDetected = 0;
  r.NumUnIdentifiedPeaksDetected = 0;
  r.NumberOfLines = 0;
}

// `edit` runs before the return and is not kept, so a lambda may capture locals by reference.
bool editChannel(int c, const std::function<void(Results&)>& edit) {
  if (!validChannel(c)) return false;
  edit(gResults.channel[c - 1]);
  return true;
}

bool editPeak(int c, int slot, const std::function<void(PeakResult&)>& edit) {
  if (!validChannel(c) || slot < 1 || slot > kPeakSlots) return false;
  edit(gResults.channel[c - 1].peakResults[slot - 1]);
  return true;
}

void setOverallCalibAlarm(bool alarm) { gResults.OverallCalibAlarm = alarm; }
void editRunSettings(const std::function<void(RunSettings&)>& edit) { edit(gRunSettings); }
void editGostSettings(const std::function<void(GostSettingAndResults&)>& edit) { edit(gGost); }

void publishWindows(int c, const PeakIdentificationWindowTable& t) {
  if (validChannel(c)) gWindows.channel[c - 1] = t;
}

// Only the count is emptied; the window rows stay until the next publishWindows.
void clearWindows(int c) {
  if (validChannel(c)) gWindows.channel[c - 1].NumberEntries = 0;
}

void resetStore() {
  // Zeroing bytes is valid only while these structs hold plain data; a member such as std::string
  // would break it.
  std::memset(&gResults, 0, sizeof(gResults));
  std::memset(&gWindows, 0, sizeof(gWindows));
  gRunSettings = RunSettings{};
  gGost = GostSettingAndResults{};
}

}  // namespace pekr
