#pragma once
// The main window as start-up and exit drive it (ShellPort), and the window's close request and
// heartbeat handed to MainModule: a close that MainModule refuses is ignored, one it lets through
// runs the exit path before the window goes; after the exit path (InstrumentLink's ShutdownApplication)
// the window closes without a question.
#include "HeartbeatThread.h"
#include "MainFrame.h"
#include "MainWindow.h"
#include "ShellPorts.h"

#include <QObject>

#include <atomic>
#include <chrono>

namespace workbench {

class MainModule;

class QtShellPort : public QObject, public ShellPort {
 public:
  // `beatInterval`: the beat thread's, by default the window timer's.
  QtShellPort(MainWindow& window, MainFrame& frame, std::chrono::milliseconds beatInterval = {});
  // Close requests and heartbeat ticks go to the module from now on.
  void setModule(MainModule* module) { module_ = module; }
  // The beat of its own thread, on whenever the window's heartbeat is (tests read it).
  const HeartbeatThread& beatThread() const { return beatThread_; }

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
  std::atomic<MainModule*> module_{nullptr};
  // Last: it stops before the rest goes.
  HeartbeatThread beatThread_;
};

}  // namespace workbench
