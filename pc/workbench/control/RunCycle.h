#pragma once
// The main window's side of a run: the chromatogram windows prepared before it, the research stamps
// at its start, the save and export at its end, the results shown, saved and printed, the single run
// and the recalculation of the integrator, the reprocess list, and the take-over of a run already
// going on when the workbench connects. EventReactions' table hands the run ids here; the
// chromatogram feed calls PrepareTeechartForStartOfRun at a run's first point of a channel.
#include "ChildWindows.h"
#include "DateTimeClock.h"
#include "FormRecords.h"
#include "FramePorts.h"
#include "InstSettings.h"
#include "MainFrame.h"
#include "MessagePort.h"
#include "RegAccess.h"
#include "RunCyclePorts.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace workbench::control {

// The Report menu's two automatic-print switches (unsaved: off at each program start) and the
// program-wide count of automatic prints, reset by each start of automation.
struct AutoPrints {
  static constexpr std::int32_t kLimit = 150;
  bool onCalibration = false;  // "Auto Print Application Report on Calibration"
  bool onAlarm = false;        // "Auto Print Application Report on Alarm"
  std::int32_t printed = 0;
};

// Whether a run's results print: below the limit, a calibration run (run type 1) with its switch on,
// or an alarm with its switch on; one run prints at most once.
bool AutoPrintDue(const AutoPrints& prints, std::int32_t sampleRunType, bool alarm);

// ChromData.GetResultsFileName: the data file cut before its last dot (in the file-name part), then
// ".krslt", or "_reproc.krslt" for a reprocessed run.
std::string ResultsFileName(const std::string& dataFile, bool reprocessed);

// Reprocess.OpenReprocessList: line n (from 0) of a text list into `line`. 0 found, 2 the list has
// fewer lines, 1 no list name or no such file, -1 after a read error and its message.
std::int32_t OpenReprocessList(const std::string& list, std::int32_t n, std::string& line, MessagePort& messages);

class RunCycle {
 public:
  struct Parts {
    MainFrame& frame;             // the channel windows, the method editors' refresh
    FrameInstrument& link;        // which channels are used
    FrameCommands& commands;      // the command menus forced into the running state
    MessagePort& messages;
    CAppStatusGUI& gui;
    ChildWindows& windows;
    CInstSettings& settings;      // the remembered start choices
    CKeldaDFiles& files;          // the current data file, the reprocess list
    FramePort& view;              // the caption
    RunSession& session;
    RunFiles& output;
    SettingsPort& machine;        // DataCount
    const DateTimeClock& clock;
    // One line for the points of a channel that gets no window at a run's start.
    std::ostream* log = nullptr;
  };
  explicit RunCycle(Parts parts) : p_(parts) {}

  AutoPrints& Prints() { return prints_; }
  const AutoPrints& Prints() const { return prints_; }

  void RunAboutToStart();                       // 3 in between 1
  void RunStarted();                            // 6 in between 1
  void RunEnded();                              // 7 after
  void ResultsRead(std::int32_t& result);       // 8 in between 2
  void AutomationStarted();                     // 10 every stage
  void RecalculateRun(std::int32_t& result);    // 15 after
  void StartSingleRun(std::int32_t& result);    // 44 after
  void StartReprocessing();                     // 16 after
  void ReprocessNextRun(std::int32_t& result);  // 17 in between 1
  // The run the status poll found going on, taken over.
  void TakeOver();

  // frmMain's chromatogram window operations.
  void ShowUsedChannelWindows();
  void UnloadUnconfiguredChannelWindows();
  void PrepareTeechartForStartOfRun(std::int32_t channel);

 private:
  bool used(std::int32_t channel) const;
  // The restore flag: false only for an existing maximised window.
  bool restore(std::int32_t channel) const;
  EditorWindow* open(FormKind kind) const;
  void exportResults();
  SingleRunChoice choice() const;

  Parts p_;
  AutoPrints prints_;
};

}  // namespace workbench::control
