#pragma once
// The peak calibration window's normal layout in twips, as a function of the window's size: the
// settings panel, the peak list, the chart beside it, the results grid below and the three buttons
// above the chart's right end. Sizes that would not stay positive keep their previous value.
#include <cstdint>
#include <string>

namespace workbench::calibration {

struct TwipsRect {
  double left = 0, top = 0, width = 0, height = 0;
  double right() const { return left + width; }
  double bottom() const { return top + height; }
};

struct PeakCalibLayout {
  static constexpr double kLoadWidth = 9000;
  static constexpr double kLoadHeight = 9375;

  TwipsRect panel, list, chart, grid;
  TwipsRect changelist, scale, fullScreen;
  std::string fullScreenCaption = "Full screen";
  bool chartFullScreen = false;
};

// Lays `layout` out for a window of `width` × `height` whose results grid has `gridRows` rows; also
// ends the chart's full-screen state.
void LayOutPeakCalibration(PeakCalibLayout& layout, double width, double height, std::int32_t gridRows);

}  // namespace workbench::calibration
