// Accessors of the results of the last run: reads of the store without a lock, and the writes
// that identification and calibration make.
#include <cmath>

#include "PekrAccessors.h"
#include "PekrStore.h"

using namespace pekr;

namespace {

// The limit is the size of the slot array, not the peak count of the last run: a slot beyond
// NumberPeakResults still passes and reads whatever the store holds there.
bool validSlot(int channel, int slot) { return validChannel(channel) && slot >= 1 && slot <= kPeakSlots; }
bool validLine(int channel, int line) { return validChannel(channel) && line >= 1 && line <= kLineSlots; }
// Does no range check, so validSlot must have passed first; slot 1 is array element 0.
const PeakResult& peak(int channel, int slot) { return results(channel).peakResults[slot - 1]; }
const LineResult& line(int channel, int l) { return results(channel).lineResults[l - 1]; }

template <typename T>
T peakField(int channel, int slot, T PeakResult::*field, T fail) {
  return validSlot(channel, slot) ? peak(channel, slot).*field : fail;
}
template <typename T>
T lineField(int channel, int l, T LineResult::*field, T fail) {
  return validLine(channel, l) ? line(channel, l).*field : fail;
}
// Same pattern for values kept once per channel; only the channel is checked.
template <typename T>
T channelField(int channel, T Results::*field, T fail) {
  return validChannel(channel) ? results(channel).*field : fail;
}

// NaN and infinity are refused before the store is touched, so the slot keeps its earlier value.
// False can also come from editPeak, for a channel or slot out of range.
bool setPeakReal(int channel, int slot, double PeakResult::*field, double v) {
  if (!std::isfinite(v)) return false;
  return editPeak(channel, slot, [&](PeakResult& p) { p.*field = v; });
}

// Value of the result peak identified as peak-table entry `entry`, scaled; 0.0 when none.
double indexed(int channel, int entry, double PeakResult::*field, double scale) {
  // Slot 0 means no match and has to be caught before peak(), which would otherwise index element
  // -1. A nonzero slot comes from a search that has already checked the channel, so no further
  // check is needed.
  const int slot = GetResultPeakWithIndexNumber(channel, entry);
  return slot == 0 ? 0.0 : peak(channel, slot).*field * scale;
}

// Used only by the Indexed getters of times and widths: a stored 2.5 reads as 150.0 through them,
// but as 2.5 through the getters that take a slot.
constexpr double kSecondsPerMinute = 60.0;

}  // namespace

// ---- Writes ----------------------------------------------------------------------------------------
bool SetNewRF(int channel, int entryNumber, double v) { return setPeakReal(channel, entryNumber, &PeakResult::NewRF, v); }
// As in the other setters here, `entryNumber` goes unchanged to editPeak as a result-peak slot
// (1-100); it is not a peak-table entry.
bool SetUsedRF(int channel, int entryNumber, double v) {
  return setPeakReal(channel, entryNumber, &PeakResult::UsedRF, v);
}
bool SetPreviousRF(int channel, int entryNumber, double v) {
  return setPeakReal(channel, entryNumber, &PeakResult::PreviousRF, v);
}
// Writes the quantity and the calculated amount together, so GetQuantity and
// GetPeakCalculatedAmount report the same number afterwards. A value that is not finite changes
// neither.
bool SetQuantity(int channel, int entryNumber, double quantity) {
  if (!std::isfinite(quantity)) return false;
  return editPeak(channel, entryNumber, [quantity](PeakResult& p) {
    p.Quantity = quantity;
    p.CalculatedAmount = quantity;
  });
}
// Replaces both response-factor flags at once, so the caller must pass the current state of the
// one it does not mean to change. RwAlarm is left as it is.
bool SetCalibPeakAlarm(int channel, int entryNumber, bool initAlarm, bool curAlarm) {
  return editPeak(channel, entryNumber, [=](PeakResult& p) {
    p.InitialRFAlarm = initAlarm;
    p.CurrentRFAlarm = curAlarm;
  });
}
bool SetCalibPeakRwAlarm(int channel, int entryNumber, bool rwAlarm) {
  return editPeak(channel, entryNumber, [rwAlarm](PeakResult& p) { p.RwAlarm = rwAlarm; });
}
// One flag for the whole store, not one per channel; no peak alarm is consulted or changed.
void SetOverallCalibAlarm(bool bAlarm) { setOverallCalibAlarm(bAlarm); }

