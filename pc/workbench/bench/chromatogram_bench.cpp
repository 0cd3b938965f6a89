// The chromatogram window on the offscreen platform, rendered into a 1200 × 500 image: a bulk load
// and first render of 60,000 points, a redraw after a fixed zoom step and after a zoom rectangle
// (with markers), a live block of 100 points into four windows of 60,000 points, and a mouse move
// with the readout; the integration results of 29 peaks drawn into four such windows, and one redraw
// of a window with them (markers re-placed).
#include "ChromatogramChart.h"
#include "ChromatogramFakes.h"
#include "ChromatogramFixture.h"
#include "ChromatogramEditor.h"
#include "DocumentDoubles.h"

#include <QLineSeries>
#include "OffscreenQtApp.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScatterSeries>

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

using namespace workbench::results;

// At 100 points per second this is a 600 s run, which is why kPoints / 100.0 is passed wherever a
// run length in seconds is needed.
constexpr int kPoints = 60000;

// The member order matters: chart is built from window.View(), so window must be constructed first
// and destroyed last. The object must also stay where it was built, because the mark text callback
// captures this; benchmarks with several windows therefore hold them through unique_ptr, so a
// growing vector moves only pointers. The gui and link passed in are borrowed and have to outlive
// it.
struct BenchWindow {
  BenchWindow(CAppStatusGUI& gui, chromtest::FakeLink& link, std::shared_ptr<ChromatogramFeed> feed, std::int32_t channel)
      : window({gui, link, feed}), chart(window.View()) {
    window.SetSurface(&chart);
    window.Load();
    window.SetChannel(channel);
    chart.onMarkText = [this](int series, std::int32_t index, std::string& text, int& arrow) {
      return window.GetMarkText(series, index, text, arrow);
    };
    chart.resize(1200, 500);
    chart.show();
  }
  void load(const std::vector<std::int32_t>& raw) {
    window.InitChart();
    chromtest::BulkLoad(window, raw);
  }
  void render() {
    // The redraw is forced here so that its cost falls inside the timed pass instead of waiting
    // for the event loop. The painter ends with the scope, which leaves the image free for the
    // next pass.
    chart.RedrawNow();
    QPainter p(&image);
    chart.render(&p);
  }
  // A marker of every kind at each peak.
  void markers() {
    for (const chromtest::Peak& p : chromtest::ThreePeaks(kPoints / 100.0)) {
      // Peak positions are in seconds and the marker calls take point indexes, so a peak at 300 s
      // becomes index 30000.
      const auto at = static_cast<std::int32_t>(p.at * 100);
      window.DrawPeakMarkers(at - 300, at + 300, -1, -1);
      window.DrawPeakWindowMarkers(at - 500, at + 500, -1);
      window.DrawBaselineMarkers(at - 400, at + 400, -1);
    }
  }
  // What the chromatogram data draws for `peaks` peaks evenly spread: labels, the three marker sets,
  // a baseline under each pair of peaks with a drop between them.
  void results(int peaks) {
    // Dividing by peaks + 1 keeps the first top one step away from the start. For 29 peaks the
    // step is 60000 / 30 = 2000, with tops at 2000, 4000 and so on up to 58000.
    const std::int32_t step = kPoints / (peaks + 1);
    for (int k = 0; k < peaks; ++k) {
      const std::int32_t top = step * (k + 1);
      window.SetPeakAnnotationSettings(k == 0, top, kBgrBlue);
      window.DrawPeakMarkers(top - step / 3, top + step / 3, kBgrCyan, 0x00FF00);
      window.DrawPeakWindowMarkers(top - step / 4, top + step / 4, kBgrRed);
      // An even k opens a pair and an odd k closes it. With a step of 2000, k = 0 has its top at
      // 2000 and draws a baseline from 1000 to 5000, which also spans the top at 4000; k = 1 then
      // drops at 3000, halfway between the two.
      if (k % 2 == 0) {
        double a = 0, b = 0;
        window.DrawBaseline(top - step / 2, top + step * 3 / 2, false, a, b, kBgrBlue);
        window.DrawBaselineMarkers(top - step / 2, top + step * 3 / 2, kBgrCyan);
      } else {
        double contact = 20000;
        window.DrawPerpendicularDrop(top - step / 2, contact, kBgrBlue);
      }
    }
    window.DisplayChartText(20, 20, "Run 1", kBgrMagenta);
  }
  ChromatogramEditor window;
  ChromatogramChart chart;
  QImage image{1200, 500, QImage::Format_ARGB32_Premultiplied};
};

