#pragma once
// The main window as start-up and exit drive it (ShellView), and the window's close request and
// heartbeat handed to MainModule: a close that MainModule refuses is ignored, one it lets through
// runs the exit path before the window goes; after the exit path (InstrumentLink's ShutdownApplication)
// the window closes without a question.
#include "MainFrame.h"
#include "MainWindow.h"
#include "ShellPorts.h"

#include <QObject>

namespace workbench {

class MainModule;

class QtShellView : public QObject, public ShellView {
 public:
  QtShellView(MainWindow& window, MainFrame& frame);
  // Close requests and heartbeat ticks go to the module from now on.
  void setModule(MainModule* module) { module_ = module; }

  void Show() override;
  void SetPanelText(int panel, const std::string& text) override;
  void SetStatusButton(bool pressed) override;
  void SelectUpdateEntry(int index) override;
  void HidePollingControls() override;
  void Heartbeat(bool enabled) override;
  Placement CurrentPlacement() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  MainWindow& window_;
  MainFrame& frame_;
  MainModule* module_ = nullptr;
};

}  // namespace workbench
