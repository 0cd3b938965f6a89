#pragma once
// The automation editors as MDI children of the main window: the sequence window (kind Sequence) is
// made here, every other kind by the factory it wraps.
#include "ChildWindows.h"
#include "FormRecords.h"
#include "GridSurface.h"
#include "MessagePort.h"
#include "SequenceServices.h"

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
  // The frame's right click: sets ChildForm to the window and pops up the menu of the column.
  using RightClick = std::function<void(EditorWindow& window, int column)>;
  struct Places {
    MainWindow& main;
    const IInstrument& root;
    CAppStatusGUI& gui;
    MessagePort& messages;
    GostCalibrationSignal& gost;
    // Gives the main window a tab's help topic; may be empty.
    std::function<void(std::int32_t)> helpTopic;
  };
  AutomationWindows(Places places, WindowFactory inner) : p_(std::move(places)), inner_(std::move(inner)) {}
  // The registry the windows close through; set once it exists, before any window is made.
  void setRegistry(ChildWindows* windows) { windows_ = windows; }
  void setRightClick(RightClick rightClick) { rightClick_ = std::move(rightClick); }

  std::shared_ptr<EditorWindow> makeWindow(FormKind kind);
  WindowFactory windowFactory() {
    return [this](FormKind kind) { return makeWindow(kind); };
  }

 private:
  // A window's contents in a new sub-window of its size (twips); the user's close goes to the registry.
  MdiWindowFrame& inMdiFrame(const std::shared_ptr<EditorWindow>& window, QWidget* contents, const QString& objectName,
                             const QString& title, double width, double height);
  // The FTP service and USB mass storage windows.
  std::shared_ptr<EditorWindow> makeExportWindow(FormKind kind);
  std::shared_ptr<EditorWindow> makeSiteInfoWindow();
  void popup(EditorWindow& window, const std::string& menu, bool clipboardOnly);

  Places p_;
  WindowFactory inner_;
  ChildWindows* windows_ = nullptr;
  RightClick rightClick_;
  std::unique_ptr<SequenceServices> services_;
  std::unique_ptr<grid::ClipboardPort> clipboard_;
};

}  // namespace workbench::automation
