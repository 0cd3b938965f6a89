#pragma once
// The default layout of View "&Application Workspace" as rectangles (twips), from the run mode, the
// main window's width W and height H and the channels. Service mode: the calibration amounts
// window at 0, 0, W/2 x H/2. Otherwise the application report there and the instrument status
// window beside it, W/2 - 200 wide. Beneath the top row the chromatogram windows of the installed,
// enabled channels side by side, each (W - 200) / n wide for n installed channels (disabled ones
// counted), H - 1850 - rowHeight high. A width or height the layout leaves alone is empty: the
// width when W - 200 is 500 or less, the height when H - 1850 - rowHeight is; in the latter case
// every chromatogram window stands at left 0.
#include "ChannelSelector.h"

#include <array>
#include <cstdint>
#include <optional>

namespace workbench {

struct WindowRect {
  double top = 0;
  double left = 0;
  std::optional<double> height;
  std::optional<double> width;
};

struct AppLayoutInput {
  std::int32_t runMode = 0;
  double width = 0;   // W
  double height = 0;  // H
  std::array<ChannelFacts, 4> channels{};
  // The chromatogram windows' present widths: the left edge advances by them when the layout
  // leaves the widths alone.
  std::array<double, 4> chromWidths{};
};

struct AppLayout {
  std::optional<WindowRect> calibrationAmounts;
  std::optional<WindowRect> applicationReport;
  std::optional<WindowRect> instrumentStatus;
  std::array<std::optional<WindowRect>, 4> chromatograms;  // channels 1-4
};

AppLayout DefaultAppLayout(const AppLayoutInput& input);

}  // namespace workbench
