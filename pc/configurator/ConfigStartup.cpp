/*
 * Takes the configurator from its command line to a loaded instrument record, and signals the
 * launcher when the run ends. Main splits off the role token, reads serial and mode, takes the
 * account's lock, settles the user type and then fills the root object. The order matters: the
 * signal has no name until the serial is known, and the token is checked against that serial. The
 * destructor calls Set whatever Main returned; with no serial read, that does nothing.
 */
#include "ConfigStartup.h"

#include "ConfigCommandLine.h"
#include "IInstrConfig.h"
#include "NamedEvent.h"
#include "SingleInstance.h"

namespace configurator {

void DoneSignal::SetNamedEvent(const std::string& name) {
  // Opens the launcher's event, or creates one nobody waits on when started by hand. The event is
  // set before it is closed; a launcher that waits holds it open.
  pcport::NamedEvent event(name);
  event.set();
}

void DoneSignal::Set() {
  // The flag goes up before the setter runs, so a second call, such as the destructor's after an
  // explicit Set, has no effect.
  if (set_ || name_.empty()) return;
  set_ = true;
  if (setter_) setter_(name_);
}

ConfigStartup::ConfigStartup(Parts parts, std::string programFolder, std::string userName)
    : p_(parts), programFolder_(std::move(programFolder)), userName_(std::move(userName)) {}

ConfigStartup::~ConfigStartup() { p_.done.Set(); }

ConfigStartup::Outcome ConfigStartup::Main(const std::string& commandLine) {
  std::string line = commandLine.empty() ? std::string(kDefaultCommandLine) : commandLine;
  const std::string token = TakeRoleToken(line);
  commandLine_ = line;
  const auto serial = ParseSerial(line);
  if (!serial) return Outcome::NoSerial;
  serial_ = *serial;
  // From here on every way out sets the done event.
  p_.done.Arm(serial_);
  const auto mode = ParseMode(line);
  if (!mode) return Outcome::NoMode;
  modeWord_ = mode->word;

  instance_ = std::make_unique<SingleInstance>(std::string(kProgram) + "-" + userName_);
  if (!instance_->acquired()) {
    instance_.reset();
    return Outcome::AnotherInstance;
  }

  // The rights are the token's; the typed word alone gives none.
  std::string why = "no role token on the command line";
  // Stays empty when there was no token or Consume gave no role. A role outside 1 to 4 is treated
  // the same way and ends in user type 1.
  std::optional<int> role;
  if (!token.empty()) role = p_.tokens.Consume(token, kProgram, serial_, &why);
  if (role && *role >= 1 && *role <= 4) {
    userType_ = static_cast<std::int16_t>(*role);
    if (mode->userType != userType_)
      p_.log << kProgram << ": mode word \"" << modeWord_ << "\" differs from the role " << userType_
             << "; the role holds\n";
  } else {
    userType_ = 1;
    p_.log << kProgram << ": runs read-only: " << why << "\n";
  }

  root_ = std::make_shared<IInstrConfig>();
  auto data = root_->IKeldaData();
  data->AppPath(workbench::RegAccess::GetRegString(p_.settings, workbench::RegAccess::kKey, "Path", programFolder_));
  const std::string owner = workbench::RegAccess::GetRegString(p_.settings, workbench::RegAccess::kKey,
                                                               workbench::RegAccess::kOwner, kDefaultOwner);
  p_.branding.Open(workbench::BrandingFilePath(programFolder_, programFolder_, owner == kBrandedOwner));
  // Reads back the path stored above, so AppPath has to be set first.
  data->DKeldaDFilePaths()->SetAppDirNames(data->AppPath(), serial_);
  std::string file = std::to_string(serial_) + ".cfg";
  std::string error;
  // A load that fails without an error text passes silently; either way Main goes on to Ready.
  if (!data->LoadSingleConfiguredInstrument(file, error) && !error.empty())
    p_.messages.show(error, workbench::MsgButtons::OK, workbench::MsgIcon::Exclamation, kProgram);
  return Outcome::Ready;
}

std::string ConfigStartup::ApplicationName() const { return p_.branding.Text(workbench::Branding::kApplicationName); }

std::string ConfigStartup::InstrumentName() const { return p_.branding.Text(workbench::Branding::kInstrumentName); }

}  // namespace configurator