// Declare this before any BenchWindow: its constructor brings up the Qt application that widgets
// need, and the windows refer to its gui, link and chromData. Within it, link has to precede feed,
// which is built from it.
struct Fixture {
  Fixture() {
    frametest::offscreenQtApp();
    for (auto& names : chromData.peakNames)
      for (int k = 1; k <= kPeaks; ++k) names.push_back("Component " + std::to_string(k));
  }
  static constexpr int kPeaks = 29;
  workbench::RecordingChromData chromData{nullptr};
  CAppStatusGUI gui;
  chromtest::FakeLink link;
  std::shared_ptr<ChromatogramFeed> feed = std::make_shared<ChromatogramFeed>(link, nullptr, nullptr);
  std::vector<std::int32_t> raw = chromtest::ThreeGaussians(kPoints / 100.0);
};

void BM_ChromatogramBulkLoadAndFirstRender(benchmark::State& state) {
  Fixture f;
  BenchWindow w(f.gui, f.link, f.feed, 1);
  for (auto _ : state) {
    w.load(f.raw);
    w.render();
  }
}
BENCHMARK(BM_ChromatogramBulkLoadAndFirstRender)->Unit(benchmark::kMillisecond);

// The redraw after `zoom`, from the unzoomed chart with markers each time.
template <class Zoom>
void RedrawAfter(benchmark::State& state, Zoom zoom) {
  Fixture f;
  BenchWindow w(f.gui, f.link, f.feed, 1);
  w.load(f.raw);
  w.markers();
  w.render();
  // The right-click the fixed zoom steps use: the tallest peak's top.
  const QPoint top = w.chart.mapFromScene(
      w.chart.chart()->mapToScene(w.chart.chart()->mapToPosition(QPointF(kPoints / 200.0, 9), w.chart.Trace())));
  // The position is worked out only after the first render, when the axes and plot area are
  // settled. Its x value is 60000 / 200 = 300, the middle of the run in seconds.
  w.window.View().MousePressed(kRightButton, top.x(), top.y());
  w.window.View().MouseReleased(kRightButton, top.x(), top.y());
  for (auto _ : state) {
    state.PauseTiming();
    // Undoing the zoom and rendering outside the timing gives every pass the same full view to
    // start from. Otherwise zoom steps would build on each other and the timed part would include
    // the redraw of the undo.
    w.window.View().UndoZoom();
    w.render();
    state.ResumeTiming();
    zoom(w.window);
    w.render();
  }
}

void BM_ChromatogramRedrawAfterInstantZoom(benchmark::State& state) {
  RedrawAfter(state, [](ChromatogramEditor& w) { w.InstantZoom(workbench::ZoomFactor(std::int16_t{10})); });
}
BENCHMARK(BM_ChromatogramRedrawAfterInstantZoom)->Unit(benchmark::kMillisecond);

void BM_ChromatogramRedrawAfterZoomRectangle(benchmark::State& state) {
  RedrawAfter(state, [](ChromatogramEditor& w) { w.View().Zoomed({100, 400}, {0, 6}); });
}
BENCHMARK(BM_ChromatogramRedrawAfterZoomRectangle)->Unit(benchmark::kMillisecond);

