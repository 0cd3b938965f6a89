#pragma once
// The Modbus setup window (kind ModbusTable) as an MDI child of the main window.
#include "ChildWindows.h"
#include "LineOptionDialog.h"
#include "MessagePort.h"
#include "GridView.h"
#include "WindowRegistry.h"

#include <functional>
#include <memory>

class CAppStatusGUI;
class IInstrument;

namespace workbench {
class MainWindow;
}

namespace workbench::modbus {

class ModbusWindows {
 public:
  struct Places {
    workbench::MainWindow& main;
    IInstrument& root;
    CAppStatusGUI& gui;
    workbench::MessagePort& messages;
  };
  // The window closes through `registry` and passes a right press on the grid to it.
  ModbusWindows(Places places, workbench::WindowRegistry& registry);

  workbench::WindowTable Kinds();

 private:
  std::shared_ptr<workbench::EditorWindow> makeWindow(const workbench::WindowKind& row);

  Places p_;
  workbench::WindowRegistry& registry_;
  workbench::grid::QtClipboardPort clipboard_;
  QtLineDialogPort lineDialogs_;
};

}  // namespace workbench::modbus
