/*
 * RunFrame builds a RunCycle over fakes, gives it to its own EventReactions and sets those on the
 * frame, so that what the frame passes to its reactions can reach the run cycle. FakeRunSession
 * and FakeRunFiles answer questions from public fields, which a test sets beforehand, and add a
 * line to the shared log for each write or action. Because both use one log, a test can check the
 * order of calls across session and files. Status fields and throw flags script failures, and a
 * call is logged before it fails.
 */
#pragma once
// The main window with the run cycle wired into its reactions, over the frame kit's fakes: the
// session's objects and the run's files as recording fakes, chromatogram windows as stubs, every call
// in one log in the order it was made.
#include "EventReactionsKit.h"
#include "RunCycle.h"
#include "RunCyclePorts.h"

#include <cstdio>
#include <string>

namespace runtest {

using reactiontest::Calls;
using reactiontest::Log;

// Expected log lines must spell flags this way, for example "CAppStatus.InRunMode True".
inline std::string on(bool b) { return b ? "True" : "False"; }

// InstrumentLink's objects as the run cycle reads them: facts set by the test, writes into the log.
struct FakeRunSession : workbench::control::RunSession {
  // Takes the log by handle, so its lines go into the same list as those of the other fakes that
  // were given it.
  explicit FakeRunSession(Log l) : log(std::move(l)) {}
  Log log;
  std::int32_t runMode = armControl;
  bool inRunMode = false;
  bool requestStoreChrom = false;
  std::string dataFile = "/data/Run_07.kdat";
  bool reprocessSingle = false;
  bool reprocessSequence = false;
  std::int32_t countSeqRun = 7;
  bool pekrOff = false;
  // Three different values, so a mix-up of level, run type and valve position shows in the log.
  std::int32_t seqLevel = 3, automationRunType = 2, seqValvePos = 5;
  bool exportToFile = false, exportToQuillsheet = false;
  std::int32_t filesToHold = 10;
  std::int32_t sampleRunType = 0;
  bool sampleAlarm = false;
  std::int32_t pekrRunType = 0;
  std::string title = "GC-North";
  std::string dataPath = "/data/";
  std::int32_t recalcStatus = 0, singleRunStatus = 0;
  bool reportThrows = false;

