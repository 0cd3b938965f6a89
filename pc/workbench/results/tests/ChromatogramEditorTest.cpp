/*
 * Runs chromatogram windows against a fake instrument link and fake surfaces, so no real chart is
 * drawn. A block given to the feed is either dropped with a log line or added to the loaded window
 * of its channel, and the first block after a clear request also calls the start-of-run callback.
 * The tests read the outcome from the link's request mask, the recorded callbacks, the log and the
 * surfaces' redraw counts. Expected axes and times rest on two scales: 100000 raw units to the
 * millivolt and 0.01 s between points.
 */
#include "ChromatogramFakes.h"
#include "ChromatogramEditor.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <stdexcept>

using namespace workbench::results;
using chromtest::FakeLink;
using chromtest::FakeSurface;

namespace {

// Fills the whole buffer with first, first + 1 and so on, whatever count the test then announces.
// A stored value therefore tells which element it came from: element 4 of Block(10) is 14.
std::array<std::int32_t, mvMAX_BUFFER_DETECTOR_DATA> Block(std::int32_t first) {
  std::array<std::int32_t, mvMAX_BUFFER_DETECTOR_DATA> b{};
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = first + static_cast<std::int32_t>(i);
  return b;
}

// Four loaded windows, one per channel, fed by one feed whose start-of-run call is recorded.
struct FourWindows : ::testing::Test {
  CAppStatusGUI gui;
  FakeLink link;
  std::ostringstream log;
  std::vector<std::int32_t> prepared;
  // The callback writes to prepared and the feed is given link and log, so these three are
  // declared before it and outlive it. The surfaces are declared before the windows for the same
  // reason: members are destroyed in reverse order, and each window has the address of its
  // surface.
  std::shared_ptr<ChromatogramFeed> feed = std::make_shared<ChromatogramFeed>(
      link, [this](std::int32_t channel) { prepared.push_back(channel); }, &log);
  FakeSurface surfaces[4];
  std::shared_ptr<ChromatogramEditor> windows[4];

  void SetUp() override {
    // Array index c stands for channel c + 1, so windows[2] is channel 3 throughout these tests.
    for (int c = 0; c < 4; ++c) {
      windows[c] = std::make_shared<ChromatogramEditor>(ChromatogramEditor::Parts{gui, link, feed});
      windows[c]->SetSurface(&surfaces[c]);
      windows[c]->Load();
      windows[c]->SetChannel(c + 1);
    }
  }
};

}  // namespace

TEST_F(FourWindows, ALiveBlockClearsItsChannelOnceAndFillsOnlyItsWindow) {
  // Each channel has one bit in the request mask, bit channel - 1. Channel 3 owns the value 4, so
  // 255 becomes 251 and the requests of the other channels must survive, in a single write to the
  // link.
  link.request = 255;
  feed->AddChromDataPoint(3, 5, Block(10));
  EXPECT_EQ(255 & ~4, link.request);
  EXPECT_EQ(1, link.requestWrites);
  EXPECT_EQ(std::vector<std::int32_t>{3}, prepared);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(c == 2 ? 5 : 0, windows[c]->GetChromTotalPoints()) << c + 1;
  EXPECT_EQ(14, windows[2]->GetChromSinglePoint(4));
  feed->AddChromDataPoint(3, 2, Block(20));
  EXPECT_EQ(std::vector<std::int32_t>{3}, prepared);  // the request was consumed
  EXPECT_EQ(7, windows[2]->GetChromTotalPoints());
  // The first block gave indexes 0 to 4 and the second 5 and 6, so index 6 is the second element
  // of Block(20), which is 21. This shows that the second block was appended and did not start the
  // trace again.
  EXPECT_EQ(21, windows[2]->GetChromSinglePoint(6));
  EXPECT_TRUE(log.str().empty());
}

