#pragma once
// The start-up's windows on Qt: the splash, and the stand-ins of the login and of the main window
// until those are built. The login stand-in asks once and grants the read-only role only, so no
// right is given without a login; the main window stand-in lists the control tiles' serials and
// opens the about window from its Help menu.
#include "MainModule.h"
#include "SplashWindow.h"

#include <QMainWindow>

#include <memory>

class QLabel;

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

class LoginStandIn : public LoginPort {
 public:
  static constexpr const char* kQuestion =
      "The login is not available in this build. Continue as a read-only user?";
  LoginStandIn(workbench::MessagePort& messages, const workbench::Branding& branding)
      : messages_(messages), branding_(branding) {}
  Result Login() override;

 private:
  workbench::MessagePort& messages_;
  const workbench::Branding& branding_;
};

class StandInMainWindow : public QMainWindow, public MainWindowPort {
 public:
  StandInMainWindow();
  void setModule(MainModule* module) { module_ = module; }
  void Load() override;
  void Show() override { show(); }
  void ShowAbout();

 private:
  MainModule* module_ = nullptr;
  QLabel* tiles_ = nullptr;
};

}  // namespace launcher
