// The login's roles over the real settings store and libsodium, with a fake clock: default and
// changed passwords, the master password, No Passwords, the first role that matches, the delay
// after wrong tries, what a login writes, and a store that never holds a typed password.
#include "LoginLogic.h"

#include "FrameTestSupport.h"
#include "PcTestEnv.h"
#include "SettingsStore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <sys/stat.h>

namespace {

using launcher::LoginLogic;
using Outcome = LoginLogic::Outcome;
using workbench::RegAccess::kKey;
using frametest::MapSettings;

// Machine settings that refuse every write, as for a user who is not root.
struct LockedMachine : MapSettings {
  // The base call records the attempt and stores the value. The value is then taken out again, so
  // a later read finds no entry under that name, and false tells the caller that the write failed.
  bool write(const std::string& key, const std::string& name, const std::string& value) override {
    MapSettings::write(key, name, value);
    values.erase(name);
    return false;
  }
};

// One row of a role table: a sign-in and the role it must give. The tables use 3 for the
// administrator, 2 for service, 1 for read-only and 4 for research.
struct LoginCase {
  const char* name;
  const char* password;
  std::int16_t role;  // 0: refused
};

// Members are built in the order of their declaration, so the test environment stands before the
// store is opened. The logic under test gets these members as its ports, which lets a test look at
// the store, the machine's writes and the log after a sign-in.
class LoginLogicTest : public ::testing::Test {
 protected:
  testsupport::PcTestEnv env;
  pcport::SettingsStore user{pcport::SettingsStore::Scope::User};
  MapSettings machine;
  workbench::Branding branding;
  std::ostringstream log;
  // Milliseconds, moved by the tests alone, so the delays are checked without sleeping.
  std::int64_t now = 1'000'000;