  void note(const std::string& s) { log->push_back(s); }
  // Plain reads are not logged here or below, so extra reads by the run cycle do not disturb an
  // expected log.
  std::int32_t RunMode() const override { return runMode; }
  bool InRunMode() const override { return inRunMode; }
  // The value is stored before the line is logged, so the next InRunMode() returns it. The other
  // setters with a field behind them do the same.
  void InRunMode(bool v) override { inRunMode = v, note("CAppStatus.InRunMode " + on(v)); }
  bool RequestStoreChrom() const override { return requestStoreChrom; }
  void RequestStoreChrom(bool v) override { requestStoreChrom = v, note("CAppStatus.RequestStoreChrom " + on(v)); }
  std::string DataFile() const override { return dataFile; }
  // There is no field behind this one, nor behind EndOfRunDected and ProAlreadyRunningDetected:
  // the log line is the only trace of the call.
  void ClientReadyToReceive(bool v) override { note("CAppStatus.ClientReadyToReceive " + on(v)); }
  void EndOfRunDected(bool v) override { note("CAppStatus.EndOfRunDected " + on(v)); }
  bool ReprocessSingle() const override { return reprocessSingle; }
  void ReprocessSingle(bool v) override { reprocessSingle = v, note("CAppStatus.ReprocessSingle " + on(v)); }
  bool ReprocessSequence() const override { return reprocessSequence; }
  std::int32_t CountSeqRun() const override { return countSeqRun; }
  void CountSeqRun(std::int32_t v) override { countSeqRun = v, note("CAppStatus.CountSeqRun " + std::to_string(v)); }
  void ProAlreadyRunningDetected(bool v) override { note("CAppStatus.ProAlreadyRunningDetected " + on(v)); }
  bool PEKROff() const override { return pekrOff; }
  std::int32_t SeqLevel() const override { return seqLevel; }
  std::int32_t AutomationRunType() const override { return automationRunType; }
  std::int32_t SeqValvePos() const override { return seqValvePos; }
  bool ExportToFile() const override { return exportToFile; }
  bool ExportToQuillsheet() const override { return exportToQuillsheet; }
  void ChromPreFix(const std::string& v) override { note("CMethodEnhanced.ChromPreFix " + v); }
  void ExportFile(const std::string& v) override { note("CMethodEnhanced.ExportFile " + v); }
  std::int32_t ChromFilesToHold() const override { return filesToHold; }
  void ChromFilesToHold(std::int32_t v) override {
    filesToHold = v, note("CMethodEnhanced.ChromFilesToHold " + std::to_string(v));
  }
  void UseRealTime(bool v) override { note("CMethodEnhanced.UseRealTime " + on(v)); }
  void SampleInstrumentName(const std::string& v) override { note("CAnyAppSampleResults.InstrumentName " + v); }
  void SampleRunAndStream(std::uint8_t runType, std::uint8_t stream) override {
    // to_string turns the bytes into integers, so run type 2 and stream 5 appear as "RunType 2
    // Stream 5" and not as characters.
    note("CAnyAppSampleResults.RunType " + std::to_string(runType) + " Stream " + std::to_string(stream));
  }
  void SampleInjection(const workbench::LocalDateTime& at) override {
    char text[40];
    // Fixed widths with leading zeros: the first reading of TickingClock gives "2026-12-31
    // 23:59:59". That is 19 characters, well within the buffer, and snprintf cuts anything longer.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", at.year, at.month, at.day, at.hour, at.minute,
                  at.second);
    note(std::string("CAnyAppSampleResults.Injection ") + text);
  }
  std::int32_t SampleRunType() const override { return sampleRunType; }
  bool SampleAlarm() const override { return sampleAlarm; }
  std::int32_t PEKRRunType() const override { return pekrRunType; }
  void ExportSampleResultsReport(const std::string& file) override {
    // Logged before the throw, so a test can see that the report was tried and then check how the
    // cycle goes on.
    note("CPEKRResults.ExportSampleResultsReport " + file);
    if (reportThrows) throw std::runtime_error("path not found");
  }
  std::string Title() const override { return title; }
  std::string DataPath() const override { return dataPath; }
  // Joins the choice in a fixed order for both automation calls: "1 0 2 0 3 1" is run type 1,
  // level 0, stream 2, calculation mode 0, three replicates, the current one 1.
  static std::string args(const workbench::control::SingleRunChoice& c) {
    return std::to_string(c.runType) + " " + std::to_string(c.calLevel) + " " + std::to_string(c.stream) + " " +
           std::to_string(c.rfCalcMode) + " " + std::to_string(c.replicates) + " " + std::to_string(c.currentReplicate);
  }
  std::int32_t RecalcSingleRun(const workbench::control::SingleRunChoice& c) override {
    note("IAutomation.RecalcSingleRun " + args(c));
    // The status is the one the test has set, 0 by default; the fake itself does no recalculation.
    return recalcStatus;
  }
  std::int32_t StartSingleRunPEKR(const workbench::control::SingleRunChoice& c) override {
    note("IAutomation.StartSingleRunPEKR " + args(c));
    return singleRunStatus;
  }
};

// The run's files and printouts: each call logged; scripted statuses.
struct FakeRunFiles : workbench::control::RunFiles {
  explicit FakeRunFiles(Log l) : log(std::move(l)) {}
  Log log;
  std::string exportTarget = "/exp/results.txt";
  // Returned by UploadChromFile, OpenChromData and DownloadChromFile in that order of fields. They
  // stay at the set value for each call, so a status that changes between calls has to be set in
  // between.
  std::int32_t uploadStatus = 0, openStatus = 0, downloadStatus = 0;

