/*
 * Checks the chromatogram's view logic without a window: points go into a presenter, mouse
 * positions and view commands follow, and the tests read back the axes, the stored ranges and the
 * texts. A view type decides how a redraw sets the axes: from the run's length and data, or from
 * the stored ranges that a zoom or scroll leaves behind. Points are 0.01 s apart and 100000 raw
 * units make 1 mV. Mouse tests turn times and values into pixels through the current axes, so they
 * set the axes before they click.
 */
#include "ChromatogramPresenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>

using namespace workbench::results;

namespace {

// A plot 1000 px wide and 400 high with labels of size 8: (x, y) pixels map to seconds and mV
// through the axes as drawn.
constexpr PlotArea kPlot{100, 10, 1100, 410};

// Sets no run view and asks for no redraw, so a test that relies on fitted axes has to call
// SetGraphView or PrepareRedraw itself.
ChromatogramPresenter ViewWith(const std::vector<std::int32_t>& raw) {
  ChromatogramPresenter v;
  v.SetPlotArea(kPlot, 8);
  v.AppendPoints(raw.data(), raw.size());
  return v;
}

// The pixel where a time and value lie on the view's current axes.
double XOf(const ChromatogramPresenter& v, double seconds) {
  // On a 0 to 10 s axis, 5 s gives 100 + 0.5 * 1000 = 600. The result holds only until the axis
  // changes, and the axis must have a span above zero.
  return kPlot.left + (seconds - v.TimeAxis().min) / v.TimeAxis().span() * (kPlot.right - kPlot.left);
}
double YOf(const ChromatogramPresenter& v, double mv) {
  // Pixels count downward while millivolts count upward, so the distance is taken from the axis
  // maximum. On a 0 to 10 mV axis, 8 mV gives 10 + 0.2 * 400 = 90.
  return kPlot.top + (v.MilliVoltAxis().max - mv) / v.MilliVoltAxis().span() * (kPlot.bottom - kPlot.top);
}

// A right click (press and release at one pixel) at a time and value.
void RightClickAt(ChromatogramPresenter& v, double seconds, double mv) {
  // Worked out once and used for both press and release, since the click counts only if the two
  // positions agree.
  const double x = XOf(v, seconds);
  const double y = YOf(v, mv);
  v.MousePressed(kRightButton, x, y);
  // A failed ASSERT leaves this helper only. The calling test goes on, then without a valid
  // cursor.
  ASSERT_TRUE(v.MouseReleased(kRightButton, x, y));
}

// 1000 points (10 s): a ramp from 0 to 9.99 mV.
std::vector<std::int32_t> Ramp() {
  std::vector<std::int32_t> raw(1000);
  // Point i lies at i * 0.01 s and is worth i * 0.01 mV, so on this ramp the value in millivolts
  // equals the time in seconds: at 5 s the trace is at 5 mV.
  for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<std::int32_t>(i) * 1000;
  return raw;
}

}  // namespace

TEST(ChromatogramStore, RawValuesComeBackUnchangedAndOutsideIndexesGiveZero) {
  const ChromatogramPresenter v = ViewWith({INT32_MIN, INT32_MAX, 0, -1, 7});
  EXPECT_EQ(5, v.Count());
  EXPECT_EQ(INT32_MIN, v.Point(0));
  EXPECT_EQ(INT32_MAX, v.Point(1));
  EXPECT_EQ(-1, v.Point(3));
  // 5 is the first index past the end, and the negative ones must not wrap round into the store.
  for (std::int32_t outside : {5, 6, INT32_MAX, -1, INT32_MIN}) EXPECT_EQ(0, v.Point(outside)) << outside;
  EXPECT_EQ(INT32_MIN, v.RawMin());
  EXPECT_EQ(INT32_MAX, v.RawMax());
}

TEST(ChromatogramStore, MinimumAndMaximumFollowAppendsAndClear) {
  ChromatogramPresenter v = ViewWith({5, 3, 9});
  EXPECT_EQ(3, v.RawMin());
  EXPECT_EQ(9, v.RawMax());
  v.ClearPoints();
  EXPECT_EQ(0, v.Count());
  // A negative value also shows that the maximum does not start from 0 after a clear.
  v.AppendPoint(-4);
  EXPECT_EQ(-4, v.RawMin());
  EXPECT_EQ(-4, v.RawMax());  // the first point after a clear sets both, not the old 9
}

