#pragma once
// frmMain on Qt Widgets: the five tabs and the buttons, each widget mirroring one entry of
// ConfigControls. Every user action first copies the widgets into the controls (pull), runs the
// rule of ConfigPresenter, then shows the controls again (push).
#include "ConfigPresenter.h"
#include "ConfigInstrumentOps.h"
#include "HelpPages.h"
#include "IpAssignWindow.h"

#include <QWidget>

#include <functional>
#include <vector>

class QCloseEvent;
class QTabWidget;

namespace configurator {

class ConfigWindow : public QWidget {
 public:
  ConfigWindow(ConfigPresenter& form, const std::string& applicationName, const std::string& instrumentName,
               QWidget* parent = nullptr);

  void pull();
  void push();
  QTabWidget* tabs() const { return tabs_; }
  // OK, Cancel: as the buttons do.
  void clickOk();
  void clickCancel();
  // The instrument commands and the Automation tab's handlers; without them those buttons do nothing.
  void setOps(InstrumentOps* ops) { ops_ = ops; }
  // What "Setup IP address" needs; without it the button does nothing.
  void setIpAssignPorts(IpAssignPorts* ports) { ipAssignPorts_ = ports; }
  // "Setup IP address": the address window, modal, and its values taken over when closed with Close.
  void openIpAssignment();
  // Where Help and F1 open their pages; without a port they do nothing.
  void setHelp(workbench::HelpPort* port, const std::string& helpFolder);
  // The window's help context, opened by the Help button.
  static constexpr std::int32_t kHelpContext = 465;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* hardwareTab();
  QWidget* userTab();
  QWidget* applicationTab(const std::string& applicationName);
  QWidget* automationTab();
  QWidget* infoTab(const std::string& applicationName, const std::string& instrumentName);

  // Copies the widgets into the controls, runs one handler, shows the controls again.
  void act(const std::function<void(InstrumentOps&)>& handler);
  void showIoConfiguration();

  // Help (the window's page) and F1 (the chosen tab's, else the window's).
  void showHelp(std::int32_t topic);
  std::int32_t f1HelpContext() const;

  ConfigPresenter& form_;
  InstrumentOps* ops_ = nullptr;
  workbench::HelpPort* help_ = nullptr;
  std::string helpFolder_;
  IpAssignPorts* ipAssignPorts_ = nullptr;
  std::string instrumentName_;
  bool acting_ = false;  // a box inside a command can end an edit: no second handler meanwhile
  QTabWidget* tabs_ = nullptr;
  std::vector<std::function<void()>> pushers_, pullers_;
};

}  // namespace configurator
