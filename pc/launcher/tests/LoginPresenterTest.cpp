// The login's roles over the real settings store and libsodium, with a fake clock: default and
// changed passwords, the master password, No Passwords, the first role that matches, the delay
// after wrong tries, what a login writes, and a store that never holds a typed password.
#include "LoginPresenter.h"

#include "ProgramTestSupport.h"
#include "PasswordHash.h"
#include "PcTestEnv.h"
#include "SettingsStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using launcher::LoginPresenter;
using Outcome = LoginPresenter::Outcome;
using workbench::RegAccess::kKey;
using frametest::MapSettings;

// Machine settings that refuse every write, as for a user who is not root.
struct LockedMachine : MapSettings {
  // The attempt goes through the base class, then the value is erased and false returned. A login
  // that reads these settings later finds none of what it tried to write.
  bool write(const std::string& key, const std::string& name, const std::string& value) override {
    MapSettings::write(key, name, value);
    values.erase(name);
    return false;
  }
};

// A sign-in with the role it must give: 3 administrator, 2 service, 1 read-only, 4 research.
struct LoginCase {
  const char* name;
  const char* password;
  std::int16_t role;  // 0: refused
};

// Holds everything the presenter is given, so the tests can prepare the user store before `load`
// and check the store, the machine's writes, the branding and the log afterwards. The environment
// is declared first and so is in place before the store is built.
class LoginPresenterTest : public ::testing::Test {
 protected:
  testsupport::PcTestEnv env;
  pcport::SettingsStore user{pcport::SettingsStore::Scope::User};
  MapSettings machine;
  workbench::Branding branding;
  std::ostringstream log;
  // The presenter's time in milliseconds. It stands still unless a test moves it, so a remaining
  // wait can be compared exactly.
  std::int64_t now = 1'000'000;