  // Each call builds a new login over the same stores, log and clock, so a second call in a test
  // stands for a new start of the program. Without an argument the fixture's own machine settings
  // are used. The clock reads `now` through `this`, so the result must not outlive the fixture.
  std::unique_ptr<LoginLogic> load(workbench::SettingsPort* machinePort = nullptr) {
    auto logic = std::make_unique<LoginLogic>(LoginLogic::Parts{
        user, machinePort != nullptr ? *machinePort : machine, branding, "/opt/lumbrel/",
        [] { return std::string("/srv/lumbrel/"); }, log, [this] { return now; }});
    logic->Load();
    return logic;
  }
  // A failed ASSERT leaves only this helper, not the test that called it; the test is still marked
  // as failed.
  void set(const std::string& name, const std::string& value) { ASSERT_TRUE(user.write(kKey, name, value)); }
  // Reads the raw file instead of asking the store, so a password left anywhere in it is found,
  // whatever its key. A file that does not exist gives an empty text.
  std::string storeText() const {
    std::ifstream in(user.path());
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // The role a login gives (0: refused), past any delay of an earlier wrong try.
  std::int16_t roleOf(LoginLogic& logic, const std::string& name, const std::string& password) {
    // The longest delay has passed after this step, so a refusal comes from the name or the
    // password and not from an earlier row.
    now += LoginLogic::kMaxDelayMs;
    const LoginLogic::Attempt a = logic.SignIn(name, password, false);
    EXPECT_NE(Outcome::Waiting, a.outcome);
    return a.outcome == Outcome::Granted ? a.userType : 0;
  }
  // Each row is a real sign-in with its effects: a refusal starts a delay, which the next row's
  // clock step passes, and a granted one may write the last user.
  void expectRoles(LoginLogic& logic, const std::vector<LoginCase>& cases, const char* where) {
    for (const LoginCase& c : cases)
      EXPECT_EQ(c.role, roleOf(logic, c.name, c.password)) << where << ": " << c.name << " / " << c.password;
  }
  // Every password in `entered` is new, the rest of the panel as shown.
  LoginLogic::Credentials withPasswords(const LoginLogic& logic, std::map<LoginLogic::Login, std::string> entered) {
    // The boxes of `Shown` are empty, and an empty box keeps its password on saving. So only the
    // logins listed in `entered` change.
    LoginLogic::Credentials c = logic.Shown();
    for (const auto& e : entered) c.password[e.first] = e.second;
    return c;
  }
};

TEST_F(LoginLogicTest, AnEmptyStoreOpensTheRolesWithTheirDefaults) {
  auto logic = load();
  EXPECT_EQ("admin", logic->LastUser());
  EXPECT_TRUE(logic->DefaultsInUse());
  // Names match in any case, passwords only exactly: "ADMIN" opens role 3, while "RUSK" and "rusk
  // " with a blank at its end are refused.
  expectRoles(*logic,
              {{"admin", "rusk", 3}, {"service", "rusk", 2}, {"readonly", "rusk", 1}, {"ADMIN", "rusk", 3},
               {"Service", "rusk", 2}, {"admin", "RUSK", 0}, {"admin", "rusk ", 0}, {"admin", "", 0},
               {"halvex", "q#z", 4}, {"HalVex", "q#z", 4}, {"halvex", "Q#Z", 0}, {"halvex", "rusk", 0},
               {"nobody", "rusk", 0}}, "defaults");
}

TEST_F(LoginLogicTest, TheMasterPasswordOpensTheAdministratorUntilItIsSwitchedOff) {
  auto logic = load();
  ASSERT_TRUE(logic->Save(withPasswords(*logic, {{LoginLogic::kAdmin, "Kestrel-9"}, {LoginLogic::kView, "v1"}})));
  // "rusk" still opens the administrator after his own password changed, because it is the
  // master's default too. For service it is that role's own default, and for read-only it has been
  // replaced by "v1".
  expectRoles(*logic,
              {{"admin", "Kestrel-9", 3}, {"admin", "kestrel-9", 0}, {"admin", "rusk", 3}, {"service", "rusk", 2},
               {"readonly", "rusk", 0}, {"readonly", "v1", 1}}, "master on");
  // Taken from `Shown`, so the boxes are empty and "Kestrel-9" survives this save; the rows after
  // the reload prove it.
  LoginLogic::Credentials off = logic->Shown();
  off.masterOff = true;
  ASSERT_TRUE(logic->Save(off));
  auto reloaded = load();
  EXPECT_TRUE(reloaded->MasterOff());
  expectRoles(*reloaded, {{"admin", "rusk", 0}, {"admin", "Kestrel-9", 3}},
              "master off");
  // A master password of its own replaces the default one.
  LoginLogic::Credentials own = withPasswords(*reloaded, {{LoginLogic::kMaster, "Osprey"}});
  // The shown panel carries the switch as stored, here off, so it has to be turned on again for
  // the new master password to count.
  own.masterOff = false;
  ASSERT_TRUE(reloaded->Save(own));
  // The master password stands in for the administrator's only: "Osprey" gives 3 for admin and 0
  // for service.
  expectRoles(*reloaded, {{"admin", "Osprey", 3}, {"service", "Osprey", 0}, {"admin", "rusk", 0}}, "master changed");
}

TEST_F(LoginLogicTest, OnlyNoPasswordsOneOpensTheRolesWithoutPasswordAndNeverResearch) {
  set("No_Passw", "1");
  auto logic = load();
  EXPECT_TRUE(logic->NoPasswords());
  // The name must still belong to a role, so "stranger" is refused. Research stays closed without
  // its password, and "q#z" opens it as usual.
  expectRoles(*logic,
              {{"admin", "", 3}, {"Service", "anything", 2}, {"readonly", "", 1}, {"halvex", "", 0},
               {"halvex", "q#z", 4}, {"stranger", "", 0}}, "No_Passw 1");
  EXPECT_NE(std::string::npos, log.str().find("login: administrator (No Passwords)\n")) << log.str();
  EXPECT_EQ(std::string::npos, log.str().find("\"admin\"")) << "a login without password names no user";

  set("No_Passw", "true");
  auto on = load();
  // Only the value "1" switches passwords off. With "true" an empty password is refused and the
  // normal one is needed.
  expectRoles(*on, {{"admin", "", 0}, {"admin", "rusk", 3}}, "No_Passw true");
}

TEST_F(LoginLogicTest, TheFirstRoleThatMatchesWins) {
  auto logic = load();
  LoginLogic::Credentials same = withPasswords(*logic, {{LoginLogic::kAdmin, "adm"}, {LoginLogic::kService, "svc"},
                                                        {LoginLogic::kView, "svc"}});
  // With one name for three roles, the password decides. "svc" fits both service and read-only and
  // gives 2, since service is tried first; "rusk" gives 3 through the default master password.
  same.user[LoginLogic::kAdmin] = same.user[LoginLogic::kService] = same.user[LoginLogic::kView] = "ops";
  ASSERT_TRUE(logic->Save(same));
  expectRoles(*logic, {{"ops", "adm", 3}, {"ops", "svc", 2}, {"ops", "rusk", 3}},
              "one name for three roles");
  same.noPasswords = true;
  ASSERT_TRUE(logic->Save(same));
  // Without passwords the name alone matches, so the administrator, first in the order, wins even
  // though "svc" is the password of service.
  expectRoles(*logic, {{"OPS", "svc", 3}}, "and No Passwords");
}

TEST_F(LoginLogicTest, LastUserIsWrittenAsTypedExceptForResearch) {
  auto logic = load();
  ASSERT_EQ(2, roleOf(*logic, "Service", "rusk"));
  // The typed capital is kept although names match in any case. The "?" makes a missing value
  // differ from any expected one.
  EXPECT_EQ("Service", user.read(kKey, "last_user").value_or("?"));
  ASSERT_EQ(4, roleOf(*logic, "halvex", "q#z"));
  EXPECT_EQ("Service", user.read(kKey, "last_user").value_or("?"));
  EXPECT_EQ("Service", load()->LastUser());
}

TEST_F(LoginLogicTest, WrongTriesWaitLongerEachTimeUpToThirtySecondsWithoutLockOut) {
  auto logic = load();
  // The delay doubles from 1000 ms; after 16000 the next step would be 32000, which the limit cuts
  // to 30000.
  for (std::int64_t expected : {1000, 2000, 4000, 8000, 16000, 30000, 30000}) {
    ASSERT_EQ(Outcome::Refused, logic->SignIn("admin", "wrong", false).outcome);
    EXPECT_EQ(expected, logic->WaitLeftMs());
    // One millisecond before the end even the right password is turned away. That early try
    // neither lengthens the delay nor counts as a wrong one, or the next expected value would not
    // fit.
    now += expected - 1;
    EXPECT_EQ(Outcome::Waiting, logic->SignIn("admin", "rusk", false).outcome) << "the right password, too early";
    // The wait is over exactly at its end: the next round's wrong password is checked again and
    // refused, not told to wait.
    now += 1;
  }
  EXPECT_EQ(0, logic->WaitLeftMs());
  EXPECT_EQ(Outcome::Granted, logic->SignIn("admin", "rusk", false).outcome);
}

TEST_F(LoginLogicTest, OwnerAndPathAreWrittenOnlyByALogin) {
  auto logic = load();
  // An empty name is no try at all. It starts no delay, since the next line is refused and not
  // told to wait.
  EXPECT_EQ(Outcome::Nothing, logic->SignIn("", "rusk", true).outcome);
  EXPECT_EQ(Outcome::Refused, logic->SignIn("admin", "wrong", true).outcome);
  EXPECT_TRUE(machine.writes.empty());
  EXPECT_FALSE(user.read(kKey, "last_user").has_value());

  now += LoginLogic::kMaxDelayMs;
  EXPECT_EQ(Outcome::Granted, logic->SignIn("readonly", "rusk", true).outcome);
  // The ticked box becomes the owner, and the path comes from the function given in `load`. Both
  // are written by the login itself, in this order.
  EXPECT_EQ((std::vector<std::string>{"Owner=ferrimont", "Path=/srv/lumbrel/"}), machine.writes);
  EXPECT_EQ("/opt/lumbrel/ferrimont.oem", branding.path());
  EXPECT_TRUE(load()->Branded()) << "the box opens as the last login left it";

  LockedMachine locked;
  // Nothing stays in these machine settings, so the box opens unticked. `roleOf` signs in with it
  // unticked, which selects the other branding file even though the write fails.
  auto other = load(&locked);
  EXPECT_FALSE(other->Branded());
  EXPECT_EQ(1, roleOf(*other, "readonly", "rusk"));
  EXPECT_EQ("/opt/lumbrel/quorvane.oem", branding.path()) << "the choice holds for this run";
  EXPECT_NE(std::string::npos, log.str().find("not writable")) << log.str();
}

TEST_F(LoginLogicTest, TheStoreHoldsOnlyArgon2idHashesAndEmptyBoxesKeepPasswords) {
  set("service_passw", "Clear-Service-7");  // an old store's clear text
  // Loading replaces the clear text by a hash and removes the old value; the password itself goes
  // on opening its role.
  auto logic = load();
  EXPECT_EQ(std::string::npos, storeText().find("Clear-Service-7"));
  EXPECT_FALSE(user.read(kKey, "service_passw").has_value());
  EXPECT_EQ(2, roleOf(*logic, "service", "Clear-Service-7"));

  const std::map<LoginLogic::Login, std::string> typed = {{LoginLogic::kAdmin, "Adm-Secret-1"},
                                                          {LoginLogic::kView, "View-Secret-3"},
                                                          {LoginLogic::kResearch, "Res-Secret-4"},
                                                          {LoginLogic::kMaster, "Mas-Secret-5"}};
  // Service is left out on purpose: its box stays empty, so the hash made from the old clear text
  // has to survive this save.
  LoginLogic::Credentials c = withPasswords(*logic, typed);
  c.user[LoginLogic::kResearch] = "lab";
  ASSERT_TRUE(logic->Save(c));
  const std::string text = storeText();
  for (const auto& t : typed) EXPECT_EQ(std::string::npos, text.find(t.second)) << t.second;
  // Position 0 means that the value starts with the prefix. A missing value reads as an empty
  // text, where the search finds nothing, so it fails as well.
  for (const char* value : {"admin", "service", "view", "research", "master"})
    EXPECT_EQ(0u, user.read(kKey, std::string(value) + "_passw_hash").value_or("").find("$argon2id$")) << value;
  struct stat st {};
  ASSERT_EQ(0, ::stat(user.path().c_str(), &st));
  // The mask leaves the permission bits alone: reading and writing for the owner, nothing for the
  // group or others.
  EXPECT_EQ(0600u, st.st_mode & 0777u);
  EXPECT_FALSE(load()->DefaultsInUse());

  // The panel opens with empty password boxes; saved so, every password stays.
  ASSERT_TRUE(logic->Save(logic->Shown()));
  auto reloaded = load();
  // "halvex" is refused because the research login is now named "lab", so its old name matches no
  // role.
  expectRoles(*reloaded,
              {{"admin", "Adm-Secret-1", 3}, {"service", "Clear-Service-7", 2}, {"readonly", "View-Secret-3", 1},
               {"lab", "Res-Secret-4", 4}, {"halvex", "q#z", 0}, {"admin", "Mas-Secret-5", 3}}, "after a save with empty boxes");
}

TEST_F(LoginLogicTest, AStoredHashThatIsNoArgon2idStringRefusesThatPasswordOnly) {
  for (const char* bad : {"rusk", "$argon2i$v=19$m=65536,t=2,p=1$c29tZXNhbHQ$abc", "$argon2id$garbage", ""}) {
    set("admin_passw_hash", bad);
    auto logic = load();
    // Drops what loading has logged, so that the count below covers the two tries alone.
    log.str("");
    EXPECT_EQ(0, roleOf(*logic, "admin", "Other-1")) << bad;
    EXPECT_EQ(3, roleOf(*logic, "admin", "rusk")) << "the master password still opens: " << bad;
    const std::string lines = log.str();
    std::size_t count = 0;
    for (std::size_t at = lines.find("not an Argon2id"); at != std::string::npos; at = lines.find("not an Argon2id", at + 1))
      ++count;
    // Both tries meet the bad administrator hash before the master password is considered, so the
    // second logs its line although it is granted.
    EXPECT_EQ(2u, count) << "one line per try: " << lines;
  }
}

TEST_F(LoginLogicTest, ChangeNeedsTheAdministratorsNameAndPassword) {
  auto logic = load();
  struct Case {
    const char* name;
    const char* password;
    bool opens;
  };
  // "rusk" is also the right password of service, yet that name does not open the panel; the
  // administrator's name matches in any case, as at sign-in.
  for (const Case& c : std::vector<Case>{{"service", "rusk", false},
                                         {"", "rusk", false},
                                         {"Admin", "rusk", true},
                                         {"admin", "wrong", false}}) {
    now += LoginLogic::kMaxDelayMs;
    EXPECT_EQ(c.opens, logic->MayChange(c.name, c.password)) << c.name << " / " << c.password;
  }
  EXPECT_EQ(1000, logic->WaitLeftMs()) << "a wrong administrator password counts as a wrong try";
  // The clock has not moved since the wrong try of the last row, so the right password falls into
  // its 1000 ms wait.
  EXPECT_FALSE(logic->MayChange("admin", "rusk")) << "not checked while waiting";
}

}  // namespace
