#pragma once
// Doubles of the frame's ports shared by the workbench's tests: an input box that records what it was
// asked and answers from a script, the instrument and the menu commands, a timer clock the test
// moves, and a date-and-time clock the test sets; with the doubles every PC program's tests share.
#include "DateTimeClock.h"
#include "FramePorts.h"
#include "FrameTimer.h"
#include "InputBoxPort.h"
#include "ProgramTestSupport.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace frametest {

// A main window's view that does nothing but count its title rebuilds; tests override what they watch.
class QuietFramePort : public workbench::FramePort {
 public:
  void ApplyPlacement(const workbench::Placement&) override {}
  std::optional<workbench::ScreenArea> Screen() const override { return std::nullopt; }
  void ApplyMenuState(const workbench::MenuState&) override {}
  void MainAppCaption() override { ++captions; }
  void SetChannelEntries(const std::vector<std::string>&) override {}
  std::string ChannelText() const override { return ""; }
  void SetPanelText(int, const std::string&) override {}
  void SetHelp(const std::string&, std::int32_t) override {}
  void PopupMenu(const std::string&) override {}
  void Arrange(workbench::Arrangement) override {}
  void ShowErrorWindow(const std::string&) override {}
  void Unload() override {}
  void ExitApplication() override {}
  int captions = 0;
};

// An instrument with every optional part: I/O of each kind, a display port and a stream selector.
inline workbench::ModeFacts FullyConfigured(std::int32_t runMode) {
  workbench::ModeFacts f;
  f.runMode = runMode;
  f.max420mASignals = f.maxTXEvents = f.maxDigitalInputs = f.maxAnalogInputs = 2;
  f.lcdComport = 1;
  f.autoSamplerIndex = 1;
  return f;
}

// InstrumentLink as the frame sees it: facts set by the test, actions recorded.
struct FakeInstrument : workbench::FrameInstrument {
  std::int32_t serial = 12345;
  std::string title = "North line";
  std::string appPath;
  bool aborted = false;
  workbench::ModeFacts modes;
  std::array<workbench::ChannelFacts, 4> channels{};
  std::int32_t automationRunMode = 0;
  std::int32_t emRevision = 1;
  std::vector<std::string> calls;

  std::int32_t Serial() const override { return serial; }
  std::string Title() const override { return title; }
  std::string AppPath() const override { return appPath; }
  bool AppAborted() const override { return aborted; }
  workbench::ModeFacts Modes() const override { return modes; }
  std::array<workbench::ChannelFacts, 4> Channels() const override { return channels; }
  std::int32_t AutomationRunMode() const override { return automationRunMode; }
  std::int32_t FirstEMCompRevision() const override { return emRevision; }
  void MethodDefaultSettings() override { calls.push_back("MethodDefaultSettings"); }
  void SetInstrumentState(std::int32_t s) override { calls.push_back("InstrumentState " + std::to_string(s)); }
  void SetUpdateInterval(std::int32_t s) override { calls.push_back("UpdateInterval " + std::to_string(s)); }
  void ClearCalibChangeList() override { calls.push_back("ClearCalibChangeList"); }
  std::int16_t selChan = 1;
  std::int16_t SelChan() const override { return selChan; }
  void SelChan(std::int16_t c) override { selChan = c; }
  // "AddEvent id priority data" for a whole-number data.
  std::int32_t AddEvent(std::int32_t id, std::int32_t priority, const EventData& data) override {
    const auto* n = std::get_if<std::int32_t>(&data);
    calls.push_back("AddEvent " + std::to_string(id) + " " + std::to_string(priority) + " " +
                    (n ? std::to_string(*n) : "?"));
    return 0;
  }
};

// The menu commands of other parts of the workbench, recorded by control name.
struct FakeCommands : workbench::FrameCommands {
  std::vector<std::string> runs;
  bool printerConfirmed = true;
  // What a command does besides being recorded (a save clearing its flags, ...).
  std::function<void(const std::string&)> onRun;
  void Run(const std::string& control) override {
    runs.push_back(control);
    if (onRun) onRun(control);
  }
  bool SelectPrinter(const std::string& title) override {
    runs.push_back("SelectPrinter " + title);
    return printerConfirmed;
  }
  void PrintConfiguration() override { runs.push_back("PrintConfiguration"); }
  void ControlMainMenu(bool force) override { runs.push_back(force ? "ControlMainMenu True" : "ControlMainMenu False"); }
};

struct AskedInput {
  std::string prompt;
  std::string title;
  std::string defaultText;
};

// Unscripted, the input box confirms its default text.
class RecordingInputBox : public workbench::InputBoxPort {
 public:
  std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) override {
    asked.push_back({prompt, title, defaultText});
    if (answers.empty()) return defaultText;
    std::optional<std::string> a = answers.front();
    answers.pop_front();
    return a;
  }

  std::vector<AskedInput> asked;
  std::deque<std::optional<std::string>> answers;  // nothing: the user cancels
};

// The local date and time, as the test sets it.
struct FakeDateTimeClock : workbench::DateTimeClock {
  workbench::LocalDateTime now{2026, 3, 14, 9, 26, 53};
  workbench::LocalDateTime Now() const override { return now; }
};

// Window timers on a clock the test moves: a 20 s countdown takes no time. Each tick due on the way
// fires in time order; `afterTicks` runs once the clock has moved (a Qt test flushes its deleted
// windows there).
class FakeTimerClock {
 public:
  struct Timer : workbench::FrameTimer {
    FakeTimerClock* clock;
    std::function<void()> tick;
    std::int32_t interval = 0;
    std::int64_t due = -1;  // -1: stopped
    Timer(FakeTimerClock* c, std::function<void()> t) : clock(c), tick(std::move(t)) { clock->timers_.push_back(this); }
    ~Timer() override { clock->timers_.erase(std::find(clock->timers_.begin(), clock->timers_.end(), this)); }
    void Start(std::int32_t ms) override {
      interval = ms;
      due = clock->now_ + ms;
    }
    void Stop() override { due = -1; }
    bool Active() const override { return due >= 0; }
  };

  workbench::TimerFactory factory() {
    return [this](std::function<void()> tick) -> std::unique_ptr<workbench::FrameTimer> {
      return std::make_unique<Timer>(this, std::move(tick));
    };
  }
  void advanceTo(std::int64_t ms) {
    for (;;) {
      Timer* next = nullptr;
      for (Timer* t : timers_)
        if (t->due >= 0 && t->due <= ms && (!next || t->due < next->due)) next = t;
      if (!next) break;
      now_ = next->due;
      next->due += next->interval;
      next->tick();
    }
    now_ = ms;
    if (afterTicks) afterTicks();
  }
  std::int64_t now() const { return now_; }

  std::function<void()> afterTicks;

 private:
  std::int64_t now_ = 0;
  std::vector<Timer*> timers_;
};

}  // namespace frametest
