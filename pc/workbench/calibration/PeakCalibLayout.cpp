/*
 * Turns the window's size and grid row count into positions and sizes, written into the caller's
 * layout. The panel's height, the list's left, top and width, and the buttons' sizes are read from
 * that layout, so they must be set beforehand. The chart follows from the list, the grid's width
 * and the buttons from the chart.
 */
#include "PeakCalibLayout.h"

#include <algorithm>
#include <cmath>

namespace workbench::calibration {

namespace {

constexpr double kPanelLeft = 100;
constexpr double kPanelMargin = 400;
constexpr double kListHeight = 2790;
constexpr double kChartGap = 200;
constexpr double kChartMargin = 500;
constexpr double kGridLeft = 100;
constexpr double kGridTrim = 80;
constexpr double kGridHeight = 2000;
constexpr double kBelowPanel = 1900;
constexpr double kRowHeight = 300;
constexpr double kGridExtra = 700;
constexpr double kButtonGap = 100;

}  // namespace

void LayOutPeakCalibration(PeakCalibLayout& l, double width, double height, std::int32_t gridRows) {
  l.panel.left = kPanelLeft;
  if (width > kPanelMargin) l.panel.width = width - kPanelMargin;
  l.list.height = kListHeight;
  l.chart.left = l.list.right() + kChartGap;
  l.chart.top = l.list.top;
  l.chart.height = l.list.height;
  const double chartWidth = width - l.list.width - l.list.left - kChartMargin;
  if (chartWidth > 0) l.chart.width = chartWidth;
  l.grid.left = kGridLeft;
  l.grid.width = l.chart.right() - kGridTrim;
  l.grid.height = kGridHeight;
  const double h = std::nearbyint(height - l.panel.height - kBelowPanel);
  if (h > 0) {
    // The grid takes what its rows need but at most half of h, and the list gets the rest: with h
    // = 6000, 5 rows give min(3000, 2200) = 2200 and a list of 3800, while 20 rows give 3000 each.
    l.grid.height = std::min(h / 2, gridRows * kRowHeight + kGridExtra);
    if (h - l.grid.height > 0) l.list.height = h - l.grid.height;
  }
  l.grid.top = l.list.bottom() + kChartGap;
  // Copied again because the list's height may have changed since the first copy.
  l.chart.height = l.list.height;
  l.fullScreen.left = l.chart.right() - l.fullScreen.width;
  l.fullScreen.top = l.chart.top - l.fullScreen.height;
  l.fullScreenCaption = "Full screen";
  l.chartFullScreen = false;
  l.scale.top = l.fullScreen.top;
  l.scale.left = l.fullScreen.left - kButtonGap - l.scale.width;
  l.changelist.top = l.fullScreen.top;
  l.changelist.left = l.scale.left - kButtonGap - l.changelist.width;
}

}  // namespace workbench::calibration
