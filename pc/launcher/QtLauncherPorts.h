#pragma once
// The start-up's windows on Qt: the login and the splash.
#include "LauncherModule.h"
#include "LoginPresenter.h"
#include "SplashWindow.h"

#include <memory>

namespace launcher {

class QtSplash : public SplashPort {
 public:
  explicit QtSplash(const workbench::Branding& branding) : branding_(branding) {}
  void ShowModal() override;
  void Unload() override { window_.reset(); }
  SplashWindow* window() const { return window_.get(); }

 private:
  const workbench::Branding& branding_;
  std::unique_ptr<SplashWindow> window_;
};

// frmLogin: the logic loads the store when the window is about to show, after the start-up set the
// application folder.
class QtLogin : public LoginPort {
 public:
  QtLogin(LoginPresenter& logic, workbench::MessagePort& messages, const workbench::Branding& branding)
      : logic_(logic), messages_(messages), branding_(branding) {}
  Result Login() override;

 private:
  LoginPresenter& logic_;
  workbench::MessagePort& messages_;
  const workbench::Branding& branding_;
};

}  // namespace launcher
