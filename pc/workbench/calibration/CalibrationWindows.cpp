#include "CalibrationWindows.h"

#include "CalibAmountsGrid.h"

namespace workbench::calibration {

namespace {

// The amounts editor's size as it loads, in twips.
constexpr double kAmountsWidth = 6100;
constexpr double kAmountsHeight = 3600;

}  // namespace

void AddCalibrationWindows(method::MethodTableWindows& tables) {
  tables.AddTable(
      FormKind::UpdateCalLevel,
      [](method::MethodTablePorts ports) { return std::make_unique<CalibAmountsGrid>(std::move(ports)); },
      kAmountsWidth, kAmountsHeight);
}

}  // namespace workbench::calibration
