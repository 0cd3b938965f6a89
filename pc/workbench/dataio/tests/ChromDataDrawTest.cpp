// The integration results drawn on the chromatogram windows: positions, colours, which baseline
// carries a peak's drops, the annotations' clearing, the channels drawn, and the label texts.
#include "ChromDataFixture.h"

#include <cmath>

using namespace chromdatatest;

namespace {

// The first three values describe a peak, the last four the baseline stored under the same number.
// The two need not belong together: a peak may rest on a baseline kept with another peak.
struct PeakShape {
  double ret, start, end;
  double baseStart = 0, baseEnd = 0, baseStartValue = 0, baseEndValue = 0;
};

class ChromDataDraw : public ChromDataTest {
 protected:
  // Fills the library's results for one channel. The library counts peaks from 1, the vector from
  // 0. Only the given peaks are written; values of higher-numbered peaks from an earlier call
  // stay, outside the new count.
  void setPeaks(int channel, const std::vector<PeakShape>& peaks, int baselines) {
    auto results = root->DPEKRrslt()->Channel(channel);
    results->PeaksDetected(static_cast<std::int16_t>(peaks.size()));
    results->BaselinesDetected(static_cast<std::int16_t>(baselines));
    for (std::size_t i = 0; i < peaks.size(); ++i) {
      auto p = peak(channel, static_cast<int>(i + 1));
      p->Ret(peaks[i].ret);
      p->PeakStartTime(peaks[i].start);
      p->PeakEndTime(peaks[i].end);
      p->BaselineStartTime(peaks[i].baseStart);
      p->BaselineEndTime(peaks[i].baseEnd);
      p->BaselineStartValue(peaks[i].baseStartValue);
      p->BaselineEndValue(peaks[i].baseEndValue);
    }
  }
};

}  // namespace

// A time is multiplied by 100 and rounded: 0.125 gives 12.5 and so 12, 0.375 gives 37.5 and so 38.
// Results beyond 32 bits stop at the limits, as 2.5e7 seconds would be 2500000000.
TEST_F(ChromDataDraw, PositionsAreHundredthsOfSecondsWithHalvesToEven) {
  const std::pair<double, std::int32_t> cases[] = {
      {0.125, 12}, {0.375, 38}, {1.0, 100}, {0.0, 0}, {-0.125, -12}, {2.5e7, 2147483647}, {-2.5e7, -2147483647 - 1}};
  for (const auto& c : cases) EXPECT_EQ(workbench::dataio::PointOf(c.first), c.second) << c.first;
  // NaN has a result of its own, neither 0 nor one of the limits.
  EXPECT_EQ(workbench::dataio::PointOf(std::nan("")), -1);
}

// Compares the full list of calls, so their order is fixed along with the values. The single
// baseline runs from 0 to 100 with values 100 to 200 and carries both peaks: the second, from 50
// to 88, gets its drops at 150 and 188.
TEST_F(ChromDataDraw, EachOperationCallsTheWindowWithItsPositionsAndColours) {
  // The window array counts from 0, so this opens channel 2.
  windows.open[1] = true;
  setPeaks(2, {{0.125, 0.0625, 0.375, 0.0, 1.0, 100.0, 200.0}, {0.625, 0.5, 0.875}}, 1);
  auto table = root->DMethPkTable()->Channel(2);
  table->TotalPeakWindows(2);
  table->Tbl(1)->WindowLeft(0.105);
  table->Tbl(1)->WindowRight(0.195);
  table->Tbl(2)->WindowLeft(-1.0);
  table->Tbl(2)->WindowRight(99.0);
  data.DrawResults(2);
  EXPECT_EQ(windows.window[1].calls,
            (std::vector<std::string>{
                "ClearForReprocess",
                "Annotation clear 12 FF0000",
                "Annotation 62 FF0000",
                "PeakMarkers 6 38 FFFF00 00FF00",
                "PeakMarkers 50 88 FFFF00 00FF00",
                "Baseline 0 100 values 100 200 FF0000",
                "BaselineMarkers 0 100 FFFF00",
                "Drop 6 106 FF0000",   // 100 + 6 × 100/100
                "Drop 38 138 FF0000",
                "Drop 50 150 FF0000",
                "Drop 88 188 FF0000",
                "WindowMarkers 10 20 0000FF",  // 10.5 and 19.5 to the even neighbour
                "WindowMarkers -100 9900 0000FF",
                "Text 100 1000 0 FF00FF",
                "Text 160 1000 1 FF00FF",
                "Text 220 1000 2 FF00FF",
                "Text 280 1000 3 FF00FF",
                "Text 340 1000 4 FF00FF",
            }));
}