  // Builds and loads a presenter; calling it again over the same members plays a new start of the
  // launcher. The clock function keeps `this`, so a presenter is of use only while the fixture
  // lives.
  std::unique_ptr<LoginPresenter> load(workbench::SettingsPort* machinePort = nullptr) {
    auto logic = std::make_unique<LoginPresenter>(LoginPresenter::Parts{
        user, machinePort != nullptr ? *machinePort : machine, branding, "/opt/lumbrel/",
        [] { return std::string("/srv/lumbrel/"); }, log, [this] { return now; }});
    logic->Load();
    return logic;
  }
  // Writes straight into the user store, past the presenter's checks, so a test can set up states
  // that a save would refuse. The ASSERT ends this helper only, not the calling test.
  void set(const std::string& name, const std::string& value) { ASSERT_TRUE(user.write(kKey, name, value)); }
  // The file's bytes as they are, not the values the store returns. If the file does not exist the
  // text is empty, which the test of the refused save relies on.
  std::string storeText() const {
    std::ifstream in(user.path());
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // The role a login gives (0: refused), past any delay of an earlier wrong try.
  std::int16_t roleOf(LoginPresenter& logic, const std::string& name, const std::string& password) {
    // Steps over the longest possible wait, so rows in a table do not disturb each other. Tests of
    // the delay itself call `SignIn` directly.
    now += LoginPresenter::kMaxDelayMs;
    const LoginPresenter::Attempt a = logic.SignIn(name, password, false);
    EXPECT_NE(Outcome::Waiting, a.outcome);
    return a.outcome == Outcome::Granted ? a.userType : 0;
  }
  // The rows run as real sign-ins in their order, so a granted one may change the last user and
  // clears the count of wrong tries.
  void expectRoles(LoginPresenter& logic, const std::vector<LoginCase>& cases, const char* where) {
    for (const LoginCase& c : cases)
      EXPECT_EQ(c.role, roleOf(logic, c.name, c.password)) << where << ": " << c.name << " / " << c.password;
  }
  // Every password in `entered` is new, the rest of the panel as shown.
  LoginPresenter::Credentials withPasswords(const LoginPresenter& logic, std::map<LoginPresenter::Login, std::string> entered) {
    // Starts from the panel as it opens, with empty password boxes. A login missing from `entered`
    // therefore keeps its stored password, or counts as still built in when none is stored.
    LoginPresenter::Credentials c = logic.Shown();
    for (const auto& e : entered) c.password[e.first] = e.second;
    return c;
  }
};

TEST_F(LoginPresenterTest, AnEmptyStoreOpensTheRolesWithTheirDefaults) {
  auto logic = load();
  EXPECT_EQ("admin", logic->LastUser());
  EXPECT_TRUE(logic->DefaultsInUse());
  // The name is compared without regard to case and the password byte for byte, so "HalVex" with
  // "q#z" opens role 4 and "Q#Z" does not.
  expectRoles(*logic,
              {{"admin", "rusk", 3}, {"service", "rusk", 2}, {"readonly", "rusk", 1}, {"ADMIN", "rusk", 3},
               {"Service", "rusk", 2}, {"admin", "RUSK", 0}, {"admin", "rusk ", 0}, {"admin", "", 0},
               {"halvex", "q#z", 4}, {"HalVex", "q#z", 4}, {"halvex", "Q#Z", 0}, {"halvex", "rusk", 0},
               {"nobody", "rusk", 0}}, "defaults");
}

// Every role with a password of its own, the master's too: each opens its own role only, and the
// master password the administrator's sign-in and the credentials panel.
TEST_F(LoginPresenterTest, EachStoredPasswordOpensItsOwnRoleAndTheMasterTheAdministrators) {
  const std::map<std::string, std::string> stored = {{"admin_passw_hash", "Adm-41"},   {"service_passw_hash", "Svc-52"},
                                                     {"view_passw_hash", "View-63"},   {"research_passw_hash", "Rsr-74"},
                                                     {"master_passw_hash", "Mst-85"}};
  // The hashes go into the store by name, without `Save`, so the rows below show which stored
  // value guards which role.
  for (const auto& v : stored) set(v.first, launcher::PasswordHash::Make(v.second));
  auto logic = load();
  EXPECT_FALSE(logic->DefaultsInUse());
  // Each password beside the one of the role it could be mixed up with (every check costs a hash).
  expectRoles(*logic,
              {{"admin", "Adm-41", 3}, {"admin", "Mst-85", 3}, {"admin", "Svc-52", 0}, {"service", "Svc-52", 2},
               {"service", "Mst-85", 0}, {"service", "Adm-41", 0}, {"readonly", "View-63", 1},
               {"readonly", "Svc-52", 0}, {"halvex", "Rsr-74", 4}, {"halvex", "Adm-41", 0}},
              "a password per role");
  struct Change {
    const char* name;
    const char* password;
    bool opens;
  };
  for (const Change& c : std::vector<Change>{
           {"admin", "Adm-41", true}, {"admin", "Mst-85", true}, {"admin", "Svc-52", false}, {"service", "Svc-52", false}}) {
    // `MayChange` is subject to the same delay as a sign-in, so the clock must pass it between
    // rows; otherwise a refusal might only mean waiting.
    now += LoginPresenter::kMaxDelayMs;
    EXPECT_EQ(c.opens, logic->MayChange(c.name, c.password)) << c.name << " / " << c.password;
  }
}

TEST_F(LoginPresenterTest, TheFirstChangeMustSetOrSwitchOffEveryBuiltInPassword) {
  auto logic = load();
  // A row fills the password boxes from `passwords`, then lets `edit` change names or switches.
  // `left` is the list that `BuiltInLeft` must return, in the fixed order of the logins; empty
  // means that the save may go ahead.
  struct Case {
    const char* what;
    std::map<LoginPresenter::Login, std::string> passwords;
    std::function<void(LoginPresenter::Credentials&)> edit;
    const char* left;
  };
  const std::map<LoginPresenter::Login, std::string> all = {{LoginPresenter::kAdmin, "Kestrel-9"},
                                                        {LoginPresenter::kService, "Svc-2"},
                                                        {LoginPresenter::kView, "v1"},
                                                        {LoginPresenter::kResearch, "Lab-4"},
                                                        {LoginPresenter::kMaster, "Osprey"}};
  const std::vector<Case> cases = {
      {"nothing typed", {}, nullptr, "administrator, service, read-only, research, master"},
      {"the administrator's only", {{LoginPresenter::kAdmin, "Kestrel-9"}}, nullptr, "service, read-only, research, master"},
      {"all but research", {{LoginPresenter::kAdmin, "A"}, {LoginPresenter::kService, "S"}, {LoginPresenter::kView, "V"},
                            {LoginPresenter::kMaster, "M"}}, nullptr, "research"},
      {"No Passwords keeps the built-in ones of later starts", {}, [](LoginPresenter::Credentials& c) { c.noPasswords = true; },
       "administrator, service, read-only, research, master"},
      {"switched off: research and service without names, master off", {{LoginPresenter::kAdmin, "A"}, {LoginPresenter::kView, "V"}},
       [](LoginPresenter::Credentials& c) {
         // A role without a name cannot be signed in to, so its built-in password no longer counts
         // as left. The master has no name and is switched off by its own flag.
         c.user[LoginPresenter::kResearch].clear();
         c.user[LoginPresenter::kService].clear();
         c.masterOff = true;
       }, ""},
      {"every one typed", all, nullptr, ""},
  };
  for (const Case& c : cases) {
    // `BuiltInLeft` only examines the entries and saves nothing, so one presenter serves all rows.
    LoginPresenter::Credentials entered = withPasswords(*logic, c.passwords);
    // Rows without an edit hold an empty function, and calling that would throw.
    if (c.edit) c.edit(entered);
    EXPECT_EQ(c.left, logic->BuiltInLeft(entered)) << c.what;
  }
  // A refused save writes nothing: the built-in passwords all still open their roles.
  EXPECT_EQ(LoginPresenter::Saved::BuiltInLeft, logic->Save(withPasswords(*logic, {{LoginPresenter::kAdmin, "Kestrel-9"}})));
  // The administrator's new password was valid by itself, but a save is all or nothing: not even
  // that one reaches the file.
  EXPECT_EQ("", storeText());
  // The presenter is a temporary here; it lives until the end of the whole statement, so the
  // reference passed on stays valid.
  expectRoles(*load(), {{"admin", "rusk", 3}, {"admin", "Kestrel-9", 0}}, "after the refused save");

  ASSERT_EQ(LoginPresenter::Saved::Done, logic->Save(withPasswords(*logic, all)));
  EXPECT_FALSE(logic->DefaultsInUse());
  auto reloaded = load();
  EXPECT_FALSE(reloaded->DefaultsInUse());
  // "rusk" is now refused for each role tried, also for the administrator, because "Osprey" has
  // replaced the master's default.
  expectRoles(*reloaded,
              {{"admin", "Kestrel-9", 3}, {"admin", "Osprey", 3}, {"service", "Osprey", 0}, {"admin", "rusk", 0},
               {"service", "rusk", 0}, {"service", "Svc-2", 2}, {"readonly", "rusk", 0}, {"readonly", "v1", 1},
               {"halvex", "q#z", 0}, {"halvex", "Lab-4", 4}}, "after the first change");
  // Later saves keep what is stored: empty boxes are no built-in passwords.
  EXPECT_EQ("", reloaded->BuiltInLeft(reloaded->Shown()));
  // With hashes stored for every login, empty boxes pass the check, so the master can be switched
  // off without typing a password again.
  LoginPresenter::Credentials off = reloaded->Shown();
  off.masterOff = true;
  ASSERT_EQ(LoginPresenter::Saved::Done, reloaded->Save(off));
  auto masterless = load();
  EXPECT_TRUE(masterless->MasterOff());
  // Switching the master off closes both its own password and its built-in one, while the
  // administrator's stays valid.
  expectRoles(*masterless, {{"admin", "Osprey", 0}, {"admin", "rusk", 0}, {"admin", "Kestrel-9", 3}}, "master off");
}

TEST_F(LoginPresenterTest, OnlyNoPasswordsOneOpensTheRolesWithoutPasswordAndNeverResearch) {
  set("No_Passw", "1");
  auto logic = load();
  EXPECT_TRUE(logic->NoPasswords());
  // The switch replaces the password check but not the name check, and it does not reach research:
  // "halvex" still needs "q#z".
  expectRoles(*logic,
              {{"admin", "", 3}, {"Service", "anything", 2}, {"readonly", "", 1}, {"halvex", "", 0},
               {"halvex", "q#z", 4}, {"stranger", "", 0}}, "No_Passw 1");
  EXPECT_NE(std::string::npos, log.str().find("login: administrator (No Passwords)\n")) << log.str();
  EXPECT_EQ(std::string::npos, log.str().find("\"admin\"")) << "a login without password names no user";

  set("No_Passw", "true");
  auto on = load();
  // Any value but "1" must not open the roles; "true" stands for such a value here, and the empty
  // password is refused.
  expectRoles(*on, {{"admin", "", 0}, {"admin", "rusk", 3}}, "No_Passw true");
}

TEST_F(LoginPresenterTest, TheFirstRoleThatMatchesWins) {
  auto logic = load();
  // All five are typed, as the first save would otherwise be refused. Service and read-only share
  // "svc" so that only their order can decide between them.
  LoginPresenter::Credentials same = withPasswords(*logic, {{LoginPresenter::kAdmin, "adm"}, {LoginPresenter::kService, "svc"},
                                                        {LoginPresenter::kView, "svc"}, {LoginPresenter::kResearch, "lab"},
                                                        {LoginPresenter::kMaster, "mst"}});
  same.user[LoginPresenter::kAdmin] = same.user[LoginPresenter::kService] = same.user[LoginPresenter::kView] = "ops";
  ASSERT_EQ(LoginPresenter::Saved::Done, logic->Save(same));
  // "ops" with "svc" gives 2, because service comes before read-only. "mst" gives 3 by way of the
  // administrator, and "rusk" fits nothing any more.
  expectRoles(*logic, {{"ops", "adm", 3}, {"ops", "svc", 2}, {"ops", "mst", 3}, {"ops", "rusk", 0}},
              "one name for three roles");
  same.noPasswords = true;
  ASSERT_EQ(LoginPresenter::Saved::Done, logic->Save(same));
  // The password is not looked at now, so the first role whose name matches wins, in any case of
  // letters: 3 instead of 2.
  expectRoles(*logic, {{"OPS", "svc", 3}}, "and No Passwords");
}

TEST_F(LoginPresenterTest, LastUserIsWrittenAsTypedExceptForResearch) {
  auto logic = load();
  ASSERT_EQ(2, roleOf(*logic, "Service", "rusk"));
  EXPECT_EQ("Service", user.read(kKey, "last_user").value_or("?"));
  ASSERT_EQ(4, roleOf(*logic, "halvex", "q#z"));
  // The research login is granted but leaves the earlier name in place, so the next start does not
  // offer that login's name.
  EXPECT_EQ("Service", user.read(kKey, "last_user").value_or("?"));
  EXPECT_EQ("Service", load()->LastUser());
}

TEST_F(LoginPresenterTest, WrongTriesWaitLongerEachTimeUpToThirtySecondsWithoutLockOut) {
  auto logic = load();
  // Each wrong try doubles the wait, and 32000 is cut to the limit of 30000. The last value comes
  // twice to show that the wait stops growing and the login never locks for good.
  for (std::int64_t expected : {1000, 2000, 4000, 8000, 16000, 30000, 30000}) {
    ASSERT_EQ(Outcome::Refused, logic->SignIn("admin", "wrong", false).outcome);
    EXPECT_EQ(expected, logic->WaitLeftMs());
    // The wait still has 1 ms to run, so the right password is not accepted. This early try must
    // not count, or the following wait would be longer than expected.
    now += expected - 1;
    EXPECT_EQ(Outcome::Waiting, logic->SignIn("admin", "rusk", false).outcome) << "the right password, too early";
    now += 1;
  }
  EXPECT_EQ(0, logic->WaitLeftMs());
  EXPECT_EQ(Outcome::Granted, logic->SignIn("admin", "rusk", false).outcome);
}

TEST_F(LoginPresenterTest, TheWaitAfterWrongTriesSurvivesANewStartAndEndsWithALogin) {
  auto first = load();
  ASSERT_EQ(Outcome::Refused, first->SignIn("admin", "wrong", false).outcome);
  now += 1000;
  ASSERT_EQ(Outcome::Refused, first->SignIn("admin", "wrong", false).outcome);
  // The second wrong try set a wait of 2000 ms. 500 of them pass here, so the new presenter must
  // find 1500 left.
  now += 500;
  // The launcher ends and starts again: the wait goes on, and so does its growth.
  auto second = load();
  EXPECT_EQ(1500, second->WaitLeftMs());
  EXPECT_EQ(Outcome::Waiting, second->SignIn("admin", "rusk", false).outcome);
  now += 1500;
  ASSERT_EQ(Outcome::Refused, second->SignIn("admin", "wrong", false).outcome);
  // The third step of the doubling, 1000, 2000, 4000: the count of wrong tries was stored along
  // with the end of the wait, and the try made while waiting did not raise it.
  EXPECT_EQ(4000, second->WaitLeftMs());
  now += 4000;
  ASSERT_EQ(Outcome::Granted, second->SignIn("admin", "rusk", false).outcome);
  auto third = load();
  // The granted login cleared the stored wait and its count, so a later start begins without a
  // delay.
  EXPECT_EQ(0, third->WaitLeftMs());
  ASSERT_EQ(Outcome::Refused, third->SignIn("admin", "wrong", false).outcome);
  EXPECT_EQ(1000, third->WaitLeftMs()) << "a login starts the count again";

  // A time kept from before the machine last started lies far ahead of the boot clock.
  set("login_wait_until", std::to_string(now + 3'600'000));
  // The stored end lies an hour ahead, 3600000 ms, but no real wait can be longer than the limit.
  // The rest is cut to 30000 ms, so an old value cannot block the login for longer.
  EXPECT_EQ(LoginPresenter::kMaxDelayMs, load()->WaitLeftMs());
}

TEST_F(LoginPresenterTest, AStoreThatExistsButCannotBeReadRefusesEveryLogin) {
  // `make` puts something unreadable at the store's path, and `reason` is the text that must
  // appear in the message for it.
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"a folder in its place", [&] { ASSERT_EQ(0, ::mkdir(user.path().c_str(), 0700)); }, "Is a directory"},
      {"over 64 MiB", [&] {
         // The file starts with a valid entry that switches passwords off and is then stretched to
         // one byte over the limit. If that beginning were used, the "readonly" row with its empty
         // password would be granted.
         std::ofstream(user.path()) << "[SOFTWARE\\Halvex, Inc.\\Lumbrel]\nNo_Passw=1\n";
         ASSERT_EQ(0, ::truncate(user.path().c_str(), 64 * 1024 * 1024 + 1));
       }, "larger than 64 MiB"},
  };
  for (const Case& c : cases) {
    // Clears what the previous row left at the path. The parent folder has to exist, since `make`
    // creates only the last part of the path.
    std::filesystem::remove_all(user.path());
    std::filesystem::create_directories(std::filesystem::path(user.path()).parent_path());
    c.make();
    auto logic = load();
    const std::string message = "No login is possible: cannot read " + user.path() + ": " + c.reason + ".";
    EXPECT_EQ(message, logic->Unreadable()) << c.what;
    EXPECT_TRUE(logic->DefaultsInUse()) << c.what;
    for (const LoginCase& l : std::vector<LoginCase>{{"admin", "rusk", 0}, {"halvex", "q#z", 0}, {"readonly", "", 0}}) {
      // With every wait passed, the outcome can only come from the unreadable store. `SignIn` is
      // called directly because `roleOf` would turn this outcome into a plain 0.
      now += LoginPresenter::kMaxDelayMs;
      // An unreadable store must not be taken for an empty one, for which "rusk" and "q#z" would
      // open their roles.
      EXPECT_EQ(Outcome::Unreadable, logic->SignIn(l.name, l.password, false).outcome) << c.what << " " << l.name;
    }
    EXPECT_FALSE(logic->MayChange("admin", "rusk")) << c.what;
    // Saving is refused too, so the built-in state shown now cannot replace passwords that could
    // not be read.
    EXPECT_NE(LoginPresenter::Saved::Done, logic->Save(logic->Shown())) << c.what;
    EXPECT_TRUE(machine.writes.empty()) << c.what;
    EXPECT_NE(std::string::npos, log.str().find("every login is refused")) << log.str();
  }
  // Readable again, the stored passwords hold, not the built-in ones.
  std::filesystem::remove_all(user.path());
  const std::string hash = launcher::PasswordHash::Make("Kestrel-9");
  // A folder at the file's path makes the store unreadable again; it is removed below, before the
  // hashes are written.
  std::filesystem::create_directories(user.path());
  auto refused = load();
  EXPECT_EQ(Outcome::Unreadable, refused->SignIn("admin", "rusk", false).outcome);
  std::filesystem::remove_all(user.path());
  set("admin_passw_hash", hash);
  set("master_passw_hash", "");
  // The same presenter as before, without a new `Load`: the sign-in itself must notice that the
  // store is readable and use the stored hash.
  EXPECT_EQ(0, roleOf(*refused, "admin", "rusk"));
  EXPECT_EQ(3, roleOf(*refused, "admin", "Kestrel-9"));
  EXPECT_TRUE(refused->Unreadable().empty());
}

