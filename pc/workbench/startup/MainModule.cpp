#include "MainModule.h"

#include "CalibChangeList.h"
#include "InstrumentLinkEnums.h"

#include <cmath>
#include <exception>

namespace workbench {

namespace {

// The kinds the exit asks about, in the order asked; the reprocess list is not asked for.
constexpr DocumentKind kExitKinds[] = {DocumentKind::Method,      DocumentKind::Application, DocumentKind::Sequence,
                                       DocumentKind::SiteInfo,    DocumentKind::ModbusTable, DocumentKind::FTPService,
                                       DocumentKind::USBService};

std::string ExitTitle() { return std::string("Exit ") + MainModule::kProgramTitle; }

}  // namespace

std::optional<std::string> MainModule::AcceptCommandLine(const std::vector<std::string>& arguments,
                                                         std::ostream& err, const pcport::RoleToken& tokens) {
  std::string command;
  for (const std::string& a : arguments) {
    if (!command.empty()) command += ' ';
    command += a;
  }
  if (command.find_first_not_of(' ') == std::string::npos) {
    err << kUsage << "\n";
    return std::nullopt;
  }
  return tokens.Admit(command, kProgramTitle, err);
}

int MainModule::Main(const std::string& command) {
  starting_ = true;
  startupMessages_.clear();
  appPath_ = RegAccess::GetRegString(p_.settings, RegAccess::kKey, "Path", programFolder_);
  branded_ = RegistryOwner(p_.settings) == kBrandedOwner;
  // A missing branding file leaves the built-in texts.
  p_.branding.Open(BrandingFilePath(appPath_, programFolder_, branded_));

  CAppStatus& status = p_.session.Status();
  if (!p_.session.Startup(command, appPath_)) {
    starting_ = false;
    std::int32_t serial = p_.session.ConfiguredSerial();
    // No configuration loaded: the launcher knows this workbench by the command line's number.
    if (serial == 0) serial = status.Inst();
    const std::int32_t stopped = p_.events.Open(std::to_string(serial) + "_stopped");
    status.EventExit(stopped);
    // The launcher forgets a workbench whose start-up failed by this event.
    if (stopped != 0) p_.events.Set(stopped);
    Shutdown();
    std::string text;
    for (const std::string& m : startupMessages_) text += (text.empty() ? "" : "\n") + m;
    if (text.empty()) text = "The command line \"" + command + "\" names no instrument or no known run mode.";
    std::string line = text;
    for (char& c : line)
      if (c == '\n' || c == '\r') c = ' ';
    p_.err << kProgramTitle << ": start-up failed: " << line << "\n";
    if (startupMessages_.empty()) p_.err << kUsage << "\n";
    p_.messages.show(text, MsgButtons::OK, MsgIcon::Critical, "");
    return kStartupFailedStatus;
  }
  starting_ = false;

  const std::string serial = std::to_string(p_.session.ConfiguredSerial());
  status.EventRun(p_.events.Open(serial + "_started"));
  status.EventExit(p_.events.Open(serial + "_stopped"));
  if (status.EventRun() != 0) p_.events.Set(status.EventRun());
  startedEvent_ = status.EventRun();

  p_.view.Show();
  p_.engine.Startup();
  StartupGCConnection();

  p_.engine.EnableStatusEvents(true);
  p_.view.SetStatusButton(p_.engine.StatusEventsEnabled());
  p_.view.SelectUpdateEntry(1);
  p_.engine.UpdateInterval(2);
  p_.view.HidePollingControls();

  status.ClientReadyToReceive(true);
  return 0;
}

void MainModule::RootMessage(const std::string& text) {
  if (starting_) startupMessages_.push_back(text);
}

void MainModule::Heartbeat() {
  const std::int32_t handle = p_.session.Status().EventRun();
  if (handle != 0) p_.events.Set(handle);
}

void MainModule::HeartbeatFromAnyThread() {
  const std::int32_t handle = startedEvent_;
  if (handle != 0) p_.events.Set(handle);
}

bool MainModule::QueryUnload() {
  CAppStatus& status = p_.session.Status();
  bool failed = false;
  // A failing step is skipped; the others still run.
  auto step = [&failed](auto&& action) {
    try {
      action();
    } catch (const std::exception&) {
      failed = true;
    }
  };
  bool refused = false;
  step([&] {
    if (status.InRunMode() && status.GCConnected())
      refused = p_.messages.show("System in Run. Do you really want to quit this instrument control?",
                                 MsgButtons::YesNoDefaultNo, MsgIcon::Exclamation, "") != MsgAnswer::Yes;
  });
  if (refused) return true;
  // Asked once, before anything of the exit has happened: Cancel, or a save that did not happen,
  // leaves the program as it was.
  if (!savesAsked_ && ModeEditsDocuments(status.RunMode())) {
    for (DocumentKind kind : kExitKinds)
      if (!p_.hooks.SaveModifiedOnExit(kind, ExitTitle())) return true;
    savesAsked_ = true;
  }
  step([&] { p_.view.SetPanelText(4, "Closing Application"); });
  step([&] { p_.view.Heartbeat(false); });
  if (status.GCConnected() || status.RunMode() == armOffLine) {
    step([&] { status.AppAborted(true); });
    step([&] { p_.hooks.CloseChildForms(); });
    step([&] { p_.engine.AddEvent(StartupEvents::kBreakConnection, StartupEvents::kHigh, EventData{}); });
    // Held open while the connection is broken; the break's completion closes it again.
    return status.GCConnected() && !failed;
  }
  status.AppAborted(true);
  return false;
}

void MainModule::ExitApplication() {
  CAppStatus& status = p_.session.Status();
  if (status.EventExit() != 0) p_.events.Set(status.EventExit());
  if (exiting_) return;
  exiting_ = true;

  // Reached without the close request (InstrumentLink's ShutdownApplication): the exit can no
  // longer be called off, so the questions offer Yes and No only.
  if (!savesAsked_ && ModeEditsDocuments(status.RunMode()))
    for (DocumentKind kind : kExitKinds) p_.hooks.SaveModifiedYesNo(kind, ExitTitle(), true);
  const Placement placed = p_.view.CurrentPlacement();
  p_.mainForm.WindowState(placed.windowState);
  p_.mainForm.Height(placed.height);
  p_.mainForm.Width(placed.width);
  p_.mainForm.Top(placed.top);
  p_.mainForm.Left(placed.left);
  p_.hooks.SaveInstParam(status.Inst());
  Shutdown();
}

void MainModule::Shutdown() {
  p_.engine.EnableStatusEvents(false);
  if (p_.engine.Running()) p_.engine.Shutdown();
  p_.session.Shutdown();
  p_.hooks.ReleaseGlobals();
  calibration::SingletonManager::ReleaseCalibChangeList();
}

}  // namespace workbench
