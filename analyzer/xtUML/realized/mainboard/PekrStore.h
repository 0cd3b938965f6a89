#pragma once
// The integrator shell's memory: the results of the last processed run per channel, the
// identification windows, and the settings of the run in progress. Nothing here is persistent.
//
// Readers (the accessors) read without a lock. Every write goes through the functions of this
// header, so the integrator task can later publish a channel under the data lock in one place.
#include <functional>

namespace pekr {

constexpr int kChannels = 4;
constexpr int kStoredPeaks = 99;      // peaks a pass stores per channel
constexpr int kPeakSlots = 100;       // result-peak slots per channel (1-100 addressable)
constexpr int kLineSlots = 100;       // baseline segments stored per channel
constexpr int kWindowSlots = 100;     // identification windows per channel
constexpr int kMethodRows = 30;       // steps, peak-table and calibration entries addressed per channel
constexpr int kCalibPoints = 80;      // calibration points per entry
constexpr int kLevels = 8;            // calibration levels
constexpr int kNameChars = 20;        // characters of a peak name

struct PeakResult {
  double StartTime, RetentionTime, EndTime, Area, Height, LeftInflectionPointTime, RightInflectionPointTime,
      Asymmetry;
  double CalculatedAmount;
  int SeparationCode;
  double Width;
  double RRT;
  int IdentifiedYesNo;
  int ErrorOrExceptions;
  int VerificationResults;
  int PeakIDTblIdx;       // 1-based peak-table entry, 0 = none
  double Quantity;
  int PeakBaselineIndex;  // 1-based line, 0 = none
  int MotherPeakIndex;    // 0-based, -1 = none
  double NewRF, UsedRF, PreviousRF;
  bool InitialRFAlarm, CurrentRFAlarm;
  double RetWindowLeft, RetWindowRight, RetWindowShift;
  bool RwAlarm;
};

struct LineResult {
  double StartTime, EndTime;    // minutes
  double StartValue, EndValue;  // signal units
  int LineType;                 // SYS_LINE_TYPE_t
};

// One channel's results.
struct Results {
  int NumberPeakResults;             // stored peaks, at most 99
  int NumPeaksDetected;              // found by the integration, not capped
  int NumIdentifiedPeaksDetected;
  int NumUnIdentifiedPeaksDetected;
  int NumberOfLines;                 // found by the integration, not capped (100 stored)
  double TotalAreaCalculatedForRun;
  double TotalHeightCalculatedForRun;
  double Noise;
  PeakResult peakResults[kPeakSlots];
  LineResult lineResults[kLineSlots];
};

struct ChannelResults {
  bool OverallCalibAlarm;
  Results channel[kChannels];  // channel c at c - 1
};

struct RunSettings {
  int nRFCalcType;     // SYS_RFCALCTYPE_t
  int nReplicates;
  int nThisReplicate;
};

struct GostSettingAndResults {
  int nGOSTCalibrationRunCycle;
  int nGOSTCalibrationIsAccepted;
  int nGOSTCalibrationStatus;  // SYS_CALIBRATION_STATUS_t
};

struct IdentificationWindow {
  double leftRT, RT, rightRT;  // minutes
  int ref;
  int refFound;
  double offset;
  int pidtblidx;
};

struct PeakIdentificationWindowTable {
  int NumberEntries;
  IdentificationWindow IdWindow[kWindowSlots];
};

struct ChanPeakIdentificationWindowTable {
  PeakIdentificationWindowTable channel[kChannels];
};

inline bool validChannel(int c) { return c >= 1 && c <= kChannels; }

// ---- Reads ------------------------------------------------------------------------------------
const ChannelResults& channelResults();
// Channel c (1-4); the caller checks the range.
const Results& results(int c);
const ChanPeakIdentificationWindowTable& windows();
const RunSettings& runSettings();
const GostSettingAndResults& gostSettings();

// ---- Writes (the only ones) -------------------------------------------------------------------
// Replaces a whole channel's results, as a finished pass publishes them.
void publishChannel(int c, const Results& r);
// Empties a channel's counts (the start of a pass; a blank-baseline run does it for all four).
void clearChannelCounts(int c);
// Edits a channel's results in place; false (nothing done) when the channel is out of range.
bool editChannel(int c, const std::function<void(Results&)>& edit);
// Edits one result-peak slot (1-100); false when channel or slot is out of range.
bool editPeak(int c, int slot, const std::function<void(PeakResult&)>& edit);
void setOverallCalibAlarm(bool alarm);
void editRunSettings(const std::function<void(RunSettings&)>& edit);
void editGostSettings(const std::function<void(GostSettingAndResults&)>& edit);
// Replaces or empties a channel's identification windows.
void publishWindows(int c, const PeakIdentificationWindowTable& t);
void clearWindows(int c);
// Everything back to zero, as at program start.
void resetStore();

}  // namespace pekr