  void note(const std::string& s) { log->push_back(s); }
  void ExportRunStatusToFile() override { note("Export.ExportRunStatusToFile"); }
  void ExportInstrumentStatusToFile(const std::string& tag) override { note("Export.ExportInstrumentStatusToFile " + tag); }
  std::string ResultsExportTarget() const override { return exportTarget; }
  void ExportResultsToFile(const std::string& path) override { note("Export.ExportResultsToFile " + path); }
  void ExportRunToQuillsheet() override { note("Export.ExportRunToQuillsheet"); }
  void RunInfoCalibLevel(std::uint8_t level) override { note("ChromData.RunInfoCalibLevel " + std::to_string(level)); }
  // When set, SaveChromData logs its line and then throws, so the log shows the attempt although
  // nothing was saved.
  bool saveThrows = false;
  void SaveChromData(const std::string& file) override {
    note("ChromData.SaveChromData " + file);
    if (saveThrows) throw std::runtime_error("disk full");
  }
  std::int32_t OpenChromData(const std::string& file) override {
    note("ChromData.OpenChromData " + file);
    return openStatus;
  }
  std::int32_t UploadChromFile(const std::string& file) override {
    note("ChromData.UploadChromFile " + file);
    return uploadStatus;
  }
  std::int32_t DownloadChromFile(const std::string& file) override {
    note("ChromData.DownloadChromFile " + file);
    return downloadStatus;
  }
  void ClearChannelsForReprocess() override { note("ChromData.ClearChannelsForReprocess"); }
  void DrawPeakAnnotations() override { note("ChromData.DrawPeakAnnotations"); }
  void DrawPeakMarkers() override { note("ChromData.DrawPeakMarkers"); }
  void DrawBaselines() override { note("ChromData.DrawBaselines"); }
  void DrawPeakWindowMarkers() override { note("ChromData.DrawPeakWindowMarkers"); }
  void DisplayChartTexts() override { note("ChromData.DisplayChartTexts"); }
  void PrintApplicationReport() override { note("PrintReports.PrintApplicationReport"); }
};

// A clock that moves one second on every reading.
struct TickingClock : workbench::DateTimeClock {
  // Mutable, like the counter, because Now() is const but moves the clock. The start is the last
  // second of a year, so code that reads the clock twice for one time stamp gets two different
  // years.
  mutable workbench::LocalDateTime now{2026, 12, 31, 23, 59, 59};
  mutable int reads = 0;
  workbench::LocalDateTime Now() const override {
    ++reads;
    workbench::LocalDateTime was = now;
    // The readings are 23:59:59, then 00:00:00, 00:00:01 and so on in 2027. Only the seconds move:
    // after 00:00:59, the 61st reading, they start at 0 again with the minute unchanged, so times
    // rise for 61 readings.
    now = {2027, 1, 1, 0, 0, now.second == 59 ? 0 : now.second + 1};
    return was;
  }
};

// The frame kit's main window with chromatogram windows that log, and the run cycle in its reactions.
struct RunFrame : reactiontest::ReactionFrame {
  // Members are built in the order they are declared. The fakes, the clock and the stream must
  // stand before `cycle`, which is given them, and `cycle` before `runReactions`, which takes its
  // address.
  FakeRunSession run{log};
  FakeRunFiles output{log};
  TickingClock clock;
  std::ostringstream cycleLines;
  // Mixes the frame kit's objects with the run fakes above. Its text goes to `cycleLines`, apart
  // from the `lines` given to the reactions.
  workbench::control::RunCycle cycle{{frame, link, commands, messages, gui, windows, settings, files, view, run, output, machine,
                             clock, &cycleLines}};
  // The last entry is the run cycle, which connects the reactions to it.
  workbench::control::EventReactions runReactions{{frame, view, link, messages, gui, windows, settings, files, session, wizards,
                                          chromData, transfer, exports, nullptr, &lines, &cycle}};

  RunFrame() {
    // Done in the constructor's body, when `runReactions` is complete. From here on the frame uses
    // these reactions.
    frame.SetReactions(&runReactions);
    // Channels 1 and 2 used, 3 installed but disabled, 4 missing.
    link.channels[0].installed = link.channels[1].installed = link.channels[2].installed = true;
    // The array counts from 0, so index 2 is channel 3. Channel 4 is not set here at all.
    link.channels[2].disabled = true;
  }
  // A chromatogram window of the channel, open (its chart up), in the given state.
  std::shared_ptr<ChannelEditor> channelWindow(std::int32_t channel, std::int32_t state = workbench::kStateNormal) {
    // Has to come first: the next line dereferences the channel's window, and the state is set
    // after opening so that the one asked for is what remains.
    frame.EmptyChannelWindow(channel, true);
    gui.ChannelData(channel)->Frame().WindowState(state);
    return gui.ChannelData(channel);
  }
};

}  // namespace runtest