// A baseline can carry a peak only if it spans the peak from start to end. Among those the higher
// start value wins, even where another baseline lies higher at the peak itself: in the second case
// the drop at 125 is 30, although the other baseline has reached 35 there.
TEST_F(ChromDataDraw, TheCarryingBaselineGivesTheDrops) {
  // Baselines are the baseline fields of peaks 1 .. BaselinesDetected; those peaks lie at -5 s, on
  // no baseline, so every drop comes from the last peak.
  struct Case {
    const char* name;
    std::vector<PeakShape> peaks;
    int baselines;
    // The value is interpolated along the carrying baseline. In the first case it rises from 20 at
    // 50 to 40 at 150, so 75 gives 20 + 20 × 25/100 = 25 and 125 gives 35. Without a carrying
    // baseline, or with one of zero length, there is no drop.
    std::vector<std::string> drops;
  } cases[] = {
      {"the higher start value of two",
       {{-5, -5, -5, 0.0, 2.0, 10, 10}, {-5, -5, -5, 0.5, 1.5, 20, 40}, {1, 0.75, 1.25}},
       2,
       {"Drop 75 25 FF0000", "Drop 125 35 FF0000"}},
      {"the higher start value second",
       {{-5, -5, -5, 0.5, 1.5, 20, 40}, {-5, -5, -5, 0.0, 2.0, 30, 30}, {1, 0.75, 1.25}},
       2,
       {"Drop 75 30 FF0000", "Drop 125 30 FF0000"}},
      {"equal start values: the lower-numbered",
       {{-5, -5, -5, 0.0, 2.0, 20, 220}, {-5, -5, -5, 0.5, 1.5, 20, 40}, {1, 0.75, 1.25}},
       2,
       {"Drop 75 95 FF0000", "Drop 125 145 FF0000"}},
      {"a baseline ending exactly at the peak's ends", {{-5, -5, -5, 0.75, 1.25, 5, 15}, {1, 0.75, 1.25}}, 1,
       {"Drop 75 5 FF0000", "Drop 125 15 FF0000"}},
      {"a peak reaching past every baseline", {{-5, -5, -5, 0.0, 1.0, 5, 5}, {1, 0.5, 1.5}}, 1, {}},
      {"a zero-length baseline", {{-5, -5, -5, 1.0, 1.0, 5, 5}, {1, 1.0, 1.0}}, 1, {}},
      {"halves to even at both ends", {{-5, -5, -5, 0.0, 0.08, 0, 4}, {0, 0.01, 0.03}}, 1,
       {"Drop 1 0 FF0000", "Drop 3 2 FF0000"}},
      {"no baselines", {{1, 0.5, 1.5}}, 0, {}},
  };
  windows.open[0] = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setPeaks(1, c.peaks, c.baselines);
    // All cases draw on the same window, so the calls of the case before must go.
    windows.window[0].calls.clear();
    data.DrawBaselines(1);
    EXPECT_EQ(windows.window[0].of("Drop"), c.drops);
    // The blank at the end of the search text keeps the BaselineMarkers calls out of this count.
    // Baselines are drawn even when they carry no peak.
    EXPECT_EQ(windows.window[0].of("Baseline ").size(), static_cast<std::size_t>(c.baselines));
    EXPECT_EQ(windows.window[0].of("BaselineMarkers").size(), static_cast<std::size_t>(c.baselines));
  }
}