TEST_F(FourWindows, ABlockForAnotherChannelStillConsumesItsClearRequest) {
  // Only channel 3's bit is set. Its window is closed below, but three others stay loaded, and
  // that is enough for the feed to take the request and report the start of the run.
  link.request = 4;
  windows[2]->QueryUnload();  // channel 3 not installed: its window closes
  feed->AddChromDataPoint(3, 5, Block(0));
  EXPECT_EQ(0, link.request);
  EXPECT_EQ(std::vector<std::int32_t>{3}, prepared);
  EXPECT_EQ(0, windows[2]->GetChromTotalPoints());  // closed windows get no more points
}

TEST_F(FourWindows, AMalformedBlockIsDroppedWholeWithOneLogLine) {
  struct Case {
    std::int32_t channel, count;
  } cases[] = {{0, 5}, {5, 5}, {-1, 5}, {2, -1}, {2, 1001}, {2, INT32_MAX}};
  // Valid channels are 1 to 4 and valid counts 0 to 1000. Setting every request bit shows that the
  // range checks come before the clear request is taken: a bad block must leave the mask at 255,
  // or a later good block would find its request gone.
  link.request = 255;
  for (const Case& c : cases) {
    // Emptied for each case, so that the newline count below belongs to one block only.
    log.str("");
    feed->AddChromDataPoint(c.channel, c.count, Block(0));
    const std::string text = log.str();
    EXPECT_EQ(1, std::count(text.begin(), text.end(), '\n')) << c.channel << " " << c.count;
    EXPECT_NE(std::string::npos, text.find("dropped")) << text;
  }
  EXPECT_EQ(255, link.request);
  EXPECT_TRUE(prepared.empty());
  for (auto& w : windows) EXPECT_EQ(0, w->GetChromTotalPoints());
  feed->AddChromDataPoint(2, 1000, Block(0));  // the whole buffer is a valid block
  EXPECT_EQ(1000, windows[1]->GetChromTotalPoints());
}

TEST_F(FourWindows, NoWindowLoadedNoClearRequestIsTaken) {
  // Dropping the fixture's pointers must be enough to bring WindowCount to 0, so the feed may not
  // keep a window alive. With nobody to clear, the request stays on the link.
  for (auto& w : windows) w.reset();
  link.request = 255;
  feed->AddChromDataPoint(1, 3, Block(0));
  EXPECT_EQ(255, link.request);
  EXPECT_TRUE(prepared.empty());
  EXPECT_EQ(0u, feed->WindowCount());
}

TEST_F(FourWindows, BulkLoadLeavesTheAxesUntilTheLastStepThenSetsThemOnce) {
  ChromatogramEditor& w = *windows[1];
  FakeSurface& s = surfaces[1];
  w.View().SetPlotArea({0, 0, 1000, 400}, 8);
  const std::int32_t n = 3000;
  // 3000 points at 0.01 s make the 30 s time axis expected at the end.
  w.SetRunviewParams(2, n, 0);
  const AxisRange timeBefore = w.View().TimeAxis();
  const AxisRange mvBefore = w.View().MilliVoltAxis();
  w.SelectOpenFast(true);
  EXPECT_TRUE(s.loading);
  // Counted after loading has begun, so the checks below measure only the redraws caused by adding
  // points and by the final step.
  const int redraws = s.redraws;
  for (std::int32_t i = 0; i < n; ++i) w.AddChromPoint(i % 2 ? 200000.0 : -100000.0);
  EXPECT_EQ(redraws, s.redraws);
  EXPECT_EQ(timeBefore, w.View().TimeAxis());
  EXPECT_EQ(mvBefore, w.View().MilliVoltAxis());
  w.View().PrepareRedraw();  // a repaint while loading fits nothing new but the height
  EXPECT_EQ(timeBefore, w.View().TimeAxis());
  w.SelectOpenFast(false);
  EXPECT_FALSE(s.loading);
  EXPECT_EQ(redraws + 1, s.redraws);
  EXPECT_EQ((AxisRange{0, 30}), w.View().TimeAxis());
  // The data run from -1 to 2 mV. These 3 mV must fill 90 % of the axis, so each end gets 5 % of
  // the whole, 5 * 3 / 90 = 0.167 mV.
  EXPECT_NEAR(-1 - 5 * 3.0 / 90, w.View().MilliVoltAxis().min, 1e-12);
  EXPECT_NEAR(2 + 5 * 3.0 / 90, w.View().MilliVoltAxis().max, 1e-12);
  EXPECT_EQ(n, w.GetChromTotalPoints());
}