// ---- Core results ----------------------------------------------------------------------------------
int GetNumberOfDetectedPeaks(int channel) { return channelField(channel, &Results::NumberPeakResults, -1); }
double GetPeakStartTime(int c, int e) { return peakField(c, e, &PeakResult::StartTime, -1.0); }
double GetCorePeakRetentionTime(int c, int e) { return peakField(c, e, &PeakResult::RetentionTime, -1.0); }
double GetPeakEndTime(int c, int e) { return peakField(c, e, &PeakResult::EndTime, -1.0); }
double GetCorePeakArea(int c, int e) { return peakField(c, e, &PeakResult::Area, -1.0); }
double GetCorePeakHeight(int c, int e) { return peakField(c, e, &PeakResult::Height, -1.0); }
double GetLeftInflexionPointTime(int c, int e) { return peakField(c, e, &PeakResult::LeftInflectionPointTime, -1.0); }
double GetRightInflexionPointTime(int c, int e) {
  return peakField(c, e, &PeakResult::RightInflectionPointTime, -1.0);
}
double GetNoise(int channel) { return channelField(channel, &Results::Noise, -1.0); }
int GetNumberLines(int channel) { return channelField(channel, &Results::NumberOfLines, -1); }
double GetLineStartTime(int c, int l) { return lineField(c, l, &LineResult::StartTime, -1.0); }
double GetLineEndTime(int c, int l) { return lineField(c, l, &LineResult::EndTime, -1.0); }
double GetLineStartValue(int c, int l) { return lineField(c, l, &LineResult::StartValue, -1.0); }
double GetLineEndValue(int c, int l) { return lineField(c, l, &LineResult::EndValue, -1.0); }
int GetLineType(int c, int l) { return lineField(c, l, &LineResult::LineType, -1); }
int GetPeakBaselineIndex(int c, int e) { return peakField(c, e, &PeakResult::PeakBaselineIndex, -1); }
int GetMotherPeakIndex(int c, int e) { return peakField(c, e, &PeakResult::MotherPeakIndex, -1); }

// ---- Peak results ----------------------------------------------------------------------------------
int GetNumberPeakResults(int channel) {
  // An invalid channel gives -1, which passes through the cap below unchanged.
  const int n = channelField(channel, &Results::NumberPeakResults, -1);
  return n > kPeakSlots ? kPeakSlots : n;
}
int GetNumPeaksDetected(int channel) { return channelField(channel, &Results::NumPeaksDetected, -1); }
int GetNumIdentifiedPeaksDetected(int channel) {
  return channelField(channel, &Results::NumIdentifiedPeaksDetected, -1);
}
// Computes the count from the other two on each call: 12 detected and 5 identified give 7. With
// nothing detected, or a negative identified count, it returns 0 and leaves the stored value
// alone.
int GetNumUnIdentifiedPeaksDetected(int channel) {
  if (!validChannel(channel)) return -1;
  const int detected = results(channel).NumPeaksDetected;
  if (detected <= 0) return 0;
  const int identified = results(channel).NumIdentifiedPeaksDetected;
  if (identified < 0) return 0;
  const int unidentified = detected - identified;
  // This getter also writes: the difference is kept in the store, through editChannel because
  // results() gives only const access.
  editChannel(channel, [unidentified](Results& r) { r.NumUnIdentifiedPeaksDetected = unidentified; });
  return unidentified;
}
double GetTotalAreaCalculatedForRun(int channel) {
  return channelField(channel, &Results::TotalAreaCalculatedForRun, -1.0);
}
double GetTotalHeightCalculatedForRun(int channel) {
  return channelField(channel, &Results::TotalHeightCalculatedForRun, -1.0);
}
// Reads the same stored field as GetCorePeakArea; the height below likewise matches
// GetCorePeakHeight.
double GetPeakArea(int c, int e) { return peakField(c, e, &PeakResult::Area, -1.0); }
double GetPeakHeight(int c, int e) { return peakField(c, e, &PeakResult::Height, -1.0); }
double GetPeakCalculatedAmount(int c, int e) { return peakField(c, e, &PeakResult::CalculatedAmount, -1.0); }
double GetPeakWidth(int c, int e) { return peakField(c, e, &PeakResult::Width, -1.0); }
double GetPeakRRT(int c, int e) { return peakField(c, e, &PeakResult::RRT, -1.0); }
double GetPeakResultRetentionTime(int c, int e) { return peakField(c, e, &PeakResult::RetentionTime, -1.0); }
double GetPeakAsymmetry(int c, int e) { return peakField(c, e, &PeakResult::Asymmetry, -1.0); }
double GetQuantity(int c, int e) { return peakField(c, e, &PeakResult::Quantity, -1.0); }
double GetNewRF(int c, int e) { return peakField(c, e, &PeakResult::NewRF, -1.0); }
double GetUsedRF(int c, int e) { return peakField(c, e, &PeakResult::UsedRF, -1.0); }
double GetPreviousRF(int c, int e) { return peakField(c, e, &PeakResult::PreviousRF, -1.0); }
double GetRetWindowLeft(int c, int e) { return peakField(c, e, &PeakResult::RetWindowLeft, -1.0); }
double GetRetWindowRight(int c, int e) { return peakField(c, e, &PeakResult::RetWindowRight, -1.0); }
double GetRetWindowShift(int c, int e) { return peakField(c, e, &PeakResult::RetWindowShift, -1.0); }
int GetPeakSeparationCode(int c, int e) { return peakField(c, e, &PeakResult::SeparationCode, -1); }
int GetPeakIdentifiedYesNo(int c, int e) { return peakField(c, e, &PeakResult::IdentifiedYesNo, -1); }
int GetPeakErrorOrExceptions(int c, int e) { return peakField(c, e, &PeakResult::ErrorOrExceptions, -1); }
int GetResultsPeakIDTableIndex(int c, int e) { return peakField(c, e, &PeakResult::PeakIDTblIdx, -1); }
int GetVerificationResults(int c, int e) { return peakField(c, e, &PeakResult::VerificationResults, -1); }
// No error state is looked up: the answer is 0 for an addressable slot and -1 otherwise.
int GetRunErrorsOrExceptions(int c, int e) { return validSlot(c, e) ? 0 : -1; }
int GetTotalRunErrorsOrExceptions(int channel) { return validChannel(channel) ? 0 : -1; }
// Packs the three flags into one number: 1 for the initial RF alarm, 2 for the current RF alarm, 4
// for the Rw alarm. Initial and Rw together give 5, none gives 0, and -1 marks a bad channel or
// slot.
int GetCalibPeakAlarm(int c, int e) {
  if (!validSlot(c, e)) return -1;
  const PeakResult& p = peak(c, e);
  return (p.InitialRFAlarm ? 1 : 0) + (p.CurrentRFAlarm ? 2 : 0) + (p.RwAlarm ? 4 : 0);
}
bool GetOverallCalibAlarm() { return channelResults().OverallCalibAlarm; }