TEST_F(LoginPresenterTest, OwnerAndPathAreWrittenOnlyByALogin) {
  auto logic = load();
  // Without a name nothing is tried and no wait begins, as the refusal on the next line shows.
  // Neither of the two may write the owner, the path or the last user, although the box is ticked.
  EXPECT_EQ(Outcome::Nothing, logic->SignIn("", "rusk", true).outcome);
  EXPECT_EQ(Outcome::Refused, logic->SignIn("admin", "wrong", true).outcome);
  EXPECT_TRUE(machine.writes.empty());
  EXPECT_FALSE(user.read(kKey, "last_user").has_value());

  now += LoginPresenter::kMaxDelayMs;
  EXPECT_EQ(Outcome::Granted, logic->SignIn("readonly", "rusk", true).outcome);
  EXPECT_EQ((std::vector<std::string>{"Owner=ferrimont", "Path=/srv/lumbrel/"}), machine.writes);
  // The branding file is sought in the program's folder, "/opt/lumbrel/", and not under the path
  // that was just written to the machine settings.
  EXPECT_EQ("/opt/lumbrel/ferrimont.oem", branding.path());
  EXPECT_TRUE(load()->Branded()) << "the box opens as the last login left it";

  LockedMachine locked;
  auto other = load(&locked);
  EXPECT_FALSE(other->Branded());
  EXPECT_EQ(1, roleOf(*other, "readonly", "rusk"));
  // The sign-in had the box unticked, so the branding changes back in memory although the machine
  // settings refused the write; the login is granted all the same.
  EXPECT_EQ("/opt/lumbrel/quorvane.oem", branding.path()) << "the choice holds for this run";
  EXPECT_NE(std::string::npos, log.str().find("not writable")) << log.str();
}

