// frmLogin on the offscreen platform over the real settings store: the sign-in panel as it opens,
// a wrong try (message, OK and Change held for the delay), the administrator's way into the
// credentials panel with masked empty password boxes, a save, and Enter in the password box.
#include "LoginWindow.h"

#include "ProgramTestSupport.h"
#include "OffscreenQtApp.h"
#include "PcTestEnv.h"
#include "SettingsStore.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

using launcher::LoginPresenter;
using launcher::LoginWindow;

class LoginWindowTest : public ::testing::Test {
 protected:
  LoginWindowTest() { frametest::offscreenQtApp(); }
  testsupport::PcTestEnv env;
  pcport::SettingsStore user{pcport::SettingsStore::Scope::User};
  frametest::MapSettings machine;
  workbench::Branding branding;
  frametest::RecordingMessages messages;
  std::ostringstream log;
  std::int64_t now = 0;
  LoginPresenter logic{{user, machine, branding, "/opt/lumbrel/", [] { return std::string("/srv/lumbrel/"); }, log,
                    [this] { return now; }}};

  template <class T>
  static T* child(const LoginWindow& w, const char* name) {
    T* found = w.findChild<T*>(name);
    EXPECT_NE(nullptr, found) << name;
    return found;
  }
  // The delay's timer runs out at once; the logic's fake clock says whether the wait is over.
  static void fireRetry(const LoginWindow& w) {
    w.retryTimer()->start(0);
    QTest::qWait(20);
  }
  static void type(const LoginWindow& w, const char* name, const char* password) {
    child<QLineEdit>(w, "txtUserName")->setText(name);
    child<QLineEdit>(w, "txtPassword")->setText(password);
  }
};

TEST_F(LoginWindowTest, AWrongTryIsRefusedAndHoldsOkAndChangeForItsDelay) {
  logic.Load();
  LoginWindow w(logic, messages, "Lumbrel");
  w.show();
  EXPECT_EQ("Lumbrel Login", w.windowTitle().toStdString());
  EXPECT_EQ("admin", child<QLineEdit>(w, "txtUserName")->text().toStdString());
  EXPECT_EQ(QLineEdit::Password, child<QLineEdit>(w, "txtPassword")->echoMode());
  EXPECT_FALSE(child<QCheckBox>(w, "chkFerrimont")->isChecked());
  EXPECT_TRUE(child<QLabel>(w, "lblDefaults")->isVisible());
  EXPECT_TRUE(w.signInPanel()->isVisible());
  EXPECT_FALSE(w.credentialsPanel()->isVisible());

  type(w, "admin", "wrong");
  child<QPushButton>(w, "cmdOK")->click();
  ASSERT_EQ(1u, messages.shown.size());
  EXPECT_EQ(LoginPresenter::kRefused, messages.shown[0].text);
  EXPECT_EQ("Login Lumbrel", messages.shown[0].title);
  EXPECT_EQ(workbench::MsgIcon::None, messages.shown[0].icon);
  EXPECT_EQ("wrong", child<QLineEdit>(w, "txtPassword")->selectedText().toStdString());
  EXPECT_FALSE(w.ok());
  EXPECT_TRUE(w.isVisible());
  EXPECT_FALSE(child<QPushButton>(w, "cmdOK")->isEnabled());
  EXPECT_FALSE(child<QPushButton>(w, "cmdChange")->isEnabled());
  EXPECT_TRUE(w.retryTimer()->isActive());
  EXPECT_EQ(1000, w.retryTimer()->interval());

  // Enter in the password box while waiting is not checked, not even with the right password.
  type(w, "admin", "rusk");
  QTest::keyClick(child<QLineEdit>(w, "txtPassword"), Qt::Key_Return);
  EXPECT_FALSE(w.ok());
  now += 1000;
  fireRetry(w);
  EXPECT_TRUE(child<QPushButton>(w, "cmdOK")->isEnabled());
  EXPECT_TRUE(child<QPushButton>(w, "cmdChange")->isEnabled());
  QTest::keyClick(child<QLineEdit>(w, "txtPassword"), Qt::Key_Return);
  EXPECT_TRUE(w.ok());
  EXPECT_EQ(3, w.userType());
  EXPECT_FALSE(w.isVisible());
}

