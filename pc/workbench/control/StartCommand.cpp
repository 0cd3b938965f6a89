/*
 * Turns a choice in the start dialog into events for the queue. Run writes the open editors back
 * to the method, loads a StartPresenter from the method and the remembered start record, shows it
 * and, once a start is chosen, stores the choices in the record and the file settings in the
 * method. act then picks the events by the selection. streamStep and curveAction read the shared
 * CStartRun record, not the dialog, so the record has to be filled before act is called.
 */
#include "StartCommand.h"

#include "CAppStatus.h"
#include "CalibChangeList.h"
#include "EventHandler.h"
#include "Generic.h"
#include "IInstrument.h"
#include "InstSettings.h"
#include "InstrumentLinkEnums.h"
#include "KeldaData.h"

#include <cmath>
#include <cstdlib>

namespace workbench::control {

namespace {

// An empty prefix names the files by their counter alone; any other must be a plain file name part.
bool PrefixAccepted(const std::string& prefix) {
  // Run strips the prefix in the same way before handing it to the method, so the text checked
  // here is the text stored.
  const std::string p = Generic::StripNulls(prefix);
  return p.empty() || EventHandler::IsPlainFileName(p);
}

}  // namespace

void StartCommand::Run() {
  // Comes first, because the dialog is loaded from the method: edits still sitting in an open
  // editor would otherwise be missing from it.
  if (p_.session.getMethodFromForms) p_.session.getMethodFromForms();
  const auto calib = p_.session.root.DMethCalib();
  StartPresenter dialog(
      p_.facts(), [&calib] { return calib->TotalCalibLevels(); },
      [&calib](std::int16_t n) { calib->TotalCalibLevels(n); }, p_.session.clock);

  // The file settings are the method's: the dialog shows what the method holds.
  CStartRun& record = p_.session.settings.StartRun();
  const auto enhanced = p_.session.root.DMethEnh();
  dialog.ChromFileNamePrefix(enhanced->ChromPreFix());
  // The order of these loads matters. With real time on, setDateTime replaces the prefix loaded
  // above with a time stamp, and the ExportFileName call after it puts the method's own export
  // name back. With real time off, setDateTime finds the check box unchanged and leaves both texts
  // alone.
  dialog.UseRealTime(enhanced->UseRealTime());
  dialog.setDateTime(enhanced->UseRealTime());
  dialog.RunsToKeep(enhanced->ChromFilesToHold());
  dialog.ExportFileName(enhanced->ExportFile());
  dialog.RequestSeqLine(record.SingleLineRunNumber());
  dialog.SampleType(record.SampleType());
  dialog.CalLevel(record.CalLevel());
  if (record.StreamNr() < 1) record.StreamNr(1);
  dialog.StreamNr(record.StreamNr());
  dialog.RFCalcMode(record.RFCalcMode());
  // The check box is not stored itself but read from the replicate pair written below: 2 and 1
  // mean ticked, 2 and 2 mean not ticked.
  dialog.ClearRF(record.Replicates() != record.CurrentReplicate());

  p_.showDialog(dialog);
  if (!dialog.hidden()) dialog.close();
  // Closed without a start: the remembered choices and the method stay as they were.
  if (dialog.RunSelection() == kNoStart) return;

  // All eight start flags are cleared here, and act sets at most one again. A choice that act
  // turns down, and the column reconditioning and curve choices, leave them all false.
  record.FullAutomation(false);
  record.ExecuteCalibBlock(false);
  record.ExecuteVerifBlock(false);
  record.ExecuteSingleLine(false);
  record.SingleRunWithoutRunType(false);
  record.RecalcSingleRun(false);
  record.RecalcSequence(false);
  record.RecalcCalibrationCurve(false);
  record.ChromFilePrefix(dialog.ChromFileNamePrefix());
  record.UseRealTime(dialog.UseRealTime());
  record.KeepRuns(dialog.RunsToKeep());
  record.ExportFile(dialog.ExportFileName());
  record.SingleLineRunNumber(static_cast<std::int16_t>(dialog.RequestSeqLine()));
  record.SampleType(dialog.SampleType());
  // Run types 1 and 3 are the ones for which the dialog shows its calibration frame. For the
  // others the level still selected in the hidden list is dropped: type 0 with level 2 selected
  // stores 0.
  record.CalLevel(dialog.SampleType() == 1 || dialog.SampleType() == 3 ? dialog.CalLevel() : std::int16_t{0});
  // Without a stream selector the list is empty and the dialog gives 0, which the analyser refuses as a
  // stream position: the remembered stream (at least 1) stays.
  if (dialog.StreamNr() >= 1) record.StreamNr(dialog.StreamNr());
  record.RFCalcMode(dialog.RFCalcMode());
  record.Replicates(2);
  record.CurrentReplicate(dialog.ClearRF() ? 1 : 2);
  record.CalibCurveAction(dialog.CurveAction());

  // A prefix that cannot be part of a file name never reaches the method, and nothing starts with it.
  const bool prefixAccepted = PrefixAccepted(record.ChromFilePrefix());
  // The values from before are kept so that the method is marked modified only when a setting
  // really differs afterwards. The comparison reads the method again instead of the record, so a
  // refused prefix does not count as a change.
  const std::string prefixBefore = enhanced->ChromPreFix();
  const bool realTimeBefore = enhanced->UseRealTime();
  const std::string exportBefore = enhanced->ExportFile();
  const std::int32_t holdBefore = enhanced->ChromFilesToHold();
  if (prefixAccepted) enhanced->ChromPreFix(Generic::StripNulls(record.ChromFilePrefix()));
  enhanced->UseRealTime(record.UseRealTime());
  enhanced->ExportFile(Generic::StripNulls(record.ExportFile()));
  enhanced->ChromFilesToHold(record.KeepRuns());
  const bool methodChanged = enhanced->ChromPreFix() != prefixBefore || enhanced->UseRealTime() != realTimeBefore ||
                             enhanced->ExportFile() != exportBefore || enhanced->ChromFilesToHold() != holdBefore;
  // Stands before the return for a refused prefix, since the other three settings have reached the
  // method by then and may have changed it.
  if (methodChanged && p_.session.markMethodModified) p_.session.markMethodModified();

  if (!prefixAccepted) {
    p_.session.messages.show(kPrefixRefused, MsgButtons::OK, MsgIcon::Exclamation, "Start");
    return;
  }
  act(dialog);
}

// Decides whether block, verification and single line starts are possible at all, and whether a
// single run first moves to the remembered stream.
bool StartCommand::streamSelectorUsable() const {
  const auto config = p_.session.root.DConfig();
  return config->AutoSamplerIndex() > 0 && !config->ExternalStreamControl();
}

// Called before the event is queued. The flag is true just for the recalculation of the current
// run; the other callers pass false, which also clears a true left by an earlier start.
void StartCommand::markRunning(bool reprocessSingle) {
  p_.session.root.DAppStatus()->ReprocessSingle(reprocessSingle);
  if (p_.session.forceRunningMenus) p_.session.forceRunningMenus();
}

void StartCommand::act(const StartPresenter& dialog) {
  const auto app = p_.session.root.DAppStatus();
  const EventData zero{std::int32_t{0}};
  // The end of every start the table marks: the event, the record's start flag, a fresh error list.
  const auto started = [this](std::int32_t id, const EventData& data, void (CStartRun::*flag)(VariantBool),
                              const std::string& text) {
    // The pointer to member lets each case name the one record flag that belongs to its event. The
    // number returned by addEvent is not looked at, so flag and log line follow in either case.
    p_.addEvent(id, evMiddle, data);
    (p_.session.settings.StartRun().*flag)(VariantBool(true));
    log(text);
  };
  // The line list starts at 0, so the selected position is the line number itself.
  const std::int32_t line = dialog.RequestSeqLine();
  switch (dialog.RunSelection()) {
    case kFullAutomation:
      markRunning(false);
      started(evtCmdStartAutomation, zero, &CStartRun::FullAutomation, "Automation Started");
      break;
    case kCalibrationBlock:
    case kVerificationBlock:
    case kSingleLine:
      // Returns before markRunning, so the menus are not forced into the running state for a start
      // that queues nothing.
      if (!streamSelectorUsable()) return;
      markRunning(false);
      if (dialog.RunSelection() == kCalibrationBlock)
        started(evtCmdStartCalibrationBlock, zero, &CStartRun::ExecuteCalibBlock, "Calibration Table Started");
      else if (dialog.RunSelection() == kVerificationBlock)
        started(evtCmdStartVerificationBlock, zero, &CStartRun::ExecuteVerifBlock, "Verification Table Started");
      else
        started(evtCmdExectuteSingleLine, EventData{line}, &CStartRun::ExecuteSingleLine,
                "Sequence Single Line Started - Line " + std::to_string(line));
      break;
    case kSingleRun:
      markRunning(false);
      // The run's event is queued only after streamStep returns, because its message asks the user
      // to wait for the new stream before pressing OK.
      if (streamSelectorUsable()) streamStep();
      started(evtRunAboutToStart, EventData{std::int32_t{epPARAM1_ID_START_RUN_PEKR}},
              &CStartRun::SingleRunWithoutRunType, "Single Run Started");
      break;
    case kRecalcCurrentRun:
      // Cleared ahead of the event, so that the clearing cannot wipe out a mark set by the
      // recalculation itself.
      app->NewResultsDetected(false);
      markRunning(true);
      started(evtReprocessRun, zero, &CStartRun::RecalcSingleRun, "Reprocess Single Run Started");
      break;
    case kRecalcReprocessList:
      // Without a reprocess list name there is nothing to work through; the return comes before
      // any status or menu changes.
      if (Generic::StripNulls(p_.session.root.IKeldaData()->DKeldaDFiles()->ReprocessFile()).empty()) return;
      app->NewResultsDetected(false);
      markRunning(false);
      started(evtStartReprocessAutomation, zero, &CStartRun::RecalcSequence, "Sequence Reprocess Started");
      break;
    case kColumnReconditioning:
      // An empty result means the dialog was not confirmed, and no event goes out. This choice
      // neither marks the running state nor writes a log line.
      if (p_.session.bakeOut)
        if (const std::optional<std::int32_t> setting = p_.session.bakeOut())
          p_.addEvent(evtStartColumnReconditioning, evMiddle, EventData{*setting});
      break;
    case kRecalcCurve:
      // The clearing events are queued first and at middle priority, the recalculation after them
      // at low priority, so that the curve is computed from what the action leaves.
      curveAction();
      p_.addEvent(evtRecalcCalibrationCurve, evLow, zero);
      break;
    default:
      break;
  }
}

void StartCommand::streamStep() {
  CStartRun& record = p_.session.settings.StartRun();
  record.ManuallyStreamSelected(record.StreamNr());
  // With the valve already at the wanted position there is nothing to equilibrate: stream 3 with
  // the valve at 3 goes straight on to the run, without a switch or a message.
  if (p_.session.root.DAutomStatus()->ValvePos() == record.ManuallyStreamSelected()) return;
  p_.selectStream(record.ManuallyStreamSelected());
  p_.session.messages.show(
      "Sample stream " + std::to_string(record.StreamNr()) +
          " is activated.\nWait till the new activated stream is equilibrated.\nThen Press <OK> to start run.",
      MsgButtons::OK, MsgIcon::Exclamation, "Start Single Run");
}

// Recognises the action by its text, so the entries built in StartPresenter::fillLists and the
// constants compared here must stay in step.
void StartCommand::curveAction() {
  // The record pads the text with blanks.
  const std::string action = Generic::StripNulls(p_.session.settings.StartRun().CalibCurveAction());
  const EventData zero{std::int32_t{0}};
  const std::string level = StartPresenter::kClearLevel;
  if (action == StartPresenter::kNoAction) return;
  if (action == StartPresenter::kClearRw) {
    p_.addEvent(evtResetRwAllPeaks, evMiddle, zero);
  } else if (action == StartPresenter::kClearAll) {
    p_.addEvent(evtResetRwAllPeaks, evMiddle, zero);
    p_.addEvent(evtClearAllCalibLevels, evMiddle, zero);
  } else if (const auto at = action.find(level); at != std::string::npos) {
    // Takes the three characters behind the fixed text and lets strtod stop at the first one that
    // is not part of a number: "Clear calib. level 3 all peaks" gives "3 a" and so level 3, and
    // level 10 gives "10 " and so 10.
    const std::string digits = action.substr(at + level.size(), 3);
    p_.addEvent(evtClearOneCalibLevel, evMiddle,
                EventData{static_cast<std::int32_t>(std::lround(std::strtod(digits.c_str(), nullptr)))});
  } else if (action == StartPresenter::kRemoveSinglePoints) {
    removeSinglePoints();
  }
}

// Points go out by decreasing sample number, those of one sample in list order; sample 0 included.
void StartCommand::removeSinglePoints() {
  // These points bypass the event queue: removePoint is called for each at once, before the
  // recalculation event is queued. Without a list nothing is sent.
  const std::shared_ptr<calibration::CCalibChangeList> list = p_.changeList ? p_.changeList() : nullptr;
  if (!list) return;
  const auto entry = [&list](std::int32_t position) {
    return list->IList_ItemOverL(std::to_string(position), true);
  };
  // Starts at 0, so an empty list makes one pass that finds nothing.
  std::int32_t highest = 0;
  for (std::int32_t i = list->IList_StartPos(); i <= list->IList_EndPos(); ++i)
    if (const auto item = entry(i)) highest = std::max<std::int32_t>(highest, item->CalibSampleID);
  // Each pass scans the whole list for one sample number, and the number sent is one higher than
  // the list's. Entries with samples 0, 2 and 2 go out as 3, 3 and 1.
  for (std::int32_t n = highest; n >= 0; --n)
    for (std::int32_t i = list->IList_StartPos(); i <= list->IList_EndPos(); ++i)
      if (const auto item = entry(i); item && item->CalibSampleID == n)
        p_.removePoint(item->Channel, item->Peak, n + 1);
}

}  // namespace workbench::control
