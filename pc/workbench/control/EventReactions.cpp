/*
 * Answers the engine's events with the matching work in the windows, the run cycle, the file
 * transfer and the message boxes. InteractionRequest checks the event id and stage, looks the pair
 * up in kRows and calls the reaction found there; `result` is passed by reference, so a reaction
 * can hand its answer back to the engine. Typically a download's before stage collects values from
 * a window or the forms, and an upload's after stage shows what arrived. When an operation reaches
 * its after stage, the download batch is told its result as well. Message and StatusEvent are
 * separate entry points that do not use the table.
 */
#include "EventReactions.h"

#include "EditorBringUp.h"
#include "InstrumentLinkEnums.h"

#include <algorithm>
#include <set>

namespace workbench::control {

namespace {

constexpr std::int32_t kFirstId = 0;
constexpr std::int32_t kLastId = 69;
// VB's True as the Long the engine receives.
constexpr std::int32_t kTrue = -1;
constexpr const char* kClockNotDefined =
    "'Date and Time settings' not defined. \n The 'Date and Time settings' window must be opened and correctly "
    "filled in.";

}  // namespace

// The frame itself reacts to 1 (another client, the stream selector) and 2 (the end of closing).
const EventReactions::Row EventReactions::kRows[] = {
    {evtRunAboutToStart, irInBetween1, &EventReactions::runAboutToStart},
    {evtRunStartedDetected, irInBetween1, &EventReactions::runStarted},
    {evtRunEnded, irAfter, &EventReactions::runEnded},
    {evtReadPEKR, irInBetween2, &EventReactions::resultsRead},
    {evtCmdStartAutomation, irBefore, &EventReactions::automationStarted},
    {evtCmdStartAutomation, irInBetween1, &EventReactions::automationStarted},
    {evtCmdStartAutomation, irInBetween2, &EventReactions::automationStarted},
    {evtCmdStartAutomation, irInBetween3, &EventReactions::automationStarted},
    {evtCmdStartAutomation, irInBetween4, &EventReactions::automationStarted},
    {evtCmdStartAutomation, irInBetween5, &EventReactions::automationStarted},
    {evtCmdStartAutomation, irInBetween6, &EventReactions::automationStarted},
    {evtCmdStartAutomation, irInBetween7, &EventReactions::automationStarted},
    {evtCmdStartAutomation, irInBetween8, &EventReactions::automationStarted},
    {evtCmdStartAutomation, irInBetween9, &EventReactions::automationStarted},
    {evtCmdStartAutomation, irAfter, &EventReactions::automationStarted},
    {evtStopRunNow, irAfter, &EventReactions::stopAnswered},
    {evtCmdStopAutomation, irAfter, &EventReactions::stopAnswered},
    {evtReprocessRun, irAfter, &EventReactions::recalculateRun},
    {evtStartReprocessAutomation, irAfter, &EventReactions::startReprocessing},
    {evtReprocessNextRun, irInBetween1, &EventReactions::reprocessNextRun},
    {evtStartSingleRunPEKR, irAfter, &EventReactions::startSingleRun},
    {evtDownloadInstMethod, irBefore, &EventReactions::downloadMethod},
    {evtUploadInstMethod, irAfter, &EventReactions::uploadedMethod},
    {evtDownloadCalLevelsOnly, irBefore, &EventReactions::downloadCalibrationLevels},
    {evtManuallySetStream, irAfter, &EventReactions::streamSelected},
    {evtGetInstrumentStatus, irAfter, &EventReactions::statusPolled},
    {evtDownloadSequence, irBefore, &EventReactions::downloadSequence},
    {evtUploadSequence, irAfter, &EventReactions::uploadedSequence},
    {evtDownloadApplication, irBefore, &EventReactions::downloadApplication},
    {evtUploadApplication, irAfter, &EventReactions::uploadedApplication},
    {evtDownloadModbusTable, irBefore, &EventReactions::downloadModbusTable},
    {evtUploadModbusTable, irAfter, &EventReactions::uploadedModbusTable},
    {evtDownloadChromData, irBefore, &EventReactions::downloadChromFile},
    {evtUploadChromData, irBefore, &EventReactions::uploadChromFile},
    {evtUploadChromData, irAfter, &EventReactions::openUploadedChromFile},
    {evtDownloadFtpClient, irBefore, &EventReactions::downloadFtpClient},
    {evtUploadFtpClient, irAfter, &EventReactions::uploadedFtpClient},
    {evtUploadRealTimeClock, irAfter, &EventReactions::uploadedClock},
    {evtDownloadRealTimeClock, irBefore, &EventReactions::downloadClock},
    {evtUploadDiagnostics, irBefore, &EventReactions::fetchDiagnostics},
    {evtDownloadSiteInfo, irBefore, &EventReactions::downloadSiteInfo},
    {evtUploadSiteInfo, irAfter, &EventReactions::uploadedSiteInfo},
    {evtReadDigitalInputs, irAfter, &EventReactions::digitalInputsRead},
    {evtReadDigitalNegInputs, irAfter, &EventReactions::negatedInputsRead},
    {evtReadStreamSpecificResults, irAfter, &EventReactions::streamResultsRead},
    {evtRecalcCalibrationCurve, irAfter, &EventReactions::recalculatedCurve},
    {evtDownloadUSBClient, irBefore, &EventReactions::downloadUsbClient},
    {evtUploadUSBClient, irAfter, &EventReactions::uploadedUsbClient},
};

// The set sorts the ids and merges repeats: the rows for evtCmdStartAutomation, one for each
// stage, give a single id.
std::vector<std::int32_t> EventReactions::ReactingIds() {
  std::set<std::int32_t> ids;
  for (const Row& row : kRows) ids.insert(row.id);
  return {ids.begin(), ids.end()};
}

void EventReactions::InteractionRequest(std::int32_t eventId, std::int32_t stage, std::int32_t& result) {
  // Both bounds are valid ids: 0 and 69 pass, while -1 and 70 are logged and dropped with `result`
  // untouched.
  if (eventId < kFirstId || eventId > kLastId) {
    note("InteractionRequestExecEvent: unknown event id " + std::to_string(eventId) + " ignored");
    return;
  }
  // irAfter is tested apart from the range, so its value need not follow irInBetween9.
  if (stage != irAfter && (stage < irBefore || stage > irInBetween9)) {
    note("InteractionRequestExecEvent: event " + std::to_string(eventId) + " with unknown stage " +
         std::to_string(stage) + " ignored");
    return;
  }
  // The loop does not stop at a match. If a pair had several rows, they would run in table order
  // and share `result`, each seeing what the one before it left. A valid pair without a row simply
  // does nothing.
  for (const Row& row : kRows)
    if (row.id == eventId && row.stage == stage) (this->*row.react)(result);
  // Comes after the reactions, so the batch judges the result as they left it. Earlier stages are
  // not reported, since the operation has not ended by then.
  if (stage == irAfter && p_.downloads != nullptr) {
    const std::string failed = p_.downloads->Ended(eventId, result);
    if (!failed.empty()) p_.messages.show(failed, MsgButtons::OK, MsgIcon::Exclamation, "");
  }
}

void EventReactions::Message(const std::string& text) { p_.exports.AddToErrorList(text, false); }

// Starts a takeover when a program already running is detected, but only with a connection and in
// read-only, control or research mode; otherwise it returns without a trace. A takeOver callback,
// if set, replaces the run cycle's own TakeOver, so the two never both run.
void EventReactions::StatusEvent() {
  if (!p_.instrument.GCConnected()) return;
  const std::int32_t mode = p_.instrument.RunMode();
  if (mode != armReadOnly && mode != armControl && mode != armResearch) return;
  if (!p_.instrument.ProAlreadyRunningDetected()) return;
  if (p_.takeOver)
    p_.takeOver();
  else if (p_.runCycle)
    p_.runCycle->TakeOver();
}

// Callers must test the pointer, which is null when no window of that kind is open.
EditorWindow* EventReactions::open(FormKind kind) const { return FindOpen(p_.windows, p_.gui, kind); }

void EventReactions::note(const std::string& line) const {
  if (p_.log) *p_.log << line << '\n';
}

// With the window closed, `result` keeps the value the engine passed in, and nothing is logged.
void EventReactions::resultFromWindow(FormKind kind, std::int32_t& result) {
  if (EditorWindow* w = open(kind)) result = w->GetLUI();
}

// For uploads that have no effect beyond their window: an open one is refilled, a closed one
// leaves a line in the log.
void EventReactions::refreshWindow(FormKind kind, std::int32_t eventId) {
  if (EditorWindow* w = open(kind))
    w->SetLUI();
  else
    closedWindow(kind, eventId);
}

void EventReactions::closedWindow(FormKind kind, std::int32_t eventId) const {
  note("InteractionRequestExecEvent: event " + std::to_string(eventId) + " for the closed window " +
       FormName(kind) + " ignored");
}

void EventReactions::stopAnswered(std::int32_t& result) {
  // A stop the analyser refused, or one that never reached it, must not read as done.
  std::string text;
  // A result of 0 is not enough to count as a stop, because it can also come back without a
  // connection. An error code of 5 reads "Stop Automation Error 5"; a result of 0 while
  // disconnected gives kStopNotSent; a result of 0 while connected stays silent.
  if (result != 0)
    text = "Stop Automation Error " + std::to_string(result);
  else if (!p_.instrument.GCConnected())
    text = kStopNotSent;
  else
    return;
  // Goes to the error list as well as the message box, so a trace remains after the user has
  // closed the box.
  p_.exports.AddToErrorList(text, false);
  p_.messages.show(text, MsgButtons::OK, MsgIcon::None, "");
}

// This and the other run reactions forward to the run cycle. Without one they do nothing, and
// `result` stays as it came.
void EventReactions::runAboutToStart(std::int32_t& /*result*/) {
  if (p_.runCycle) p_.runCycle->RunAboutToStart();
}

void EventReactions::runStarted(std::int32_t& /*result*/) {
  if (p_.runCycle) p_.runCycle->RunStarted();
}

void EventReactions::runEnded(std::int32_t& /*result*/) {
  if (p_.runCycle) p_.runCycle->RunEnded();
}

void EventReactions::resultsRead(std::int32_t& result) {
  if (p_.runCycle) p_.runCycle->ResultsRead(result);
}

// Has a row for each of the eleven stages, so a single start command can call this repeatedly;
// AutomationStarted must cope with that.
void EventReactions::automationStarted(std::int32_t& /*result*/) {
  if (p_.runCycle) p_.runCycle->AutomationStarted();
}

void EventReactions::recalculateRun(std::int32_t& result) {
  if (p_.runCycle) p_.runCycle->RecalculateRun(result);
}

void EventReactions::startReprocessing(std::int32_t& /*result*/) {
  if (p_.runCycle) p_.runCycle->StartReprocessing();
}

void EventReactions::reprocessNextRun(std::int32_t& result) {
  if (p_.runCycle) p_.runCycle->ReprocessNextRun(result);
}

void EventReactions::startSingleRun(std::int32_t& result) {
  if (p_.runCycle) p_.runCycle->StartSingleRun(result);
}

void EventReactions::downloadMethod(std::int32_t& result) {
  // The method downloads answer -1 when the forms could be read and 0 when not, whereas
  // downloadClock uses 1 for a refusal. `result` therefore has no single meaning across events.
  result = p_.frame.GetMethodFromForms() ? kTrue : 0;
  // Outside research the integration parameters always go with their defaults.
  if (p_.instrument.RunMode() != armResearch)
    for (std::int32_t channel = 1; channel <= 4; ++channel) p_.wizards.SetDefaultIntegrationParameters(channel);
}

// The tables are marked modified and the list of calibration changes is dropped before the forms
// are refreshed, so the forms are redrawn from settled state. recalculatedCurve does the same but
// keeps that list.
void EventReactions::uploadedMethod(std::int32_t& /*result*/) {
  p_.frame.SetAllMethodTablesModified(true);
  p_.link.ClearCalibChangeList();
  p_.frame.RefreshMethodForms();
}

void EventReactions::recalculatedCurve(std::int32_t& /*result*/) {
  p_.frame.SetAllMethodTablesModified(true);
  p_.frame.RefreshMethodForms();
}

// Reads the forms as downloadMethod does, but leaves the integration parameters alone in every run
// mode.
void EventReactions::downloadCalibrationLevels(std::int32_t& result) {
  result = p_.frame.GetMethodFromForms() ? kTrue : 0;
}

// The stream was chosen beforehand and is taken from the start-run settings. The selection's own
// code replaces the incoming `result`, so the engine sees a failed selection too.
void EventReactions::streamSelected(std::int32_t& result) {
  const std::int32_t r = p_.instrument.SelectStreamManually(p_.settings.StartRun().ManuallyStreamSelected());
  result = r;
  if (r != 0) p_.messages.show("Stream Selector error " + std::to_string(r), MsgButtons::OK, MsgIcon::None, "");
}

// Both windows receive the poll's result, including a failed one, so they can show it. The
// external status is updated only after a successful poll, which keeps old values from being
// stored as new.
void EventReactions::statusPolled(std::int32_t& result) {
  if (EditorWindow* w = open(FormKind::InstStatus)) w->SetDeviceStatus(result);
  if (EditorWindow* w = open(FormKind::InstMethod)) w->SetDeviceStatus(result);
  if (p_.instrument.StoreStatusIntoParamStore() && result == 0) p_.instrument.UpdateExternalStatus();
  if (p_.instrument.ExportToFile() && p_.instrument.RunMode() == armResearch)
    p_.exports.ExportInstrumentStatusToFile("STATUS");
}

// The sequence window supplies the answer through GetLUI; when it is closed, `result` is left
// alone.
void EventReactions::downloadSequence(std::int32_t& result) { resultFromWindow(FormKind::Sequence, result); }

void EventReactions::uploadedSequence(std::int32_t& result) {
  p_.gui.Modified().Sequence(true);
  // A failed upload leaves the window as it was.
  if (result != 0) return;
  if (EditorWindow* w = open(FormKind::Sequence)) w->SetLUI();
}

void EventReactions::downloadApplication(std::int32_t& /*result*/) {
  // The engine does not test this download's result.
  p_.frame.GetApplicationFromForms();
}

// Marks the tables before refreshing the forms, in the same order as uploadedMethod.
void EventReactions::uploadedApplication(std::int32_t& /*result*/) {
  p_.frame.SetAllAppTablesModified(true);
  p_.frame.RefreshApplicationForms();
}

void EventReactions::downloadModbusTable(std::int32_t& result) { resultFromWindow(FormKind::ModbusTable, result); }

// The modified flag is set even when the window is closed, so the settings that arrived still
// count as changed.
void EventReactions::uploadedModbusTable(std::int32_t& /*result*/) {
  p_.gui.Modified().ModbusTable(true);
  if (EditorWindow* w = open(FormKind::ModbusTable)) w->SetLUI();
}

void EventReactions::downloadChromFile(std::int32_t& result) {
  result = p_.transfer.DownloadChromFile(p_.files.Data(), p_.messages);
}

// Does the transfer at the before stage; openUploadedChromFile opens the same path at the after
// stage.
void EventReactions::uploadChromFile(std::int32_t& result) {
  result = p_.transfer.UploadChromFile(p_.files.Data(), p_.messages);
}

void EventReactions::openUploadedChromFile(std::int32_t& result) {
  // A failed upload keeps its error and opens nothing.
  if (result != 0) return;
  // From here on `result` tells whether the file could be opened, no longer whether the upload
  // worked. The caption is refreshed in either case.
  result = p_.chromData.OpenChromData(p_.files.Data());
  p_.view.MainAppCaption();
}

void EventReactions::downloadFtpClient(std::int32_t& result) { resultFromWindow(FormKind::AutoFTP, result); }

void EventReactions::uploadedFtpClient(std::int32_t& /*result*/) { refreshWindow(FormKind::AutoFTP, evtUploadFtpClient); }

void EventReactions::uploadedClock(std::int32_t& /*result*/) { refreshWindow(FormKind::DateTime, evtUploadRealTimeClock); }

// Unlike the other downloads that read a window, a closed window is an error here and does not
// leave `result` alone.
void EventReactions::downloadClock(std::int32_t& result) {
  if (EditorWindow* w = open(FormKind::DateTime)) {
    result = w->GetLUI();
    return;
  }
  // Without its window the clock has no values to send: the download is refused and the window
  // opens for the user to fill in.
  result = 1;
  // The window is brought up before the message is shown, so it is already there when the user is
  // told to fill it in. If no bring-up entry is found, the message still appears.
  if (const BringUpEntry* entry = FindBringUpEntry("mnuAutoDateTime")) BringUp(*entry, p_.windows, p_.gui);
  p_.messages.show(kClockNotDefined, MsgButtons::OK, MsgIcon::Exclamation, "");
}

void EventReactions::fetchDiagnostics(std::int32_t& /*result*/) {
  // The transfer results are not handed back.
  p_.transfer.FetchDiagnostics(p_.instrument.ExportFolder());
  if (EditorWindow* w = open(FormKind::DiagReport)) w->SetResults();
}

void EventReactions::downloadSiteInfo(std::int32_t& /*result*/) {
  // The engine does not test this download's result.
  if (EditorWindow* w = open(FormKind::SiteInfo)) w->GetLUI();
}

// The flag is set whether or not the window is open; the window, if open, is refilled from the new
// data.
void EventReactions::uploadedSiteInfo(std::int32_t& /*result*/) {
  p_.gui.Modified().SiteInfo(true);
  if (EditorWindow* w = open(FormKind::SiteInfo)) w->SetLUI();
}

void EventReactions::digitalInputsRead(std::int32_t& result) { inputsRead(false, evtReadDigitalInputs, result); }

void EventReactions::negatedInputsRead(std::int32_t& result) { inputsRead(true, evtReadDigitalNegInputs, result); }

// Shared by both kinds of read, with `negated` telling the window which one was answered. The I/O
// test dialog counts as open only while it is shown, so an answer that arrives after it has closed
// is just logged.
void EventReactions::inputsRead(bool negated, std::int32_t eventId, std::int32_t result) {
  if (EditorWindow* w = open(FormKind::IOTest))
    w->NotifyDigitalInputsRead(negated, result);
  else
    closedWindow(FormKind::IOTest, eventId);
}

void EventReactions::streamResultsRead(std::int32_t& /*result*/) {
  // A report that is already open is only refilled, so its focus and window state stay as the user
  // left them.
  if (EditorWindow* w = open(FormKind::StreamReport)) {
    w->SetSampleResults();
    return;
  }
  // Opened as the Report menu opens it: shown, focused, normal, filled.
  EditorWindow& w = p_.windows.Open(FormKind::StreamReport);
  w.SetFocus();
  w.SetNormalState();
  w.SetSampleResults();
}

void EventReactions::downloadUsbClient(std::int32_t& result) { resultFromWindow(FormKind::AutoUSB, result); }

// Works like the FTP and clock uploads: the window is refilled if open, and otherwise the event is
// noted in the log.
void EventReactions::uploadedUsbClient(std::int32_t& /*result*/) { refreshWindow(FormKind::AutoUSB, evtUploadUSBClient); }

}  // namespace workbench::control
