// The chromatogram data module on the program's chromatogram windows (without a display): a file
// opened into windows made by EmptyChannelWindow's steps, the results drawn into their views, and
// a save that reads the windows' points back.
#include "ChromDataFixture.h"
#include "ChromatogramFakes.h"
#include "ChromatogramWindowChannels.h"

#include <memory>

using namespace chromdatatest;

namespace {

class ChromDataWindows : public ChromDataTest {
 protected:
  // frmMain.EmptyChannelWindow's steps over real windows with recording charts.
  void empty(std::int32_t channel, bool) {
    auto window = std::dynamic_pointer_cast<workbench::results::ChromatogramEditor>(gui.ChannelData(channel));
    if (!window) {
      window = std::make_shared<workbench::results::ChromatogramEditor>(workbench::results::ChromatogramEditor::Parts{gui, link, {}});
      window->SetSurface(&surfaces[static_cast<std::size_t>(channel - 1)]);
      window->Load();
      gui.ChannelData(channel, window);
    }
    window->SetChannel(channel);
    window->InitChart();
  }
  workbench::results::ChromatogramEditor& window(std::int32_t channel) {
    return dynamic_cast<workbench::results::ChromatogramEditor&>(*gui.ChannelData(channel));
  }

  chromtest::FakeLink link;
  std::array<chromtest::FakeSurface, 4> surfaces;
  workbench::dataio::ChromatogramWindowChannels channels{gui, [this](std::int32_t c, bool normal) { empty(c, normal); }};
  workbench::dataio::ChromData real{{*root, channels, messages, gui, nullptr}};
};

}  // namespace

TEST_F(ChromDataWindows, AnOpenedFileFillsTheWindowsAndItsResultsAreDrawnInThem) {
  // The run's results, saved beside the file, then forgotten.
  auto ch2 = root->DPEKRrslt()->Channel(2);
  ch2->PeaksDetected(1);
  ch2->BaselinesDetected(1);
  peak(2, 1)->Ret(0.5);
  peak(2, 1)->PeakStartTime(0.25);
  peak(2, 1)->PeakEndTime(0.75);
  peak(2, 1)->BaselineStartTime(0.0);
  peak(2, 1)->BaselineEndTime(0.99);
  peak(2, 1)->BaselineStartValue(10);
  peak(2, 1)->BaselineEndValue(10);
  root->DPEKRrslt()->ExportSampleResultsReport(path("run.krslt"));
  ch2->PeaksDetected(0);
  FileContents contents;
  for (int i = 0; i < 100; ++i) contents.points[1].push_back(i < 50 ? 10 * i : 10 * (100 - i));
  writeBytes(path("run.kdat"), fileBytes(contents));

  ASSERT_EQ(real.OpenChromData(path("run.kdat")), 0);
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_FALSE(gui.ChannelData(1));  // count 0: no window made
  workbench::results::ChromatogramEditor& w = window(2);
  EXPECT_EQ(w.View().Points(), contents.points[1]);
  EXPECT_TRUE(gui.Show().InstChanChrom(2));
  const workbench::results::ChromatogramResults& drawn = w.View().Results();
  EXPECT_EQ(drawn.PeakLabels().size(), 1u);
  EXPECT_EQ(drawn.Baselines().size(), 1u);
  EXPECT_EQ(drawn.Drops().size(), 2u);
  EXPECT_EQ(drawn.Markers(workbench::results::kPeakMarkers).start.size(), 1u);
  EXPECT_EQ(drawn.Text().text, "4");  // the last of the five chart texts
  std::string label;
  int arrow = 0;
  w.SetChromData(&real);
  peak(2, 1)->PeakIdentified(true);
  peak(2, 1)->PkTableIndex(1);
  peak(2, 1)->PeakName("Methane");
  EXPECT_TRUE(w.GetMarkText(1, 0, label, arrow));
  EXPECT_EQ(label, "Methane");

  // Saved from the windows: the same points; a window closed since is not written.
  EXPECT_EQ(real.SaveChromData(path("again.kdat"), false), path("again.krslt"));
  const std::string bytes = testsupport::readFile(path("again.kdat"));
  EXPECT_EQ(bytes.substr(432), fileBytes(contents).substr(432));
  gui.Show().InstChanChrom(2, false);
  EXPECT_EQ(real.SaveChromData(path("closed.kdat"), false), "");
  EXPECT_FALSE(testsupport::fileExists(path("closed.kdat")));
}
