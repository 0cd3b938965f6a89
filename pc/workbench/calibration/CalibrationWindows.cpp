#include "CalibrationWindows.h"

#include "CalibAmountsGrid.h"

namespace workbench::calibration {

namespace {

// The amounts editor's size as it loads, in twips.
constexpr double kAmountsWidth = 6100;
constexpr double kAmountsHeight = 3600;

}  // namespace

CalibrationWindows::CalibrationWindows(Places places, WindowFactory inner) : p_(places), inner_(std::move(inner)) {}

std::shared_ptr<EditorWindow> CalibrationWindows::makeWindow(FormKind kind) {
  if (kind != FormKind::UpdateCalLevel) return inner_ ? inner_(kind) : nullptr;
  const method::MethodTableWindow::TableMaker make = [](method::MethodTablePorts ports) {
    return std::unique_ptr<method::MethodTableGrid>(std::make_unique<CalibAmountsGrid>(std::move(ports)));
  };
  auto popup = [this](EditorWindow& window, const std::string&) {
    if (rightClick_) rightClick_(window);
  };
  auto close = [this](EditorWindow& window) {
    if (windows_) windows_->Close(window);
  };
  return method::MakeTableWindow(kind, {p_.main, p_.root, p_.gui, clipboard_}, make, popup, close, kAmountsWidth,
                                 kAmountsHeight);
}

}  // namespace workbench::calibration