TEST(ChromatogramRunview, DimensionNamesTheTimeAxisAndBadArgumentsChangeNothing) {
  struct Case {
    std::int16_t type;
    std::int32_t length;
    std::int16_t dimension;
    bool accepted;
    std::int16_t storedDimension;
    const char* title;
  } cases[] = {
      {2, 100, 0, true, 0, "Seconds"},          {2, 100, 1, true, 1, "Minutes"},
      {2, 100, 2, true, 2, "Points"},           {2, 100, 7, true, 2, "Unknown dimension"},
      {2, 100, -1, true, 2, "Unknown dimension"}, {-1, 100, 1, false, 0, "Seconds"},
      {2, -1, 1, false, 0, "Seconds"},
  };
  // An unknown dimension is still accepted: the title says so, but 2 is stored in its place. A
  // negative type or length is refused as a whole, which is why those rows pass dimension 1 and
  // still expect the defaults, dimension 0 and length 0.
  for (const Case& c : cases) {
    ChromatogramPresenter v;
    EXPECT_EQ(c.accepted, v.SetRunview(c.type, c.length, c.dimension)) << c.dimension;
    EXPECT_EQ(c.storedDimension, v.Dimension()) << c.dimension;
    EXPECT_EQ(c.title, v.TimeTitle()) << c.dimension;
    EXPECT_EQ(c.accepted ? c.length : 0, v.ViewLength());
  }
}

// A length announced far beyond the data (a file header's count) is held to the longest run (600 s):
// the axis never spans hours of nothing, and data longer than that still shows whole.
TEST(ChromatogramRunview, EachViewTypeSetsTheTimeAxis) {
  struct Case {
    const char* what;
    std::int16_t type;
    std::int32_t length;
    std::int32_t points;
    AxisRange time;
    bool automatic;
    double storedMax;
  } cases[] = {
      {"fixed length", kFixedLength, 500, 800, {0, 5}, false, 5},
      {"moving, fewer points", kMovingWindow, 500, 300, {0, 5}, true, 5},
      {"moving, more points: the last L", kMovingWindow, 500, 800, {3, 8}, true, 5},
      {"growing, fewer points", kGrowing, 500, 300, {0, 5}, true, 5},
      {"growing, more points", kGrowing, 500, 800, {0, 8}, true, 5},
      {"growing from length 0", kGrowing, 0, 800, {0, 8}, true, 0},
      {"growing, 2e9 announced, 3 points", kGrowing, 2000000000, 3, {0, 600}, true, 600},
      {"fixed, 2e9 announced, 3 points", kFixedLength, 2000000000, 3, {0, 600}, false, 600},
      {"moving, 2e9 announced, 3 points", kMovingWindow, 2000000000, 3, {0, 600}, true, 600},
      {"growing, 2e9 announced, 70000 points", kGrowing, 2000000000, 70000, {0, 700}, true, 700},
      {"growing, the longest run announced", kGrowing, 60000, 3, {0, 600}, true, 600},
  };
  // Lengths are in points, so 500 is 5 s. The length used is held to 60000 points or the data,
  // whichever is larger: 2e9 announced gives 600 s with 3 points and 700 s with 70000. In a
  // growing view the axis follows the data past the length while the stored maximum stays at the
  // length, as 800 points against 500 show: axis 8 s, stored 5 s.
  for (const Case& c : cases) {
    // Only the number of points matters here; their value has no part in the time axis.
    ChromatogramPresenter v = ViewWith(std::vector<std::int32_t>(static_cast<std::size_t>(c.points), 1));
    v.SetRunview(c.type, c.length, 0);
    v.SetGraphView();
    EXPECT_DOUBLE_EQ(c.time.min, v.TimeAxis().min) << c.what;
    EXPECT_DOUBLE_EQ(c.time.max, v.TimeAxis().max) << c.what;
    EXPECT_EQ(c.automatic, v.TimeAxisAutomatic()) << c.what;
    EXPECT_DOUBLE_EQ(c.storedMax, v.StoredTime().max) << c.what;
    // The limit applies to the axis alone, and the announced length is kept as it was given.
    EXPECT_EQ(c.length, v.ViewLength()) << c.what;
  }
}

