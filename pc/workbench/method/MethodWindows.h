#pragma once
// The method editors as MDI children of the main window: the instrument setup window (kind
// InstMethod), the method properties (MetProperties) and the advanced settings (MetAdvanced).
#include "ChildWindows.h"
#include "InstrumentSetup.h"
#include "WindowRegistry.h"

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
    // The open-window records (modified flags, chromatogram windows); without them there is no
    // advanced settings window.
    CAppStatusGUI* gui = nullptr;
  };
  // The windows close through `registry` and pass their right click to it.
  MethodWindows(Places places, WindowRegistry& registry) : p_(std::move(places)), registry_(registry) {}

  WindowTable Kinds();

 private:
  std::shared_ptr<EditorWindow> makeSetup(const WindowKind& row);
  std::shared_ptr<EditorWindow> makeProperties(const WindowKind& row);
  std::shared_ptr<EditorWindow> makeAdvanced(const WindowKind& row);

  Places p_;
  WindowRegistry& registry_;
};

}  // namespace workbench::method
