/*
 * Carries the launcher from process start to a visible main window, and afterwards serves the
 * role, the control slots and the run events. Main sets up the instance lock, the root objects,
 * the application folder and the branding before it asks for the login, so each step finds what it
 * needs. The role from that login stays in the module, and HandOver turns it into a token argument
 * for each program started. The slots live in a file in the application folder, so reading or
 * writing them depends on Main having set that folder.
 */
#include "LauncherModule.h"

#include "IInstrConfig.h"
#include "IInstrMain.h"

namespace launcher {

LauncherModule::LauncherModule(Parts parts, std::string programFolder, RunEventTable::EventFactory events)
    : p_(parts), programFolder_(std::move(programFolder)), runEvents_(parts.log, std::move(events)) {}

LauncherModule::~LauncherModule() {
  // The watched workbenches' events are closed before the root objects go.
  runEvents_.CloseRunEvents(0, true);
}

LauncherModule::Outcome LauncherModule::Main() {
  instance_ = std::make_unique<SingleInstance>(kInstanceName);
  if (!instance_->acquired()) {
    // The lock is a member because it has to outlast Main. One that was not acquired is dropped
    // before anything else is created.
    instance_.reset();
    return Outcome::AnotherInstance;
  }
  instrMain_ = std::make_shared<IInstrMain>();
  instrConfig_ = std::make_shared<IInstrConfig>();
  instrMain_->IKeldaData()->AppPath(workbench::RegAccess::GetRegString(p_.settings, workbench::RegAccess::kKey, "Path", ""));
  const std::string owner =
      workbench::RegAccess::GetRegString(p_.settings, workbench::RegAccess::kKey, workbench::RegAccess::kOwner, kDefaultOwner);
  // Beside the launcher's own executable, whatever Path says; a missing file leaves empty texts.
  p_.branding.Open(workbench::BrandingFilePath(programFolder_, programFolder_, owner == kBrandedOwner));

  const LoginPort::Result login = p_.login.Login();
  // Stored before the ok check, so a cancelled login leaves whatever role its Result carries,
  // kNoUser by default.
  userType_ = login.userType;
  if (!login.ok) return Outcome::LoginCancelled;

  p_.splash.ShowModal();
  p_.mainWindow.Load();
  p_.splash.Unload();
  p_.mainWindow.Show();
  return Outcome::Running;
}

std::string LauncherModule::ApplicationName() const { return p_.branding.Text(workbench::Branding::kApplicationName); }

std::string LauncherModule::InstrumentName() const { return p_.branding.Text(workbench::Branding::kInstrumentName); }

std::string LauncherModule::InstControlPath() const {
  // Without the root object the path is built from an empty folder name.
  return InstControlFile::PathIn(instrMain_ ? instrMain_->IKeldaData()->AppPath() : std::string());
}

void LauncherModule::ReadInstControl() {
  std::string message;
  // The slots are replaced even when a message comes back; the message only decides whether
  // something is shown.
  slots_ = InstControlFile::Read(InstControlPath(), message);
  if (!message.empty())
    p_.messages.show(message, workbench::MsgButtons::OK, workbench::MsgIcon::Exclamation, ApplicationName());
}

void LauncherModule::WriteInstControl() {
  std::string message;
  if (!InstControlFile::Write(InstControlPath(), slots_, message))
    p_.messages.show(message, workbench::MsgButtons::OK, workbench::MsgIcon::Critical, ApplicationName());
}

void LauncherModule::SetControlSlot(int index, std::int32_t serial) {
  // Tested before the cast, since -1 as a size_t would become a huge index. A rejected index also
  // skips the file write.
  if (index < 0 || index >= static_cast<int>(slots_.size())) return;
  slots_[static_cast<std::size_t>(index)] = serial;
  WriteInstControl();
}

std::optional<std::string> LauncherModule::RoleSwitch(const std::string& program, std::int32_t serial) const {
  // Roles 1 to 4 get a token; 0, the state before a login, does not.
  if (userType_ < kReadOnly || userType_ > kResearch) return std::nullopt;
  std::string error;
  const std::optional<std::string> token = tokens_.Issue(program, serial, userType_, &error);
  if (!token) {
    p_.log << kInstanceName << ": " << program << " starts read-only: " << error << "\n";
    return std::nullopt;
  }
  return pcport::RoleToken::kSwitch + *token;
}

std::vector<std::string> LauncherModule::HandOver(const std::string& program, std::int32_t serial,
                                              std::vector<std::string> arguments) const {
  if (std::optional<std::string> role = RoleSwitch(program, serial)) arguments.push_back(std::move(*role));
  return arguments;
}

}  // namespace launcher