TEST(ChromatogramRunview, StoredViewShowsTheStoredRangesAndUnknownTypesNothing) {
  ChromatogramPresenter v = ViewWith(Ramp());
  v.Zoomed({2, 4}, {1, 3});
  // Moves both axes off the stored ranges, so that SetGraphView has something to bring back.
  v.SetTimeAxis({0, 10});
  v.SetMilliVoltAxis({0, 10});
  v.SetGraphView();
  EXPECT_EQ((AxisRange{2, 4}), v.TimeAxis());
  EXPECT_EQ((AxisRange{1, 3}), v.MilliVoltAxis());
  // Type 9 is none of the known views. A length of 100 would ask for 1 s, so the axis staying at
  // 10 s shows that no view was applied.
  v.SetRunview(9, 100, 0);
  v.SetTimeAxis({0, 10});
  v.SetGraphView();
  EXPECT_EQ((AxisRange{0, 10}), v.TimeAxis());
}

TEST(ChromatogramRunview, GrowingPastTheLengthStoresTheCurrentMilliVoltMaximum) {
  ChromatogramPresenter v = ViewWith(Ramp());
  // 100 points are 1 s and the ramp has 10 s, so the run has outgrown its length. The maximum
  // stored is then the 42 of the axis as it stands, not the 9.99 mV of the data.
  v.SetRunview(kGrowing, 100, 0);
  v.SetMilliVoltAxis({-2, 42});
  v.SetGraphView();
  EXPECT_DOUBLE_EQ(42, v.StoredMilliVolts().max);
}

TEST(ChromatogramHeight, DefaultOffsetsPutTheDataInTheMiddleNinetyPercent) {
  struct Case {
    std::vector<std::int32_t> raw;
    AxisRange axis;
  } cases[] = {
      {{0, 900000}, {-0.5, 9.5}},               // 9 mV of data fill 90 % of 10 mV
      {{-450000, 450000}, {-5, 5}},
      {{200000, 200000, 200000}, {1, 3}},     // flat: ± 1 mV
      {{-100000}, {-2, 0}},
  };
  // With 5 % left free at each end, the span is the data's span divided by 0.9: 9 mV become 10 mV,
  // with 0.5 mV on either side. Flat data have no span to divide, so the axis takes 1 mV above and
  // below the value, also when there is a single point.
  for (const Case& c : cases) {
    ChromatogramPresenter v = ViewWith(c.raw);
    v.SetOffsets(5, 5);
    v.FitHeightToData();
    EXPECT_NEAR(c.axis.min, v.MilliVoltAxis().min, 1e-12);
    EXPECT_NEAR(c.axis.max, v.MilliVoltAxis().max, 1e-12);
  }
}

TEST(ChromatogramHeight, AnEmptyStoreLeavesTheAxis) {
  ChromatogramPresenter v;
  // An unusual range, so that a fit to an empty store's zeros would show.
  v.SetMilliVoltAxis({3, 4});
  v.FitHeightToData();
  EXPECT_EQ((AxisRange{3, 4}), v.MilliVoltAxis());
}

