#pragma once
// The handlers of the menus that do not act on documents: the Edit menu and the child windows'
// popups forwarded to the active editor, the Method, Application and Automation entries that bring
// up the editor windows, Window, Help and File Exit. Every other command passes on, the View
// menu's to the workspace commands.
#include "ChildWindows.h"
#include "FramePorts.h"
#include "HelpTopics.h"

#include <functional>
#include <string>
#include <vector>

namespace workbench {

class MainFrame;

class EditorViewCommands {
 public:
  struct Parts {
    MainFrame& frame;  // holds the active editor
    ChildWindows& windows;
    CAppStatusGUI& gui;
    FramePort& view;
    FrameInstrument& instrument;
    HelpPort& help;
    std::function<void()> showAbout;  // the about box, modal over the main window
  };
  explicit EditorViewCommands(Parts parts) : p_(std::move(parts)) {}

  // Runs the command of that control name; false for a command that is not one of these.
  bool Run(const std::string& control);
  // A child window's right click in `column`: it becomes the active editor and its popup comes up.
  // A window kind that pops nothing changes nothing.
  void RightClick(EditorWindow& window, int column = 0);

 private:
  Parts p_;
};

// The frame's commands with these handlers first, then each added command class in the order
// added (the first that takes the entry runs it); every other command, the printer dialog and the
// run-control menus go to `rest`. Set the handlers once they exist (they need the frame).
class CommandRouter : public FrameCommands {
 public:
  // A command class's Run: true when it took the entry.
  using Handler = std::function<bool(const std::string& control)>;
  explicit CommandRouter(FrameCommands& rest) : rest_(rest) {}
  void Route(EditorViewCommands* own) { own_ = own; }
  void Add(Handler handler) { handlers_.push_back(std::move(handler)); }

  void Run(const std::string& control) override;
  bool SelectPrinter(const std::string& title) override { return rest_.SelectPrinter(title); }
  void PrintConfiguration() override { rest_.PrintConfiguration(); }
  void ControlMainMenu(bool forceState) override { rest_.ControlMainMenu(forceState); }

 private:
  FrameCommands& rest_;
  EditorViewCommands* own_ = nullptr;
  std::vector<Handler> handlers_;
};

}  // namespace workbench
