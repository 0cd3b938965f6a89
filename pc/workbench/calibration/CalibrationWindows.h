#pragma once
// The calibration amounts editor on Qt: the amounts grid in a table window of the main window.
// A right press makes it the main window's active editor and pops up its export menu. Every other
// kind goes to the factory this one wraps.
#include "MethodTableWindows.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace workbench::calibration {

class CalibrationWindows {
 public:
  struct Places {
    MainWindow& main;
    const IInstrument& root;
    CAppStatusGUI& gui;
  };
  CalibrationWindows(Places places, WindowFactory inner);
  // The registry the windows close through, and the right press (ChildForm, then the popup); both
  // set once they exist, before any window is made.
  void setRegistry(ChildWindows* windows) { windows_ = windows; }
  void setRightClick(std::function<void(EditorWindow&)> rightClick) { rightClick_ = std::move(rightClick); }

  std::shared_ptr<EditorWindow> makeWindow(FormKind kind);
  WindowFactory windowFactory() {
    return [this](FormKind kind) { return makeWindow(kind); };
  }

 private:
  Places p_;
  WindowFactory inner_;
  ChildWindows* windows_ = nullptr;
  std::function<void(EditorWindow&)> rightClick_;
  grid::QtClipboardPort clipboard_;
};

}  // namespace workbench::calibration