TEST(ChromatogramTimeLabels, StepIsRaisedToTheNextOneTwoFiveValueAndCappedAt500) {
  // Room for 10 labels of size 8: 10 × 8 × 6 × 1.2 px.
  constexpr double kTenLabels = 10 * 8 * 6 * 1.2;
  struct Case {
    double width;
    double font;
    double seconds;
    float step;
    std::optional<int> minor;
  } cases[] = {
      {kTenLabels, 8, 3600, 500.f, 4},         // 360 s → 500
      {kTenLabels, 8, 7200, 500.f, std::nullopt},  // 720 s: 500, minor ticks as they were
      {kTenLabels, 8, 5000, 500.f, std::nullopt},  // exactly 500
      {kTenLabels, 8, 10, 1.f, 1},
      {kTenLabels, 8, 3, 0.5f, 4},
      {kTenLabels, 8, 15, 2.f, 1},
      {kTenLabels, 8, 0.2, 0.01f, 1},           // rounds to 0 s
      {kTenLabels, 0, 60, 100.f, 1},            // no font size: one label
      {1e6, 8, 1, 0.01f, 1},                    // more room than points
  };
  // The time per label is the span divided by the labels that fit, then raised to 1, 2 or 5 times
  // a power of ten. With 10 labels, 3 s gives 0.3 and so 0.5, and 15 s gives 1.5 and so 2. Steps
  // beginning with 5 take 4 minor ticks, the others 1. At 500 s or more before raising, the step
  // is 500 and no minor count is returned. The step never falls below 0.01 s, the distance between
  // two points.
  for (const Case& c : cases) {
    const TimeIncrement inc = TimeAxisIncrement(c.width, c.font, c.seconds);
    EXPECT_FLOAT_EQ(c.step, inc.seconds) << c.seconds;
    EXPECT_EQ(c.minor, inc.minorTicks) << c.seconds;
  }
}

TEST(ChromatogramTimeLabels, FiveHundredLeavesTheMinorTicksAsTheyWere) {
  ChromatogramPresenter v;
  // The width again leaves room for 10 labels, so 10 s gives a step of 1 s with one minor tick.
  v.SetPlotArea({0, 0, 10 * 8 * 6 * 1.2, 100}, 8);
  v.SetTimeAxis({0, 10});
  v.SetTimeAxisIncrement();
  EXPECT_EQ(1, v.TimeMinorTicks());
  // The order of the three ranges matters. This one returns no minor count, so the 1 left by the
  // range before must still stand; the last range has the same step of 500 but does set a count,
  // 4.
  v.SetTimeAxis({0, 7200});
  v.SetTimeAxisIncrement();
  EXPECT_FLOAT_EQ(500.f, v.TimeLabelStep());
  EXPECT_EQ(1, v.TimeMinorTicks());
  v.SetTimeAxis({0, 3600});
  v.SetTimeAxisIncrement();
  EXPECT_EQ(4, v.TimeMinorTicks());
}

TEST(ChromatogramZoom, ARectangleNarrowerThanTheLeastSpanIsWidenedAroundItsCentre) {
  struct Case {
    AxisRange time, mv;
    AxisRange storedTime, storedMv;
  } cases[] = {
      {{2, 2.01}, {1, 3}, {1.995, 2.015}, {1, 3}},
      {{2, 4}, {1, 1.0001}, {2, 4}, {1.00005 - 0.00025, 1.00005 + 0.00025}},
      {{2, 2}, {1, 1}, {1.99, 2.01}, {0.99975, 1.00025}},
      {{2, 2.02}, {1, 1.0005}, {2, 2.02}, {1, 1.0005}},
  };
  // The least spans are 0.02 s and 0.0005 mV. From 2 to 2.01 s the centre is 2.005, and 0.01 on
  // each side gives 1.995 to 2.015. Each axis is widened by itself, an empty range included, and
  // one that has exactly the least span stays as it is.
  for (const Case& c : cases) {
    ChromatogramPresenter v = ViewWith(Ramp());
    v.SetRunview(kGrowing, 0, 0);
    v.Zoomed(c.time, c.mv);
    EXPECT_NEAR(c.storedTime.min, v.StoredTime().min, 1e-9);
    EXPECT_NEAR(c.storedTime.max, v.StoredTime().max, 1e-9);
    EXPECT_NEAR(c.storedMv.min, v.StoredMilliVolts().min, 1e-9);
    EXPECT_NEAR(c.storedMv.max, v.StoredMilliVolts().max, 1e-9);
    EXPECT_EQ(kStoredView, v.ViewType());
    EXPECT_EQ(kGrowing, v.PreviousViewType());
    EXPECT_FALSE(v.AutomaticHeight());
    EXPECT_NEAR(c.storedTime.min, v.TimeAxis().min, 1e-9);  // shown at once
  }
}

