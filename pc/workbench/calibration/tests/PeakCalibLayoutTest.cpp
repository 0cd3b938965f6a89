// The peak calibration window's layout in twips at its load size and at a small size, and the
// chart's full-screen state ended by it.
#include "PeakCalibLayout.h"

#include <gtest/gtest.h>

using workbench::calibration::LayOutPeakCalibration;
using workbench::calibration::PeakCalibLayout;

namespace peakcallayouttest {

// The window as it loads: panel 3300 high, list 2000 wide at 100, 3800; buttons 900 × 300.
PeakCalibLayout loaded() {
  PeakCalibLayout l;
  l.panel = {0, 300, 5000, 3300};
  l.list = {100, 3800, 2000, 1000};
  l.chart = {2300, 3800, 4000, 1000};
  l.grid = {100, 5000, 6000, 1000};
  l.changelist.width = l.scale.width = l.fullScreen.width = 900;
  l.changelist.height = l.scale.height = l.fullScreen.height = 300;
  l.fullScreenCaption = "Normal size";
  l.chartFullScreen = true;
  return l;
}

TEST(PeakCalibLayout, LoadSize) {
  PeakCalibLayout l = loaded();
  LayOutPeakCalibration(l, PeakCalibLayout::kLoadWidth, PeakCalibLayout::kLoadHeight, 3);
  EXPECT_DOUBLE_EQ(l.panel.left, 100);
  EXPECT_DOUBLE_EQ(l.panel.width, 8600);
  EXPECT_DOUBLE_EQ(l.chart.left, 2300);
  EXPECT_DOUBLE_EQ(l.chart.width, 6400);  // 9000 - 2000 - 100 - 500
  EXPECT_DOUBLE_EQ(l.grid.left, 100);
  EXPECT_DOUBLE_EQ(l.grid.width, 8620);
  // h = 9375 - 3300 - 1900 = 4175: grid min(2087.5, 3 × 300 + 700), the list the rest.
  EXPECT_DOUBLE_EQ(l.grid.height, 1600);
  EXPECT_DOUBLE_EQ(l.list.height, 2575);
  EXPECT_DOUBLE_EQ(l.chart.height, 2575);
  EXPECT_DOUBLE_EQ(l.chart.top, 3800);
  EXPECT_DOUBLE_EQ(l.grid.top, 3800 + 2575 + 200);
  EXPECT_DOUBLE_EQ(l.fullScreen.right(), l.chart.right());
  EXPECT_DOUBLE_EQ(l.fullScreen.bottom(), l.chart.top);
  EXPECT_DOUBLE_EQ(l.scale.right(), l.fullScreen.left - 100);
  EXPECT_DOUBLE_EQ(l.changelist.right(), l.scale.left - 100);
  EXPECT_DOUBLE_EQ(l.scale.top, l.fullScreen.top);
  EXPECT_EQ(l.fullScreenCaption, "Full screen");
  EXPECT_FALSE(l.chartFullScreen);

  // Many grid rows: the grid takes half of h.
  PeakCalibLayout many = loaded();
  LayOutPeakCalibration(many, PeakCalibLayout::kLoadWidth, PeakCalibLayout::kLoadHeight, 20);
  EXPECT_DOUBLE_EQ(many.grid.height, 2087.5);
  EXPECT_DOUBLE_EQ(many.list.height, 2087.5);
}

TEST(PeakCalibLayout, SmallWindowKeepsSizesThatWouldNotStayPositive) {
  PeakCalibLayout l = loaded();
  LayOutPeakCalibration(l, 300, 2000, 3);
  EXPECT_DOUBLE_EQ(l.panel.width, 5000);
  EXPECT_DOUBLE_EQ(l.chart.width, 4000);
  EXPECT_DOUBLE_EQ(l.list.height, 2790);
  EXPECT_DOUBLE_EQ(l.chart.height, 2790);
  EXPECT_DOUBLE_EQ(l.grid.height, 2000);
  EXPECT_DOUBLE_EQ(l.grid.width, 2300 + 4000 - 80);
  EXPECT_DOUBLE_EQ(l.grid.top, 3800 + 2790 + 200);
}

}  // namespace peakcallayouttest
