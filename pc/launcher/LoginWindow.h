#pragma once
// frmLogin: the launcher's first window, modal, with two panels at one place. The sign-in panel
// (user name, masked password, the "Ferrimont" branding box, OK, Cancel, Change, and a note while
// built-in passwords are in force) and the credentials panel in which the administrator changes
// names and passwords: password boxes masked and empty, an empty one keeping its password. The
// logic is LoginPresenter's; after a wrong try OK and Change stay disabled for its delay.
#include "LoginPresenter.h"
#include "MessagePort.h"

#include <QDialog>

#include <cstdint>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace launcher {

class LoginWindow : public QDialog {
 public:
  LoginWindow(LoginPresenter& logic, workbench::MessagePort& messages, const std::string& applicationName,
              QWidget* parent = nullptr);

  // frmLogin.OK and frmLogin.UserType.
  bool ok() const { return ok_; }
  std::int16_t userType() const { return userType_; }

  QFrame* signInPanel() const { return frmPassword_; }
  QFrame* credentialsPanel() const { return frmNewPassword_; }
  QTimer* retryTimer() const { return retry_; }

 private:
  void SignIn();
  void Change();
  void SaveCredentials();
  void ShowSignIn();
  void FillCredentials();
  // OK and Change wait for the delay of the last wrong try.
  void HoldTries();

  LoginPresenter& logic_;
  workbench::MessagePort& messages_;
  std::string applicationName_;
  bool ok_ = false;
  std::int16_t userType_ = 0;

  QFrame* frmPassword_ = nullptr;
  QFrame* frmNewPassword_ = nullptr;
  QLineEdit* txtUserName_ = nullptr;
  QLineEdit* txtPassword_ = nullptr;
  QCheckBox* chkFerrimont_ = nullptr;
  QLabel* lblDefaults_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
  QPushButton* cmdChange_ = nullptr;
  QLineEdit* user_[LoginPresenter::kLogins] = {};
  QLineEdit* password_[LoginPresenter::kLogins] = {};
  QCheckBox* chkNoPassword_ = nullptr;
  QCheckBox* chkNoMaster_ = nullptr;
  QTimer* retry_ = nullptr;
};

}  // namespace launcher