TEST_F(LoginWindowTest, TheAdministratorChangesPasswordsInMaskedEmptyBoxes) {
  ASSERT_TRUE(user.write(workbench::RegAccess::kKey, "service_user", "tech"));
  logic.Load();
  LoginWindow w(logic, messages, "Lumbrel");
  w.show();
  type(w, "tech", "rusk");
  child<QPushButton>(w, "cmdChange")->click();
  EXPECT_TRUE(w.signInPanel()->isVisible()) << "the service name opens nothing";

  type(w, "Admin", "rusk");
  child<QPushButton>(w, "cmdChange")->click();
  ASSERT_TRUE(w.credentialsPanel()->isVisible());
  EXPECT_FALSE(w.signInPanel()->isVisible());
  EXPECT_EQ("tech", child<QLineEdit>(w, "txtServiceUser")->text().toStdString());
  EXPECT_EQ("halvex", child<QLineEdit>(w, "txtResearchUser")->text().toStdString());
  for (const char* name : {"txtadminPassw", "txtServicePassw", "txtViewPassw", "txtResearchPassw", "txtMasterPassw"}) {
    EXPECT_EQ(QLineEdit::Password, child<QLineEdit>(w, name)->echoMode()) << name;
    EXPECT_TRUE(child<QLineEdit>(w, name)->text().isEmpty()) << name;
  }
  child<QLineEdit>(w, "txtadminPassw")->setText("Kestrel-9");
  child<QCheckBox>(w, "chkNoMaster")->setChecked(true);
  child<QPushButton>(w, "cmdOKNewPassword")->click();
  // Service, read-only and research would keep their built-in passwords: the panel stays.
  ASSERT_EQ(1u, messages.shown.size());
  EXPECT_NE(std::string::npos, messages.shown[0].text.find("still open these logins: service, read-only, research."))
      << messages.shown[0].text;
  EXPECT_TRUE(w.credentialsPanel()->isVisible());
  EXPECT_EQ("Kestrel-9", child<QLineEdit>(w, "txtadminPassw")->text().toStdString()) << "what was typed stays";
  EXPECT_FALSE(user.read(workbench::RegAccess::kKey, "admin_passw_hash").has_value()) << "nothing saved";

  child<QLineEdit>(w, "txtServicePassw")->setText("Svc-2");
  child<QLineEdit>(w, "txtViewPassw")->setText("View-3");
  child<QLineEdit>(w, "txtResearchUser")->clear();  // research switched off
  child<QPushButton>(w, "cmdOKNewPassword")->click();
  EXPECT_EQ(1u, messages.shown.size());
  EXPECT_TRUE(w.signInPanel()->isVisible());
  EXPECT_TRUE(child<QLineEdit>(w, "txtadminPassw")->text().isEmpty()) << "no typed password stays behind";
  EXPECT_FALSE(child<QLabel>(w, "lblDefaults")->isVisible()) << "no built-in password opens a role";
  EXPECT_EQ(0u, user.read(workbench::RegAccess::kKey, "admin_passw_hash").value_or("").find("$argon2id$"));

  type(w, "admin", "rusk");
  child<QPushButton>(w, "cmdOK")->click();
  EXPECT_FALSE(w.ok()) << "the master password is off";
  now += LoginPresenter::kMaxDelayMs;
  fireRetry(w);
  type(w, "admin", "Kestrel-9");
  child<QCheckBox>(w, "chkFerrimont")->setChecked(true);
  child<QPushButton>(w, "cmdOK")->click();
  EXPECT_TRUE(w.ok());
  EXPECT_EQ("ferrimont", machine.values["Owner"]);
}

