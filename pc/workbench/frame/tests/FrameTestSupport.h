#pragma once
// Doubles of the frame's ports shared by the frame's tests: a message box that records what it was
// asked and answers from a script, the instrument and the menu commands.
#include "FramePorts.h"
#include "MessagePort.h"

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace frametest {

// A main window's view that does nothing but count its title rebuilds; tests override what they watch.
class QuietFrameView : public workbench::FrameView {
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

struct ShownMessage {
  std::string text;
  workbench::MsgButtons buttons;
  workbench::MsgIcon icon;
  std::string title;
};

class RecordingMessages : public workbench::MessagePort {
 public:
  workbench::MsgAnswer show(const std::string& text, workbench::MsgButtons buttons, workbench::MsgIcon icon,
                            const std::string& title) override {
    shown.push_back({text, buttons, icon, title});
    if (!answers.empty()) {
      const workbench::MsgAnswer a = answers.front();
      answers.pop_front();
      return a;
    }
    // Unscripted: the default button.
    if (buttons == workbench::MsgButtons::YesNo || buttons == workbench::MsgButtons::YesNoDefaultNo)
      return workbench::MsgAnswer::No;
    if (buttons == workbench::MsgButtons::OKCancel) return workbench::MsgAnswer::Cancel;
    return workbench::MsgAnswer::OK;
  }

  std::vector<ShownMessage> shown;
  std::deque<workbench::MsgAnswer> answers;
};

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
};

// The menu commands of other parts of the workbench, recorded by control name.
struct FakeCommands : workbench::FrameCommands {
  std::vector<std::string> runs;
  bool printerConfirmed = true;
  void Run(const std::string& control) override { runs.push_back(control); }
  bool SelectPrinter(const std::string& title) override {
    runs.push_back("SelectPrinter " + title);
    return printerConfirmed;
  }
  void PrintConfiguration() override { runs.push_back("PrintConfiguration"); }
  void ControlMainMenu(bool force) override { runs.push_back(force ? "ControlMainMenu True" : "ControlMainMenu False"); }
};

}  // namespace frametest
