/*
 * Decides whether a name and password open a role, and keeps the credentials, their hashes and the
 * wait after wrong tries in a settings store. Load copies the store into members, and the checks
 * work on those members. SignIn and MayChange first ask StoreReadable, then share one failure
 * count and one wait. A granted sign-in clears that wait, records the owner and opens the matching
 * branding file. Save changes a member only after its value was written, so that the members keep
 * matching the store.
 */
#include "LoginPresenter.h"

#include "PasswordHash.h"
#include "SettingsStore.h"
#include "WholeNumber.h"

#include <algorithm>
#include <ctime>

namespace launcher {
namespace {

using workbench::RegAccess::kKey;

struct LoginValues {
  const char* userValue;  // nullptr: the master password has no name
  const char* defaultUser;
  const char* passwordValue;  // the clear-text value of old stores, moved to its hash at load
  const char* defaultPassword;
  const char* roleName;
};
// Indexed by the Login enum, so the rows must keep its order: admin, service, view, research,
// master. A row out of place would pair one login's name with another one's hash.
constexpr LoginValues kValues[LoginPresenter::kLogins] = {
    {"admin_user", "admin", "admin_passw", LoginPresenter::kDefaultPassword, "administrator"},
    {"service_user", "service", "service_passw", LoginPresenter::kDefaultPassword, "service"},
    {"view_user", "readonly", "view_passw", LoginPresenter::kDefaultPassword, "read-only"},
    {"research_user", LoginPresenter::kResearchUser, "research_passw", LoginPresenter::kResearchPassword, "research"},
    {nullptr, "", "master_passw", LoginPresenter::kDefaultPassword, "master"},
};
constexpr const char* kNoPasswords = "No_Passw";
constexpr const char* kLastUser = "last_user";
constexpr const char* kDefaultLastUser = "admin";
// The wait after wrong tries: their count, and the boot clock's time of the next try.
constexpr const char* kFailures = "login_failures";
constexpr const char* kWaitUntil = "login_wait_until";

std::string hashValue(LoginPresenter::Login login) { return std::string(kValues[login].passwordValue) + "_hash"; }

// User names match without regard to case (ASCII letters).
std::string folded(std::string text) {
  // Adding 32 turns 'A' (65) into 'a' (97). Taking each byte as unsigned leaves the bytes of
  // non-ASCII letters as they are, so those letters still have to match exactly.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return text;
}

std::string filled(const char* text, const std::string& value) {
  std::string out = text;
  // Only the first "%1" is replaced, and a text without one comes back unchanged.
  const std::size_t at = out.find("%1");
  if (at != std::string::npos) out.replace(at, 2, value);
  return out;
}

}  // namespace

std::int64_t LoginPresenter::BootMillis() {
  timespec ts {};
  ::clock_gettime(CLOCK_BOOTTIME, &ts);
  // Widened to 64 bits before multiplying. 12 s and 345678901 ns give 12345 ms.
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

LoginPresenter::LoginPresenter(Parts parts) : p_(std::move(parts)) {}

void LoginPresenter::Load() {
  // Returns before any credential is read, so names and hashes keep their earlier contents. The
  // text left in unreadable_ is what makes Save refuse and StoreReadable load again later.
  if (const std::optional<std::string> why = p_.user.unreadable()) {
    unreadable_ = filled(kUnreadable, *why);
    p_.log << "login: " << *why << "; every login is refused\n";
    lastUser_ = kDefaultLastUser;
    return;
  }
  unreadable_.clear();
  for (int i = 0; i < kLogins; ++i) {
    const auto login = static_cast<Login>(i);
    const LoginValues& v = kValues[i];
    if (v.userValue != nullptr) user_[i] = p_.user.read(kKey, v.userValue).value_or(v.defaultUser);
    // The hash is written before the clear value is removed. If hashing or writing fails, the &&
    // chain stops and the clear value is still there for the next Load to try again.
    if (const std::optional<std::string> clear = p_.user.read(kKey, v.passwordValue)) {
      const std::string hash = PasswordHash::Make(*clear);
      std::string error;
      if (!hash.empty() && p_.user.write(kKey, hashValue(login), hash, &error) &&
          p_.user.remove(kKey, v.passwordValue, &error))
        p_.log << "login: the clear password " << v.passwordValue << " was replaced by its hash\n";
      else
        p_.log << "login: the clear password " << v.passwordValue << " could not be replaced by its hash: " << error
               << "\n";
    }
    // Read after the move above, so a hash just written is picked up. A missing value stays empty,
    // which is different from a stored empty string.
    hash_[i] = p_.user.read(kKey, hashValue(login));
  }
  noPasswords_ = p_.user.read(kKey, kNoPasswords).value_or("0") == "1";
  lastUser_ = p_.user.read(kKey, kLastUser).value_or(kDefaultLastUser);
  // A value that is not a whole number counts as 0.
  failures_ = static_cast<int>(
      std::clamp<std::int64_t>(pcport::wholeNumber(p_.user.read(kKey, kFailures)).value_or(0), 0, 64));
  // Not limited here; WaitLeftMs does that each time it is asked.
  nextTry_ = pcport::wholeNumber(p_.user.read(kKey, kWaitUntil)).value_or(0);
  branded_ = workbench::RegAccess::GetRegString(p_.machine, kKey, workbench::RegAccess::kOwner, "") == "ferrimont";
}

// Asked on each sign-in or change, because the store may become readable or unreadable while the
// window is open.
bool LoginPresenter::StoreReadable() {
  if (const std::optional<std::string> why = p_.user.unreadable()) {
    unreadable_ = filled(kUnreadable, *why);
    p_.log << "login: " << *why << "; every login is refused\n";
    return false;
  }
  // Readable again: what the store holds replaces the built-in values taken meanwhile.
  if (!unreadable_.empty()) Load();
  // Load can fail as well and set the text again, so the result is taken from it rather than
  // assumed.
  return unreadable_.empty();
}

// Shown leaves the password fields empty, so BuiltInLeft then judges just what is stored now.
bool LoginPresenter::DefaultsInUse() const { return !unreadable_.empty() || !BuiltInLeft(Shown()).empty(); }

std::string LoginPresenter::BuiltInLeft(const Credentials& entered) const {
  std::string left;
  for (int i = 0; i < kLogins; ++i) {
    const auto login = static_cast<Login>(i);
    // A typed password counts before it is hashed, so the panel can be checked without writing
    // anything. For example, service with no stored hash is listed until something is typed for it
    // or its name is emptied.
    const bool set = !entered.password[i].empty() || (login == kMaster && entered.masterOff) || hash_[i].has_value();
    // A login without a name opens nothing; the master password opens the administrator's.
    const bool reachable = !entered.user[login == kMaster ? kAdmin : login].empty();
    if (set || !reachable) continue;
    if (!left.empty()) left += ", ";
    left += kValues[i].roleName;
  }
  return left;
}

LoginPresenter::Check LoginPresenter::CheckPassword(Login login, const std::string& password) const {
  if (!hash_[login]) return PasswordHash::SameText(password, kValues[login].defaultPassword) ? Check::Match : Check::NoMatch;
  // Has to come before the IsHash test, which would otherwise report a switched-off master
  // password as a damaged hash.
  if (login == kMaster && hash_[login]->empty()) return Check::NoMatch;  // switched off
  if (!PasswordHash::IsHash(*hash_[login])) return Check::BadHash;
  return PasswordHash::Verify(*hash_[login], password) ? Check::Match : Check::NoMatch;
}

bool LoginPresenter::PasswordFits(Login login, const std::string& password) const {
  const Check check = CheckPassword(login, password);
  if (check == Check::BadHash)
    p_.log << "login: the stored " << hashValue(login) << " is not an Argon2id hash string; that password is refused\n";
  return check == Check::Match;
}

// Never longer than the longest delay: a time kept from before the machine last started may lie
// far ahead of the boot clock.
std::int64_t LoginPresenter::WaitLeftMs() const { return std::clamp<std::int64_t>(nextTry_ - p_.clock(), 0, kMaxDelayMs); }

void LoginPresenter::Failed() {
  // 1, 2, 4, 8, 16 s, then 30 s for every further wrong try; never a lock-out.
  const std::int64_t delay = std::min<std::int64_t>(1000LL << std::min(failures_, 5), kMaxDelayMs);
  ++failures_;
  nextTry_ = p_.clock() + delay;
  StoreWait();
}

void LoginPresenter::StoreWait() {
  std::string error;
  // With no failures both values are removed, which Load reads back as 0. In either case the
  // second step is skipped when the first fails.
  const bool ok = failures_ == 0 ? p_.user.remove(kKey, kFailures, &error) && p_.user.remove(kKey, kWaitUntil, &error)
                                 : p_.user.write(kKey, kFailures, std::to_string(failures_), &error) &&
                                       p_.user.write(kKey, kWaitUntil, std::to_string(nextTry_), &error);
  if (!ok) p_.log << "login: the wait after wrong tries is not kept for the next start: " << error << "\n";
}

LoginPresenter::Attempt LoginPresenter::SignIn(const std::string& name, const std::string& password, bool ferrimont) {
  if (name.empty()) return {Outcome::Nothing, 0};
  if (!StoreReadable()) return {Outcome::Unreadable, 0};
  // An early try is neither checked nor counted, so it does not lengthen the wait.
  if (WaitLeftMs() > 0) return {Outcome::Waiting, 0};
  const std::string typed = folded(name);
  // An empty stored name matches nothing, which is how a login is switched off.
  const auto named = [&](Login login) { return !user_[login].empty() && typed == folded(user_[login]); };
  std::int16_t role = 0;
  bool withoutPassword = false;
  // The master password works only together with the administrator's name. If two roles share a
  // name, a password that does not fit here falls through to the next branch, so the password
  // picks the role.
  if (named(kAdmin) && (noPasswords_ || PasswordFits(kAdmin, password) || PasswordFits(kMaster, password))) {
    role = 3;
    withoutPassword = noPasswords_;
  } else if (named(kResearch) && PasswordFits(kResearch, password)) {
    // No Passwords has no effect on this branch: the research login needs its password even then.
    role = 4;
  } else if (named(kService) && (noPasswords_ || PasswordFits(kService, password))) {
    role = 2;
    withoutPassword = noPasswords_;
  } else if (named(kView) && (noPasswords_ || PasswordFits(kView, password))) {
    role = 1;
    withoutPassword = noPasswords_;
  }
  if (role == 0) {
    // Called before the log line, so that line shows the new wait and not the old one.
    Failed();
    p_.log << "login: refused; the next try waits " << WaitLeftMs() / 1000 << " s\n";
    return {Outcome::Refused, 0};
  }
  static constexpr const char* kRoleNames[] = {"", "read-only", "service", "administrator", "research"};
  if (withoutPassword)
    p_.log << "login: " << kRoleNames[role] << " (No Passwords)\n";
  else
    p_.log << "login: \"" << name << "\" as " << kRoleNames[role] << "\n";
  // A login without earlier failures skips this, so it causes no needless store access.
  if (failures_ > 0) {
    failures_ = 0;
    nextTry_ = 0;
    StoreWait();
  }
  WriteOwnerAndPath(ferrimont);
  // A research login is not remembered, so the name offered next time stays that of the last other
  // login. The member follows only when the write succeeded.
  if (role != 4 && WriteUser(kLastUser, name)) lastUser_ = name;
  return {Outcome::Granted, role};
}

void LoginPresenter::WriteOwnerAndPath(bool ferrimont) {
  const bool ownerOk =
      p_.machine.write(workbench::RegAccess::kKey, workbench::RegAccess::kOwner, ferrimont ? "ferrimont" : "halvex");
  // Path is not attempted once Owner could not be written; both cases end in the same log line.
  const bool pathOk = ownerOk && p_.machine.write(kKey, "Path", p_.appPath ? p_.appPath() : std::string());
  if (!ownerOk || !pathOk)
    p_.log << "login: the machine settings are not writable; the branding chosen holds for this run only\n";
  branded_ = ferrimont;
  p_.branding.Open(workbench::BrandingFilePath(p_.programFolder, p_.programFolder, ferrimont));
}

bool LoginPresenter::WriteUser(const std::string& name, const std::string& value) {
  std::string error;
  if (p_.user.write(kKey, name, value, &error)) return true;
  p_.log << "login: " << error << "\n";
  return false;
}

bool LoginPresenter::MayChange(const std::string& name, const std::string& password) {
  if (!StoreReadable()) return false;
  // A wrong or empty name is turned away without counting as a failure. Only a wrong password for
  // the administrator's name reaches Failed below.
  if (name.empty() || user_[kAdmin].empty() || folded(name) != folded(user_[kAdmin])) return false;
  if (WaitLeftMs() > 0) return false;
  if (noPasswords_ || PasswordFits(kAdmin, password) || PasswordFits(kMaster, password)) return true;
  Failed();
  p_.log << "login: change of the credentials refused; the next try waits " << WaitLeftMs() / 1000 << " s\n";
  return false;
}

LoginPresenter::Credentials LoginPresenter::Shown() const {
  Credentials shown;
  for (int i = 0; i < kLogins; ++i) shown.user[i] = user_[i];
  shown.noPasswords = noPasswords_;
  shown.masterOff = MasterOff();
  return shown;
}

LoginPresenter::Saved LoginPresenter::Save(const Credentials& entered) {
  // After a failed Load the members do not mirror the store, so nothing is written from them.
  if (!unreadable_.empty()) return Saved::Failed;
  // Checked before the first write, so a refused save leaves the store as it was.
  const std::string left = BuiltInLeft(entered);
  if (!left.empty()) {
    p_.log << "login: credentials not saved: built-in passwords would still open " << left << "\n";
    return Saved::BuiltInLeft;
  }
  bool ok = true;
  for (int i = 0; i < kLogins; ++i) {
    const auto login = static_cast<Login>(i);
    const LoginValues& v = kValues[i];
    if (v.userValue != nullptr) {
      if (WriteUser(v.userValue, entered.user[i])) user_[i] = entered.user[i];
      else ok = false;
    }
    std::optional<std::string> hash;
    if (login == kMaster && entered.masterOff) {
      // An empty string means switched off, while no value at all means the default holds. The
      // tick wins over a typed master password. With the tick cleared and nothing typed, a stored
      // empty string stays and the master password remains off.
      hash = std::string();
    } else if (!entered.password[i].empty()) {
      hash = PasswordHash::Make(entered.password[i]);
      if (hash->empty()) {
        p_.log << "login: no hash could be made for " << hashValue(login) << "; that password is unchanged\n";
        ok = false;
        // Skips only this login's hash. Its name was already written above, and the remaining
        // logins and No_Passw are still handled.
        continue;
      }
    }
    // No new hash means the stored one is kept; the comparison avoids writing the master's empty
    // string a second time.
    if (!hash || hash == hash_[i]) continue;
    if (WriteUser(hashValue(login), *hash)) hash_[i] = hash;
    else ok = false;
  }
  if (WriteUser(kNoPasswords, entered.noPasswords ? "1" : "0")) noPasswords_ = entered.noPasswords;
  else ok = false;
  return ok ? Saved::Done : Saved::Failed;
}

}  // namespace launcher