TEST_F(LoginWindowTest, AStoreThatCannotBeReadIsNamedOnEveryTry) {
  std::filesystem::create_directories(user.path());  // a folder where the file belongs
  logic.Load();
  LoginWindow w(logic, messages, "Lumbrel");
  w.show();
  type(w, "admin", "rusk");
  child<QPushButton>(w, "cmdOK")->click();
  child<QPushButton>(w, "cmdChange")->click();
  ASSERT_EQ(2u, messages.shown.size());
  for (const auto& shown : messages.shown) {
    EXPECT_EQ("No login is possible: cannot read " + user.path() + ": Is a directory.", shown.text);
    EXPECT_EQ(workbench::MsgIcon::Critical, shown.icon);
  }
  EXPECT_FALSE(w.ok());
  EXPECT_TRUE(w.signInPanel()->isVisible());
  EXPECT_TRUE(child<QPushButton>(w, "cmdOK")->isEnabled()) << "no wait: nothing was checked";
}

// The credentials panel: each name box shows its own login's stored name and every password box
// opens empty; what the user types goes into its own login, each new password opening its own
// role only and none stored in the clear; the two switches are shown and written back apart.
TEST_F(LoginWindowTest, EveryCredentialShowsAndWritesBackItsOwnLogin) {
  struct Row {
    LoginPresenter::Login login;
    const char* userBox;  // none for the master password
    const char* passwordBox;
    const char* stored;   // the name stored before
    const char* typed;    // the name typed
    const char* password; // the new password typed
    std::int16_t role;
  };
  const Row rows[] = {
      {LoginPresenter::kAdmin, "txtAdminUser", "txtadminPassw", "chief", "boss", "Adm-41", 3},
      {LoginPresenter::kService, "txtServiceUser", "txtServicePassw", "tech", "fixer", "Svc-52", 2},
      {LoginPresenter::kView, "txtViewUser", "txtViewPassw", "watcher", "viewer", "View-63", 1},
      {LoginPresenter::kResearch, "txtResearchUser", "txtResearchPassw", "lab", "bench", "Rsr-74", 4},
      {LoginPresenter::kMaster, nullptr, "txtMasterPassw", nullptr, nullptr, "Mst-85", 3},
  };
  const char* nameValues[] = {"admin_user", "service_user", "view_user", "research_user"};
  for (const Row& r : rows) {
    if (r.stored != nullptr) {
      ASSERT_TRUE(user.write(workbench::RegAccess::kKey, nameValues[r.login], r.stored));
    }
  }
  ASSERT_TRUE(user.write(workbench::RegAccess::kKey, "No_Passw", "1"));
  logic.Load();
  LoginWindow w(logic, messages, "Lumbrel");
  w.show();
  type(w, "chief", "rusk");
  child<QPushButton>(w, "cmdChange")->click();
  ASSERT_TRUE(w.credentialsPanel()->isVisible());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.passwordBox);
    if (r.userBox != nullptr) {
      QLineEdit* name = child<QLineEdit>(w, r.userBox);
      EXPECT_EQ(r.stored, name->text().toStdString());
      name->clear();
      QTest::keyClicks(name, r.typed);
    }
    QLineEdit* password = child<QLineEdit>(w, r.passwordBox);
    EXPECT_TRUE(password->text().isEmpty());
    QTest::keyClicks(password, r.password);
  }
  EXPECT_TRUE(child<QCheckBox>(w, "chkNoPassword")->isChecked());
  EXPECT_FALSE(child<QCheckBox>(w, "chkNoMaster")->isChecked());
  child<QCheckBox>(w, "chkNoPassword")->click();
  child<QPushButton>(w, "cmdOKNewPassword")->click();
  ASSERT_TRUE(messages.shown.empty()) << messages.shown[0].text;
  ASSERT_TRUE(w.signInPanel()->isVisible());

  std::ifstream in(user.path());
  const std::string store((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ("0", user.read(workbench::RegAccess::kKey, "No_Passw").value_or("?"));
  for (const Row& r : rows) {
    SCOPED_TRACE(r.passwordBox);
    EXPECT_EQ(std::string::npos, store.find(r.password)) << "a password in the clear";
    if (r.userBox != nullptr) {
      EXPECT_EQ(r.typed, user.read(workbench::RegAccess::kKey, nameValues[r.login]).value_or(""));
    }
  }
  // A new start of the logic on the store: each password opens its own login's role, and the
  // administrator's name with the master's.
  now = 0;
  LoginPresenter again{{user, machine, branding, "/opt/lumbrel/", [] { return std::string("/srv/lumbrel/"); }, log,
                    [this] { return now; }}};
  again.Load();
  const auto role = [&](const std::string& name, const std::string& password) {
    now += LoginPresenter::kMaxDelayMs;
    const LoginPresenter::Attempt a = again.SignIn(name, password, false);
    return a.outcome == LoginPresenter::Outcome::Granted ? a.userType : std::int16_t{0};
  };
  for (const Row& r : rows)
    EXPECT_EQ(r.role, role(r.typed != nullptr ? r.typed : "boss", r.password)) << r.passwordBox;

  // Opened again: the switches as saved; the master switched off no longer opens anything.
  type(w, "boss", "Adm-41");
  now += LoginPresenter::kMaxDelayMs;
  child<QPushButton>(w, "cmdChange")->click();
  ASSERT_TRUE(w.credentialsPanel()->isVisible());
  EXPECT_FALSE(child<QCheckBox>(w, "chkNoPassword")->isChecked());
  child<QCheckBox>(w, "chkNoMaster")->click();
  child<QPushButton>(w, "cmdOKNewPassword")->click();
  ASSERT_TRUE(w.signInPanel()->isVisible());
  now += LoginPresenter::kMaxDelayMs;
  EXPECT_TRUE(logic.SignIn("boss", "Mst-85", false).outcome == LoginPresenter::Outcome::Refused);
  EXPECT_EQ("0", user.read(workbench::RegAccess::kKey, "No_Passw").value_or("?"));
}

// The sign-in panel: the name box shows the last user and the branding box the branding in use; a
// login writes back the name as typed and the branding chosen, and the next opening shows both.
TEST_F(LoginWindowTest, SignInShowsAndWritesBackTheLastUserAndTheBranding) {
  ASSERT_TRUE(user.write(workbench::RegAccess::kKey, "view_user", "watcher"));
  ASSERT_TRUE(user.write(workbench::RegAccess::kKey, "last_user", "tech"));
  machine.values["Owner"] = "halvex";
  logic.Load();
  {
    LoginWindow w(logic, messages, "Lumbrel");
    w.show();
    EXPECT_EQ("tech", child<QLineEdit>(w, "txtUserName")->text().toStdString());
    EXPECT_FALSE(child<QCheckBox>(w, "chkFerrimont")->isChecked());
    EXPECT_TRUE(child<QLabel>(w, "lblDefaults")->isVisible());
    QLineEdit* name = child<QLineEdit>(w, "txtUserName");
    name->clear();
    QTest::keyClicks(name, "Watcher");
    QTest::keyClicks(child<QLineEdit>(w, "txtPassword"), "rusk");
    child<QCheckBox>(w, "chkFerrimont")->click();
    child<QPushButton>(w, "cmdOK")->click();
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(1, w.userType());
  }
  EXPECT_EQ("Watcher", user.read(workbench::RegAccess::kKey, "last_user").value_or(""));
  EXPECT_EQ("ferrimont", machine.values["Owner"]);
  LoginPresenter again{{user, machine, branding, "/opt/lumbrel/", [] { return std::string("/srv/lumbrel/"); }, log,
                    [this] { return now; }}};
  again.Load();
  LoginWindow w(again, messages, "Lumbrel");
  w.show();
  EXPECT_EQ("Watcher", child<QLineEdit>(w, "txtUserName")->text().toStdString());
  EXPECT_TRUE(child<QCheckBox>(w, "chkFerrimont")->isChecked());
}

}  // namespace
