#pragma once
// The workspace operations of the workbench: SaveWorkSpace fills the workspace from the open
// windows and writes its file; OpenWorkSpace reads a file, closes the child windows and applies
// the workspace; CloseChildForms; and ViewAppWorkSpace, the default layout.
#include "ChildWindows.h"
#include "FramePorts.h"
#include "MessagePort.h"
#include "WindowFrame.h"
#include "WorkspaceRecords.h"

#include <cstdint>
#include <functional>
#include <string>

namespace workbench {

class WorkspaceModule {
 public:
  struct Parts {
    CWorkspace& workspace;
    CAppStatusGUI& gui;
    ChildWindows& windows;
    MainWindowFrame& mainWindow;
    FrameInstrument& instrument;
    MessagePort& messages;
    // frmMain.EmptyChannelWindow(channel, normal).
    std::function<void(std::int32_t, bool)> emptyChannelWindow;
  };

  explicit WorkspaceModule(Parts parts) : p_(std::move(parts)) {}

  // A failure to write shows "SaveWorkSpace: Runtime error nr ..." in a critical box; the old
  // file stays as it was.
  void SaveWorkSpace(const std::string& path);
  // An empty path (once NULs are removed and blanks trimmed) or a missing file changes nothing.
  // A refused file (another kind, newer version, too short or too large) shows why in a warning
  // box, and a file that cannot be read shows the file layer's error in a critical box; either way
  // the workspace and the windows stay as they are. True when the file was read and applied.
  bool OpenWorkSpace(const std::string& path);
  void CloseChildForms();
  void ViewAppWorkSpace();

 private:
  void applyWorkspace();
  // The frame of a restorable window that is open, or nullptr.
  WindowFrame* openFrame(FormKind kind, std::int32_t channel) const;

  Parts p_;
};

}  // namespace workbench
