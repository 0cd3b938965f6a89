#pragma once
// The automation editors as MDI children of the main window: the sequence window (kind Sequence),
// the FTP service and USB storage windows (AutoFTP, AutoUSB) and the site information (SiteInfo).
#include "ChildWindows.h"
#include "FormRecords.h"
#include "GridSurface.h"
#include "MessagePort.h"
#include "SequenceServices.h"
#include "WindowRegistry.h"

#include <functional>
#include <memory>

class IInstrument;

class QString;
class QWidget;

namespace workbench {
class MainWindow;
class MdiWindowFrame;
}

namespace workbench::automation {

class AutomationWindows {
 public:
  struct Places {
    MainWindow& main;
    const IInstrument& root;
    CAppStatusGUI& gui;
    MessagePort& messages;
    GostCalibrationSignal& gost;
    // Gives the main window a tab's help topic; may be empty.
    std::function<void(std::int32_t)> helpTopic;
  };
  // The windows close through `registry` and pass their right click to it (ChildForm, then the menu
  // of the column).
  AutomationWindows(Places places, WindowRegistry& registry) : p_(std::move(places)), registry_(registry) {}

  WindowTable Kinds();

 private:
  // A window's contents in a new sub-window of its row's size; the user's close goes to the registry.
  MdiWindowFrame& inMdiFrame(const std::shared_ptr<EditorWindow>& window, QWidget* contents, const WindowKind& row);
  std::shared_ptr<EditorWindow> makeSequenceWindow(const WindowKind& row);
  // The FTP service and USB mass storage windows.
  std::shared_ptr<EditorWindow> makeExportWindow(const WindowKind& row);
  std::shared_ptr<EditorWindow> makeSiteInfoWindow(const WindowKind& row);
  void popup(EditorWindow& window, const std::string& menu, bool clipboardOnly);

  Places p_;
  WindowRegistry& registry_;
  std::unique_ptr<SequenceServices> services_;
  std::unique_ptr<grid::ClipboardPort> clipboard_;
};

}  // namespace workbench::automation