TEST_F(FourWindows, PointsComeBackAsRawValuesAndSeconds) {
  ChromatogramEditor& w = *windows[0];
  // The two extremes fit an int32 exactly. 12.5 and 13.5 are a pair that tells the rounding rule:
  // they become 12 and 14, so halves go to the even neighbour, where rounding up would give 13 and
  // truncating would give 13 for the second.
  for (double raw : {-2147483648.0, 2147483647.0, 0.0, 12.5, 13.5, -7.0}) w.AddChromPoint(raw);
  struct Case {
    std::int32_t index, raw;
  } cases[] = {{0, INT32_MIN}, {1, INT32_MAX}, {2, 0}, {3, 12}, {4, 14}, {5, -7}, {6, 0}, {100, 0}, {-1, 0}};
  for (const Case& c : cases) EXPECT_EQ(c.raw, w.GetChromSinglePoint(c.index)) << c.index;
  std::vector<double> x, y;
  ASSERT_EQ(6, w.GetChromPointArray(x, y));
  EXPECT_EQ((std::vector<double>{0, 0.01, 0.02, 0.03, 0.04, 0.05}), x);
  EXPECT_EQ((std::vector<double>{-2147483648.0, 2147483647.0, 0, 12, 14, -7}), y);
}

TEST_F(FourWindows, APrintedPageTakesTheVisibleTraceInSecondsAndMillivolts) {
  ChromatogramEditor& w = *windows[0];
  // Point 250 lies at 2.5 s, inside the 1 to 4 s range set next, so the peak must appear in the
  // printed trace. The 500 points reach to 4.99 s, so there are data beyond both edges to be cut
  // off.
  for (int i = 0; i < 500; ++i) w.AddChromPoint(i == 250 ? 300000.0 : 100000.0);  // 1 mV, one point at 3 mV
  w.View().SetTimeAxis({1.0, 4.0});
  w.View().SetMilliVoltAxis({0.5, 3.5});
  // The pointer is first turned into a ChannelEditor, so the dynamic cast has to find the print
  // interface from that base, as a caller that holds only a ChannelEditor would.
  const auto* source = dynamic_cast<const workbench::results::ChromatogramPrintSource*>(static_cast<ChannelEditor*>(&w));
  ASSERT_NE(nullptr, source) << "the print frame finds the trace through the window";
  const workbench::results::PrintedChromatogram trace = source->PrintedTrace();
  EXPECT_EQ(1.0, trace.timeMin);
  EXPECT_EQ(4.0, trace.timeMax);
  EXPECT_EQ(0.5, trace.signalMin);
  EXPECT_EQ(3.5, trace.signalMax);
  ASSERT_FALSE(trace.points.empty());
  EXPECT_EQ(1.0, trace.points.front().time);
  EXPECT_EQ(4.0, trace.points.back().time);
  double highest = 0;
  for (const workbench::results::ChromatogramPoint& p : trace.points) highest = std::max(highest, p.signal);
  EXPECT_EQ(3.0, highest);
}

TEST_F(FourWindows, AChartOutOfItsLayoutTakesAndGivesNoPoints) {
  surfaces[0].valid = false;
  windows[0]->AddChromPoint(5);
  windows[0]->SelectOpenFast(true);
  EXPECT_FALSE(windows[0]->View().OpenFast());
  EXPECT_EQ(0, windows[0]->View().Count());
  surfaces[0].valid = true;
  // Added while the surface is valid, so that the two reads below have a point to hide once it is
  // invalid again.
  windows[0]->AddChromPoint(5);
  surfaces[0].valid = false;
  EXPECT_EQ(0, windows[0]->GetChromTotalPoints());
  EXPECT_EQ(0, windows[0]->GetChromSinglePoint(0));
}

