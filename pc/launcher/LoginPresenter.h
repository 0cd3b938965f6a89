#pragma once
// frmLogin's logic without a window: the user names and password hashes of the three configurable
// roles, the research login and the master password in the user's settings store; the sign-in with
// its growing delay after a wrong try; the administrator's check before the credentials panel and
// its save. Passwords are kept only as Argon2id hashes; a value with no hash stored still has its
// built-in default, and a save that would leave any built-in password opening a role is refused.
// The wait after wrong tries is kept in the store, so a new start waits as well. A store that exists
// but cannot be read refuses every login. The store keeps other local accounts out, not the
// account's own user.
#include "Branding.h"
#include "RegAccess.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace pcport {
class SettingsStore;
}

namespace launcher {

class LoginPresenter {
 public:
  // Milliseconds on the boot clock (monotonic, counts through a suspend), for the delay after a
  // wrong try; kept in the store, so one clock for every start of the launcher.
  using Clock = std::function<std::int64_t()>;
  static std::int64_t BootMillis();

  static constexpr const char* kRefused = "Invalid User name or Password, try again!";
  static constexpr const char* kDefaultsNote = "Default passwords are in use: change them (Change)";
  static constexpr const char* kDefaultsLeft =
      "Built-in passwords still open these logins: %1.\n\nType a new password for each, or switch the login off "
      "(an empty user name; for the master password \"No master password\").";
  static constexpr const char* kUnreadable = "No login is possible: %1.";
  static constexpr const char* kDefaultPassword = "rusk";
  static constexpr const char* kResearchUser = "halvex";
  static constexpr const char* kResearchPassword = "q#z";
  static constexpr std::int64_t kMaxDelayMs = 30000;

  // One login: its name value and default, its hash value and the default password in force while
  // no hash is stored. The master password has no name.
  enum Login { kAdmin, kService, kView, kResearch, kMaster, kLogins };

  struct Parts {
    pcport::SettingsStore& user;         // credentials, No_Passw, last_user
    workbench::SettingsPort& machine;    // Owner and Path
    workbench::Branding& branding;       // opened again after a login
    std::string programFolder;           // where the branding files are, ending with "/"
    std::function<std::string()> appPath;  // IKeldaData.AppPath, written as Path
    std::ostream& log;
    Clock clock = BootMillis;
  };

  explicit LoginPresenter(Parts parts);

  // Reads the store into the window state. A clear-text "<login>_passw" value found is hashed,
  // stored as "<login>_passw_hash" and removed.
  void Load();
  // Why the store that exists cannot be read, as kUnreadable's text; empty while it can be (or is
  // missing, when the built-in values hold).
  const std::string& Unreadable() const { return unreadable_; }

  const std::string& LastUser() const { return lastUser_; }
  // Owner is "ferrimont": the branding in use at start.
  bool Branded() const { return branded_; }
  // Some login still opens a role with its built-in password.
  bool DefaultsInUse() const;
  bool NoPasswords() const { return noPasswords_; }
  bool MasterOff() const { return hash_[kMaster].has_value() && hash_[kMaster]->empty(); }
  const std::string& UserName(Login login) const { return user_[login]; }

  enum class Outcome {
    Nothing,  // empty user name: nothing written, no message
    Waiting,  // a try before the delay of the last wrong one ended: not checked
    Refused,  // the message kRefused; the next try waits longer
    Unreadable,  // the store cannot be read: the message Unreadable(), nothing checked
    Granted,
  };
  struct Attempt {
    Outcome outcome = Outcome::Nothing;
    std::int16_t userType = 0;
  };
  // OK of the sign-in panel. The first role that matches wins: administrator, research, service,
  // read-only. A login writes Owner and Path (where the machine scope is writable), opens the
  // chosen branding file and, for roles 1-3, writes last_user as typed.
  Attempt SignIn(const std::string& name, const std::string& password, bool ferrimont);
  // Milliseconds until the next try is checked; 0 when it is now.
  std::int64_t WaitLeftMs() const;

  // Change: the administrator's name (any case) with its password, the master password, or with
  // No Passwords on. A wrong password for that name counts as a wrong try.
  bool MayChange(const std::string& name, const std::string& password);

  // The credentials panel's contents. Names as typed; an empty password keeps the stored one.
  struct Credentials {
    std::string user[kLogins];
    std::string password[kLogins];
    bool noPasswords = false;
    bool masterOff = false;
  };
  Credentials Shown() const;
  // The logins whose built-in password would still open a role after saving `entered` ("service,
  // research"); empty when none. A login is off with an empty user name (the master password: with
  // masterOff, or with no administrator's name).
  std::string BuiltInLeft(const Credentials& entered) const;
  enum class Saved { Done, BuiltInLeft, Failed };
  // Writes names, hashes of the new passwords, the master's switch and No_Passw. Nothing is written
  // while BuiltInLeft is not empty; Failed when a value could not be written (logged; the state
  // keeps what was written).
  Saved Save(const Credentials& entered);

 private:
  enum class Check { Match, NoMatch, BadHash };
  Check CheckPassword(Login login, const std::string& password) const;
  bool PasswordFits(Login login, const std::string& password) const;
  void Failed();
  // The wait after wrong tries, as the store keeps it.
  void StoreWait();
  // Re-reads the store when it could not be read before; false (with Unreadable()) while it cannot.
  bool StoreReadable();
  void WriteOwnerAndPath(bool ferrimont);
  bool WriteUser(const std::string& name, const std::string& value);

  Parts p_;
  std::string user_[kLogins];
  std::optional<std::string> hash_[kLogins];  // nothing: the default is in force
  bool noPasswords_ = false;
  bool branded_ = false;
  std::string lastUser_;
  std::string unreadable_;
  int failures_ = 0;
  std::int64_t nextTry_ = 0;
};

}  // namespace launcher
