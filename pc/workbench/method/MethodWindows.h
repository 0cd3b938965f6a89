#pragma once
// The method editors as MDI children of the main window: the instrument setup window (kind
// InstMethod), the method properties (MetProperties) and the advanced settings (MetAdvanced) are
// made here, every other kind by the factory it wraps.
#include "ChildWindows.h"
#include "InstrumentSetup.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace workbench {
class MainWindow;
}

namespace workbench::method {

class MethodWindows {
 public:
  struct Places {
    MainWindow& main;
    const IInstrument& root;
    MessagePort& messages;
    std::function<std::string()> applicationName;
    std::function<std::string()> instrumentName;
    // frmMain.DownloadEvaluationSettings; unset, the value is queued at the event control directly.
    std::function<void(std::int32_t value)> downloadEvaluation = nullptr;
    // A right press on an editor that pops the frame's menu (EditorViewCommands::RightClick).
    std::function<void(EditorWindow&)> rightClick = nullptr;
    // The open-window records (modified flags, chromatogram windows); without them the advanced
    // settings are made by the wrapped factory.
    CAppStatusGUI* gui = nullptr;
  };
  MethodWindows(Places places, WindowFactory inner) : p_(std::move(places)), inner_(std::move(inner)) {}
  // The registry the windows close through; set once it exists, before any window is made.
  void setRegistry(ChildWindows* windows) { windows_ = windows; }

  std::shared_ptr<EditorWindow> makeWindow(FormKind kind);
  WindowFactory windowFactory() {
    return [this](FormKind kind) { return makeWindow(kind); };
  }

 private:
  std::shared_ptr<EditorWindow> makeProperties();
  std::shared_ptr<EditorWindow> makeAdvanced();

  Places p_;
  WindowFactory inner_;
  ChildWindows* windows_ = nullptr;
};

}  // namespace workbench::method
