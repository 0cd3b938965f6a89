#pragma once
// KeldaMain's frame: the start-up, and the state every part of the launcher shares for the life of
// the process: the two InstrumentLink root objects, the logged-in user's role, the four control slots
// and the table of run events. The login, the splash and the main window are reached through the
// ports below, so the start-up runs without a display in tests. One thread: everything runs on the
// program's GUI thread.
#include "Branding.h"
#include "InstControlFile.h"
#include "MessagePort.h"
#include "RegAccess.h"
#include "RoleToken.h"
#include "RunEventTable.h"
#include "SingleInstance.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

class IInstrMain;
class IInstrConfig;

namespace launcher {

// Role of the logged-in user; equal to the run modes the workbench and the configurator are given.
enum UserType : std::int16_t { kNoUser = 0, kReadOnly = 1, kService = 2, kAdministrator = 3, kResearch = 4 };

// frmLogin, shown modally: whether the user logged in, and as what.
class LoginPort {
 public:
  struct Result {
    bool ok = false;
    std::int16_t userType = kNoUser;
  };
  virtual ~LoginPort() = default;
  virtual Result Login() = 0;
};

// frmSplash: ShowModal returns when the splash has hidden itself; Unload closes it for good.
class SplashPort {
 public:
  virtual ~SplashPort() = default;
  virtual void ShowModal() = 0;
  virtual void Unload() = 0;
};

// frmMain: Load reads the control slots (ReadInstControl) and fills the window; Show shows it.
class MainWindowPort {
 public:
  virtual ~MainWindowPort() = default;
  virtual void Load() = 0;
  virtual void Show() = 0;
};

class LauncherModule {
 public:
  static constexpr const char* kInstanceName = "KeldaMain";
  static constexpr const char* kDefaultOwner = "halvex";
  static constexpr const char* kBrandedOwner = "ferrimont";

  struct Parts {
    const workbench::SettingsPort& settings;  // the machine scope: Path and Owner
    workbench::Branding& branding;
    LoginPort& login;
    SplashPort& splash;
    MainWindowPort& mainWindow;
    workbench::MessagePort& messages;
    std::ostream& log;
  };

  // programFolder: the folder of the executable, ending with "/"; the branding file is looked up
  // there. `events` creates the run events (the port layer's named events by default).
  LauncherModule(Parts parts, std::string programFolder, RunEventTable::EventFactory events = {});
  ~LauncherModule();

  enum class Outcome {
    AnotherInstance,  // another launcher runs: nothing was created or shown
    LoginCancelled,   // the program ends
    Running,          // the main window is shown; the program runs until it closes
  };
  // The start-up, in order: the single-instance lock, the two root objects, Path as the application
  // folder, the branding file chosen by Owner, the login, the splash, the main window.
  Outcome Main();

  // The root objects (none before the start-up created them).
  const std::shared_ptr<IInstrMain>& InstrMain() const { return instrMain_; }
  const std::shared_ptr<IInstrConfig>& InstrConfig() const { return instrConfig_; }
  std::int16_t UserType() const { return userType_; }
  // The branding texts the launcher shows (brApplicationName, brInstrumentName).
  std::string ApplicationName() const;
  std::string InstrumentName() const;
  workbench::Branding& Branding() { return p_.branding; }

  // InstControl.dat in the application folder (IKeldaData.AppPath).
  std::string InstControlPath() const;
  // Fills the slots from the file; a refused file shows its message once (warning, titled with the
  // application name) and leaves all four empty.
  void ReadInstControl();
  // Writes the slots; a failure is shown (critical) and the old file stays.
  void WriteInstControl();
  const ControlSlots& Slots() const { return slots_; }
  // One tile's serial (-1 empty) set and written at once; an index outside 0-3 changes nothing.
  void SetControlSlot(int index, std::int32_t serial);

  RunEventTable& RunEvents() { return runEvents_; }

  // The arguments of one start of `program` for instrument `serial` with the logged-in role handed
  // over: "/T<token>" appended as one argument (RoleToken). Before a login, or when no token can be
  // written (logged), the arguments go unchanged and the program runs read-only.
  std::vector<std::string> HandOver(const std::string& program, std::int32_t serial,
                                    std::vector<std::string> arguments) const;

 private:
  Parts p_;
  std::string programFolder_;
  std::unique_ptr<SingleInstance> instance_;
  std::shared_ptr<IInstrMain> instrMain_;
  std::shared_ptr<IInstrConfig> instrConfig_;
  std::int16_t userType_ = kNoUser;
  ControlSlots slots_ = InstControlFile::kEmpty;
  RunEventTable runEvents_;
  pcport::RoleToken tokens_;

  // "/T<token>" for one start, none before a login or when no token can be written (logged).
  std::optional<std::string> RoleSwitch(const std::string& program, std::int32_t serial) const;
};

}  // namespace launcher