TEST(ChromatogramZoom, ScrollStoresTheRangesAndUndoReturnsToTheRunView) {
  ChromatogramPresenter v = ViewWith(Ramp());
  v.SetRunview(kGrowing, 0, 0);
  v.PrepareRedraw();
  // A scroll leaves the growing view just as a zoom does, so the zoom that follows already starts
  // in the stored view.
  v.Scrolled({1, 3}, {2, 5});
  EXPECT_EQ((AxisRange{1, 3}), v.StoredTime());
  EXPECT_EQ((AxisRange{2, 5}), v.StoredMilliVolts());
  EXPECT_EQ(kStoredView, v.ViewType());
  v.Zoomed({1.5, 2}, {3, 4});
  EXPECT_EQ(kGrowing, v.PreviousViewType());  // a zoom in the stored view keeps what to return to
  v.UndoZoom();
  EXPECT_EQ(kGrowing, v.ViewType());
  EXPECT_TRUE(v.AutomaticHeight());
  v.PrepareRedraw();
  // Back in the growing view with length 0, the axis follows the 1000 points, which are 10 s.
  EXPECT_EQ((AxisRange{0, 10}), v.TimeAxis());
  // The ramp spans 9.99 mV, which fill 90 % of the axis, so the margin below zero is 0.5 * 9.99 /
  // 9 = 0.555 mV.
  EXPECT_NEAR(-0.5 * 9.99 / 9, v.MilliVoltAxis().min, 1e-9);
}

TEST(ChromatogramZoom, WhileLoadingOnlyAScrollClearsTheAutomaticHeight) {
  ChromatogramPresenter v = ViewWith(Ramp());
  v.SetRunview(kGrowing, 0, 0);
  // While loading, a zoom is ignored altogether, whereas a scroll still clears the automatic
  // height but does not change the view type. The zoom has to come first, because after the scroll
  // the flag would be false in either case.
  v.OpenFast(true);
  v.Zoomed({1, 2}, {1, 2});
  EXPECT_TRUE(v.AutomaticHeight());
  EXPECT_EQ(kGrowing, v.ViewType());
  v.Scrolled({1, 2}, {1, 2});
  EXPECT_FALSE(v.AutomaticHeight());
  EXPECT_EQ(kGrowing, v.ViewType());
}

TEST(ChromatogramInstantZoom, ZoomsTheMilliVoltSpanAroundTheTraceAtTheClickedTime) {
  struct Case {
    const char* what;
    double factor;
    AxisRange before;
    double clickSeconds, clickMv;
    AxisRange after;
  } cases[] = {
      // point 500 is 5 mV: the click's height does not matter while the trace is in view
      {"in 10", 10, {0, 10}, 5, 8, {4.5, 5.5}},
      {"out 2", 0.5, {0, 10}, 5, 2, {-5, 15}},
      {"in 10, off centre", 10, {4, 10}, 5, 5, {4.9, 5.5}},
      // point 500 below the axis: the clicked value is the centre
      {"trace out of view", 10, {6, 10}, 5, 8, {7.8, 8.2}},
      // 10000 on a 2 µV range would leave 0.2 nV: widened to 0.0005 mV, the click at a quarter
      {"least span", 10000, {4.9995, 5.0015}, 5, 5, {5 - 0.000125, 5 + 0.000375}},
  };
  // The new span is the old one divided by the factor, and the centre value keeps its relative
  // place on the axis. From 4 to 10 mV the trace at 5 lies a sixth of the way up, so the new span
  // of 0.6 runs from 4.9 to 5.5. Factors below 1 zoom out: 0.5 turns 10 mV into 20.
  for (const Case& c : cases) {
    ChromatogramPresenter v = ViewWith(Ramp());
    v.SetRunview(kGrowing, 0, 0);
    v.PrepareRedraw();
    // Set after the redraw, which would otherwise fit the height to the data again, and before the
    // click, whose pixel is worked out from this axis.
    v.SetMilliVoltAxis(c.before);
    RightClickAt(v, c.clickSeconds, c.clickMv);
    v.InstantZoom(c.factor);
    EXPECT_NEAR(c.after.min, v.StoredMilliVolts().min, 1e-9) << c.what;
    EXPECT_NEAR(c.after.max, v.StoredMilliVolts().max, 1e-9) << c.what;
    EXPECT_EQ(kStoredView, v.ViewType()) << c.what;
    EXPECT_EQ(v.StoredMilliVolts(), v.MilliVoltAxis()) << c.what;
    EXPECT_EQ((AxisRange{0, 10}), v.StoredTime()) << c.what;  // the time axis is not zoomed
  }
}

