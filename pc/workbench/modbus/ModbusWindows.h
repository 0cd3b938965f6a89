#pragma once
// The Modbus setup window (kind ModbusTable) as an MDI child of the main window; every other kind
// is made by the factory it wraps.
#include "ChildWindows.h"
#include "LineOptionDialogView.h"
#include "MessagePort.h"
#include "GridView.h"

#include <functional>
#include <memory>

class CAppStatusGUI;
class IInstrument;

namespace workbench {
class MainWindow;
}

namespace modbus {

class ModbusWindows {
 public:
  struct Places {
    workbench::MainWindow& main;
    IInstrument& root;
    CAppStatusGUI& gui;
    workbench::MessagePort& messages;
    // A right press on the grid (EditorViewCommands::RightClick).
    std::function<void(workbench::EditorWindow&)> rightClick;
  };
  ModbusWindows(Places places, workbench::WindowFactory inner);
  // The registry the window closes through; set once it exists, before any window is made.
  void setRegistry(workbench::ChildWindows* windows) { windows_ = windows; }

  std::shared_ptr<workbench::EditorWindow> makeWindow(FormKind kind);
  workbench::WindowFactory windowFactory() {
    return [this](FormKind kind) { return makeWindow(kind); };
  }

 private:
  Places p_;
  workbench::WindowFactory inner_;
  workbench::ChildWindows* windows_ = nullptr;
  grid::QtClipboardPort clipboard_;
  QtLineDialogPort lineDialogs_;
};

}  // namespace modbus