TEST_F(LoginPresenterTest, TheStoreHoldsOnlyArgon2idHashesAndEmptyBoxesKeepPasswords) {
  set("service_passw", "Clear-Service-7");  // an old store's clear text
  // The old clear text is turned into a hash while loading, before any sign-in, and its value is
  // removed from the store.
  auto logic = load();
  EXPECT_EQ(std::string::npos, storeText().find("Clear-Service-7"));
  EXPECT_FALSE(user.read(kKey, "service_passw").has_value());
  EXPECT_EQ(2, roleOf(*logic, "service", "Clear-Service-7"));

  const std::map<LoginPresenter::Login, std::string> typed = {{LoginPresenter::kAdmin, "Adm-Secret-1"},
                                                          {LoginPresenter::kView, "View-Secret-3"},
                                                          {LoginPresenter::kResearch, "Res-Secret-4"},
                                                          {LoginPresenter::kMaster, "Mas-Secret-5"}};
  LoginPresenter::Credentials c = withPasswords(*logic, typed);
  c.user[LoginPresenter::kResearch] = "lab";
  // Nothing was typed for service, yet the save is accepted: the hash made from the old clear text
  // counts as a password of its own.
  ASSERT_EQ(LoginPresenter::Saved::Done, logic->Save(c));
  const std::string text = storeText();
  for (const auto& t : typed) EXPECT_EQ(std::string::npos, text.find(t.second)) << t.second;
  // The service hash comes from the old value, the other four from this save; all must start with
  // the Argon2id prefix, and a missing one fails too.
  for (const char* value : {"admin", "service", "view", "research", "master"})
    EXPECT_EQ(0u, user.read(kKey, std::string(value) + "_passw_hash").value_or("").find("$argon2id$")) << value;
  struct stat st {};
  ASSERT_EQ(0, ::stat(user.path().c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777u);
  EXPECT_FALSE(load()->DefaultsInUse());

  // The panel opens with empty password boxes; saved so, every password stays.
  ASSERT_EQ(LoginPresenter::Saved::Done, logic->Save(logic->Shown()));
  auto reloaded = load();
  // "halvex" no longer names a role after the change to "lab". The other rows show that neither
  // the save with empty boxes nor the new start lost a password.
  expectRoles(*reloaded,
              {{"admin", "Adm-Secret-1", 3}, {"service", "Clear-Service-7", 2}, {"readonly", "View-Secret-3", 1},
               {"lab", "Res-Secret-4", 4}, {"halvex", "q#z", 0}, {"admin", "Mas-Secret-5", 3}}, "after a save with empty boxes");
}

TEST_F(LoginPresenterTest, AStoredHashThatIsNoArgon2idStringRefusesThatPasswordOnly) {
  for (const char* bad : {"rusk", "$argon2i$v=19$m=65536,t=2,p=1$c29tZXNhbHQ$abc", "$argon2id$garbage", ""}) {
    set("admin_passw_hash", bad);
    auto logic = load();
    // Empties the log after loading, since only the lines of the two sign-ins are counted.
    log.str("");
    EXPECT_EQ(0, roleOf(*logic, "admin", "Other-1")) << bad;
    EXPECT_EQ(3, roleOf(*logic, "admin", "rusk")) << "the master password still opens: " << bad;
    const std::string lines = log.str();
    std::size_t count = 0;
    for (std::size_t at = lines.find("not an Argon2id"); at != std::string::npos; at = lines.find("not an Argon2id", at + 1))
      ++count;
    // The administrator's hash is checked first in both tries and logged as unusable each time,
    // even when the master password then grants the login.
    EXPECT_EQ(2u, count) << "one line per try: " << lines;
  }
}

TEST_F(LoginPresenterTest, ChangeNeedsTheAdministratorsNameAndPassword) {
  auto logic = load();
  struct Case {
    const char* name;
    const char* password;
    bool opens;
  };
  // The panel asks for the administrator, so "service" is turned away with a password that is
  // right for its role.
  for (const Case& c : std::vector<Case>{{"service", "rusk", false},
                                         {"", "rusk", false},
                                         {"Admin", "rusk", true},
                                         {"admin", "wrong", false}}) {
    now += LoginPresenter::kMaxDelayMs;
    EXPECT_EQ(c.opens, logic->MayChange(c.name, c.password)) << c.name << " / " << c.password;
  }
  // 1000 is the first step of the delay, so the rows before the last one add nothing to it.
  EXPECT_EQ(1000, logic->WaitLeftMs()) << "a wrong administrator password counts as a wrong try";
  // The clock still stands at the wrong try, so even the right password gets false until the wait
  // is over.
  EXPECT_FALSE(logic->MayChange("admin", "rusk")) << "not checked while waiting";
}

}  // namespace
