/*
 * Decides what the main window does, and acts through the ports and shared objects held in Parts.
 * Clicks come in as toolbar keys, popup entry names or list indexes, and mostly leave as command
 * names given to FrameCommands::Run. The modified flags in the shared GUI state tie the editors to
 * the save prompts: one table names the flags, the question and the save command for each document
 * kind. Editor data moves in two directions, from the open editors with the Get...FromForms
 * methods and back into them with the Refresh... methods. Instrument events are handled by the
 * frame first and then passed to reactions_, if one is set.
 */
#include "MainFrame.h"

#include "EventHandler.h"
#include "HelpTopics.h"
#include "InstParamFile.h"
#include "InstrumentLinkEnums.h"
#include "MenuTree.h"

#include <exception>
#include <vector>

namespace workbench {

namespace {

// The two texts are shown as one message with a line break between them. A kind counts as modified
// as soon as one of its flags is set.
struct PromptText {
  const char* first;
  const char* second;
  const char* save;  // the kind's File > Save command
  std::vector<FormKind> flags;
};

// The rows are picked by the enum's numeric value, so they must stay in the order of DocumentKind,
// and a new kind needs its row at the same position. The table is static, which keeps the returned
// reference valid after the call.
const PromptText& promptOf(DocumentKind kind) {
  static const PromptText texts[] = {
      {"Method modified.", "Do you want to save current method?", "mnuFileMethodSave",
       {FormKind::InstMethod, FormKind::IntEvents, FormKind::PkTable, FormKind::CalibTable, FormKind::MetAdvanced,
        FormKind::MetProperties}},
      {"Application modified.", "Do you want to save current application?", "mnuFileApplicationSave",
       {FormKind::AppNorm, FormKind::AppVerf, FormKind::EMMet, FormKind::AppAlarm, FormKind::AppIO, FormKind::AppLUI,
        FormKind::TimedRelays, FormKind::AppAnIn, FormKind::AppDigIn}},
      {"Sequence modified.", "Do you want to save current sequence?", "mnuFileSeqSave", {FormKind::Sequence}},
      {"Site Info modified.", "Do you want to save current Site info?", "mnuFileSiteInfoSave", {FormKind::SiteInfo}},
      {"Modbus conversion table modified.", "Do you want to save current table?", "mnuFileModbusSave",
       {FormKind::ModbusTable}},
      {"FTP Service modified.", "Do you want to save current settings?", "mnuFileFTPSave", {FormKind::AutoFTP}},
      {"USB Service modified.", "Do you want to save current settings?", "mnuFileUSBSave", {FormKind::AutoUSB}},
      {"Reprocess List modified.", "Do you want to save current list?", "mnuFileReprocessSave",
       {FormKind::Reprocess}},
  };
  return texts[static_cast<int>(kind)];
}

// The toolbar keys that run a Control entry only while it is enabled and visible, and those that
// run a command whatever the state.
struct KeyCommand {
  // The toolbar button's key; control is the menu entry's name, used both to look up its state in
  // menus_ and as the command to run.
  const char* key;
  const char* control;
  bool guarded;
};
const KeyCommand kKeyCommands[] = {
    {"Download", "mnuControlDownload", true},
    {"Upload", "mnuControlUpload", true},
    {"InstStatus", "mnuControlInstStatus", true},
    {"StartAut", "mnuControlStart", true},
    {"StopAutomation", "mnuControlStopRun", true},
    {"IntegrationReport", "mnuReportIntegrationReport", false},
    {"SampleResults", "mnuReportApplicationReport", false},
    {"Help", "mnuHelpContents", false},
};

}  // namespace

void MainFrame::Load() {
  // Filling the channel selector below sets off the selector's change signal in the window.
  // ChannelClick returns at once while this flag is set, so loading does not switch the editors to
  // another channel.
  loading_ = true;
  p_.view.SetHelp(HelpFolder(p_.instrument.AppPath()), kHelpTopic);
  SetCurrentHelpContext(kHelpTopic);
  // A refused or short file leaves the record as it was (all zero at start-up): the window keeps its
  // design placement, centred, instead of its minimum size in the corner.
  bool recordsRead = false;
  InstParamFile::Open(p_.instrument.AppPath(), p_.instrument.Serial(), {p_.mainForm, p_.files, p_.settings},
                      p_.messages, &recordsRead);
  if (recordsRead) p_.view.ApplyPlacement(StoredPlacement(p_.mainForm, p_.view.Screen()));
  // Starts from a fresh state, so that nothing from an earlier load remains, then sets it by the
  // run mode before the view gets it as a whole.
  menus_ = MenuState();
  SetMenusByRunMode(menus_, p_.instrument.Modes());
  p_.view.ApplyMenuState(menus_);
  p_.view.MainAppCaption();
  p_.commands.ControlMainMenu(false);
  FillChannelSelector();
  p_.instrument.MethodDefaultSettings();
  p_.instrument.SetInstrumentState(isINST_STATE_CONNECTING);
  p_.view.SetPanelText(1, "Instrument " + std::to_string(p_.instrument.Serial()) + "-" + p_.instrument.Title());
  p_.view.SetPanelText(3, "");
  loading_ = false;
}

void MainFrame::FillChannelSelector() { p_.view.SetChannelEntries(ChannelEntries(p_.instrument.Channels())); }

// Read from the selector's text, not from its index, so the entry texts must stay in the form that
// SelectedChannel understands.
std::int32_t MainFrame::GetSelectedChannel() const { return SelectedChannel(p_.view.ChannelText()); }

void MainFrame::ChannelClick() {
  if (loading_) return;
  // The switch gets EmptyChannelWindow as a callback, which lets it prepare a chromatogram window
  // without knowing the frame.
  const ChannelSwitch change{p_.instrument, p_.gui, p_.windows,
                             [this](std::int32_t lChannel, bool bNormal) { EmptyChannelWindow(lChannel, bNormal); }};
  change(GetSelectedChannel());
}

void MainFrame::runWhenAvailable(const std::string& control) {
  if (menus_.enabled(control) && menus_.visible(control)) p_.commands.Run(control);
}

// The fixed keys open a popup menu or arrange the child windows, and the others are looked up in
// kKeyCommands. A key found in neither place does nothing.
void MainFrame::ToolbarButtonClick(const std::string& key) {
  // A failing step is skipped without a message.
  try {
    if (key == "New") return p_.view.PopupMenu("mnuPopupNewFile");
    if (key == "Open") return p_.view.PopupMenu("mnuPopupOpenFile");
    if (key == "Save") return p_.view.PopupMenu("mnuPopupSaveFile");
    if (key == "Print") return p_.view.PopupMenu("mnuPopupPrint");
    if (key == "TileHor") return p_.view.Arrange(Arrangement::TileHorizontal);
    if (key == "TileVert") return p_.view.Arrange(Arrangement::TileVertical);
    if (key == "TileCascade") return p_.view.Arrange(Arrangement::Cascade);
    for (const KeyCommand& k : kKeyCommands) {
      if (key != k.key) continue;
      // Guarded keys check the menu entry's state as it is at the click, not the button's own
      // state.
      if (k.guarded)
        runWhenAvailable(k.control);
      else
        p_.commands.Run(k.control);
      return;
    }
  } catch (const std::exception&) {
  }
}

void MainFrame::PopupEntryClick(const std::string& name) {
  const PopupEntry* entry = FindPopupEntry(name.c_str());
  // An unknown name, or an entry with no command of its own, is ignored.
  if (!entry || std::string(entry->runs).empty()) return;
  // Run modes above idle block the entries marked idleOnly; idle itself and lower values let them
  // through.
  if (entry->idleOnly && p_.instrument.AutomationRunMode() > irmISRV_RUN_MODE_IDLE) return;
  if (std::string(entry->runs) == "PrintConfiguration") {
    // Nothing is printed when SelectPrinter returns false.
    if (p_.commands.SelectPrinter("Print Configuration")) p_.commands.PrintConfiguration();
    return;
  }
  p_.commands.Run(entry->runs);
}

void MainFrame::UpdateSeqClick(int selectedIndex) {
  const auto& entries = UpdateIntervals();
  // An index outside the list, such as -1 for no selection, becomes 1, the second entry. The list
  // of intervals therefore needs at least two entries.
  if (selectedIndex < 0 || selectedIndex >= static_cast<int>(entries.size())) selectedIndex = 1;
  p_.instrument.SetUpdateInterval(entries[static_cast<std::size_t>(selectedIndex)].seconds);
}

bool MainFrame::AnyModified(DocumentKind kind) const {
  for (FormKind flag : promptOf(kind).flags)
    if (p_.gui.Modified().Get(flag)) return true;
  return false;
}

bool MainFrame::SaveModifiedOnExit(DocumentKind kind, const std::string& title) {
  // With nothing modified no question is asked and the exit goes on.
  if (!AnyModified(kind)) return true;
  const PromptText& prompt = promptOf(kind);
  const MsgAnswer answer = p_.messages.show(std::string(prompt.first) + "\n" + prompt.second, MsgButtons::YesNoCancel,
                                            MsgIcon::Exclamation, title);
  if (answer == MsgAnswer::No) return true;
  // Whatever is neither Yes nor No stops the exit, so an unexpected answer counts as Cancel.
  if (answer != MsgAnswer::Yes) return false;
  // A save that happened cleared the kind's flags; one refused, cancelled or failed left them.
  p_.commands.Run(prompt.save);
  return !AnyModified(kind);
}

// Unlike SaveModifiedOnExit this offers no Cancel and reports nothing back. With clearFlag the
// flags are cleared whatever the answer was, also after No; without it a No leaves them set, and
// the same question comes up at the next call.
void MainFrame::SaveModifiedYesNo(DocumentKind kind, const std::string& title, bool clearFlag) {
  const PromptText& prompt = promptOf(kind);
  if (AnyModified(kind)) {
    const MsgAnswer answer = p_.messages.show(std::string(prompt.first) + "\n" + prompt.second, MsgButtons::YesNo,
                                              MsgIcon::Exclamation, title);
    if (answer == MsgAnswer::Yes) p_.commands.Run(prompt.save);
  }
  if (!clearFlag) return;
  // Method and application go through their own setters, because the application's covers one flag
  // more than its row in the table.
  if (kind == DocumentKind::Method)
    SetAllMethodTablesModified(false);
  else if (kind == DocumentKind::Application)
    SetAllAppTablesModified(false);
  else
    for (FormKind flag : prompt.flags) p_.gui.Modified().Set(flag, false);
}

void MainFrame::SetAllMethodTablesModified(bool value) {
  for (FormKind flag : promptOf(DocumentKind::Method).flags) p_.gui.Modified().Set(flag, value);
}

// MetAdvanced is listed under the method in promptOf. A call with true therefore also makes
// AnyModified(DocumentKind::Method) true, and a call with false can remove the last reason for the
// method's save prompt.
void MainFrame::SetAllAppTablesModified(bool value) {
  // MetAdvanced first: clearing the application's flags clears the advanced settings' too.
  p_.gui.Modified().Set(FormKind::MetAdvanced, value);
  for (FormKind flag : promptOf(DocumentKind::Application).flags) p_.gui.Modified().Set(flag, value);
}

// Null stands for an editor that is not open, and the callers then skip it. The pointer is for use
// at once and is not to be kept.
EditorWindow* MainFrame::open(FormKind kind) const { return FindOpen(p_.windows, p_.gui, kind); }

// True means failure: the instrument method editor was open and refused its settings. The other
// editors are still read after a refusal, so their values are taken over either way, and with no
// editor open the result is false.
bool MainFrame::GetMethodFromForms() {
  bool failed = false;
  if (EditorWindow* w = open(FormKind::InstMethod)) failed = !w->ValidateMethodSettings();
  if (EditorWindow* w = open(FormKind::IntEvents)) w->GetLUI();
  if (EditorWindow* w = open(FormKind::PkTable)) w->GetLUI();
  if (EditorWindow* w = open(FormKind::CalibTable)) w->GetLUI();
  if (EditorWindow* w = open(FormKind::MetAdvanced)) w->GetProperties();
  if (EditorWindow* w = open(FormKind::MetProperties)) w->GetProperties();
  return failed;
}

void MainFrame::RefreshMethodForms() {
  if (EditorWindow* w = open(FormKind::InstMethod)) w->SetMethodSettings();
  if (EditorWindow* w = open(FormKind::IntEvents)) w->SetLUI();
  if (EditorWindow* w = open(FormKind::PkTable)) w->SetLUI();
  if (EditorWindow* w = open(FormKind::CalibTable)) w->SetLUI();
  if (EditorWindow* w = open(FormKind::MetAdvanced)) w->SetProperties();
  if (EditorWindow* w = open(FormKind::MetProperties)) w->SetProperties();
  // This one is refreshed although GetMethodFromForms never reads it back.
  if (EditorWindow* w = open(FormKind::UpdateCalLevel)) w->SetLUI();
  // Emptied even when none of the editors is open.
  p_.instrument.ClearCalibChangeList();
}

std::int32_t MainFrame::GetApplicationFromForms() {
  std::int32_t result = 0;
  // Keeps the first status that is not 0: the sequence 0, 7, 3 gives 7. The call to GetLUI is the
  // argument, so it runs even when a status is already kept.
  auto keep = [&result](std::int32_t status) {
    if (result == 0) result = status;
  };
  if (EditorWindow* w = open(FormKind::AppNorm)) keep(w->GetLUI());
  if (EditorWindow* w = open(FormKind::EMMet)) keep(w->GetLUI());
  if (EditorWindow* w = open(FormKind::AppVerf)) {
    // Here and in the next two editors the properties are read before the list, and only the
    // status of GetLUI counts towards the result.
    w->GetVerfProperties();
    keep(w->GetLUI());
  }
  if (EditorWindow* w = open(FormKind::AppIO)) {
    w->GetIOProperties();
    keep(w->GetLUI());
  }
  if (EditorWindow* w = open(FormKind::AppAlarm)) {
    w->GetAlarmProperties();
    keep(w->GetLUI());
  }
  if (EditorWindow* w = open(FormKind::AppLUI)) keep(w->GetLUI());
  if (EditorWindow* w = open(FormKind::TimedRelays)) keep(w->GetLUI());
  if (EditorWindow* w = open(FormKind::AppAnIn)) keep(w->GetLUI());
  if (EditorWindow* w = open(FormKind::AppDigIn)) keep(w->GetLUI());
  return result;
}

void MainFrame::RefreshApplicationForms() {
  if (EditorWindow* w = open(FormKind::AppNorm)) w->SetLUI();
  // A first component revision other than 1 makes the EMMet editor write its table back right
  // after filling it, whether or not it is open.
  const bool staleConstants = p_.instrument.FirstEMCompRevision() != 1;
  if (EditorWindow* w = open(FormKind::EMMet)) {
    w->SetLUI();
    // Has to follow SetLUI: the editor is filled from the stored data first and only then read
    // back. The other way round, its old contents would be written.
    if (staleConstants) w->GetLUI();
  } else if (staleConstants) {
    // Loaded without being shown, to bring the stored table up to date, and unloaded again.
    EditorWindow& hidden = p_.windows.Load(FormKind::EMMet);
    hidden.SetLUI();
    hidden.GetLUI();
    // The reference above must not be used after this.
    p_.windows.Unload(FormKind::EMMet);
  }
  // AppNorm and EMMet are missing from this list because they were refreshed above.
  for (FormKind kind : {FormKind::TimedRelays, FormKind::AppIO, FormKind::AppVerf, FormKind::AppAlarm,
                        FormKind::AppAnIn, FormKind::AppDigIn, FormKind::AppLUI})
    if (EditorWindow* w = open(kind)) w->SetLUI();
}

void MainFrame::ShowChannelWindow(std::int32_t lChannel, bool bNormal) {
  // Numbers outside 1 to 4 are ignored without a message.
  if (lChannel < 1 || lChannel > 4) return;
  std::shared_ptr<ChannelEditor> window = p_.gui.ChannelData(lChannel);
  if (!window) {
    window = p_.windows.MakeChannelWindow();
    // Registered before it is shown, so that EmptyChannelWindow and later calls find this window
    // instead of making a second one.
    p_.gui.ChannelData(lChannel, window);
  }
  if (bNormal) window->SetNormalState();
  window->SetChannel(lChannel);
  if (!p_.gui.Show().InstChanChrom(lChannel)) window->Show();
}

void MainFrame::EmptyChannelWindow(std::int32_t lChannel, bool bNormal) {
  if (lChannel < 1 || lChannel > 4) return;
  ShowChannelWindow(lChannel, bNormal);
  // ShowChannelWindow has just made sure that a window is registered for this channel, so it is
  // used without a null test. That holds only while both methods accept the same channel range.
  const std::shared_ptr<ChannelEditor> window = p_.gui.ChannelData(lChannel);
  window->InitChart();
  window->SetRunviewParams(2, 0, 0);
  window->SetChromOffsetParams(5, 5);
}

void MainFrame::Message(const std::string& text, std::int32_t /*buttons*/) {
  // A status read that failed because the connection is gone goes to the log only: the user is told
  // of the loss itself, once.
  if (!EventHandler::ReportsAGoneConnection(text)) p_.view.ShowErrorWindow(text);
  // The reactions get the text even when no error window was shown for it.
  if (reactions_) reactions_->Message(text);
}

void MainFrame::ShutdownApplication() { p_.view.ExitApplication(); }

// The branches exclude each other and run from the special case to the general one, so the caption
// refresh at the end is reached only when no reason to close was found. The refusal because of
// another client is handled at whatever stage it is reported; the other branches wait for irAfter.
void MainFrame::InteractionRequestExecEvent(std::int32_t eventId, std::int32_t interactionRequest,
                                            std::int32_t& errorResult) {
  if (eventId == kEvtEstablishConnection && errorResult == kAnotherClientConnected) {
    p_.messages.show("Another client has already connected! This program will terminate now.", MsgButtons::OK,
                     MsgIcon::Critical, "");
    p_.view.Unload();
  } else if (eventId == kEvtEstablishConnection && interactionRequest == irAfter &&
             errorResult == kStreamSelectorDiffers) {
    p_.messages.show(
        "The configured stream selector differs from the connected instrument!\nPlease reconfigure Instrument!\n"
        "This program will terminate now.",
        MsgButtons::OK, MsgIcon::Critical, "");
    p_.view.Unload();
  } else if (eventId == kEvtBreakConnection && interactionRequest == irAfter && p_.instrument.AppAborted()) {
    // A program that is being aborted closes here instead of showing the lost connection in its
    // title.
    p_.view.Unload();
  } else if ((eventId == kEvtEstablishConnection || eventId == kEvtBreakConnection) && interactionRequest == irAfter) {
    // No status poll runs while the analyser is missing: the title shows at once that the connection
    // is lost, or back.
    p_.view.MainAppCaption();
  }
  // Called after the closing branches too. The result is passed by reference, so the reactions can
  // still change it, but the frame has already decided by then.
  if (reactions_) reactions_->InteractionRequest(eventId, interactionRequest, errorResult);
}

void MainFrame::UpdateInstrumentStatus() {
  // The title and the status panels are rebuilt on every update, so that they show the state the
  // status window shows after the same poll.
  p_.view.MainAppCaption();
  // The menus follow each status update, with the same argument as in Load.
  p_.commands.ControlMainMenu(false);
  if (reactions_) reactions_->StatusEvent();
}

void MainFrame::DownloadEvaluationSettings(std::int32_t value) {
  // With one byte per channel, 0x01000000 sets channel 1's byte to 1 and leaves the other three at
  // 0.
  p_.instrument.AddEvent(evtDownloadEvaluationSettings, evLow, EventData{value});
}

}  // namespace workbench