TEST_F(FourWindows, CloseIsRefusedForAnInstalledChannelUnlessAborting) {
  struct Case {
    const char* what;
    bool installed, aborted, installedFails, abortedFails;
    bool closes;
  } cases[] = {
      {"installed", true, false, false, false, false},
      {"installed, aborting", true, true, false, false, true},
      {"not installed", false, false, false, false, true},
      {"installed flag unreadable", true, false, true, false, true},
      {"aborted flag unreadable", true, false, false, true, true},
  };
  // No channel is set on this window, yet installed[0] decides whether it closes and a block for
  // channel 1 reaches it: a window starts out on channel 1. A flag that can't be read counts in
  // favour of closing, so a failing link never holds a window open.
  for (const Case& c : cases) {
    auto w = std::make_shared<ChromatogramEditor>(ChromatogramEditor::Parts{gui, link, feed});
    FakeSurface s;
    w->SetSurface(&s);
    w->Load();
    link.installed[0] = c.installed;
    link.aborted = c.aborted;
    link.installedFails = c.installedFails;
    link.abortedFails = c.abortedFails;
    EXPECT_EQ(c.closes, w->QueryUnload()) << c.what;
    EXPECT_EQ(!c.closes, w->Loaded()) << c.what;
    // One point sent after the attempt proves the result from the feed's side: a window that
    // refused to close still gets it, a closed one does not.
    feed->AddChromDataPoint(1, 1, Block(0));
    EXPECT_EQ(c.closes ? 0 : 1, w->GetChromTotalPoints()) << c.what;
  }
}

TEST(ChromatogramWindowLoad, AWindowMadeForAChannelMarksOnlyThatChannelOpen) {
  CAppStatusGUI gui;
  FakeLink link;
  FakeSurface surface;
  ChromatogramEditor window({gui, link, {}});
  window.SetSurface(&surface);
  window.Load();  // made before its channel is set
  EXPECT_EQ(1, surface.creates);
  // Until this call the window is on its starting channel. The loop below checks that this earlier
  // channel was not left marked as open.
  window.SetChannel(3);
  window.InitChart();
  for (std::int32_t c = 1; c <= 4; ++c) EXPECT_EQ(c == 3, gui.Show().InstChanChrom(c)) << c;
}

TEST_F(FourWindows, CaptionNamesTheChannelWithoutNulsOnceLoaded) {
  // SetUp loads first and sets the channel afterwards, while the fresh window below does it the
  // other way round. Both orders must end with the same form of caption.
  EXPECT_EQ("Channel 1: Column A", surfaces[0].caption);
  EXPECT_EQ("Channel 4: D", surfaces[3].caption);
  ChromatogramEditor fresh({gui, link, feed});
  FakeSurface s;
  fresh.SetSurface(&s);
  fresh.SetChannel(2);
  EXPECT_EQ("", s.caption);  // not before the load
  fresh.Load();
  EXPECT_EQ("Channel 2: B", s.caption);
}

TEST_F(FourWindows, InitChartMarksTheWindowOpenAndEmptiesItForARun) {
  ChromatogramEditor& w = *windows[3];
  w.AddChromPoint(1);
  // Offsets, title and the open mark are all moved away from the values expected below, so each
  // check can pass only if InitChart sets them. Offsets go in as percent and are read back as
  // fractions: the 0.05 below is 5 %.
  w.View().SetOffsets(20, 20);
  w.SetTitle(true, "x", 8, 1, 0);
  gui.Show().InstChanChrom(4, false);
  w.InitChart();
  EXPECT_TRUE(gui.Show().InstChanChrom(4));
  EXPECT_EQ(0, w.GetChromTotalPoints());
  EXPECT_EQ(400, w.View().Runtime());
  EXPECT_DOUBLE_EQ(0.05, w.View().UpperOffset());
  EXPECT_DOUBLE_EQ(0.05, w.View().LowerOffset());
  EXPECT_EQ(kGrowing, w.View().PreviousViewType());
  EXPECT_FALSE(surfaces[3].title.shown);
  EXPECT_EQ(2, surfaces[3].title.alignment);
}