void BM_ChromatogramLiveBlockIntoFourWindows(benchmark::State& state) {
  Fixture f;
  std::vector<std::unique_ptr<BenchWindow>> windows;
  for (std::int32_t c = 1; c <= 4; ++c) {
    windows.push_back(std::make_unique<BenchWindow>(f.gui, f.link, f.feed, c));
    windows.back()->load(f.raw);
    windows.back()->render();
  }
  // Only the first 100 entries are filled and the count passed with the block says so; the rest
  // stay zero.
  std::array<std::int32_t, mvMAX_BUFFER_DETECTOR_DATA> block{};
  for (std::size_t i = 0; i < 100; ++i) block[i] = f.raw[i];
  std::int32_t channel = 0;
  for (auto _ : state) {
    // The channel runs 1, 2, 3, 4 and back to 1, since 4 % 4 + 1 = 1. Windows were added in
    // channel order, so channel - 1 is the index of the one to render. They are not reloaded
    // between passes.
    channel = channel % 4 + 1;
    f.feed->AddChromDataPoint(channel, 100, block);
    windows[static_cast<std::size_t>(channel - 1)]->render();
  }
}
BENCHMARK(BM_ChromatogramLiveBlockIntoFourWindows)->Unit(benchmark::kMillisecond);

void BM_ChromatogramDrawResultsIntoFourWindows(benchmark::State& state) {
  Fixture f;
  std::vector<std::unique_ptr<BenchWindow>> windows;
  for (std::int32_t c = 1; c <= 4; ++c) {
    windows.push_back(std::make_unique<BenchWindow>(f.gui, f.link, f.feed, c));
    windows.back()->window.SetChromData(&f.chromData);
    windows.back()->load(f.raw);
    windows.back()->render();
  }
  for (auto _ : state) {
    state.PauseTiming();
    // The previous pass's results are cleared untimed, so they do not pile up from pass to pass.
    // The timed part holds only the drawing calls; rendering a window with results is measured by
    // the next benchmark.
    for (auto& w : windows) w->window.ClearForReprocess();
    state.ResumeTiming();
    for (auto& w : windows) w->results(Fixture::kPeaks);
  }
}
BENCHMARK(BM_ChromatogramDrawResultsIntoFourWindows)->Unit(benchmark::kMillisecond);

void BM_ChromatogramRedrawWithResults(benchmark::State& state) {
  Fixture f;
  BenchWindow w(f.gui, f.link, f.feed, 1);
  w.window.SetChromData(&f.chromData);
  w.load(f.raw);
  w.results(Fixture::kPeaks);
  w.render();
  // Checked before the loop, because an error set here keeps the loop from running and no time is
  // reported for a chart without its 29 labels.
  if (w.chart.PeakLabelItems().size() != static_cast<std::size_t>(Fixture::kPeaks)) state.SkipWithError("labels missing");
  for (auto _ : state) w.render();
}
BENCHMARK(BM_ChromatogramRedrawWithResults)->Unit(benchmark::kMillisecond);

void BM_ChromatogramMouseMoveReadout(benchmark::State& state) {
  Fixture f;
  BenchWindow w(f.gui, f.link, f.feed, 1);
  w.load(f.raw);
  w.render();
  const QPointF centre = w.chart.chart()->plotArea().center();
  int step = 0;
  for (auto _ : state) {
    // The pointer steps through offsets 0 to 49 pixels right of the centre and then returns, so
    // consecutive events never share a position.
    const QPointF at = centre + QPointF(step++ % 50, 0);
    QMouseEvent move(QEvent::MouseMove, at, w.chart.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // The event goes to the viewport, where a graphics view receives its mouse input, and
    // sendEvent handles it before returning, so the whole reaction is timed.
    QCoreApplication::sendEvent(w.chart.viewport(), &move);
  }
  if (!w.window.View().ReadoutShown()) state.SkipWithError("no readout");
}
BENCHMARK(BM_ChromatogramMouseMoveReadout)->Unit(benchmark::kMicrosecond);

}  // namespace