TEST(ChromatogramInstantZoom, WithoutAValidCursorOnlyTheAutomaticHeightIsCleared) {
  struct Case {
    const char* what;
    double clickSeconds;  // < 0: no click
    bool outside;
  } cases[] = {
      {"no right-click yet", -1, false},
      {"right-click outside the plot", 5, true},
      {"at point 0", 0, false},
      {"past the last point", 10.5, false},
  };
  for (const Case& c : cases) {
    ChromatogramPresenter v = ViewWith(Ramp());
    v.SetRunview(kGrowing, 0, 0);
    v.PrepareRedraw();
    // Widened to 11 s so that 10.5 s still lies inside the plot. That click then fails for want of
    // a point, the ramp ending at 9.99 s, and not for being outside.
    v.SetTimeAxis({0, 11});
    if (c.outside) {
      v.MousePressed(kRightButton, kPlot.left - 5, 100);
      // The menu still pops for a click beside the plot; it is only the zoom that finds no valid
      // cursor.
      EXPECT_TRUE(v.MouseReleased(kRightButton, kPlot.left - 5, 100));
    } else if (c.clickSeconds >= 0) {
      RightClickAt(v, c.clickSeconds, 5);
    }
    const AxisRange before = v.StoredMilliVolts();
    v.InstantZoom(10);
    // Point 0 counts as no cursor too. In each of these cases the view type and the stored range
    // stay, but the height stops following the data.
    EXPECT_FALSE(v.AutomaticHeight()) << c.what;
    EXPECT_EQ(kGrowing, v.ViewType()) << c.what;
    EXPECT_EQ(before, v.StoredMilliVolts()) << c.what;
  }
}

TEST(ChromatogramInstantZoom, AZoomedTimeRangeIsKept) {
  ChromatogramPresenter v = ViewWith(Ramp());
  v.SetRunview(kGrowing, 0, 0);
  v.PrepareRedraw();
  // The time range is cut to 2 to 8 s first, so an instant zoom that took its times from the run
  // view would show 0 to 10 s instead.
  v.Zoomed({2, 8}, {0, 10});
  v.PrepareRedraw();
  RightClickAt(v, 5, 5);
  v.InstantZoom(10);
  EXPECT_EQ((AxisRange{2, 8}), v.StoredTime());
  EXPECT_EQ((AxisRange{2, 8}), v.TimeAxis());
  // The trace at 5 s is 5 mV, the middle of 0 to 10 mV. A tenth of the span around it starts at
  // 4.5.
  EXPECT_NEAR(4.5, v.MilliVoltAxis().min, 1e-9);
}

TEST(ChromatogramInstantZoom, WhileLoadingNothingHappens) {
  ChromatogramPresenter v = ViewWith(Ramp());
  v.PrepareRedraw();
  // Clicked before loading starts, so there is a valid cursor and loading is the only reason left
  // for the zoom to do nothing. Unlike a missing cursor, loading leaves even the automatic height
  // alone.
  RightClickAt(v, 5, 5);
  v.OpenFast(true);
  v.InstantZoom(10);
  EXPECT_TRUE(v.AutomaticHeight());
}

TEST(ChromatogramMenu, PopsOnlyWhenTheRightButtonIsReleasedWhereItWasPressed) {
  struct Case {
    int button;
    double dx;
    bool pops;
  } cases[] = {{kRightButton, 0, true}, {kRightButton, 1, false}, {1, 0, false}};
  // A single pixel between press and release is enough to make it a drag. The cursor for the
  // instant zoom is recorded under the same condition as the menu, and other buttons set neither.
  for (const Case& c : cases) {
    ChromatogramPresenter v = ViewWith(Ramp());
    v.PrepareRedraw();
    v.MousePressed(c.button, 300, 200);
    EXPECT_EQ(c.pops, v.MouseReleased(c.button, 300 + c.dx, 200));
    EXPECT_EQ(c.pops, v.RightClickCursor().valid);
  }
}

