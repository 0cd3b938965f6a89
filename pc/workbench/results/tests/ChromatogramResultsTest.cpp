// Integration results in the chromatogram window without a display: which items are taken, where
// they stand, their colours, the marker placement at the scale of the moment, and the label texts.
#include "ChromatogramFakes.h"
#include "ChromatogramFixture.h"
#include "ChromatogramEditor.h"
#include "DocumentDoubles.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using namespace workbench::results;
using chromtest::FakeLink;
using chromtest::FakeSurface;

namespace {

// A loaded window holding 1000 points (10 s) of a ramp: point p is p × 1000 raw, p / 100 mV.
struct ResultsWindow : ::testing::Test {
  // Declaration order matters here: the window is built from gui and link, so both must be
  // declared before it. Members are destroyed in reverse, so the surface and the chromatogram data
  // handed over in SetUp also outlive the window.
  CAppStatusGUI gui;
  FakeLink link;
  FakeSurface surface;
  workbench::RecordingChromData chromData{nullptr};
  ChromatogramEditor window{{gui, link, {}}};

  void SetUp() override {
    window.SetSurface(&surface);
    window.Load();
    // The channel number counts from 1 while the tests fill peakNames from 0, so channel 3 reads
    // its names from peakNames[2] and has the title "Chan #3".
    window.SetChannel(3);
    window.SetChromData(&chromData);
    std::vector<std::int32_t> ramp(1000);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::int32_t>(i) * 1000;
    chromtest::BulkLoad(window, ramp);
  }
  const ChromatogramResults& results() const { return window.View().Results(); }
  // Raw values are hundred-thousandths of a millivolt, so point 300 holds 300000 raw, which is 3.0
  // mV. Its time is also p / 100, so the same point lies at 3.0 s.
  static double TraceMv(std::int32_t p) { return p / 100.0; }
};

// Valid points are 0 to 999. Both ends must be in that range or nothing is drawn, but a baseline
// may run backwards: 20 to 10 is kept as from.x 0.2 and to.x 0.1, not sorted.
TEST_F(ResultsWindow, BaselineEndsMustLieOnTheChromatogramInEitherOrder) {
  struct Case {
    std::int32_t start, end;
    bool drawn;
  };
  const Case cases[] = {{10, 20, true},   {20, 10, true},  {0, 999, true},       {999, 0, true},
                        {10, 1000, false}, {1000, 10, false}, {-1, 10, false},    {10, -1, false},
                        {INT_MIN, INT_MAX, false}};
  for (const Case& c : cases) {
    // Results add up from call to call, so each case starts from an empty list; the trace stays
    // and the next case can still read it.
    window.ClearForReprocess();
    // DrawBaseline takes both values by reference. The -7 lies outside the ramp's range, so it
    // shows whether a call wrote to them: a refused one leaves the start value alone.
    double ys = -7, ye = -7;
    window.DrawBaseline(c.start, c.end, false, ys, ye, kBgrBlue);
    // A fatal check, because the lines below index element 0 and would read an empty vector if the
    // count were wrong.
    ASSERT_EQ(results().Baselines().size(), c.drawn ? 1u : 0u) << c.start << ".." << c.end;
    if (!c.drawn) {
      EXPECT_EQ(ys, -7);
      continue;
    }
    const ChartLine& l = results().Baselines()[0];
    EXPECT_DOUBLE_EQ(l.from.x, c.start / 100.0);
    EXPECT_DOUBLE_EQ(l.to.x, c.end / 100.0);
    // Without optionals the ends lie on the trace and come back in mV.
    EXPECT_DOUBLE_EQ(l.from.y, TraceMv(c.start));
    EXPECT_DOUBLE_EQ(ys, TraceMv(c.start));
    EXPECT_DOUBLE_EQ(ye, TraceMv(c.end));
  }
}

// With the flag true the two values are inputs in raw units: 150000 becomes 1.5 mV and -50000
// becomes -0.5 mV. The trace stands at 1.0 and 3.0 mV at these points, so the ends clearly come
// from the arguments. Unlike the case without optionals, nothing is written back in mV.
TEST_F(ResultsWindow, BaselineOptionalsAreRawValuesAndStayAsGiven) {
  double ys = 150000, ye = -50000;
  window.DrawBaseline(100, 300, true, ys, ye, kBgrBlue);
  ASSERT_EQ(results().Baselines().size(), 1u);
  EXPECT_DOUBLE_EQ(results().Baselines()[0].from.y, 1.5);
  EXPECT_DOUBLE_EQ(results().Baselines()[0].to.y, -0.5);
  EXPECT_EQ(ys, 150000);
  EXPECT_EQ(ye, -50000);
}

// The colour belongs to the whole set and not to a line, so the second call also recolours the
// baseline that was drawn in green.
TEST_F(ResultsWindow, AllBaselinesTakeTheLastColour) {
  double a = 0, b = 0;
  window.DrawBaseline(10, 20, false, a, b, 0x00FF00);
  window.DrawBaseline(30, 40, false, a, b, kBgrBlue);
  EXPECT_EQ(results().Baselines().size(), 2u);
  EXPECT_EQ(results().BaselineColor(), kBgrBlue);
}

TEST_F(ResultsWindow, DropRunsFromTheTraceToTheContactAndOnlyInsideTheChromatogram) {
  struct Case {
    std::int32_t valley;
    bool drawn;
  };
  for (const Case& c : {Case{500, true}, Case{0, true}, Case{999, true}, Case{1000, false}, Case{-1, false}}) {
    window.ClearForReprocess();
    // The contact height is raw like the baseline optionals: 123000 gives the 1.23 mV expected at
    // the lower end of the line. It is a level of its own and need not be near the trace.
    double contact = 123000;
    window.DrawPerpendicularDrop(c.valley, contact, 0x00FF00);
    // The colour is taken even for a drop that is not drawn.
    EXPECT_EQ(results().DropColor(), 0x00FF00);
    ASSERT_EQ(results().Drops().size(), c.drawn ? 1u : 0u) << c.valley;
    if (!c.drawn) continue;
    const ChartLine& l = results().Drops()[0];
    EXPECT_DOUBLE_EQ(l.from.x, c.valley / 100.0);
    EXPECT_DOUBLE_EQ(l.to.x, c.valley / 100.0);
    EXPECT_DOUBLE_EQ(l.from.y, TraceMv(c.valley));
    EXPECT_DOUBLE_EQ(l.to.y, 1.23);
  }
}

// Sets 1 to 3 exist; 0 and 4 draw nothing. Unlike a baseline, a marker pair must not run
// backwards, so 200 to 100 is refused, while 150 to 150 is accepted. One end outside 0 to 999
// drops the whole pair.
TEST_F(ResultsWindow, MarkersOfEachSetGoToTheirPairOnTheTrace) {
  struct Case {
    int set;
    std::int32_t start, end;
    bool drawn;
  };
  const Case cases[] = {{1, 100, 200, true},  {2, 100, 200, true},  {3, 100, 200, true},   {1, 200, 100, false},
                        {3, 0, 999, true},    {1, 0, 1000, false},  {3, -1, 10, false},    {0, 100, 200, false},
                        {4, 100, 200, false}, {2, 150, 150, true}};
  for (const Case& c : cases) {
    window.ClearForReprocess();
    window.DrawMarkers(c.start, c.end, -1, static_cast<std::int16_t>(c.set));
    std::size_t drawn = 0;
    // Counts starts and ends over all three sets, so a drawn pair gives exactly 2 and a marker put
    // into a second set as well would show up.
    for (int set = 1; set <= 3; ++set) drawn += results().Markers(set).start.size() + results().Markers(set).end.size();
    ASSERT_EQ(drawn, c.drawn ? 2u : 0u) << c.set << ": " << c.start << ".." << c.end;
    if (!c.drawn) continue;
    const MarkerPair& pair = results().Markers(c.set);
    // The markers sit exactly on the trace here because no redraw has been prepared; the pixel
    // offsets checked in the Placement tests come only with PrepareRedraw.
    EXPECT_EQ(pair.start[0], (ChartPoint{c.start / 100.0, TraceMv(c.start)}));
    EXPECT_EQ(pair.end[0], (ChartPoint{c.end / 100.0, TraceMv(c.end)}));
    EXPECT_EQ(pair.color, kBgrRed) << "a negative colour is red";
    EXPECT_EQ(pair.hollow, c.set == 2);
    // Set 2 also records its positions in the start list; pairs of the other sets must leave that
    // list empty.
    EXPECT_EQ(results().StartList(2).size(), c.set == 2 ? 1u : 0u);
  }
}

// Of the two colours given to DrawPeakMarkers the first decides the set's colour: 0xFF00FF wins
// over the earlier 0x00FF00, and 0x0000FF never appears.
TEST_F(ResultsWindow, MarkerColoursAreOnePerSetAndTheLastCallWins) {
  window.DrawPeakMarkers(100, 200, 0x00FF00, 0x0000FF);
  window.DrawPeakMarkers(300, 400, 0xFF00FF, 0x0000FF);
  EXPECT_EQ(results().Markers(kPeakMarkers).start.size(), 2u);
  EXPECT_EQ(results().Markers(kPeakMarkers).color, 0xFF00FF);
  // Defaults: cyan for peak and baseline markers, red for window markers.
  window.DrawPeakMarkers(500, 600, -1, -1);
  // A value of -5 shows that the default is taken for a negative colour other than -1 too.
  window.DrawBaselineMarkers(500, 600, -5);
  window.DrawPeakWindowMarkers(500, 600, -1);
  EXPECT_EQ(results().Markers(kPeakMarkers).color, kBgrCyan);
  EXPECT_EQ(results().Markers(kBaselineMarkers).color, kBgrCyan);
  EXPECT_EQ(results().Markers(kWindowMarkers).color, kBgrRed);
  EXPECT_FALSE(results().Markers(kBaselineMarkers).hollow);
}

// Windows are clipped where the other markers are refused: -50 to 100 becomes 0 to 100, and 900 to
// 5000 becomes 900 to 999. A window with no point inside, such as 1000 to 1200, or one that runs
// backwards, is dropped.
TEST_F(ResultsWindow, PeakWindowsAreCutToTheChromatogram) {
  struct Case {
    std::int32_t start, end;
    bool drawn;
    std::int32_t drawnStart, drawnEnd;
  };
  const Case cases[] = {{-50, 100, true, 0, 100},  {900, 5000, true, 900, 999}, {-5, 2000, true, 0, 999},
                        {1000, 1200, false, 0, 0}, {-20, -1, false, 0, 0},      {300, 200, false, 0, 0}};
  for (const Case& c : cases) {
    window.ClearForReprocess();
    window.DrawPeakWindowMarkers(c.start, c.end, kBgrRed);
    const MarkerPair& pair = results().Markers(kWindowMarkers);
    ASSERT_EQ(pair.start.size(), c.drawn ? 1u : 0u) << c.start << ".." << c.end;
    if (!c.drawn) continue;
    EXPECT_DOUBLE_EQ(pair.start[0].x, c.drawnStart / 100.0);
    EXPECT_DOUBLE_EQ(pair.end[0].x, c.drawnEnd / 100.0);
    // The end list must hold the clipped position as well, not the one that was passed in.
    EXPECT_DOUBLE_EQ(results().EndList(kWindowMarkers)[0].x, c.drawnEnd / 100.0);
  }
}

TEST_F(ResultsWindow, WindowListsKeepNinetyNineEntriesAndClearingEmptiesThem) {
  // The last window is 952 to 956, still inside the 1000 points, so none of the 120 is lost to
  // clipping and only the list limit can make the counts differ.
  for (std::int32_t i = 0; i < 120; ++i) window.DrawPeakWindowMarkers(i * 8, i * 8 + 4, -1);
  EXPECT_EQ(results().Markers(kWindowMarkers).start.size(), 120u);
  EXPECT_EQ(results().StartList(kWindowMarkers).size(), kMarkerListSize);
  EXPECT_EQ(results().EndList(kWindowMarkers).size(), kMarkerListSize);
  // The list keeps the first entries and ignores later ones: its last entry is window 98, which
  // starts at point 784, or 7.84 s. The drawn markers have no such limit.
  EXPECT_DOUBLE_EQ(results().StartList(kWindowMarkers).back().x, 98 * 8 / 100.0);
  EXPECT_TRUE(results().StartList(kPeakMarkers).empty());
  window.ClearChart();
  EXPECT_TRUE(results().StartList(kWindowMarkers).empty());
  EXPECT_TRUE(results().Markers(kWindowMarkers).start.empty());
}

// A true first argument empties the labels before adding its own. Points 100, 300 and 200 survive;
// the repeated 100 and the points 1000 and -3 are skipped.
TEST_F(ResultsWindow, LabelsArePeakTopsInOrderAndClearStartsAgainFromPeakOne) {
  window.SetPeakAnnotationSettings(true, 100, kBgrBlue);
  window.SetPeakAnnotationSettings(false, 300, kBgrBlue);
  window.SetPeakAnnotationSettings(false, 100, kBgrBlue);  // the same point again
  window.SetPeakAnnotationSettings(false, 1000, kBgrBlue);  // past the store
  window.SetPeakAnnotationSettings(false, -3, kBgrBlue);
  window.SetPeakAnnotationSettings(false, 200, kBgrBlue);
  ASSERT_EQ(results().PeakLabels().size(), 3u);
  EXPECT_EQ(results().PeakLabels()[0], (ChartPoint{1.0, 1.0}));
  EXPECT_EQ(results().PeakLabels()[1], (ChartPoint{3.0, 3.0}));
  // Labels stay in the order of the calls and are not sorted by time, so the peak at 2 s comes
  // after the one at 3 s.
  EXPECT_EQ(results().PeakLabels()[2], (ChartPoint{2.0, 2.0}));
  window.SetPeakAnnotationSettings(true, 700, kBgrBlue);
  ASSERT_EQ(results().PeakLabels().size(), 1u);
  EXPECT_DOUBLE_EQ(results().PeakLabels()[0].x, 7.0);
  // The clearing comes first: a first peak outside the chromatogram still clears the old labels.
  window.SetPeakAnnotationSettings(true, 1000, kBgrBlue);
  EXPECT_TRUE(results().PeakLabels().empty());
}

// A label at 5 s (point 500) must not hide a peak at point 5: the duplicate test is in seconds.
TEST_F(ResultsWindow, APeakAtPointPIsLabelledWhenALabelStandsAtPSeconds) {
  chromData.peakNames[2] = {"Methane", "Ethane"};
  // Point 500 is stored as 5.0 s and point 5 as 0.05 s. Comparing the new point number 5 with the
  // stored 5.0 would take the second peak for a duplicate and drop it.
  window.SetPeakAnnotationSettings(true, 500, kBgrBlue);
  window.SetPeakAnnotationSettings(false, 5, kBgrBlue);
  ASSERT_EQ(results().PeakLabels().size(), 2u);
  std::string text;
  int arrow = 0;
  // Names are matched by the label's index, not its time: the second label gets the second name
  // although it stands earlier in the chromatogram.
  ASSERT_TRUE(window.GetMarkText(1, 1, text, arrow));
  EXPECT_EQ(text, "Ethane");
}

TEST_F(ResultsWindow, MarkTextsArePeakNamesAndTheChannelTitleWithTheirArrowLength) {
  chromData.peakNames[2] = {"Methane", "", "CO2", "C", "iC4H10"};
  struct Case {
    int series;
    std::int32_t index;
    const char* text;
    int arrow;
  };
  const Case cases[] = {
      {1, 0, "Methane", 18},  // 17.5 rounds to even
      {1, 1, "", 0},          // not identified
      {1, 2, "CO2", 8},       // 7.5 rounds to even
      {1, 3, "C", 2},         // 2.5 rounds to even
      {1, 4, "iC4H10", 15},
      {1, 5, "", 0},          // beyond the detected peaks
      {1, -1, "", 0},
      {2, 0, "Chan #3", 18},
  };
  for (const Case& c : cases) {
    // Both outputs start with values no case expects, so an empty text and an arrow of 0 prove
    // that the call wrote them.
    std::string text = "before";
    int arrow = -1;
    ASSERT_TRUE(window.GetMarkText(c.series, c.index, text, arrow));
    EXPECT_EQ(text, c.text) << c.series << "/" << c.index;
    EXPECT_EQ(arrow, c.arrow) << c.series << "/" << c.index;
  }
  std::string other = "kept";
  int arrow = 0;
  // For this series the text is left as the caller had it and only the arrow is set, to 10.
  window.GetMarkText(4, 0, other, arrow);
  EXPECT_EQ(other, "kept");
  EXPECT_EQ(arrow, 10);
  // Characters, not bytes: "Méthane" is 7 characters in 8 bytes.
  EXPECT_EQ(ArrowLength("M\xC3\xA9thane"), 18);
}

TEST_F(ResultsWindow, NothingChangesInTheMarksWhileBulkLoading) {
  chromData.peakNames[2] = {"Methane"};
  // While bulk loading is on, GetMarkText returns false and must leave both outputs untouched,
  // even though a peak name is available.
  window.SelectOpenFast(true);
  std::string text = "before";
  int arrow = 3;
  EXPECT_FALSE(window.GetMarkText(1, 0, text, arrow));
  EXPECT_EQ(text, "before");
  EXPECT_EQ(arrow, 3);
}

TEST_F(ResultsWindow, OneChartTextReplacedByTheNextAndPositionsOutsideTheChartIgnored) {
  // The chart is 15000 × 6000 twips; positions are pixels checked against that measure.
  window.DisplayChartText(40, 20, "first", kBgrMagenta);
  window.DisplayChartText(60, 30, "second", 0x00FF00);
  EXPECT_EQ(results().Text().text, "second");
  EXPECT_EQ(results().Text().x, 60);
  EXPECT_EQ(results().Text().y, 30);
  EXPECT_EQ(results().Text().color, 0x00FF00);
  struct Case {
    std::int32_t x, y;
  };
  // The limits are exclusive at the far side: x runs from 0 to 14999 and y from 0 to 5999. A
  // refused position leaves the previous text standing.
  for (const Case& c : {Case{-1, 10}, Case{10, -1}, Case{15000, 10}, Case{10, 6000}, Case{INT_MIN, INT_MAX}}) {
    window.DisplayChartText(c.x, c.y, "outside", kBgrMagenta);
    EXPECT_EQ(results().Text().text, "second") << c.x << "," << c.y;
  }
  window.DisplayChartText(14999, 5999, "corner", kBgrMagenta);
  EXPECT_EQ(results().Text().text, "corner");
}

TEST_F(ResultsWindow, AnOperationWhoseSeriesOrToolIsOutOfItsRoleDrawsNothingAndTheOthersStillDo) {
  struct Case {
    int series, tool;
    const char* blocked;
  };
  // "tool 0" blocks baselines and labels; "trace" (series 0) every item that reads the trace.
  const Case cases[] = {{-1, 0, "tool 0"}, {0, -1, "trace"},  {-1, 3, "drop"},         {1, -1, "label"},
                        {3, -1, "peak"},   {6, -1, "window"}, {8, -1, "base markers"}, {-1, 1, "text"}};
  for (const Case& c : cases) {
    window.ClearForReprocess();
    // In each case at most one series and one tool are invalid, and -1 stands for none, so every
    // missing item can be traced to a single role.
    surface.invalidSeries = c.series;
    surface.invalidTool = c.tool;
    double a = 0, b = 0, contact = 0;
    window.DrawBaseline(10, 20, false, a, b, kBgrBlue);
    window.DrawPerpendicularDrop(15, contact, kBgrBlue);
    window.SetPeakAnnotationSettings(true, 15, kBgrBlue);
    window.DrawPeakMarkers(10, 20, -1, -1);
    window.DrawPeakWindowMarkers(5, 25, -1);
    window.DrawBaselineMarkers(10, 20, -1);
    window.DisplayChartText(5, 5, "t", kBgrMagenta);
    const std::string blocked = c.blocked;
    const bool trace = blocked == "trace";
    EXPECT_EQ(results().Baselines().empty(), blocked == "tool 0" || trace) << blocked;
    EXPECT_EQ(results().Drops().empty(), blocked == "drop" || trace) << blocked;
    // Labels depend on their own series 1 and on tool 0, but not on series 0, so they are still
    // drawn when the trace is blocked.
    EXPECT_EQ(results().PeakLabels().empty(), blocked == "label" || blocked == "tool 0") << blocked;
    EXPECT_EQ(results().Markers(kPeakMarkers).start.empty(), blocked == "peak" || trace) << blocked;
    EXPECT_EQ(results().Markers(kWindowMarkers).start.empty(), blocked == "window" || trace) << blocked;
    EXPECT_EQ(results().Markers(kBaselineMarkers).start.empty(), blocked == "base markers" || trace) << blocked;
    // The text uses no series at all; only tool 1 can stop it.
    EXPECT_EQ(results().Text().shown, blocked != "text") << blocked;
  }
  surface.invalidSeries = surface.invalidTool = -1;
}

TEST_F(ResultsWindow, ClearForReprocessRemovesTheResultsAndKeepsTheTrace) {
  double a = 0, b = 0;
  window.DrawBaseline(10, 20, false, a, b, kBgrBlue);
  window.SetPeakAnnotationSettings(true, 15, kBgrBlue);
  window.DrawPeakWindowMarkers(5, 25, -1);
  window.DisplayChartText(5, 5, "t", kBgrMagenta);
  window.ClearForReprocess();
  EXPECT_TRUE(results().Baselines().empty());
  EXPECT_TRUE(results().PeakLabels().empty());
  EXPECT_TRUE(results().StartList(kWindowMarkers).empty());
  EXPECT_FALSE(results().Text().shown);
  // The trace must survive, since a reprocess draws its new results on the same points.
  EXPECT_EQ(window.GetChromTotalPoints(), 1000);
}

// ---- Placement at the scale of the moment, checked in pixels ----

constexpr PlotArea kMarkerPlot{100, 10, 1100, 410};

// Worked out here from the axis and the plot area, without the presenter's own conversions, so
// that the placement is checked against separate arithmetic. The axes are read at each call, which
// makes it right after a zoom too. The plot is 1000 pixels wide and 400 high.
double XPixel(const ChromatogramPresenter& v, double seconds) {
  return kMarkerPlot.left + (seconds - v.TimeAxis().min) / v.TimeAxis().span() * (kMarkerPlot.right - kMarkerPlot.left);
}
// Pixels count downwards, so the axis maximum is at the top edge, 10, and the minimum at the
// bottom edge, 410.
double YPixel(const ChromatogramPresenter& v, double mv) {
  return kMarkerPlot.top + (v.MilliVoltAxis().max - mv) / v.MilliVoltAxis().span() * (kMarkerPlot.bottom - kMarkerPlot.top);
}

// Works on the presenter directly, with no window or surface. Points are a hundredth of a second
// apart, so points 2700 to 3300 are the span from 27 s to 33 s.
struct Placement : ::testing::Test {
  ChromatogramPresenter view;
  std::vector<std::int32_t> raw = chromtest::ThreeGaussians();
  void SetUp() override {
    view.SetPlotArea(kMarkerPlot, 8);
    view.AppendPoints(raw.data(), raw.size());
    view.SetRunview(kGrowing, static_cast<std::int32_t>(raw.size()), 0);
    ChromatogramResults& r = view.Results();
    // Peak 2 (30 s) and its window, its baseline.
    r.DrawMarkers(view, 2700, 3300, kBgrCyan, kPeakMarkers);
    r.DrawMarkers(view, 2600, 3400, kBgrCyan, kBaselineMarkers);
    r.DrawWindowMarkers(view, 2500, 3500, kBgrRed);
  }
  // Each marker's distance in pixels from where it belongs.
  void ExpectPlaced(const char* when) {
    const ChromatogramResults& r = view.Results();
    // Turns seconds back into a point number; rounding instead of truncating keeps a product just
    // under a whole number from picking the point before.
    const auto traceY = [&](double seconds) {
      return YPixel(view, MilliVoltsOf(raw[static_cast<std::size_t>(std::lround(seconds * 100))]));
    };
    const MarkerPair& peak = r.Markers(kPeakMarkers);
    // A larger pixel value is lower on the screen, so start minus trace is positive for a marker
    // below it; the end is subtracted the other way round because it stands above. The peak
    // markers move only in height, and their time stays exact.
    EXPECT_NEAR(YPixel(view, peak.start[0].y) - traceY(27), 5, 1) << when << ": peak start 5 px below";
    EXPECT_NEAR(traceY(33) - YPixel(view, peak.end[0].y), 5, 1) << when << ": peak end 5 px above";
    EXPECT_DOUBLE_EQ(peak.start[0].x, 27.0);
    const MarkerPair& base = r.Markers(kBaselineMarkers);
    EXPECT_NEAR(YPixel(view, base.start[0].y) - traceY(26), 10, 1) << when;
    EXPECT_NEAR(traceY(34) - YPixel(view, base.end[0].y), 10, 1) << when;
    const MarkerPair& win = r.Markers(kWindowMarkers);
    // Window markers follow the bottom edge of the plot and not the trace: the start stands 3
    // pixels above it and the end 9. They also move 3 pixels outwards in time, so their x no
    // longer equals 25 s and 35 s.
    EXPECT_NEAR(kMarkerPlot.bottom - YPixel(view, win.start[0].y), 3, 1) << when << ": window start at the bottom";
    EXPECT_NEAR(kMarkerPlot.bottom - YPixel(view, win.end[0].y), 9, 1) << when;
    EXPECT_NEAR(XPixel(view, 25) - XPixel(view, win.start[0].x), 3, 1) << when << ": 3 px before the window";
    EXPECT_NEAR(XPixel(view, win.end[0].x) - XPixel(view, 35), 3, 1) << when;
  }
};

TEST_F(Placement, MarkersKeepTheirPixelDistancesBeforeAndAfterAZoom) {
  view.PrepareRedraw();
  ExpectPlaced("fitted");
  // A right click at the tallest peak's top, then "Zoom 10 x".
  const double x = XPixel(view, 30);
  const double y = YPixel(view, 10.2);
  view.MousePressed(kRightButton, x, y);
  ASSERT_TRUE(view.MouseReleased(kRightButton, x, y));
  // A copy, so the span from before the zoom is still there to compare with.
  const AxisRange before = view.MilliVoltAxis();
  view.InstantZoom(10);
  // The markers have to be placed again from their original points. Offsets kept in mV from the
  // first redraw would look ten times as large at this scale, and adding new ones to them would
  // push the markers further away with each redraw.
  view.PrepareRedraw();
  ASSERT_NEAR(view.MilliVoltAxis().span(), before.span() / 10, 1e-9);
  ExpectPlaced("zoomed 10 x");
}

TEST_F(Placement, PixelsToValuesFollowTheAxesAndAnEmptyPlotGivesZero) {
  view.SetMilliVoltAxis({-2, 6});
  view.SetTimeAxis({10, 60});
  // One pixel is the axis span over the plot size: 8 mV over 400 pixels makes 5 pixels 0.1 mV, and
  // 50 s over 1000 pixels makes 3 pixels 0.15 s.
  EXPECT_DOUBLE_EQ(view.PixelsToYValue(5), 8.0 / 400 * 5);
  EXPECT_DOUBLE_EQ(view.PixelsToXValue(3), 50.0 / 1000 * 3);
  // A plot without width or height would mean dividing by zero; the conversions must return 0
  // instead.
  view.SetPlotArea({0, 0, 0, 0}, 8);
  EXPECT_EQ(view.PixelsToYValue(5), 0);
  EXPECT_EQ(view.PixelsToXValue(3), 0);
}

TEST_F(Placement, NothingIsPlacedWhileBulkLoading) {
  view.OpenFast(true);
  view.PrepareRedraw();
  // The marker still has the plain trace value from SetUp, without the 5 pixel offset, so
  // PrepareRedraw has left it alone.
  EXPECT_DOUBLE_EQ(view.Results().Markers(kPeakMarkers).start[0].y, MilliVoltsOf(raw[2700]));
}

}  // namespace