// Only the first annotation of a drawing carries the clear, so a channel without peaks clears
// nothing by itself. That is why reprocessing needs ClearChannelsForReprocess first.
TEST_F(ChromDataDraw, AnnotationsAreClearedByTheFirstOnlyAndByTheClearBeforeThem) {
  windows.open[0] = true;
  setPeaks(1, {}, 0);
  data.DrawPeakAnnotations(1);
  EXPECT_TRUE(windows.window[0].of("Annotation").empty());  // the old ones stay
  data.ClearChannelsForReprocess(1);
  EXPECT_EQ(windows.window[0].calls, std::vector<std::string>{"ClearForReprocess"});
  setPeaks(1, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 0);
  data.DrawPeakAnnotations(1);
  EXPECT_EQ(windows.window[0].of("Annotation"),
            (std::vector<std::string>{"Annotation clear 100 FF0000", "Annotation 200 FF0000", "Annotation 300 FF0000"}));
}

// Channel -1 stands for every open window, 1 to 4 for that one if it is open. Other numbers, here
// 0 and 5, draw nothing and do not throw.
TEST_F(ChromDataDraw, OnlyTheChosenOpenWindowsAreDrawn) {
  struct Case {
    std::int32_t channel;
    std::array<bool, 4> open;
    std::array<bool, 4> drawn;
  } cases[] = {
      {-1, {true, false, true, true}, {true, false, true, true}},
      {3, {true, true, false, true}, {false, false, false, false}},
      {3, {true, true, true, true}, {false, false, true, false}},
      {0, {true, true, true, true}, {false, false, false, false}},
      {5, {true, true, true, true}, {false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channel);
    windows.open = c.open;
    for (auto& w : windows.window) w.calls.clear();
    data.DisplayChartTexts(c.channel);
    data.ClearChannelsForReprocess(c.channel);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(!windows.window[i].calls.empty(), c.drawn[i]) << i;
  }
}

// The library accepts the count 101 when it is set; the error comes when drawing asks for an
// element that does not exist. It reaches the caller instead of being swallowed.
TEST_F(ChromDataDraw, CountsBeyondTheLibrarysCollectionsFail) {
  windows.open[0] = true;
  root->DPEKRrslt()->Channel(1)->PeaksDetected(101);
  EXPECT_THROW(data.DrawPeakAnnotations(1), RuntimeError);
  // Back to 0, so that the second exception can come only from the baseline count.
  root->DPEKRrslt()->Channel(1)->PeaksDetected(0);
  root->DPEKRrslt()->Channel(1)->BaselinesDetected(101);
  EXPECT_THROW(data.DrawBaselines(1), RuntimeError);
}

// Index 0 gives the first peak's name without its leading blank and trailing NULs. The
// unidentified Ethane and Propane, whose table index is 0, appear under none of the indexes asked.
// Indexes outside the peaks, a channel without peaks and channel 5 give an empty label.
TEST_F(ChromDataDraw, PeakLabelsAndChannelTitles) {
  setPeaks(2, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 0);
  struct Named {
    bool identified;
    std::int16_t tableIndex;
    // Methane is given with the length 10, one blank, seven letters and two NULs, because a plain
    // literal would end at the first NUL.
    std::string name;
  } named[] = {{true, 1, std::string(" Methane\0\0", 10)}, {false, 2, "Ethane"}, {true, 0, "Propane"}};
  for (int i = 0; i < 3; ++i) {
    peak(2, i + 1)->PeakIdentified(named[i].identified);
    peak(2, i + 1)->PkTableIndex(named[i].tableIndex);
    peak(2, i + 1)->PeakName(named[i].name);
  }
  const std::pair<std::int32_t, std::string> labels[] = {{0, "Methane"}, {1, ""}, {2, ""}, {3, ""}, {-1, ""}};
  for (const auto& l : labels) EXPECT_EQ(data.GetPeakLabel(2, l.first), l.second) << l.first;
  EXPECT_EQ(data.GetPeakLabel(1, 0), "");
  EXPECT_EQ(data.GetPeakLabel(5, 0), "");
  EXPECT_EQ(workbench::ChromDataPort::GetChannelTitle(2), "Chan #2");
}
