// The chromatogram data file of the longest run on four channels (600 s: 4 × 60,000 points, the most
// a file may hold, 0.96 MB): its write and its read headless (windows that only hold points), and its
// open into four chromatogram windows with their charts on the offscreen platform, each rendered
// once. The peak resident memory of the process so far is reported with each.
#include "ChromData.h"
#include "ChromatogramChart.h"
#include "ChromatogramFakes.h"
#include "ChromatogramFixture.h"
#include "ChromatogramWindowChannels.h"
#include "FrameTestSupport.h"
#include "IInstrument.h"
#include "OffscreenQtApp.h"
#include "PlainChromWindows.h"
#include "TempRoot.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <array>
#include <memory>

namespace {

constexpr int kRunPoints = workbench::dataio::kMaxChannelPoints;

double PeakRssMegabytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

struct ChromRun {
  ChromRun() {
    root->DAppStatus()->RunningSeq(true);  // no results file beside the data file
    const std::vector<std::int32_t> trace = chromtest::ThreeGaussians(kRunPoints / 100.0);
    for (std::size_t c = 0; c < 4; ++c) {
      windows.open[c] = true;
      windows.window[c].points = trace;
    }
    file = tmp.dir() + "/run.kdat";
    data.SaveChromData(file, false);
  }
  testsupport::TempRoot tmp;
  std::shared_ptr<IInstrument> root = createObject<IInstrument>();
  chromdatatest::PlainWindows windows;
  frametest::RecordingMessages messages;
  CAppStatusGUI gui;
  workbench::dataio::ChromData data{{*root, windows, messages, gui, nullptr}};
  std::string file;
};

void BM_ChromDataWriteFourChannelsLongestRun(benchmark::State& state) {
  ChromRun run;
  for (auto _ : state) run.data.SaveChromData(run.file, false);
  state.counters["peak_rss_MB"] = PeakRssMegabytes();
}
BENCHMARK(BM_ChromDataWriteFourChannelsLongestRun)->Unit(benchmark::kMillisecond);

void BM_ChromDataReadFourChannelsLongestRun(benchmark::State& state) {
  ChromRun run;
  for (auto _ : state)
    if (run.data.OpenChromData(run.file) != 0) state.SkipWithError("not opened");
  if (run.windows.window[3].points.size() != kRunPoints) state.SkipWithError("points missing");
  state.counters["peak_rss_MB"] = PeakRssMegabytes();
}
BENCHMARK(BM_ChromDataReadFourChannelsLongestRun)->Unit(benchmark::kMillisecond);

// The open into the program's windows, to four rendered charts.
void BM_ChromDataOpenIntoFourCharts(benchmark::State& state) {
  frametest::offscreenQtApp();
  ChromRun run;
  chromtest::FakeLink link;
  link.installed[2] = true;
  std::array<std::unique_ptr<workbench::results::ChromatogramChart>, 4> charts;
  CAppStatusGUI& gui = run.gui;
  workbench::dataio::ChromatogramWindowChannels channels(gui, [&](std::int32_t c, bool) {
    auto window = std::dynamic_pointer_cast<workbench::results::ChromatogramEditor>(gui.ChannelData(c));
    if (!window) {
      window = std::make_shared<workbench::results::ChromatogramEditor>(workbench::results::ChromatogramEditor::Parts{gui, link, {}});
      auto& chart = charts[static_cast<std::size_t>(c - 1)];
      chart = std::make_unique<workbench::results::ChromatogramChart>(window->View());
      chart->resize(1200, 500);
      chart->show();
      window->SetSurface(chart.get());
      window->Load();
      gui.ChannelData(c, window);
    }
    window->SetChannel(c);
    window->InitChart();
  });
  workbench::dataio::ChromData data({*run.root, channels, run.messages, gui, nullptr});
  QImage image(1200, 500, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    if (data.OpenChromData(run.file) != 0) state.SkipWithError("not opened");
    for (auto& chart : charts) {
      chart->RedrawNow();
      QPainter p(&image);
      chart->render(&p);
    }
  }
  state.counters["peak_rss_MB"] = PeakRssMegabytes();
  for (std::int32_t c = 1; c <= 4; ++c) gui.ChannelData(c, nullptr);
}
BENCHMARK(BM_ChromDataOpenIntoFourCharts)->Unit(benchmark::kMillisecond);

}  // namespace
