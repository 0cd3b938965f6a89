#pragma once
// The stub windows as MDI children of the main window: each stub kind, and the chromatogram
// window stub, gets a sub-window of its own (named after its form) that shows when the window is
// shown and closes through the registry when the user closes it.
#include "ChildWindows.h"
#include "FramePorts.h"
#include "StubWindows.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace workbench {

class MainWindow;

class MdiStubWindows {
 public:
  MdiStubWindows(MainWindow& main, CAppStatusGUI& gui, const FrameInstrument& instrument,
                 std::shared_ptr<std::vector<std::string>> log = nullptr)
      : main_(main), gui_(gui), instrument_(instrument), log_(std::move(log)) {}
  // The registry the windows close through; set once it exists, before any window is made.
  void setRegistry(ChildWindows* windows) { windows_ = windows; }
  // A right click on a window's contents (EditorViewCommands::RightClick); set before any window is made.
  void setRightClick(std::function<void(EditorWindow&, int)> rightClick) { rightClick_ = std::move(rightClick); }

  std::shared_ptr<EditorWindow> makeWindow(FormKind kind);
  std::shared_ptr<ChannelEditor> makeChannelWindow();
  WindowFactory windowFactory() {
    return [this](FormKind kind) { return makeWindow(kind); };
  }
  ChannelEditorFactory channelFactory() {
    return [this] { return makeChannelWindow(); };
  }

 private:
  void attach(const std::shared_ptr<EditorWindow>& window, const char* form);

  MainWindow& main_;
  CAppStatusGUI& gui_;
  const FrameInstrument& instrument_;
  std::shared_ptr<std::vector<std::string>> log_;
  ChildWindows* windows_ = nullptr;
  std::function<void(EditorWindow&, int)> rightClick_;
};

}  // namespace workbench
