#pragma once
// The window's thread while a call to the analyser waits: windows repaint, the menus open, and File >
// Exit gives the wait up. Nothing else runs nested in the pending call: timers and socket
// notifiers wait for the call to return, input to any other widget is dropped, and a menu command
// chosen meanwhile runs right after the call (Exit ends the program then, every wait until then
// given up at once).
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <vector>

class QWidget;

namespace workbench {

class WaitPump : public QObject {
 public:
  // `mainWindow`: a close request on it is an Exit request.
  explicit WaitPump(QWidget* mainWindow);
  ~WaitPump() override;

  // The client's wait hook: context is the pump. True gives the wait up.
  static bool Hook(void* context);
  bool Pump();

  // A menu command: false when it may run now; true when it was taken to run once the pending call
  // has returned (`exits`: it ends the program, so the call is given up too).
  bool Hold(std::function<void()> command, bool exits);

  bool Pumping() const { return pumping_; }
  bool ExitRequested() const { return exitRequested_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void runHeld();

  QPointer<QWidget> mainWindow_;
  bool pumping_ = false;
  bool exitRequested_ = false;
  std::vector<std::function<void()>> held_;
  // A real timer, so it fires from the main loop, never inside a pump.
  QTimer after_;
};

}  // namespace workbench
