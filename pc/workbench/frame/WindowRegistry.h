#pragma once
// The program's child window kinds in one place. Each subsystem folder lists the kinds it makes in
// one table (form name, caption, size as it loads, maker); the program adds those tables here. The
// registry makes a kind's window from its row, gives it its help topic as it loads, and is what every
// window closes through and passes its right click to. A kind asked for without a row is an error,
// never an empty window made in its place.
#include "ChildWindows.h"
#include "FramePorts.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace workbench {

struct WindowKind;
using WindowMaker = std::function<std::shared_ptr<EditorWindow>(const WindowKind& row)>;

struct WindowKind {
  FormKind kind;
  const char* form;     // the window's object name
  const char* caption;  // its title as it loads
  double width;         // twips, as it loads
  double height;
  WindowMaker make;
};
using WindowTable = std::vector<WindowKind>;

class WindowRegistry {
 public:
  // The help topics go to `mainWindow` from the instrument's help folder.
  WindowRegistry(CAppStatusGUI& gui, FramePort& mainWindow, const FrameInstrument& instrument);
  WindowRegistry(const WindowRegistry&) = delete;
  WindowRegistry& operator=(const WindowRegistry&) = delete;

  // A subsystem's kinds; a kind already registered, or a row without a maker, throws std::logic_error.
  void Add(const WindowTable& table);
  // The chromatogram windows' maker (one window per channel, not kept by kind).
  void SetChannelWindows(ChannelEditorFactory make) { channelMaker_ = std::move(make); }
  // The row of a kind, or nullptr.
  const WindowKind* Row(FormKind kind) const;

  ChildWindows& Windows() { return windows_; }
  // Every registered kind's window let go: called before the makers' owners go, since a window may
  // use what its maker's owner holds.
  void ReleaseWindows();
  const ChildWindows& Windows() const { return windows_; }

  // The user closed the window's frame: it closes through the registry (it may refuse).
  void Close(EditorWindow& window) { windows_.Close(window); }
  // A right click on a window's contents, with the column it fell on: given to the frame's editor
  // commands once they exist (the window becomes the active editor and its menu pops up).
  void RightClick(EditorWindow& window, int column);
  void SetRightClick(std::function<void(EditorWindow&, int column)> rightClick) { rightClick_ = std::move(rightClick); }
  // The same for a grid that names the menu it asks for: the frame picks the menu itself.
  std::function<void(EditorWindow&, const std::string& menu)> MenuPopup() {
    return [this](EditorWindow& window, const std::string&) { RightClick(window, 0); };
  }

 private:
  std::shared_ptr<EditorWindow> make(FormKind kind);
  std::shared_ptr<ChannelEditor> makeChannel();

  FramePort& mainWindow_;
  const FrameInstrument& instrument_;
  std::vector<WindowKind> rows_;
  ChannelEditorFactory channelMaker_;
  std::function<void(EditorWindow&, int)> rightClick_;
  ChildWindows windows_;
};

}  // namespace workbench
