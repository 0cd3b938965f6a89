/*
 * Runs both windows through exec(); the splash stays owned by its port afterwards, while the login
 * window lives only for the call.
 */
#include "QtLauncherPorts.h"

#include "LoginWindow.h"


namespace launcher {

void QtSplash::ShowModal() {
  window_ = std::make_unique<SplashWindow>(SplashTextsOf(branding_));
  window_->exec();
}

LoginPort::Result QtLogin::Login() {
  logic_.Load();
  LoginWindow window(logic_, messages_, branding_.Text(workbench::Branding::kApplicationName));
  window.exec();
  return {window.ok(), window.userType()};
}

}  // namespace launcher
