#pragma once
// dlgShowError, "Information Message": one small window owned by the main window that shows
// InstrumentLink's messages as plain text, blinks the text red and black every second and closes
// itself 20 s after the last message. InformationMessages is the handler that loads it, puts a
// message in and restarts its timers.
#include "FrameTimer.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class QLabel;

namespace workbench {

class InformationWindow : public QWidget {
 public:
  static constexpr std::int32_t kCloseAfterMs = 20000;
  static constexpr std::int32_t kBlinkMs = 1000;

  // Loading sets the open-window flag (CForms.ErrorDialog) through `setOpenFlag`; unloading (a
  // close by hand or by the timer) clears it, stops both timers and calls `onUnload`.
  InformationWindow(QWidget* owner, const TimerFactory& timers, std::function<void(bool)> setOpenFlag,
                    std::function<void()> onUnload);
  ~InformationWindow() override;

  void SetMessage(const std::string& text);
  // Starts both timers again: another 20 s before the window closes.
  void SetLUI();
  // Another 20 s before the window closes; the blinking goes on as it was.
  void KeepOpen();

  QLabel* label() const { return lblMsg_; }
  bool closeTimerActive() const { return timer1_->Active(); }
  bool blinkTimerActive() const { return timerSplash_->Active(); }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void blink();
  void unload();

  QLabel* lblMsg_ = nullptr;
  std::unique_ptr<FrameTimer> timer1_;
  std::unique_ptr<FrameTimer> timerSplash_;
  std::function<void(bool)> setOpenFlag_;
  std::function<void()> onUnload_;
  bool loaded_ = true;
};

class InformationMessages {
 public:
  InformationMessages(QWidget* owner, TimerFactory timers, std::function<void(bool)> setOpenFlag)
      : owner_(owner), timers_(std::move(timers)), setOpenFlag_(std::move(setOpenFlag)) {}
  ~InformationMessages();

  // The Message event's handler: the window loaded when it is not, shown and focused, the text
  // replaced and the timers restarted; the text it shows already only keeps it open longer.
  void Show(const std::string& text);
  // The loaded window, or nullptr.
  InformationWindow* Window() const { return window_; }

 private:
  QWidget* owner_;
  TimerFactory timers_;
  std::function<void(bool)> setOpenFlag_;
  QPointer<InformationWindow> window_;
};

}  // namespace workbench
