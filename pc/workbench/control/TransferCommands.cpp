/*
 * Carries out the upload and download menu commands. Each one presets a dialog from the remembered
 * choices, locks the boxes the instrument's present state rules out, shows the dialog and, once
 * confirmed, queues one event per accepted choice on the link. The same pass rewrites the
 * remembered flags, which become the presets of the next dialog. Downloads face extra checks
 * first, since they can clear or be refused.
 */
#include "TransferCommands.h"

#include "InstrumentLinkEnums.h"

#include <initializer_list>

namespace workbench::control {

namespace {

// A box's operations and the remembered flag it sets once queued.
struct BoxOperation {
  int box;
  std::int32_t upload;
  // 0 where the box has no download; QueueDownload skips such a row.
  std::int32_t download;
  std::int32_t priority;
  // Null where the choice is not remembered, so the box starts unchecked next time.
  void (CUploadDownload::*flag)(VariantBool);
};

// Indexed by box number, so a row's position must equal its box value: kOperations[11] has to be
// the USB row. A new row put in the middle would shift the events of all the rows after it.
const BoxOperation kOperations[] = {
    {kTransferMethod, evtUploadInstMethod, evtDownloadInstMethod, evMiddle, &CUploadDownload::InstMethod},
    {kTransferApplication, evtUploadApplication, evtDownloadApplication, evMiddle, &CUploadDownload::Application},
    {kTransferSequence, evtUploadSequence, evtDownloadSequence, evMiddle, &CUploadDownload::Automation},
    {kTransferSiteInfo, evtUploadSiteInfo, evtDownloadSiteInfo, evMiddle, &CUploadDownload::SiteInfo},
    {kTransferModbus, evtUploadModbusTable, evtDownloadModbusTable, evMiddle, &CUploadDownload::ModbusConvTable},
    {kTransferFtp, evtUploadFtpClient, evtDownloadFtpClient, evMiddle, &CUploadDownload::FTPClient},
    {kTransferChromData, evtUploadChromData, evtDownloadChromData, evMiddle, &CUploadDownload::ChromData},
    {kTransferClock, evtUploadRealTimeClock, evtDownloadRealTimeClock, evLow, nullptr},
    {kTransferSampleResults, evtUploadSampleResults, 0, evLow, nullptr},
    {kTransferDiagnostics, evtUploadDiagnostics, 0, evLow, nullptr},
    {kTransferStreamResults, evtReadStreamSpecificResults, 0, evLow, nullptr},
    {kTransferUsb, evtUploadUSBClient, evtDownloadUSBClient, evMiddle, &CUploadDownload::USBClient},
};

bool Flag(VariantBool value) { return static_cast<bool>(value); }

// Boxes 0-6 and 11 from the remembered flags; the others unchecked.
void Preset(TransferPresenter& dialog, const CUploadDownload& remembered) {
  // The order is that of the box numbers, not of the flags' declarations: the third value,
  // Automation, presets box 2, the sequence.
  const bool flags[kTransferBoxCount] = {Flag(remembered.InstMethod()),      Flag(remembered.Application()),
                                         Flag(remembered.Automation()),      Flag(remembered.SiteInfo()),
                                         Flag(remembered.ModbusConvTable()), Flag(remembered.FTPClient()),
                                         Flag(remembered.ChromData()),       false,
                                         false,                              false,
                                         false,                              Flag(remembered.USBClient())};
  for (int i = 0; i < kTransferBoxCount; ++i) dialog.setBox(i, flags[i], true);
}

void Lock(TransferPresenter& dialog, std::initializer_list<int> boxes) {
  for (const int b : boxes) dialog.lock(b);
}

// Clears Solution too, which has no row in kOperations. The Setter type picks the overload that
// takes a value from the getter of the same name.
void ClearFlags(CUploadDownload& flags) {
  using Setter = void (CUploadDownload::*)(VariantBool);
  const Setter setters[] = {&CUploadDownload::InstMethod,      &CUploadDownload::Automation, &CUploadDownload::Application,
                            &CUploadDownload::SiteInfo,        &CUploadDownload::ModbusConvTable,
                            &CUploadDownload::ChromData,       &CUploadDownload::FTPClient,
                            &CUploadDownload::USBClient,       &CUploadDownload::Solution};
  for (const Setter set : setters) (flags.*set)(VariantBool(false));
}

}  // namespace

// True means the name was one of the two commands, even if the user then cancelled the dialog;
// false leaves the name to the caller.
bool TransferCommands::Run(const std::string& control) {
  if (control == "mnuControlUpload") {
    Upload();
    return true;
  }
  if (control == "mnuControlDownload") {
    Download();
    return true;
  }
  return false;
}

// Preset must come first because it sets all the boxes, and the conditions below then narrow the
// choice. They add up: several can hold at once.
void TransferCommands::PresetUpload(TransferPresenter& dialog) const {
  Preset(dialog, p_.settings.Upload());
  if (p_.link.AppRunMode() == armService) Lock(dialog, {1, 4, 5, 6, 11});
  if (p_.link.NoUsbStorage()) dialog.lock(kTransferUsb);
  dialog.setBox(kTransferStreamResults, false, p_.link.AutoSamplerIndex() > 0);
  dialog.solutionVisible = p_.link.MultiSolutions();
  dialog.solutionChecked = false;
  if (p_.link.AutomationRunMode() != 0) {
    Lock(dialog, {0, 6, 8});
    dialog.solutionChecked = false;
    dialog.solutionEnabled = false;
  }
  if (p_.link.EmuMode()) {
    Lock(dialog, {4, 5, 7, 11});
    dialog.solutionVisible = false;
  }
}

// Boxes 8, 9 and 10 are locked in every case because they have no download event. With
// ServiceModeLock at 0 and EmuMode on, the locks together cover all twelve boxes.
void TransferCommands::PresetDownload(TransferPresenter& dialog) const {
  Preset(dialog, p_.settings.Download());
  Lock(dialog, {8, 9, 10});
  dialog.solutionVisible = p_.link.MultiSolutions();
  dialog.solutionChecked = false;
  if (p_.link.AppRunMode() == armService) {
    Lock(dialog, {1, 4, 5, 6, 11});
    dialog.solutionVisible = false;
  }
  if (p_.link.NoUsbStorage()) dialog.lock(kTransferUsb);
  if (p_.link.ServiceModeLock() == 0) Lock(dialog, {0, 1, 2, 3, 4, 5, 6});
  if (p_.link.EmuMode()) {
    Lock(dialog, {4, 5, 7, 11});
    dialog.solutionVisible = false;
  }
}

// The dialog object lives on this stack frame, so show must not return before the user has
// finished. Flags and events are touched only after ok(), so a cancelled dialog leaves the
// remembered choices as they were.
void TransferCommands::Upload() {
  TransferPresenter dialog(p_.link, p_.messages, true);
  PresetUpload(dialog);
  p_.show(dialog, "Upload from " + p_.instrumentName());
  if (dialog.ok()) QueueUpload(dialog);
}

void TransferCommands::Download() {
  TransferPresenter dialog(p_.link, p_.messages, false);
  PresetDownload(dialog);
  p_.show(dialog, "Download to " + p_.instrumentName());
  if (dialog.ok()) QueueDownload(dialog);
}

void TransferCommands::QueueUpload(const TransferPresenter& dialog) {
  CUploadDownload& flags = p_.settings.Upload();
  ClearFlags(flags);
  auto queue = [&](const BoxOperation& op, const EventData& data) {
    if (!dialog.box(op.box).checked) return;
    p_.link.AddEvent(op.upload, op.priority, data);
    if (op.flag) (flags.*op.flag)(VariantBool(true));
  };
  if (dialog.solutionVisible && dialog.solutionChecked && p_.link.MultiSolutions()) {
    const bool chosen = dialog.slotIndex() >= 0;
    // An index below 0 means no slot was picked and still queues the upload; testing it first also
    // keeps it from being used as a subscript. A picked slot whose entry contains "NULL" is
    // skipped.
    if (!chosen || dialog.slotEntries()[dialog.slotIndex()].find("NULL") == std::string::npos) {
      p_.link.AddEvent(evtUploadSolution, evMiddle, std::int32_t{0});
      flags.Solution(VariantBool(true));
    }
  }
  for (const int box : {0, 1, 2, 3, 4, 5, 11}) queue(kOperations[box], std::int32_t{0});
  // The target file has to be set before the chromatogram event is queued, which is why box 6 is
  // missing from the list above.
  if (dialog.box(kTransferChromData).checked) p_.link.SetDataFile(p_.link.DataPath() + kUploadFile);
  queue(kOperations[kTransferChromData], std::int32_t{0});
  for (const int box : {7, 8, 9}) queue(kOperations[box], std::int32_t{0});
  // The stream number travels as the event's data, where the other uploads send 0. Text that is
  // not accepted as a number, or a number out of range, queues nothing and shows no message. Both
  // limits are included: with a maximum of 16, stream 16 is queued and 17 is not.
  std::int16_t stream = 0;
  if (dialog.box(kTransferStreamResults).checked && StreamNumberOf(dialog.streamText, stream) && stream >= 0 &&
      stream <= p_.link.SamplerMaxStreams())
    queue(kOperations[kTransferStreamResults], std::int32_t{stream});
}

// Stops at the first failed check, so the user sees one message at a time. The C6 check applies
// only where C6+ is supported and the split is in use; the shares must then add up to exactly 100,
// and 99.9 is refused.
bool TransferCommands::applicationAccepted() {
  if (!ComponentTablesAgreed(p_.tables, p_.gui.Show().Get(FormKind::AppNorm))) {
    p_.messages.show(kCantDownloadApplication, MsgButtons::OK, MsgIcon::None, "");
    return false;
  }
  if (p_.link.C6PlusSupported()) {
    const C6Split c6 = p_.link.ApplicationC6Split();
    if (c6.split && C6SplitSum(c6.values) != 100.0) {
      p_.messages.show(kC6SumError, MsgButtons::OK, MsgIcon::None, "");
      return false;
    }
  }
  return true;
}

// Lists what the download would wipe on the instrument, one line each; an empty result means there
// is nothing to ask. A missing method or application counts only in control mode, while empty
// component tables count in any mode. In control mode with both boxes checked, nothing open and no
// components, all four lines appear.
std::string TransferCommands::Clears(const TransferPresenter& dialog) const {
  const bool method = dialog.box(kTransferMethod).checked;
  const bool application = dialog.box(kTransferApplication).checked;
  if (!method && !application) return "";
  const DownloadContents contents = p_.link.Contents();
  const bool control = p_.link.AppRunMode() == armControl;
  std::string lines;
  if (method && control && !contents.methodOpen) lines += "- the method: no method is open\n";
  if (application && control && !contents.applicationOpen) lines += "- the application: no application is open\n";
  if (application && contents.normComponents == 0)
    lines += "- every normalisation component: the application has none\n";
  if (application && contents.energyComponents == 0)
    lines += "- every energy-meter component: the application has none\n";
  return lines;
}

void TransferCommands::QueueDownload(const TransferPresenter& dialog) {
  // Asked before the flags are cleared, so answering No leaves both the link and the remembered
  // choices untouched.
  const std::string clears = Clears(dialog);
  if (!clears.empty()) {
    std::string question = kClearsQuestion;
    // kClearsQuestion must contain "%1"; without it find gives npos and replace throws.
    question.replace(question.find("%1"), 2, clears);
    if (p_.messages.show(question, MsgButtons::YesNoDefaultNo, MsgIcon::Exclamation, "") != MsgAnswer::Yes) return;
  }
  CUploadDownload& flags = p_.settings.Download();
  ClearFlags(flags);
  std::vector<std::int32_t> queued;
  auto queue = [&](const BoxOperation& op) {
    if (!dialog.box(op.box).checked || op.download == 0) return;
    p_.link.AddEvent(op.download, op.priority, std::int32_t{0});
    queued.push_back(op.download);
    if (op.flag) (flags.*op.flag)(VariantBool(true));
  };
  queue(kOperations[kTransferMethod]);
  // A refused application takes the solution of the same command with it.
  bool applicationRefused = false;
  if (dialog.box(kTransferApplication).checked) {
    // A refusal drops the application and the solution only; the method is already queued and the
    // remaining boxes still follow.
    applicationRefused = !applicationAccepted();
    if (!applicationRefused) queue(kOperations[kTransferApplication]);
  }
  if (!applicationRefused && dialog.solutionVisible && dialog.solutionChecked && p_.link.MultiSolutions()) {
    p_.link.AddEvent(evtDownloadSolution, evMiddle, std::int32_t{0});
    queued.push_back(evtDownloadSolution);
    flags.Solution(VariantBool(true));
  }
  // Boxes 8 to 10 are left out, having no download event. The order here is the order in which the
  // events are queued.
  for (const int box : {2, 3, 4, 5, 11, 6, 7}) queue(kOperations[box]);
  // The tracker gets the event ids in queue order, and an empty list if nothing was queued.
  if (p_.downloads != nullptr) p_.downloads->Start(std::move(queued));
}

}  // namespace workbench::control
