// The reads that keep CAutomationStatus current (processing state, automation status, digital
// inputs, real-time clock) and the clock write.
#include "AutomationLink.h"
#include "AutomationLinkDetail.h"
#include "Cp1252.h"
#include "GC.h"
#include "MainServer.h"

#include <array>

namespace Automation {

namespace {

using namespace detail;

// The ids of the items read or written here. The switch in UploadAutomationStatus tells items
// apart by these ids, so they must stay distinct.
enum : std::uint32_t {
  pSelectorType = 38,
  pDigitalInput = 53,
  pDigitalInputNegated = 55,
  pRequestedPosition = 57,
  pCurrentPosition = 58,
  pServiceSwitch = 70,
  pEquilibrationStatus = 134,
  pExecutionNumber = 135,
  pLineNumber = 136,
  pReplicate = 137,
  pRunMode = 138,
  pStatusSeqLevel = 139,
  pSeqPosition = 140,
  pStatusSeqRunType = 141,
  pVerificationOK = 142,
  pInProcessing = 147,
  pWaitingBetweenRuns = 162,
  pDay = 515,
  pMonth = 516,
  pYear = 517,
  pSecond = 518,
  pMinute = 519,
  pHour = 520,
  pSolutionName = 534,
  pSolutionFileName = 1004,
};

constexpr std::int32_t kFlashUpdate = 13;
// One item more than the 20 characters the record's name field holds.
constexpr int kNameItems = 21;
// Inputs are numbered 1 to 16 in the record, whose array has one further element at index 0.
constexpr int kDigitalInputs = 16;
// Consecutive polls in the processing state after which the PC stops believing it.
constexpr std::int32_t kProcessingPolls = 10;

// One per process, kept for as long as the library is loaded; used from the GUI thread only.
std::int32_t gProcessingCount = 0;
// Set when the poll limit is reached and kept until a poll no longer reports the processing state.
// While it is set, UploadProcessingState stores false.
bool gProcessingLatch = false;

// Raises a run-time error when there is no status object, so the callers stop before they exchange
// anything with the analyser.
ComRef<CAutomationStatus> automationStatus() { return needed(GetAutomationStatus(), "Automation"); }

// Zeroes the error number held in the Osprey status object, so that one left by an earlier
// transfer does not outlast the start of a new read.
void clearFirstError() { needed(Osprey::GetStatus(), "Osprey")->StoreErrorNr(0); }

std::int32_t readList(GC::WorkingList& list) {
  return ClientLibrary::ReadParamList(ClientLibrary::ConnectionHandle(), list.data(), list.Count());
}
// A list in which single items failed still counts as served: its values are processed and each
// item's own status is recorded. With any other failure the values are left alone.
bool served(std::int32_t result) { return result == 0 || result == GC::kListItemFailure; }

// A status read through the shared list read, closed by the count -1 report of its result.
std::int32_t readStatusList(GC::WorkingList& list, const GC::Stage& stage, const char* operation) {
  const std::int32_t result = GC::ReadList(list, stage, operation);
  MainServer::ReportReadParamListError(result, -1, list, operation);
  return result;
}

// The clock's items in the order both directions use, with the range a read value must lie in.
struct ClockItem {
  std::uint32_t id;
  std::int16_t low, high;
  // Getter and setter share one name in the status class; the types of these two pointers select
  // the right overload for each.
  std::int16_t (CAutomationStatus::*get)() const;
  void (CAutomationStatus::*set)(std::int16_t);
};
// UploadRealTimeClock pairs answers with these entries by position, so the request and the
// evaluation must both run through this one table.
const std::array<ClockItem, 6> kClock = {{
    {pYear, 2000, 2099, &CAutomationStatus::RTCYear, &CAutomationStatus::RTCYear},
    {pMonth, 1, 12, &CAutomationStatus::RTCMonth, &CAutomationStatus::RTCMonth},
    {pDay, 1, 31, &CAutomationStatus::RTCDay, &CAutomationStatus::RTCDay},
    {pHour, 0, 24, &CAutomationStatus::RTCHour, &CAutomationStatus::RTCHour},
    {pMinute, 0, 60, &CAutomationStatus::RTCMinute, &CAutomationStatus::RTCMinute},
    {pSecond, 0, 60, &CAutomationStatus::RTCSecond, &CAutomationStatus::RTCSecond},
}};

}  // namespace

// Reads whether the analyser is processing and stores the answer, but overrides a state that lasts
// too long. The count and the latch carry over from poll to poll, so the result depends on earlier
// calls.
std::int32_t UploadProcessingState() {
  const auto status = automationStatus();
  // Checked before the read because the failure message further down uses this object without a
  // test of its own.
  needed(Osprey::GetStatus(), "Osprey");
  double real = 0.0;
  // Starts at 0, so a failed read that leaves it untouched counts as not processing, and this
  // resets the count and the latch.
  std::int32_t integer = 0;
  const std::int32_t result = Osprey::ReadParam(ClientLibrary::ConnectionHandle(), 0, 0, 0,
                                                static_cast<std::int32_t>(pInProcessing), real, integer);
  bool processing = integer == 1;
  GC::StoreParamError(static_cast<std::int32_t>(pInProcessing), result);
  if (processing) {
    ++gProcessingCount;
    // Polls 1 to 9 in a row store true. The tenth sets the latch and stores false, and so does
    // each later poll until one reports something other than 1.
    if (gProcessingCount >= kProcessingPolls || gProcessingLatch) {
      gProcessingCount = 0;
      gProcessingLatch = true;
      processing = false;
    }
  } else {
    gProcessingCount = 0;
    gProcessingLatch = false;
  }
  // Stored before a failure is announced, so the object already holds this poll's state when the
  // message is raised.
  status->InProcessingState(processing);
  if (result != 0)
    MainServer::RaiseMessage(kProcessingStateFailure + std::to_string(result) + " on paramID=" +
                                 std::to_string(Osprey::GetStatus()->StoreParmID()),
                             MainServer::kPlain);
  return result;
}

// Builds a list that fits the configured selector and mode, reads it, and sorts the answers by
// parameter id. Values are staged and committed together; the item errors are recorded only after
// that.
std::int32_t UploadAutomationStatus() {
  const auto status = automationStatus();
  const auto config = needed(Osprey::GetConfig(), "Osprey");
  clearFirstError();
  const bool selector = config->AutoSamplerIndex() > 0;
  const Mode mode = CurrentMode();
  GC::WorkingList list;
  list.Begin();
  // The selector's items are requested only when one is configured. The answers are matched by id,
  // so the list may vary without any change to the evaluation, apart from the name items, whose
  // order matters.
  if (selector) {
    list.Add(pCurrentPosition);
    if (mode == Mode::StreamSelector) list.Add(pEquilibrationStatus);
  }
  for (std::uint32_t id : {pWaitingBetweenRuns, pExecutionNumber, pLineNumber, pReplicate, pRunMode, pStatusSeqLevel})
    list.Add(id);
  if (selector) {
    if (mode == Mode::StreamSelector) list.Add(pSeqPosition);
    if (mode == Mode::ExternalStreamControl) list.Add(pRequestedPosition);
  }
  for (std::uint32_t id : {pStatusSeqRunType, pVerificationOK, pServiceSwitch, pSelectorType}) list.Add(id);
  // Asked once and used again below, so the name is stored only if its items were requested.
  // Otherwise SolutionName keeps its old value.
  const bool name = solutionSlotGate();
  if (name)
    for (int step = 0; step < kNameItems; ++step) list.Add(pSolutionName, 0, static_cast<std::uint32_t>(step));

  const std::int32_t result = readList(list);
  if (served(result)) {
    // Every value is converted before any is stored.
    GC::Staging staging;
    std::vector<std::pair<std::int32_t, std::int32_t>> errors;
    // Starts as 20 zero characters; positions that receive no character keep them.
    std::string text(CAutomationStatus::kSolutionNameChars, '\0');
    std::size_t position = 0;
    bool nameEnded = false;
    int stored = 0;
    for (int i = 0; i < list.Count(); ++i) {
      const ParamList& it = list[i];
      const std::int32_t v = it.intvalue;
      const double r = it.realvalue;
      const auto id = static_cast<std::int32_t>(it.ParmID);
      const auto itemStatus = static_cast<std::int32_t>(it.ServiceStatus);
      if (it.ParmID == pSolutionName) {
        // Positions 1 to 20; the 21st item is read but never used.
        if (nameEnded || position >= CAutomationStatus::kSolutionNameChars) continue;
        // Code 0 or 10 ends the name. The items after it are skipped, being neither counted nor
        // recorded.
        if (v == 0 || v == 10) {
          nameEnded = true;
          continue;
        }
        ++stored;
        // A code outside 1 to 255 leaves its position at zero, but the position still advances, so
        // later characters keep their places: 65, 300, 66 gives A, a zero character, B.
        if (v >= 1 && v <= 255) text[position] = static_cast<char>(v);
        ++position;
        errors.emplace_back(static_cast<std::int32_t>(pSolutionFileName), itemStatus);
        continue;
      }
      ++stored;
      switch (it.ParmID) {
        case pCurrentPosition: {
          const std::int16_t x = GC::ToInt16(std::int64_t{v});
          // Captured by value, because the staged action runs at the commit, when the locals of
          // this pass are gone.
          staging.Store([status, x] { status->ValvePos(x); });
          break;
        }
        case pEquilibrationStatus: {
          // Scaled by 60 with a floor at zero: 1.5 becomes 90 and -1 becomes 0.
          const double x = r < 0 ? 0.0 : r * 60;
          staging.Store([status, x] { status->EquilibrationTimeStatus(x); });
          break;
        }
        case pWaitingBetweenRuns: {
          const double x = r * 60;
          staging.Store([status, x] { status->TimeBetweenRunsStatus(x); });
          continue;  // its status is not recorded
        }
        case pExecutionNumber: {
          const std::int16_t x = GC::ToInt16(std::int64_t{v});
          staging.Store([status, x] { status->ExecutionNumber(x); });
          break;
        }
        case pLineNumber: staging.Store([status, v] { status->LineNumber(v); }); break;
        case pReplicate: staging.Store([status, v] { status->ReplicateStatus(v); }); break;
        case pRunMode: staging.Store([status, v] { status->RunMode(v); }); break;
        case pStatusSeqLevel: staging.Store([status, v] { status->SeqLevel(v); }); break;
        // Both ids fill the same property. The mode has a single value, so at most one of them is
        // in the list.
        case pSeqPosition:
        case pRequestedPosition: staging.Store([status, v] { status->SeqValvePos(v); }); break;
        case pStatusSeqRunType: staging.Store([status, v] { status->RunType(v); }); break;
        // Only 1 counts as true; any other number gives false.
        case pVerificationOK: staging.Store([status, v] { status->VerificationOK(v == 1); }); break;
        case pServiceSwitch: {
          const std::int16_t x = GC::ToInt16(std::int64_t{v});
          staging.Store([status, x] { status->ServiceModeLock(x); });
          break;
        }
        case pSelectorType: {
          const std::int16_t x = GC::ToInt16(std::int64_t{v});
          staging.Store([status, x] { status->AutoSamplerIndex(x); });
          break;
        }
        default: break;
      }
      errors.emplace_back(id, itemStatus);
    }
    if (name) {
      std::string trimmed = text;
      const std::size_t b = trimmed.find_first_not_of(' ');
      // Cuts the outer spaces only. A text of nothing but spaces becomes empty, and that case is
      // tested first because find_last_not_of would then have no position to give.
      trimmed = b == std::string::npos ? std::string() : trimmed.substr(b, trimmed.find_last_not_of(' ') - b + 1);
      const std::string utf8 = Cp1252::toUtf8(trimmed);
      staging.Store([status, utf8] { status->SolutionName(utf8); });
    }
    // Up to here the status object is unchanged, so an exception during the evaluation leaves it
    // as it was.
    staging.Commit();
    for (const auto& [id, error] : errors) GC::StoreParamError(id, error);
    // Reports the number of items evaluated; name items skipped after the end of the name are not
    // in it. The report with -1 below follows whether the read was served or not.
    MainServer::ReportReadParamListError(result, stored, list, "Upload Automation Status");
  }
  MainServer::ReportReadParamListError(result, -1, list, "Upload Automation Status");
  return result;
}

// Requests inputs 1 up to the configured number, plain or negated, and stores them under their own
// numbers. FirstInput only shifts the address: with FirstInput 8, input 3 is asked for at 10.
std::int32_t UploadDigitalInputStatus(std::int32_t FirstInput, bool Negated) {
  const auto status = automationStatus();
  const auto config = needed(Osprey::GetConfig(), "Osprey");
  // The record holds 16 inputs, whatever the configuration says.
  const std::int32_t inputs = clampCount(config->MaxDigitalInputs(), kDigitalInputs);
  GC::WorkingList list;
  list.Begin();
  // With no inputs configured the loop adds nothing. The address is summed in 64 bits, so a large
  // FirstInput cannot overflow before the conversion.
  for (std::int32_t j = 1; j <= inputs; ++j)
    list.Add(Negated ? pDigitalInputNegated : pDigitalInput,
             static_cast<std::uint32_t>(std::int64_t{FirstInput} + j - 1));
  std::int16_t input = 0;
  return readStatusList(
      list,
      [&](const ParamList& it, GC::Staging& staging) {
        // The items carry no input number that is used here; it comes from counting the calls. The
        // first call gives 1, so element 0 of the record stays untouched.
        const auto j = ++input;
        // Anything other than 0 or 1 is stored as 0, so the record holds no other value from this
        // read.
        const std::uint8_t x = it.intvalue == 0 || it.intvalue == 1 ? static_cast<std::uint8_t>(it.intvalue) : 0;
        staging.Store([status, j, x] { status->DigitalInput(j, x); });
      },
      "Upload Digital Input Status");
}

std::int32_t UploadRealTimeClock() {
  const auto status = automationStatus();
  clearFirstError();
  GC::WorkingList list;
  list.Begin();
  for (const ClockItem& c : kClock) list.Add(c.id);
  std::size_t i = 0;
  return readStatusList(
      list,
      [&](const ParamList& it, GC::Staging& staging) {
        // Relies on one call per item in the order requested; a skipped item would shift the later
        // values into the wrong fields.
        const ClockItem& c = kClock[i++];
        const std::int32_t v = it.intvalue;
        // A value out of range is replaced by 0 rather than ignored: month 13 is stored as 0, and
        // the month held before is lost.
        const std::int16_t x = v >= c.low && v <= c.high ? static_cast<std::int16_t>(v) : std::int16_t{0};
        staging.Store([status, set = c.set, x] { (status.get()->*set)(x); });
      },
      "Upload Real Time Clock");
}

std::int32_t DownloadRealTimeClock() {
  const auto status = automationStatus();
  needed(Osprey::GetStatus(), "Osprey");
  GC::WorkingList list;
  list.Begin();
  // Takes the values from the status object, so a caller that wants to set another time must put
  // it there first.
  for (const ClockItem& c : kClock) list.Add(c.id).intvalue = (status.get()->*c.get)();
  const std::int32_t written = GC::WriteList(list, "Download Real Time Clock");
  // The analyser stores its clock on this command, also after a refused write.
  const std::int32_t stored = command(kFlashUpdate);
  // Both steps have run by now; if both failed, the caller sees the write's status and not the
  // command's.
  return written != 0 ? written : stored;
}

}  // namespace Automation
