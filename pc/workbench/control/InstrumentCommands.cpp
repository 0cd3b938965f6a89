/*
 * Turns a menu entry's control name into its work. Run searches the confirmation table and the
 * report table first, then a chain of single entries, and reports whether the name was known.
 * Entries that act on the instrument put event ids into the queue and return without waiting for
 * them; the others open windows, print, flip a flag or hand over to the frame. The stream number
 * is not part of its event: setStream stores it in the settings and then queues.
 */
#include "InstrumentCommands.h"

#include "EditorBringUp.h"
#include "GenericNumber.h"
#include "IInstrument.h"
#include "InstrumentLinkEnums.h"

#include <cmath>

namespace workbench::control {

namespace {

// One entry that queues its event only after every question, asked in the listed order, was
// answered OK.
struct Confirmation {
  const char* control;
  const char* title;
  std::vector<std::string> questions;
  std::int32_t eventId;
};

const Confirmation kConfirmations[] = {
    {"mnuControlResetAlarms", "Reset Alarms",
     {"Are you sure to reset all alarms in the instrument", "Reconfirm to reset all alarms"}, evtResetAllAlarms},
    {"mnuControlReboot", "Reboot Instrument",
     {"Are you sure to reboot the instrument", "Reconfirm to reboot the instrument"}, evtRebootOsprey},
    {"mnuControlClearErrorLog", "Clear Error Log File",
     {"Clear error log file 'errorlog.txt' from the instruments flash memory!"}, evtClearErrorLog},
};

// The report windows the Report menu opens, each with its fill.
struct ReportOpener {
  const char* control;
  FormKind kind;
  void (EditorWindow::*fill)();
};

const ReportOpener kReportOpeners[] = {
    {"mnuReportStreamApplicationReport", FormKind::StreamReport, &EditorWindow::SetSampleResults},
    {"mnuReportDiag", FormKind::DiagReport, &EditorWindow::SetResults},
};

}  // namespace

// The ids stand in the order of the boxes, so index i must mean the same in both arrays. Ticks
// {true, false, true, false} give evtPresetTimedRelays and evtPresetAnalogOutputs; no tick gives
// an empty list.
std::vector<std::int32_t> ResetIoEvents(const std::array<bool, 4>& ticked) {
  const std::int32_t ids[] = {evtPresetTimedRelays, evtPresetAlarmRelays, evtPresetAnalogOutputs,
                              evtPresetLatchedDigitalInputs};
  std::vector<std::int32_t> out;
  for (std::size_t i = 0; i < ticked.size(); ++i)
    if (ticked[i]) out.push_back(ids[i]);
  return out;
}

// Packs the channels and the hours into one number. Channels 0 and 2 with "12" hours give mask 1 +
// 4 = 5 and the setting 5 + 256 * 12 = 3077. The mask is at most 15, so it cannot run into the
// hours above it. The hours are tested first, so with both inputs wrong the user sees the message
// about the time.
ReconditionRequest ReconditionSetting(const std::array<bool, 4>& channels, const std::string& hours) {
  const std::int32_t duration = WorkbenchGeneric::ToByte(hours);
  if (duration == 0) return {std::nullopt, "Enter a reconditioning time from 1 to 255 hours."};
  std::int32_t mask = 0;
  for (std::size_t i = 0; i < channels.size(); ++i)
    if (channels[i]) mask |= 1 << i;
  if (mask == 0) return {std::nullopt, "Select at least one channel to recondition."};
  return {mask + 256 * duration, ""};
}

// True means that the name was recognised, not that anything was done: a declined confirmation or
// a cancelled dialog also ends in true.
bool InstrumentCommands::Run(const std::string& control) {
  for (const Confirmation& c : kConfirmations) {
    if (control != c.control) continue;
    if (confirmed(c.title, c.questions)) p_.queue(c.eventId, evMiddle, std::int32_t{0});
    return true;
  }
  for (const ReportOpener& r : kReportOpeners) {
    if (control != r.control) continue;
    (bringUp(r.kind).*r.fill)();
    return true;
  }
  if (control == "mnuControlInstStatus") {
    bringUp(FormKind::InstStatus);
  } else if (control == "mnuControlSetStream") {
    setStream();
  } else if (control == "mnuControlPresetIO") {
    resetIo();
  } else if (control == "mnuControlTestIO") {
    if (p_.ioTest) p_.ioTest("Test I/O");
  } else if (control == "mnuControlStopColumnReconditioning") {
    p_.queue(evtStopColumnReconditioning, evLow, std::int32_t{0});
  } else if (control == "mnuReportPrintIntegrationReport") {
    printReport("Print Integration Report", true);
  } else if (control == "mnuReportPrintApplicationReport") {
    printReport("Print Application Report", false);
  } else if (control == "mnuReportAutoPrintCalReport") {
    toggle(control, p_.prints.onCalibration);
  } else if (control == "mnuReportAutoPrintAlarmReport") {
    toggle(control, p_.prints.onAlarm);
  } else if (control == "mnuServiceCalAmounts") {
    BringUp({"mnuServiceCalAmounts", FormKind::UpdateCalLevel, FillOperation::SetLUI, true}, p_.windows, p_.gui);
  } else if (control == "mnuServiceStreamsOrder") {
    p_.frame.Run("mnuSeqEdit");
  } else if (control == "mnuServiceSiteInfo") {
    p_.frame.Run("mnuAutoSite");
  } else if (control == "mnuServiceSetTime") {
    bringUp(FormKind::DateTime);
  } else {
    return false;
  }
  return true;
}

// The first answer other than OK ends the questions, so a later one is not asked.
bool InstrumentCommands::confirmed(const std::string& title, const std::vector<std::string>& questions) {
  for (const std::string& q : questions)
    if (p_.messages.show(q, MsgButtons::OKCancel, MsgIcon::Exclamation, title) != MsgAnswer::OK) return false;
  return true;
}

std::string InstrumentCommands::StreamPrompt() const {
  const auto config = p_.root.DConfig();
  // A selector index of 1 also admits stream 0; setStream applies the same rule, and the two must
  // agree or the prompt would name a range that is not the one tested.
  const int lowest = config->AutoSamplerIndex() == 1 ? 0 : 1;
  return "Select stream number (" + std::to_string(lowest) + ".." + std::to_string(config->SamplerMaxStreams()) + ")";
}

void InstrumentCommands::setStream() {
  const auto config = p_.root.DConfig();
  const std::int32_t highest = config->SamplerMaxStreams();
  const std::int32_t lowest = config->AutoSamplerIndex() == 1 ? 0 : 1;
  std::int32_t proposed = p_.settings.StartRun().ManuallyStreamSelected();
  // A remembered stream outside the present configuration is replaced by 1. That includes a
  // remembered 0, even where 0 may be typed.
  if (proposed > highest || proposed < 1) proposed = 1;
  std::string answer = std::to_string(proposed);
  for (;;) {
    const std::optional<std::string> typed = p_.input.InputBox(StreamPrompt(), "Manually Set Stream", answer);
    if (!typed || typed->empty()) return;
    const double value = WorkbenchGeneric::LeadingNumber(*typed);
    // The range is tested before rounding: with 1..8, 7.6 is stored as 8, while 8.4 and 0.6 are
    // refused. In the default rounding mode a half goes to the even neighbour, so 2.5 becomes 2.
    if (value >= lowest && value <= highest) {
      // Stored before the event is queued, since the event carries just 0 and the number has to be
      // in the settings by the time it is handled.
      p_.settings.StartRun().ManuallyStreamSelected(static_cast<std::int16_t>(std::nearbyint(value)));
      p_.queue(evtManuallySetStream, evMiddle, std::int32_t{0});
      return;
    }
    // Asked again with the answer kept, rather than ending without a word.
    p_.messages.show("The stream number must lie from " + std::to_string(lowest) + " to " + std::to_string(highest) + ".",
                     MsgButtons::OK, MsgIcon::Exclamation, "Manually Set Stream");
    answer = *typed;
  }
}

void InstrumentCommands::resetIo() {
  if (!p_.ioService) return;
  const std::optional<std::array<bool, 4>> ticked = p_.ioService("Reset I/O");
  // No value means cancelled; a confirmed dialog without ticks gets past this test but queues
  // nothing.
  if (!ticked) return;
  for (const std::int32_t id : ResetIoEvents(*ticked)) p_.queue(id, evLow, std::int32_t{0});
}

void InstrumentCommands::printReport(const std::string& title, bool integration) {
  if (!p_.frame.SelectPrinter(title)) return;
  const std::function<bool()>& print = integration ? p_.printIntegrationReport : p_.printApplicationReport;
  if (print) print();
}

void InstrumentCommands::toggle(const std::string& control, bool& value) {
  // The flag is a reference into the shared AutoPrints, so it changes there; it is flipped first
  // so that the menu's check mark shows the new state.
  value = !value;
  if (p_.check) p_.check(control, value);
}

EditorWindow& InstrumentCommands::bringUp(FormKind kind) {
  EditorWindow& w = p_.windows.Open(kind);
  w.SetFocus();
  w.SetNormalState();
  return w;
}

}  // namespace workbench::control
