#pragma once
// MainModule: KeldaInst's spine. The start-up (command line, settings Path and Owner, branding file,
// InstrumentLink's start-up, the launcher's two named events, main window, event engine, start-up
// connection, status polling), the reopening of the last documents, the main window's close request
// and the exit path down to the shutdown. One thread: everything runs on the program's GUI thread.
#include "Branding.h"
#include "FormRecords.h"
#include "InstrumentLinkEnums.h"
#include "MessagePort.h"
#include "RegAccess.h"
#include "RoleToken.h"
#include "ShellPorts.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace workbench {

// Event numbers and priorities the start-up connection and the close request queue.
namespace StartupEvents {
constexpr std::int32_t kEstablishConnection = evtEstablishConnection;
constexpr std::int32_t kBreakConnection = evtBreakConnection;
constexpr std::int32_t kUploadInstMethod = evtUploadInstMethod;
constexpr std::int32_t kUploadSequence = evtUploadSequence;
constexpr std::int32_t kUploadApplication = evtUploadApplication;
constexpr std::int32_t kUploadModbusTable = evtUploadModbusTable;
constexpr std::int32_t kUploadFtpClient = evtUploadFtpClient;
constexpr std::int32_t kUploadRealTimeClock = evtUploadRealTimeClock;
constexpr std::int32_t kUploadSiteInfo = evtUploadSiteInfo;
constexpr std::int32_t kUploadUSBClient = evtUploadUSBClient;
constexpr std::int32_t kHigh = 1;
constexpr std::int32_t kMiddle = 2;
constexpr std::int32_t kControllerClass = 0;
constexpr std::int32_t kReaderClass = 1;
}  // namespace StartupEvents

class MainModule {
 public:
  static constexpr const char* kProgramTitle = "KeldaInst";
  static constexpr const char* kDefaultOwner = "Halvex";
  static constexpr const char* kBrandedOwner = "ferrimont";
  static constexpr const char* kUsage =
      "usage: KeldaInst /I<serial> /M<offline|readonly|service|control|research> [/Emu]";
  // Exit status of a refused command line; a failed start-up ends with 1.
  static constexpr int kUsageStatus = 2;
  static constexpr int kStartupFailedStatus = 1;

  struct Parts {
    const SettingsPort& settings;
    Branding& branding;
    NamedEventPort& events;
    SessionPort& session;
    EnginePort& engine;
    ShellPort& view;
    MessagePort& messages;
    ShellHooks& hooks;
    CFormProperties& mainForm;  // MainModule.MainFormProperties
    std::ostream& err;
  };

  // programFolder: the folder of the executable, ending with "/".
  MainModule(Parts parts, std::string programFolder) : p_(parts), programFolder_(std::move(programFolder)) {}

  // The command line handed over by the launcher: the arguments joined by blanks. An empty one is
  // refused (nothing returned, the usage on standard error): it would start control mode past the
  // launcher's login. The launcher's role token is checked here, the one place for it: without a
  // valid one the workbench runs read-only (one line on `err`); the token itself is taken out.
  static std::optional<std::string> AcceptCommandLine(const std::vector<std::string>& arguments, std::ostream& err,
                                                      const pcport::RoleToken& tokens = pcport::RoleToken());

  // Start-up from the settings to ClientReadyToReceive: 0 when the program runs on. When
  // InstrumentLink refuses the start-up, the messages it raised are shown (box and standard error),
  // "<serial>_stopped" is set (the configuration's serial, or the command line's when none was
  // loaded), the shutdown runs, and the exit status is returned.
  int Main(const std::string& command);

  // Messages of the root object before the main window subscribes to them.
  void RootMessage(const std::string& text);
  bool Starting() const { return starting_; }

  const std::string& AppPath() const { return appPath_; }
  bool BrandedEdition() const { return branded_; }
  // The settings' Owner value, the default owner when there is none.
  static std::string RegistryOwner(const SettingsPort& settings) {
    return RegAccess::GetRegString(settings, RegAccess::kKey, "Owner", kDefaultOwner);
  }

  void OpenStartupFiles();
  void StartupGCConnection();

  // tmrHeartbeat: "<serial>_started" set.
  void Heartbeat();
  // The same from another thread: the handle is the one opened at start-up.
  void HeartbeatFromAnyThread();
  // frmMain.MDIForm_QueryUnload: true keeps the window open (Cancel). In every mode that edits
  // documents the save questions come first, while the exit can still be called off.
  bool QueryUnload();
  // The run modes whose documents the user edits and the exit asks about.
  static bool ModeEditsDocuments(std::int32_t mode) {
    return mode == armControl || mode == armOffLine || mode == armResearch;
  }
  // frmMain.ExitApplication (also from the window's unload).
  void ExitApplication();
  // The exit path has run: a later close of the window has nothing left to ask or to wait for.
  bool Exited() const { return exiting_; }
  void Shutdown();

 private:
  Parts p_;
  std::string programFolder_;
  std::string appPath_;
  bool branded_ = false;
  bool starting_ = false;
  std::atomic<std::int32_t> startedEvent_{0};
  std::vector<std::string> startupMessages_;
  bool exiting_ = false;
  bool savesAsked_ = false;
};

}  // namespace workbench