TEST(ChromatogramReadout, TextRoundsTimeAndValueAndWritesTheShortestForm) {
  struct Case {
    double seconds, mv;
    const char* text;
  } cases[] = {
      {12.3449, 0.0123449, "12.34s, 0.01234mV"},
      {1.0, 2.5, "1s, 2.5mV"},
      {0.004, -0.000004, "0s, 0mV"},
      {59.999, 1234.567891, "60s, 1234.56789mV"},
      {3.456, -21474.83648, "3.46s, -21474.83648mV"},
  };
  // Times are rounded to 2 decimals and values to 5, then trailing zeros are dropped: 59.999
  // becomes 60. A small negative value that rounds to zero must lose its sign as well. The last
  // row is the lowest raw value an int32 can hold, in millivolts.
  for (const Case& c : cases) EXPECT_EQ(c.text, ReadoutText(c.seconds, c.mv));
}

TEST(ChromatogramReadout, ShowsTheValuesUnderTheMouseOnceItIsOverThePlot) {
  ChromatogramPresenter v = ViewWith(Ramp());
  v.SetRunview(kFixedLength, 2000, 0);  // 0 .. 20 s over 1000 px: 50 px per second
  v.PrepareRedraw();
  // Comes after the redraw, which would fit the height to the ramp again.
  v.SetMilliVoltAxis({0, 4});           // 100 px per mV
  v.MouseMoved(kPlot.left - 1, 100);
  EXPECT_FALSE(v.ReadoutShown());
  v.Printing(true);
  v.MouseMoved(kPlot.left + 617, kPlot.top + 398.766);
  EXPECT_FALSE(v.ReadoutShown());  // not switched on while printing
  v.Printing(false);
  // 617 px at 50 px per second are 12.34 s. The point lies 400 - 398.766 = 1.234 px above the
  // bottom, and at 100 px per mV that is 0.01234 mV.
  v.MouseMoved(kPlot.left + 617, kPlot.top + 398.766);
  EXPECT_TRUE(v.ReadoutShown());
  EXPECT_EQ("12.34s, 0.01234mV", v.ReadoutTextNow());
  v.MouseMoved(kPlot.right + 1, 100);  // leaving the plot keeps the box and its text
  EXPECT_TRUE(v.ReadoutShown());
  EXPECT_EQ("12.34s, 0.01234mV", v.ReadoutTextNow());
}

TEST(ChromatogramRedraw, AnEmptyStoredRangeDoesNotCollapseTheAxes) {
  // A growing run (view length 0) whose height was unfixed before anything was stored.
  ChromatogramPresenter v = ViewWith(Ramp());
  // Length 0 leaves the stored time range empty. Once the automatic height is off, a redraw must
  // not take over such a range: with a span of zero, no pixel could be turned into a time or a
  // value.
  v.SetRunview(kGrowing, 0, 0);
  v.PrepareRedraw();
  v.InstantZoom(10);  // no cursor: only the automatic height is cleared
  v.PrepareRedraw();
  EXPECT_GT(v.TimeAxis().span(), 0);
  EXPECT_GT(v.MilliVoltAxis().span(), 0);
}

TEST(ChromatogramRedraw, GrowingViewFollowsTheDataAndTheLabelsFollowTheRange) {
  ChromatogramPresenter v = ViewWith(Ramp());
  v.SetRunview(kGrowing, 3000, 0);
  v.PrepareRedraw();
  // The announced 3000 points are 30 s and the data only 10 s, so the length sets the axis until
  // the data pass it.
  EXPECT_EQ((AxisRange{0, 30}), v.TimeAxis());
  const std::vector<std::int32_t> more(3000, 0);
  v.AppendPoints(more.data(), more.size());
  v.PrepareRedraw();
  // Now there are 4000 points, 40 s, which is more than the announced length.
  EXPECT_EQ((AxisRange{0, 40}), v.TimeAxis());
  // Computed with the plot's width of 1000 px and label size 8, so the step must belong to the new
  // 40 s range and not to the 30 s before.
  EXPECT_FLOAT_EQ(TimeAxisIncrement(1000, 8, 40).seconds, v.TimeLabelStep());
}