// The count is an int in the store and is returned as a double, with -1.0 for a bad channel.
double GetTotalMethodWindows(int channel) {
  return validChannel(channel) ? static_cast<double>(windows().channel[channel - 1].NumberEntries) : -1.0;
}
// `e` is checked against the 100 window slots, not against NumberEntries, so callers should take
// the number of valid windows from GetTotalMethodWindows.
double GetMethodRetWindowLeft(int c, int e) {
  if (!validChannel(c) || e < 1 || e > kWindowSlots) return -1.0;
  return windows().channel[c - 1].IdWindow[e - 1].leftRT;
}
double GetMethodRetWindowRight(int c, int e) {
  if (!validChannel(c) || e < 1 || e > kWindowSlots) return -1.0;
  return windows().channel[c - 1].IdWindow[e - 1].rightRT;
}

int GetResultPeakWithIndexNumber(int channel, int nMethodIndex) {
  // Index 0 must be rejected here: PeakIDTblIdx is 0 for a peak without a table entry, so
  // searching for 0 would return an unidentified peak.
  if (!validChannel(channel) || nMethodIndex < 1 || nMethodIndex > kMethodRows) return 0;
  // clearChannelCounts zeroes the counts but leaves the slots, so old PeakIDTblIdx values can
  // still be there. This test keeps them from matching once the counts are cleared.
  if (GetNumIdentifiedPeaksDetected(channel) <= 0) return 0;
  // Searches all 100 slots whatever the stored count is; if two slots carry the same index, the
  // lowest one wins.
  for (int slot = 1; slot <= kPeakSlots; ++slot) {
    if (peak(channel, slot).PeakIDTblIdx == nMethodIndex) return slot;
  }
  return 0;
}
// In this group `e` is a peak-table entry, not a slot, and a missing peak reads 0.0 instead of the
// -1.0 of the slot getters.
double GetPeakAreaIndexed(int c, int e) { return indexed(c, e, &PeakResult::Area, 1.0); }
double GetPeakHeightIndexed(int c, int e) { return indexed(c, e, &PeakResult::Height, 1.0); }
double GetPeakCalculatedAmountIndexed(int c, int e) { return indexed(c, e, &PeakResult::CalculatedAmount, 1.0); }
double GetPeakAsymIndexed(int c, int e) { return indexed(c, e, &PeakResult::Asymmetry, 1.0); }
double GetPeakResultRetentionTimeIndexed(int c, int e) {
  return indexed(c, e, &PeakResult::RetentionTime, kSecondsPerMinute);
}
// The width is a time as well, so it is scaled like the start and end times; area, height, amount
// and asymmetry are not.
double GetPeakWidthIndexed(int c, int e) { return indexed(c, e, &PeakResult::Width, kSecondsPerMinute); }
double GetPeakStartIndexed(int c, int e) { return indexed(c, e, &PeakResult::StartTime, kSecondsPerMinute); }
double GetPeakEndIndexed(int c, int e) { return indexed(c, e, &PeakResult::EndTime, kSecondsPerMinute); }
