// The calibration curve chart without a display, over real method objects and the change list:
// points by level, the curve's range and shape, the Rw curve, "Scale", marking for removal, the
// change-list events, the delayed tooltip and the full-screen layout.
#include "CalibPlotKit.h"
#include "UserLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace workbench::calibration;

using namespace calibplotkit;

namespace calibplottest {

// Builds a CalibrationPlot on a PlotFixture, stores points and curve coefficients, and reads back
// the series, messages and redraws that would reach the screen. ShowPeakCalibration fills the
// series, so it comes before clicks, scaling and tooltips. Series 0 and 1 hold the curves, and a
// point of level n from 1 to 8 goes to series n + 1. Clicking a point puts an entry into the
// shared change list, whose events then recolour the points. Tooltip times run on the fixture's
// clock, which moves only when a test advances it.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// One size per series in series order, so a single comparison also catches a point that landed in
// a wrong series.
std::vector<std::size_t> counts(const CalibrationPlot& plot) {
  std::vector<std::size_t> n;
  for (const PlotSeries& s : plot.Series()) n.push_back(s.points.size());
  return n;
}

TEST(CalibrationPlot, ElevenSeriesInTheirKindsColoursAndMarkers) {
  PlotFixture fx;
  CalibrationPlot plot(fx.ports());
  struct Want {
    int series;
    PlotKind kind;
    PlotMarker marker;
    std::uint32_t colour;
    const char* label;
  };
  // Series 2 and 8 stand for the whole run of level 1 to 7 series between them. The leading blanks
  // in some labels are part of the expected text and appear again in the tooltips.
  const Want table[] = {
      {0, PlotKind::Line, PlotMarker::Hidden, kPlotRed, "Calibration line"},
      {1, PlotKind::Line, PlotMarker::Hidden, kPlotGreen, "Rw Calibration line"},
      {2, PlotKind::Points, PlotMarker::Rectangle, kPlotBlue, " level: 1"},
      {8, PlotKind::Points, PlotMarker::Rectangle, kPlotBlue, " level: 7"},
      {9, PlotKind::Points, PlotMarker::Diamond, kPlotGreen, "Level: 8 (RW Calib)"},
      {10, PlotKind::Points, PlotMarker::Star, kPlotBlack, " Averidge Calib"},
  };
  ASSERT_EQ(plot.Series().size(), 11u);
  for (const Want& w : table) {
    const PlotSeries& s = plot.Series()[static_cast<std::size_t>(w.series)];
    EXPECT_EQ(s.kind, w.kind) << w.series;
    EXPECT_EQ(s.marker, w.marker) << w.series;
    EXPECT_EQ(s.colour, w.colour) << w.series;
    EXPECT_EQ(s.tooltipLabel, w.label) << w.series;
  }
}

TEST(CalibrationPlot, PointsGoToTheirLevelsSeriesWithTheirIndexAsLabel) {
  PlotFixture fx;
  // The order is level, area, amount, and the area becomes x. Levels are deliberately unsorted so
  // that the storage index differs from the position within a series.
  fx.put({{1, 10, 1}, {0, 20, 2}, {3, 30, 3}, {9, 40, 4}, {8, 50, 5}, {7, 60, 6}});
  fx.curve(3, 0, 1);  // no curve: only the points count
  CalibrationPlot plot(fx.ports());
  plot.ShowPeakCalibration(kChannel, kPeak);
  // Levels 0 and 9 go nowhere.
  EXPECT_EQ(counts(plot), (std::vector<std::size_t>{0, 0, 1, 0, 1, 0, 0, 0, 1, 1, 0}));
  // Level 3 is in series 4. Its point is the first there but the third stored, so its label is 2;
  // marking relies on that stored index.
  const PlotPoint& l3 = plot.Series()[4].points.at(0);
  EXPECT_EQ(l3.x, 30);
  EXPECT_EQ(l3.y, 3);
  EXPECT_EQ(l3.label, "2");
  EXPECT_EQ(l3.colour, kPlotBlue);
  EXPECT_EQ(plot.Series()[9].points.at(0).label, "4");
  EXPECT_EQ(plot.Series()[9].points.at(0).colour, kPlotGreen);
  EXPECT_EQ(plot.Series()[8].points.at(0).label, "5");
}

TEST(CalibrationPlot, ACountAboveEightyDrawsTheFirstPointOnly) {
  struct Case {
    std::int16_t count;
    std::size_t drawn;
  };
  // A count of 80 is the last one accepted in full. 81 falls back to a single point, and a
  // negative count draws nothing.
  for (const Case c : {Case{80, 80}, Case{81, 1}, Case{-3, 0}}) {
    PlotFixture fx;
    std::vector<LevelPoint> levelPoints;
    for (int i = 0; i < 80; ++i) levelPoints.push_back({1, 1.0 + i, 2.0 + i});
    fx.put(levelPoints);
    // Overwriting the count after the points leaves 80 real points in place, so the count alone
    // decides how many are drawn.
    fx.points().TotalCalibPoints(c.count);
    fx.curve(3, 0, 1);
    CalibrationPlot plot(fx.ports());
    plot.ShowPeakCalibration(kChannel, kPeak);
    ASSERT_EQ(plot.Series()[2].points.size(), c.drawn) << c.count;
    if (c.drawn) {
      EXPECT_EQ(plot.Series()[2].points[0].label, "0");
    }
  }
}

// Where the curve ends: the largest area, else Level1, else 1, times the scale 1.1.
TEST(CalibrationPlot, TheCurveRunsFromZeroToTheRangeTimesTheScale) {
  struct Case {
    const char* name;
    std::vector<LevelPoint> points;
    double level1;
    double end;  // < 0: no curve
  };
  // The largest area wins even over a bigger Level1: 100 * 1.1 = 110 despite 500. Without a
  // positive area Level1 counts, 50 * 1.1 = 55, and with Level1 at 0 the range is 1 and the end
  // 1.1. A negative or infinite Level1 has no such fallback and gives no curve.
  const Case table[] = {
      {"largest area", {{1, 40, 1}, {2, 100, 2}, {1, 70, 3}}, 500, 110},
      {"areas not positive: Level1", {{1, 0, 1}, {2, -5, 2}}, 50, 55},
      {"no points, Level1 0", {}, 0, 1.1},
      {"Level1 negative: no curve", {}, -20, -1},
      {"Level1 infinite: no curve", {}, kInf, -1},
      {"a non-finite area is no range", {{1, kNaN, 1}, {1, 30, 2}}, 0, 33},
  };
  for (const Case& c : table) {
    PlotFixture fx;
    fx.put(c.points);
    fx.curve(0, 0, 2);
    fx.row().Level1(c.level1);
    CalibrationPlot plot(fx.ports());
    plot.ShowPeakCalibration(kChannel, kPeak);
    const auto& curve = plot.Series()[0].points;
    if (c.end < 0) {
      EXPECT_TRUE(curve.empty()) << c.name;
      continue;
    }
    // 6000 equal steps with both ends included make 6001 points. For an end of 110 the second
    // point is at 110 / 6000, about 0.01833.
    ASSERT_EQ(curve.size(), 6001u) << c.name;
    EXPECT_EQ(curve.front().x, 0) << c.name;
    EXPECT_NEAR(curve.back().x, c.end, 1e-9) << c.name;
    EXPECT_NEAR(curve[1].x, c.end / 6000, 1e-12) << c.name;
  }
}

TEST(CalibrationPlot, CurvesByModelInterceptAndForcedOrigin) {
  struct Case {
    const char* name;
    std::int16_t model;
    bool forceZero;
    double yAtZero;  // NaN: no curve
    double yAtEnd;   // x = 110
  };
  // Coefficients: intercept 5, linear 2, quadratic 0.01, cubic 0.0001.
  const double q = 5 + 2 * 110 + 0.01 * 110 * 110;
  // Forcing the origin drops the intercept for the line only. At x = 110 the quadratic gives 5 +
  // 220 + 121 = 346, and the cubic adds 133.1 to reach 479.1.
  const Case table[] = {
      {"line", 0, false, 5, 5 + 2 * 110},
      {"line forced through the origin", 0, true, 0, 2 * 110},
      {"quadratic forced keeps its intercept", 1, true, 5, q},
      {"cubic", 2, false, 5, q + 0.0001 * 110 * 110 * 110},
      {"other model", 3, false, kNaN, kNaN},
  };
  for (const Case& c : table) {
    PlotFixture fx;
    // The area of 100 fixes the end of the curve at 110, the x used in the expected values.
    fx.put({{1, 100, 200}});
    fx.curve(c.model, 5, 2, 0.01, 0.0001, 1, c.forceZero);
    CalibrationPlot plot(fx.ports());
    plot.ShowPeakCalibration(kChannel, kPeak);
    const auto& curve = plot.Series()[0].points;
    // NaN never equals itself, so the marker for no curve has to be tested with isnan.
    if (std::isnan(c.yAtZero)) {
      EXPECT_TRUE(curve.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(curve.size(), 6001u) << c.name;
    EXPECT_NEAR(curve.front().y, c.yAtZero, 1e-9) << c.name;
    EXPECT_NEAR(curve.back().y, c.yAtEnd, 1e-6) << c.name;
    // The points carry a colour of their own: series 0 is set up red, yet its curve points are
    // blue.
    EXPECT_EQ(curve.front().colour, kPlotBlue) << c.name;
    EXPECT_TRUE(curve.front().label.empty()) << c.name;
  }
}

TEST(CalibrationPlot, TheRwCurveIsTheCalibrationCurveTimesTheFactor) {
  struct Case {
    const char* name;
    std::int16_t model;
    double rw;
    bool drawn;
  };
  // A second curve needs the quadratic or cubic model and a finite factor above 0 other than 1. A
  // factor of 1 would only draw over the first curve.
  const Case table[] = {
      {"quadratic, factor 1", 1, 1, false},   {"quadratic, factor 1.02", 1, 1.02, true},
      {"cubic, factor 0.97", 2, 0.97, true},  {"line has none", 0, 1.02, false},
      {"factor 0", 1, 0, false},              {"negative factor", 2, -1.5, false},
      {"non-finite factor", 1, kNaN, false},
  };
  for (const Case& c : table) {
    PlotFixture fx;
    fx.put({{1, 100, 200}, {8, 80, 150}});
    fx.curve(c.model, 0.5, 2, 0.01, 0.0001, c.rw);
    CalibrationPlot plot(fx.ports());
    plot.ShowPeakCalibration(kChannel, kPeak);
    const auto& base = plot.Series()[0].points;
    const auto& rw = plot.Series()[1].points;
    // The first curve must be complete in every case, so a bad factor may suppress the second
    // curve but never the first.
    ASSERT_EQ(base.size(), 6001u) << c.name;
    if (!c.drawn) {
      EXPECT_TRUE(rw.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(rw.size(), base.size()) << c.name;
    // Every 500th point gives 13 samples including both ends, since 6000 is a multiple of 500.
    for (std::size_t i = 0; i < rw.size(); i += 500) {
      EXPECT_EQ(rw[i].x, base[i].x) << c.name;
      // The tolerance grows with the value, and the small constant keeps it above zero where the
      // curve is near 0.
      EXPECT_NEAR(rw[i].y, base[i].y * c.rw, 1e-9 * std::fabs(base[i].y) + 1e-12) << c.name << " " << i;
      EXPECT_EQ(rw[i].colour, kPlotGreen) << c.name;
    }
  }
}

TEST(CalibrationPlot, BadValuesDrawNothingForTheirItemAndTheRestStays) {
  PlotFixture fx;
  // The first point has a bad area and the second a bad amount; either is enough to skip a point.
  // The third keeps label 2, so skipped points still use up their index.
  fx.put({{1, kNaN, 1}, {1, 20, kInf}, {2, 30, 3}});
  // Only the quadratic coefficient is infinite, which removes the curve while the good point
  // stays.
  fx.curve(1, 0, 1, kInf);
  CalibrationPlot plot(fx.ports());
  plot.ShowPeakCalibration(kChannel, kPeak);
  EXPECT_TRUE(plot.Series()[2].points.empty());
  ASSERT_EQ(plot.Series()[3].points.size(), 1u);
  EXPECT_EQ(plot.Series()[3].points[0].label, "2");
  EXPECT_TRUE(plot.Series()[0].points.empty());
  // A peak outside the table draws an empty chart.
  plot.ShowPeakCalibration(kChannel, 31);
  // All eleven series are emptied, so nothing of the peak shown before remains under the new
  // selection.
  EXPECT_EQ(counts(plot), std::vector<std::size_t>(11, 0));
}

TEST(CalibrationPlot, ScaleStepsThroughFourAndTwentyBackToOnePointOne) {
  PlotFixture fx;
  fx.put({{1, 100, 1}});
  fx.curve(0, 0, 1);
  CalibrationPlot plot(fx.ports());
  plot.ShowPeakCalibration(kChannel, kPeak);
  // With a largest area of 100 the factors 4, 20 and 1.1 end the curve at 400, 2000 and 110. The
  // third click closes the cycle.
  const double want[] = {400, 2000, 110};
  for (double end : want) {
    const int before = fx.redraws;
    plot.ScaleClick();
    EXPECT_EQ(fx.redraws, before + 1);
    EXPECT_NEAR(plot.Series()[0].points.back().x, end, 1e-9);
  }
  // An exact comparison holds because the scale is set back to 1.1 and not computed from the
  // previous step.
  EXPECT_EQ(plot.CurveScale(), 1.1);
}

TEST(CalibrationPlot, HeightResponseNamesTheHorizontalAxis) {
  PlotFixture fx;
  CalibrationPlot plot(fx.ports());
  plot.ShowPeakCalibration(kChannel, kPeak);
  EXPECT_EQ(plot.HorizontalTitle(), "Area");
  EXPECT_EQ(plot.VerticalTitle(), "Amount");
  EXPECT_EQ(plot.GetAreaAmountText(2), "");
  fx.root->DMethCalib()->Channel(kChannel)->ResponseMode(1);
  // The title is read only after the peak is shown again; an immediate change with the response
  // mode is not promised here.
  plot.ShowPeakCalibration(kChannel, kPeak);
  EXPECT_EQ(plot.HorizontalTitle(), "Height");
}

// Marking for removal.
struct MarkFixture : PlotFixture {
  // The stored points 0 to 3 become one point in series 2, two in series 3 and one in series 9.
  // The peak is shown at once so that the tests can click straight away.
  MarkFixture(bool multiLevel = true) {
    put({{1, 10, 1}, {2, 20, 2}, {2, 25, 2.5}, {8, 30, 3}});
    curve(0, 0, 0.1);
    plot = std::make_unique<CalibrationPlot>(ports(multiLevel));
    plot->ShowPeakCalibration(kChannel, kPeak);
  }
  // A member of the derived fixture is destroyed before its base, so the plot can still
  // unsubscribe from the list held by PlotFixture.
  std::unique_ptr<CalibrationPlot> plot;
};

TEST(CalibrationPlot, ALeftClickOnAPointMarksItAndItTurnsRed) {
  MarkFixture fx;
  fx.plot->ClickPoint(3, 1, true);  // level 2, its second point: sample 2
  ASSERT_EQ(fx.list->IList_NumberOfItemsInList(), 1);
  // The last two digits of the key are the stored index: 00, 02 and 03 for the points clicked in
  // these tests. Two points of one level therefore get different keys.
  const auto item = fx.list->IList_ItemOverL("20302", false);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->Level, 2);
  EXPECT_EQ(item->CalibSampleID, 2);
  EXPECT_EQ(item->Area, 25);
  EXPECT_EQ(item->Amount, 2.5);
  EXPECT_EQ(item->Channel, kChannel);
  EXPECT_EQ(item->Peak, kPeak);
  EXPECT_EQ(fx.plot->Series()[3].points[1].colour, kPlotRed);
  // The other point of the same level stays blue, because the colour belongs to the point and not
  // to the series.
  EXPECT_EQ(fx.plot->Series()[3].points[0].colour, kPlotBlue);
  EXPECT_EQ(fx.changelistEnabled, std::vector<bool>{true});
  // The level 8 point: level 8, green until marked.
  fx.plot->ClickPoint(9, 0, true);
  const auto rw = fx.list->IList_ItemOverL("20303", false);
  ASSERT_TRUE(rw);
  EXPECT_EQ(rw->Level, 8);
  EXPECT_EQ(fx.plot->Series()[9].points[0].colour, kPlotRed);
  EXPECT_TRUE(fx.messages.shown.empty());
}

TEST(CalibrationPlot, ClicksThatMarkNothing) {
  struct Case {
    const char* name;
    bool multiLevel;
    int series;
    std::int32_t index;
    bool left;
  };
  // Series 2 holds a single point, so index 1 is already past its end. The last case repeats a
  // click that would mark a point if the firmware flag were set.
  const Case table[] = {
      {"the curve", true, 0, 100, true},
      {"the right button", true, 2, 0, false},
      {"series 10", true, 10, 0, true},
      {"past the series' points", true, 2, 1, true},
      {"no multi-level firmware", false, 2, 0, true},
  };
  for (const Case& c : table) {
    MarkFixture fx(c.multiLevel);
    fx.plot->ClickPoint(c.series, c.index, c.left);
    EXPECT_EQ(fx.list->IList_NumberOfItemsInList(), 0) << c.name;
    EXPECT_TRUE(fx.messages.shown.empty()) << c.name;
  }
}

TEST(CalibrationPlot, ClickingAMarkedPointReplacesItsEntryWithoutAMessage) {
  MarkFixture fx;
  fx.plot->ClickPoint(2, 0, true);
  const auto first = fx.list->IList_ItemOverL("20300", false);
  fx.plot->ClickPoint(2, 0, true);
  EXPECT_EQ(fx.list->IList_NumberOfItemsInList(), 1);
  // The count stays at 1, so only comparing the items shows that a new entry took the place of the
  // old one under the same key.
  EXPECT_NE(fx.list->IList_ItemOverL("20300", false), first);
  EXPECT_TRUE(fx.messages.shown.empty());
  EXPECT_EQ(fx.plot->Series()[2].points[0].colour, kPlotRed);
}

// A subscriber that puts an entry back under the removed key: the replacement cannot be added.
struct Readder : CalibChangeListEvents {
  // A plain pointer without ownership: the list must outlive this subscriber, which is registered
  // with the list's own events.
  CCalibChangeList* list;
  explicit Readder(CCalibChangeList* l) : list(l) {}
  void ItemRemoved() override {
    // Acts only when the removal has emptied the list, which is the moment between taking out the
    // old entry and adding its replacement.
    if (list->IList_NumberOfItemsInList() == 0)
      list->IList_AddItemByValOverL(std::make_shared<CCalibChangeListItem>(), "20300");
  }
};

TEST(CalibrationPlot, AKeyThatCannotBeReplacedShowsTheMessage) {
  MarkFixture fx;
  fx.plot->ClickPoint(2, 0, true);
  // Subscribed after the first click, so the first entry is added normally. The second click
  // removes it, the subscriber refills the key during that event, and the add that follows finds
  // the key taken.
  fx.list->Events().advise(std::make_shared<Readder>(fx.list.get()));
  fx.plot->ClickPoint(2, 0, true);
  ASSERT_EQ(fx.messages.shown.size(), 1u);
  EXPECT_EQ(fx.messages.shown[0].text, "Point already exists in changelist");
  EXPECT_EQ(fx.messages.shown[0].buttons, workbench::MsgButtons::OK);
}

TEST(CalibrationPlot, ChangeListEventsRedrawAndSetTheChangelistButton) {
  MarkFixture fx;
  fx.plot->ClickPoint(2, 0, true);
  fx.plot->ClickPoint(3, 0, true);
  // Forgets the states recorded by the two clicks, so that the final comparison sees the removals
  // alone.
  fx.changelistEnabled.clear();
  const int before = fx.redraws;
  fx.list->IList_RemoveObject("20300", false);
  EXPECT_EQ(fx.plot->Series()[2].points[0].colour, kPlotBlue);
  EXPECT_EQ(fx.plot->Series()[3].points[0].colour, kPlotRed);
  EXPECT_GT(fx.redraws, before);
  fx.list->IList_RemoveAllObjects();
  EXPECT_EQ(fx.plot->Series()[3].points[0].colour, kPlotBlue);
  // One entry is left after the first removal, so the button stays enabled; removing the rest
  // disables it.
  EXPECT_EQ(fx.changelistEnabled, (std::vector<bool>{true, false}));
}

TEST(CalibrationPlot, ThePlotLetsGoOfTheListWhenItEnds) {
  PlotFixture fx;
  // The count before the plot exists is the baseline, so the test does not depend on other
  // subscribers of the list.
  const auto sinks = fx.list->Events().sinkCount();
  {
    CalibrationPlot plot(fx.ports());
    EXPECT_EQ(fx.list->Events().sinkCount(), sinks + 1);
  }
  EXPECT_EQ(fx.list->Events().sinkCount(), sinks);
  fx.list->IList_RemoveAllObjects();  // no event reaches the ended plot
}

// The tooltip.
TEST(CalibrationPlot, TheTooltipShowsAfter300msAndHidesAfter1500ms) {
  frametest::UserLocale locale("C");
  PlotFixture fx;
  fx.put({{2, 12.5, 0.25}});
  fx.curve(0, 0, 1);
  CalibrationPlot plot(fx.ports());
  plot.ShowPeakCalibration(kChannel, kPeak);
  // For a point the tooltip uses the stored area and amount; the chart values of 999 must not
  // appear in the text. The last two arguments are the position, rounded to 40 and 61.
  plot.MarkTextRequested(3, 0, 999, 999, 40.4, 60.6);
  EXPECT_TRUE(plot.ToolTipPending());
  fx.clock.advanceTo(299);
  EXPECT_FALSE(plot.ToolTipShown());
  fx.clock.advanceTo(300);
  ASSERT_TRUE(plot.ToolTipShown());
  EXPECT_EQ(plot.ToolTipText(), " level: 2\rArea: 12.5\rAmount: 0.25");
  EXPECT_EQ(plot.ToolTipX(), 40);
  EXPECT_EQ(plot.ToolTipY(), 61);
  // The 1500 ms count from the moment of showing: 300 + 1500 = 1800, so the text is still there at
  // 1799.
  fx.clock.advanceTo(1799);
  EXPECT_TRUE(plot.ToolTipShown());
  fx.clock.advanceTo(1800);
  EXPECT_FALSE(plot.ToolTipShown());
  fx.clock.advanceTo(5000);
  EXPECT_FALSE(plot.ToolTipShown());
}

TEST(CalibrationPlot, TooltipTextsForCurvesPointsAndResearch) {
  frametest::UserLocale locale("C");
  struct Case {
    const char* name;
    std::int32_t runMode;
    int series;
    std::int32_t index;
    const char* text;
  };
  // A curve takes its numbers from the mouse position whatever the index, while a point takes its
  // stored ones. Research mode adds two lines for points but none for a curve. Index 1 of series 3
  // is stored point 2, so the sample ID and the value index differ.
  const Case table[] = {
      {"curve: the values under the mouse", armControl, 0, 17, "Calibration line\rArea: 7.5\rAmount: 1.0000001"},
      {"Rw curve", armResearch, 1, 3, "Rw Calibration line\rArea: 7.5\rAmount: 1.0000001"},
      {"point", armControl, 9, 0, "Level: 8 (RW Calib)\rArea: 30\rAmount: 3"},
      {"point in research", armResearch, 3, 1,
       " level: 2\rArea: 25\rAmount: 2.5\rCalib. Sample ID: 2\rValueindex 1"},
  };
  for (const Case& c : table) {
    PlotFixture fx(c.runMode);
    fx.put({{1, 10, 1}, {2, 20, 2}, {2, 25, 2.5}, {8, 30, 3}});
    // A quadratic with factor 1.02 draws both curves, so series 1 has a point 3 to ask for.
    fx.curve(1, 0, 0.1, 0.001, 0, 1.02);
    CalibrationPlot plot(fx.ports());
    plot.ShowPeakCalibration(kChannel, kPeak);
    plot.MarkTextRequested(c.series, c.index, 7.5, 1.0000001, 5, 5);
    fx.clock.advanceTo(300);
    EXPECT_EQ(plot.ToolTipText(), c.text) << c.name;
  }
}

TEST(CalibrationPlot, HidingCancelsAPendingTooltipAndRedrawsHideAShownOne) {
  PlotFixture fx;
  fx.put({{1, 10, 1}});
  CalibrationPlot plot(fx.ports());
  plot.ShowPeakCalibration(kChannel, kPeak);
  plot.MarkTextRequested(2, 0, 0, 0, 1, 1);
  fx.clock.advanceTo(100);
  plot.HideToolTip();
  fx.clock.advanceTo(1000);
  EXPECT_FALSE(plot.ToolTipShown());
  // Requested at 1000, the tooltip appears at 1300 and would last until 2800. At 1400 it can
  // therefore only disappear because of the redraw.
  plot.MarkTextRequested(2, 0, 0, 0, 1, 1);
  fx.clock.advanceTo(1400);
  ASSERT_TRUE(plot.ToolTipShown());
  plot.ScaleClick();
  EXPECT_FALSE(plot.ToolTipShown());
  // Series past the table and points past the series arm nothing.
  plot.MarkTextRequested(11, 0, 0, 0, 1, 1);
  // Series 2 has one point, so index 5 does not exist. The request before it names series 11, one
  // past the last.
  plot.MarkTextRequested(2, 5, 0, 0, 1, 1);
  EXPECT_FALSE(plot.ToolTipPending());
}

// A 100 x 40 box in a 400 x 300 view: moved in from the right and the bottom edge, never past the
// left or top one.
TEST(CalibrationPlot, TheTooltipIsKeptInsideTheView) {
  struct Case {
    const char* name;
    double x, y, width, height;
    double wantX, wantY;
  } cases[] = {
      {"well inside", 50, 60, 100, 40, 50, 60},
      {"touching the right and the bottom edge", 300, 260, 100, 40, 300, 260},
      {"past the right edge", 350, 60, 100, 40, 300, 60},
      {"past the bottom edge", 50, 290, 100, 40, 50, 260},
      {"in the bottom right corner", 399, 299, 100, 40, 300, 260},
      {"left of and above the view", -5, -8, 100, 40, 0, 0},
      {"wider and taller than the view", 200, 100, 500, 400, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The largest allowed position is the view less the box, 400 - 100 = 300 and 300 - 40 = 260.
    // For a box 500 wide that would be -100, and the limit of 0 at the left wins.
    const CalibrationPlot::Place at = CalibrationPlot::KeepInView(c.x, c.y, c.width, c.height, 400, 300);
    EXPECT_EQ(c.wantX, at.x);
    EXPECT_EQ(c.wantY, at.y);
  }
}

TEST(CalibrationPlot, TheDoubleClickOffersTheEditorInResearchOnly) {
  for (const std::int32_t mode : {armControl, armResearch}) {
    PlotFixture fx(mode);
    CalibrationPlot plot(fx.ports());
    plot.DoubleClick();
    // Control mode has to stay silent, so the single message is what tells the two modes apart.
    if (mode == armResearch) {
      ASSERT_EQ(fx.messages.shown.size(), 1u);
      EXPECT_EQ(fx.messages.shown[0].text, "not able to show TeeEditor1");
    } else {
      EXPECT_TRUE(fx.messages.shown.empty());
    }
  }
}

TEST(CalibrationPlot, FullScreenFillsTheWindowAndTheNextClickOrAResizeRestores) {
  PeakCalibLayout layout;
  layout.fullScreen.width = 1000;
  layout.scale.width = 800;
  layout.changelist.width = 1100;
  LayOutPeakCalibration(layout, 12000, 9000, 3);
  // A copy taken before the first toggle, against which the restored chart is compared.
  const PeakCalibLayout normal = layout;
  ToggleGraphFullScreen(layout, 12000, 9000, 3);
  EXPECT_TRUE(layout.chartFullScreen);
  EXPECT_EQ(layout.fullScreenCaption, "Normal size");
  EXPECT_EQ(layout.chart.left, 50);
  EXPECT_EQ(layout.chart.top, 250);
  EXPECT_EQ(layout.chart.height, 8800);
  // The chart keeps 50 free on each side: 12000 - 2 * 50 = 11900.
  EXPECT_EQ(layout.chart.width, 11900);
  // The buttons are placed from right to left with gaps of 100. The first ends at 11950 and starts
  // at 10950, the next starts at 10050 and the last at 8850, so a wider button shifts those to its
  // left.
  EXPECT_EQ(layout.fullScreen.left, 11950 - 1000);
  EXPECT_EQ(layout.fullScreen.top, 10);
  EXPECT_EQ(layout.scale.left, 10950 - 100 - 800);
  EXPECT_EQ(layout.changelist.left, 10050 - 100 - 1100);
  EXPECT_EQ(layout.changelist.top, 10);
  ToggleGraphFullScreen(layout, 12000, 9000, 3);
  EXPECT_FALSE(layout.chartFullScreen);
  EXPECT_EQ(layout.fullScreenCaption, "Full screen");
  EXPECT_EQ(layout.chart.left, normal.chart.left);
  EXPECT_EQ(layout.chart.width, normal.chart.width);
  // A resize while full screen: the window lays itself out anew.
  ToggleGraphFullScreen(layout, 12000, 9000, 3);
  // The resize uses a new width and no second toggle, so laying out alone has to clear the
  // full-screen state and restore the caption.
  LayOutPeakCalibration(layout, 14000, 9000, 3);
  EXPECT_FALSE(layout.chartFullScreen);
  EXPECT_EQ(layout.fullScreenCaption, "Full screen");
}

TEST(CalibrationPlot, EvaluateCalibPolynomial) {
  // Coefficients run from the cubic down to the intercept, the reverse of the fixture's curve
  // call, and the factor comes last. For x = 2 this is 1 * 8 + 2 * 4 + 3 * 2 + 4 = 26, and a
  // factor of 0.5 halves the whole sum, intercept included, to 13.
  EXPECT_EQ(EvaluateCalibPolynomial(2, 1, 2, 3, 4, 1), 8 + 8 + 6 + 4);
  EXPECT_EQ(EvaluateCalibPolynomial(2, 1, 2, 3, 4, 0.5), 13);
  EXPECT_EQ(EvaluateCalibPolynomial(3, 0, 0, 2, 5, 1), 11);
}

}  // namespace calibplottest