TEST(ChromatogramDecimation, KeepsEveryColumnsExtremesAndTheEdges) {
  // 60000 points of noise with one spike up and one down inside a single column.
  std::vector<std::int32_t> raw(60000);
  // 7919 and 1000 share no factor, so the 50 values in a column all differ and each column has one
  // clear minimum and one clear maximum.
  for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<std::int32_t>((i * 7919) % 1000);
  // 60000 points on 1200 columns are 50 to a column, so both spikes fall into column 600, which
  // holds points 30000 to 30049. Keeping just one point per column would lose one of them.
  raw[30001] = 5000000;
  raw[30002] = -5000000;
  const AxisRange all{0, 600};
  const std::vector<TracePoint> d = DecimatePerColumn(raw, all, 1200);
  // Two points for each column, its minimum and maximum, and one more for each edge of the range.
  ASSERT_LE(d.size(), 2u * 1200 + 2);
  EXPECT_GE(d.size(), 1200u);
  EXPECT_DOUBLE_EQ(0, d.front().x);
  EXPECT_DOUBLE_EQ(599.99, d.back().x);
  // Within a column the minimum may come after the maximum or before it, so the two have to be put
  // out in order of time for the line not to run backwards.
  EXPECT_TRUE(std::is_sorted(d.begin(), d.end(), [](auto a, auto b) { return a.x < b.x; }));
  const auto top = std::max_element(d.begin(), d.end(), [](auto a, auto b) { return a.y < b.y; });
  const auto bottom = std::min_element(d.begin(), d.end(), [](auto a, auto b) { return a.y < b.y; });
  EXPECT_DOUBLE_EQ(50, top->y);
  EXPECT_DOUBLE_EQ(300.01, top->x);
  EXPECT_DOUBLE_EQ(-50, bottom->y);
  // Every column's own minimum and maximum are there.
  for (int column : {0, 17, 599, 1199}) {
    // Column n covers points n * 50 to n * 50 + 49, which is the half second from n * 0.5. The
    // time limits in the checks keep an equal value in another column from passing for this one.
    const auto from = raw.begin() + column * 50;
    const double lo = MilliVoltsOf(*std::min_element(from, from + 50));
    const double hi = MilliVoltsOf(*std::max_element(from, from + 50));
    EXPECT_TRUE(std::any_of(d.begin(), d.end(), [&](auto p) { return p.y == lo && p.x >= column * 0.5 && p.x < column * 0.5 + 0.5; })) << column;
    EXPECT_TRUE(std::any_of(d.begin(), d.end(), [&](auto p) { return p.y == hi && p.x >= column * 0.5 && p.x < column * 0.5 + 0.5; })) << column;
  }
}

TEST(ChromatogramDecimation, VisibleRangeAndItsNeighboursOnly) {
  std::vector<std::int32_t> raw(1000);
  for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<std::int32_t>(i);
  struct Case {
    AxisRange time;
    int columns;
    std::size_t count;
    double first, last;
  } cases[] = {
      {{2.005, 3.005}, 1000, 102, 2.00, 3.01},  // sparse: all, with a neighbour each side
      {{0, 9.99}, 1000, 1000, 0, 9.99},
      {{-5, 0}, 100, 1, 0, 0},
      {{20, 30}, 100, 0, 0, 0},                 // beyond the data
      {{-3, -1}, 100, 0, 0, 0},
  };
  // Points 2.01 to 3.00 s are the 100 inside the first range; 2.00 and 3.01 join them so that the
  // line runs to both edges, 102 in all. A point lying exactly on an edge needs no neighbour, so
  // -5 to 0 s gives one point. A range wholly beside the data gives none.
  for (const Case& c : cases) {
    const auto d = DecimatePerColumn(raw, c.time, c.columns);
    ASSERT_EQ(c.count, d.size()) << c.time.min;
    // An empty result has no first or last point to read, so the edge checks must be skipped.
    if (d.empty()) continue;
    EXPECT_NEAR(c.first, d.front().x, 1e-12);
    EXPECT_NEAR(c.last, d.back().x, 1e-12);
  }
}
