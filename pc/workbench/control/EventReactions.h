#pragma once
// The main window's reactions to the stages of InstrumentLink's operations, beyond the frame's own
// (connection refused, break ended): one table of rows {event id, stage, reaction} in
// EventReactions.cpp, looked up on each InteractionRequestExecEvent; an id without a row gets no
// reaction at any stage. The run's ids hand over to RunCycle. The status event's take-over and the
// message's error-list line are here too. To add another command's reactions: a row per id and stage
// and a member that does the work; what it reaches outside goes into Parts.
#include "DownloadBatch.h"
#include "ChildWindows.h"
#include "DocumentPorts.h"
#include "FormRecords.h"
#include "FramePorts.h"
#include "InstSettings.h"
#include "InstrumentEventSink.h"
#include "InstrumentFileTransfer.h"
#include "MainFrame.h"
#include "MessagePort.h"
#include "ReactionPorts.h"
#include "RunCycle.h"
#include "WizardServices.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace workbench::control {

class EventReactions : public InstrumentReactions {
 public:
  struct Parts {
    MainFrame& frame;                 // the editors' write-back and refresh, the modified flags
    FramePort& view;                  // the caption
    FrameInstrument& link;            // the calibration change list
    MessagePort& messages;
    CAppStatusGUI& gui;               // which windows are open, which documents are modified
    ChildWindows& windows;
    CInstSettings& settings;          // the start dialog's remembered stream
    CKeldaDFiles& files;              // the current data file
    ReactionInstrument& instrument;
    WizardServices& wizards;          // MethodWizard's integration-parameter defaults
    ChromDataPort& chromData;         // opening a data file into the chromatogram windows
    InstrumentFileTransfer& transfer; // the chromatogram file and the diagnostics
    ExportFiles& exports;
    // The take-over of a run already going on the instrument; nothing while none is given.
    std::function<void()> takeOver = nullptr;
    // One line per event the table cannot take (an unknown id or stage, a result for a closed window).
    std::ostream* log = nullptr;
    // The run cycle's reactions (ids 3, 6, 7, 8, 10, 15, 16, 17, 44); their rows do nothing without it.
    RunCycle* runCycle = nullptr;
    // The Download command's batch: a failed operation of it shows what was and was not sent.
    DownloadBatch* downloads = nullptr;
  };
  static constexpr const char* kStopNotSent = "Stop Automation: the analyser is not connected; nothing was stopped.";
  explicit EventReactions(Parts parts) : p_(std::move(parts)) {}

  void InteractionRequest(std::int32_t eventId, std::int32_t stage, std::int32_t& result) override;
  // The text goes to the export folder's error list.
  void Message(const std::string& text) override;
  // While connected in read-only, control or research mode, the take-over when the status poll
  // found a run the PC did not start.
  void StatusEvent() override;

  // The ids that have a row at some stage, in ascending order (tests, the frame's own aside).
  static std::vector<std::int32_t> ReactingIds();

 private:
  struct Row {
    std::int32_t id;
    std::int32_t stage;
    void (EventReactions::*react)(std::int32_t& result);
  };
  static const Row kRows[];

  EditorWindow* open(FormKind kind) const;
  void note(const std::string& line) const;
  // result = the window's GetLUI when it is open; unchanged otherwise.
  void resultFromWindow(FormKind kind, std::int32_t& result);
  // The window's SetLUI when it is open, one log line otherwise.
  void refreshWindow(FormKind kind, std::int32_t eventId);
  // The log line of a result for a window that is not open.
  void closedWindow(FormKind kind, std::int32_t eventId) const;
  // The I/O test dialog told of a read, or the log line.
  void inputsRead(bool negated, std::int32_t eventId, std::int32_t result);

  void stopAnswered(std::int32_t& result);           // 9 and 11 after
  void runAboutToStart(std::int32_t& result);        // 3 in between 1
  void runStarted(std::int32_t& result);             // 6 in between 1
  void runEnded(std::int32_t& result);               // 7 after
  void resultsRead(std::int32_t& result);            // 8 in between 2
  void automationStarted(std::int32_t& result);      // 10 every stage
  void recalculateRun(std::int32_t& result);         // 15 after
  void startReprocessing(std::int32_t& result);      // 16 after
  void reprocessNextRun(std::int32_t& result);       // 17 in between 1
  void startSingleRun(std::int32_t& result);         // 44 after
  void downloadMethod(std::int32_t& result);         // 18 before
  void uploadedMethod(std::int32_t& result);         // 19 after
  void recalculatedCurve(std::int32_t& result);      // 61 after
  void downloadCalibrationLevels(std::int32_t& result);  // 20 before
  void streamSelected(std::int32_t& result);         // 27 after
  void statusPolled(std::int32_t& result);           // 28 after
  void downloadSequence(std::int32_t& result);       // 30 before
  void uploadedSequence(std::int32_t& result);       // 31 after
  void downloadApplication(std::int32_t& result);    // 32 before
  void uploadedApplication(std::int32_t& result);    // 33 after
  void downloadModbusTable(std::int32_t& result);    // 34 before
  void uploadedModbusTable(std::int32_t& result);    // 35 after
  void downloadChromFile(std::int32_t& result);      // 36 before
  void uploadChromFile(std::int32_t& result);        // 37 before
  void openUploadedChromFile(std::int32_t& result);  // 37 after
  void downloadFtpClient(std::int32_t& result);      // 38 before
  void uploadedFtpClient(std::int32_t& result);      // 39 after
  void uploadedClock(std::int32_t& result);          // 40 after
  void downloadClock(std::int32_t& result);          // 41 before
  void fetchDiagnostics(std::int32_t& result);       // 43 before
  void downloadSiteInfo(std::int32_t& result);       // 45 before
  void uploadedSiteInfo(std::int32_t& result);       // 46 after
  void digitalInputsRead(std::int32_t& result);      // 55 after
  void negatedInputsRead(std::int32_t& result);      // 56 after
  void streamResultsRead(std::int32_t& result);      // 57 after
  void downloadUsbClient(std::int32_t& result);      // 65 before
  void uploadedUsbClient(std::int32_t& result);      // 66 after

  Parts p_;
};

}  // namespace workbench::control
