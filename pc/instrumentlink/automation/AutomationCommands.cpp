// The automation commands, the single writes and list writes that start runs or recalculations,
// and the display names of run-mode states, run types and response-factor calculation types.
#include "AutomationLink.h"
#include "AutomationLinkDetail.h"
#include "GC.h"

#include <array>

namespace Automation {

namespace {

using namespace detail;

// The recalculation of a run and the manual start of one each have their own set of items: 36, 37
// and 72 to 74 for the first, 60 to 62 and 75 to 77 for the second. A list must not mix the two
// sets.
enum : std::uint32_t {
  pRecalcRunType = 36,
  pRecalcLevel = 37,
  pSelectStream = 39,
  pManualRunType = 60,
  pManualLevel = 61,
  pManualStream = 62,
  pRecalcRFCalcType = 72,
  pRecalcReplicates = 73,
  pRecalcReplicate = 74,
  pManualRFCalcType = 75,
  pManualReplicates = 76,
  pManualReplicate = 77,
  pExecuteSingleLine = 1000,
  pRecalculate = 1001,
  pClearOneLevel = 1374,
  pRemoveSample = 1470,
};

// Command numbers, which go out through command(). They are a separate numbering from the
// parameter ids above and must not be passed to writeOne or put in a list.
constexpr std::int32_t kStartRun = 0, kStartAutomation = 16, kStopAutomation = 17, kCalBlock = 24, kVfyBlock = 25,
                       kClearAllLevels = 26, kRecalcCurve = 27, kResetRetentionWindows = 40;

// Writes one integer parameter and returns the transport's status unchanged. The 0.0 only fills
// the place of the real value, since the writes made here all carry integers.
std::int32_t writeOne(std::int32_t channel, std::int32_t step, std::uint32_t id, std::int32_t value) {
  return Osprey::WriteParam(ClientLibrary::ConnectionHandle(), 0, channel, step, static_cast<std::int32_t>(id), 0.0,
                            value);
}

// The calibration items of a single run, sent only for a calibration level.
struct CalibrationIds {
  std::uint32_t rfCalcType, replicates, replicate;
};
constexpr CalibrationIds kRecalcCalibration{pRecalcRFCalcType, pRecalcReplicates, pRecalcReplicate};
constexpr CalibrationIds kManualCalibration{pManualRFCalcType, pManualReplicates, pManualReplicate};

// Shared by both single-run functions; ids decides whether the recalculation items or the manual
// ones are added, so the rule about the level stands in one place.
void addCalibration(GC::WorkingList& list, const CalibrationIds& ids, std::int32_t CalLevel, std::int32_t RFCalcType,
                    std::int32_t Replicates, std::int32_t CurrentReplicate) {
  // Level 0 or below means the run is not for a calibration level, so the list stays as it was.
  // Level 1 and up adds three items.
  if (CalLevel < 1) return;
  list.Add(ids.rfCalcType).intvalue = RFCalcType;
  list.Add(ids.replicates).intvalue = Replicates;
  list.Add(ids.replicate).intvalue = CurrentReplicate;
}

// N is taken from the array itself, so adding a name to a table also widens the range accepted
// here.
template <std::size_t N>
std::string nameOf(const std::array<const char*, N>& names, std::int32_t value) {
  // With four names, value 3 gives the last one, while 4 and -1 give an empty text instead of
  // reading outside the array.
  return value >= 0 && static_cast<std::size_t>(value) < N ? names[static_cast<std::size_t>(value)] : "";
}

}  // namespace

std::int32_t CommandStartAutomation() { return command(kStartAutomation); }
std::int32_t CommandStopAutomation() { return command(kStopAutomation); }
std::int32_t CommandStartCalBlock() { return command(kCalBlock); }
std::int32_t CommandStartVFYBlock() { return command(kVfyBlock); }
std::int32_t CommandRecalcCalibrationCurve() { return command(kRecalcCurve); }
std::int32_t CommandResetRwAllPeaks() { return command(kResetRetentionWindows); }
std::int32_t CommandClearAllCalibLevels() { return command(kClearAllLevels); }

// The three writes with channel 0 and step 0 concern no particular channel or peak; the argument
// travels as the value.
std::int32_t ExecuteSingleSeqLine(std::int32_t Line) { return writeOne(0, 0, pExecuteSingleLine, Line); }
std::int32_t SelectStreamManually(std::int32_t Stream) { return writeOne(0, 0, pSelectStream, Stream); }
std::int32_t ClearOneCalibLevel(std::int32_t Level) { return writeOne(0, 0, pClearOneLevel, Level); }
std::int32_t RemoveSingleCalibrationPoint(std::int32_t Channel, std::int32_t Peak, std::int32_t SampleID) {
  // The peak is passed as the step of the parameter address, and the sample to remove is the value
  // written.
  return writeOne(Channel, Peak, pRemoveSample, SampleID);
}

// Sends the settings and the trigger in one list, so no separate command follows. CalLevel 0 gives
// three items, and CalLevel 2 gives six, because addCalibration then puts its three before the
// trigger.
std::int32_t RecalcSingleRun(std::int32_t RunType, std::int32_t CalLevel, std::int32_t StreamNumber,
                             std::int32_t RFCalcType, std::int32_t Replicates, std::int32_t CurrentReplicate) {
  GC::WorkingList list;
  list.Begin();
  list.Add(pRecalcRunType).intvalue = RunType;
  list.Add(pRecalcLevel).intvalue = CalLevel;
  addCalibration(list, kRecalcCalibration, CalLevel, RFCalcType, Replicates, CurrentReplicate);
  // Written last: this item starts the recalculation.
  list.Add(pRecalculate).intvalue = StreamNumber;
  return GC::WriteList(list, "Recalc Single Run");
}

// Unlike RecalcSingleRun, the list here only prepares the run, with the stream as an ordinary
// setting, and command 0 afterwards starts it.
std::int32_t StartSingleRunPEKR(std::int32_t RunType, std::int32_t CalLevel, std::int32_t StreamNumber,
                                std::int32_t RFCalcType, std::int32_t Replicates, std::int32_t CurrentReplicate) {
  GC::WorkingList list;
  list.Begin();
  list.Add(pManualRunType).intvalue = RunType;
  list.Add(pManualLevel).intvalue = CalLevel;
  list.Add(pManualStream).intvalue = StreamNumber;
  addCalibration(list, kManualCalibration, CalLevel, RFCalcType, Replicates, CurrentReplicate);
  const std::int32_t written = GC::WriteList(list, "Start Single Run");
  // The start command must not follow a failed write, or the run could begin with settings left
  // from before.
  if (written != 0) return written;
  return command(kStartRun);
}

std::string RunModeStateName(std::int32_t Value) {
  // The position in the array is the state's value, so "Recalculating" belongs to 5. A new name
  // goes at the end, because one put in between would shift the names after it.
  static const std::array<const char*, 7> names = {"Idle",          "Running manual", "Running sequence",
                                                   "Running Cal.Table", "Running Verif.Table", "Recalculating",
                                                   "Flushing sample"};
  return nameOf(names, Value);
}

std::string RunTypeName(std::int32_t Value) {
  // Indexed by the run type: 0 is "Analysis" and 3 is "Verification". The order is part of the
  // meaning.
  static const std::array<const char*, 4> names = {"Analysis", "Calibration", "Blank", "Verification"};
  return nameOf(names, Value);
}

std::string RFCalcTypeName(std::int32_t Value) {
  // Indexed by the calculation type in the same way, so 1 is "Replace" and 2 is "Append".
  static const std::array<const char*, 4> names = {"Ignore", "Replace", "Append", "GOST optional"};
  return nameOf(names, Value);
}

}  // namespace Automation
