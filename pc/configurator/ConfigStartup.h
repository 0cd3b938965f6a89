#pragma once
// KeldaConfig's start-up (module MainModule) and the state the whole run shares: the root object,
// the instrument serial, the user type and the done event that releases the launcher. The window is
// reached through a port, so the start-up runs without a display in tests.
//
// The user type comes from the launcher's one-time role token, not from the typed "/M" word: without
// a valid token for this program and serial the configurator runs read-only and says so in one log
// line. From the moment the serial is known, every way out of the program sets the done event
// "KeldaConfig<serial>" once, so a launcher waiting on it is never left hanging.
#include "Branding.h"
#include "MessagePort.h"
#include "RegAccess.h"
#include "RoleToken.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

class IInstrConfig;
class SingleInstance;

namespace configurator {

// The done event of one serial; set at most once.
class DoneSignal {
 public:
  using Setter = std::function<void(const std::string& name)>;
  // The port layer's named event by default.
  static void SetNamedEvent(const std::string& name);
  explicit DoneSignal(Setter setter = SetNamedEvent) : setter_(std::move(setter)) {}
  void Arm(std::int32_t serial) { name_ = "KeldaConfig" + std::to_string(serial); }
  bool armed() const { return !name_.empty(); }
  const std::string& name() const { return name_; }
  void Set();
  bool isSet() const { return set_; }

 private:
  Setter setter_;
  std::string name_;
  bool set_ = false;
};

class ConfigStartup {
 public:
  static constexpr const char* kProgram = "KeldaConfig";
  static constexpr const char* kDefaultOwner = "halvex";
  static constexpr const char* kBrandedOwner = "ferrimont";

  struct Parts {
    const workbench::SettingsPort& settings;  // the machine scope: Path and Owner
    workbench::Branding& branding;
    workbench::MessagePort& messages;
    std::ostream& log;
    const pcport::RoleToken& tokens;
    DoneSignal& done;
  };
  // programFolder: the folder of the executable, ending with "/"; the branding file is looked up
  // there. `userName`: the account that runs the program (one configurator per account).
  ConfigStartup(Parts parts, std::string programFolder, std::string userName);
  // Sets the done event when the program ends without having set it.
  ~ConfigStartup();

  enum class Outcome {
    NoSerial,         // no "/I": ends at once (nothing to signal)
    NoMode,           // no "/M": ends at once
    AnotherInstance,  // another configurator of this account runs: ends at once
    Ready,            // the record is loaded: the window opens
  };
  // Steps up to the window: the command line (the process's arguments joined, or the built-in
  // default when empty), the instance lock, the root object, Path, Owner, branding, folders and
  // "<serial>.cfg". A file that exists but cannot be read is reported once, and the record keeps
  // its initial state (the window then opens on the factory defaults).
  Outcome Main(const std::string& commandLine);

  std::int32_t InstSerial() const { return serial_; }
  std::int16_t UserType() const { return userType_; }
  const std::string& CommandLine() const { return commandLine_; }
  const std::string& ModeWord() const { return modeWord_; }
  IInstrConfig& InstrConfig() const { return *root_; }
  std::string ApplicationName() const;
  std::string InstrumentName() const;
  const std::string& UserName() const { return userName_; }

 private:
  Parts p_;
  std::string programFolder_;
  std::string userName_;
  std::unique_ptr<SingleInstance> instance_;
  std::shared_ptr<IInstrConfig> root_;
  std::string commandLine_;
  std::string modeWord_;
  std::int32_t serial_ = 0;
  std::int16_t userType_ = 0;
};

}  // namespace configurator
