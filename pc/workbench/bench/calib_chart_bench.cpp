// The calibration curve chart on the offscreen platform, rendered into an 800 × 400 image: a peak of
// 80 points with a quadratic and its Rw curve (two curves of 6001 points) drawn and rendered, and the
// redraw after a click that marks a point (the change list's events included).
#include "CalibChartView.h"

#include "CalibPlotKit.h"
#include "OffscreenQtApp.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using namespace calibplotkit;

struct BenchChart {
  QApplication& app = frametest::offscreenQtApp();
  PlotFixture fx;
  workbench::calibration::CalibChartView view{fx.ports()};
  QImage image{800, 400, QImage::Format_ARGB32_Premultiplied};

  BenchChart() {
    std::vector<LevelPoint> points;
    for (int i = 0; i < 80; ++i)
      points.push_back({static_cast<std::int16_t>(1 + i % 8), 100.0 + 37 * i, 1.0 + 0.4 * i});
    fx.put(points);
    fx.curve(1, 0.05, 0.009, 0.000002, 0, 1.02);
    view.resize(800, 400);
    view.show();
  }
  void render() {
    QPainter p(&image);
    view.render(&p);
  }
};

void BM_CalibChartShowAndRender(benchmark::State& state) {
  BenchChart b;
  for (auto _ : state) {
    b.view.ShowPeakCalibration(kChannel, kPeak);
    b.render();
  }
}
BENCHMARK(BM_CalibChartShowAndRender)->Unit(benchmark::kMillisecond);

void BM_CalibChartMarkingClick(benchmark::State& state) {
  BenchChart b;
  b.view.ShowPeakCalibration(kChannel, kPeak);
  for (auto _ : state) {
    // Marking an already marked point replaces its entry: two list events and the chart's own redraw.
    b.view.Plot().ClickPoint(3, 0, true);
    b.render();
  }
}
BENCHMARK(BM_CalibChartMarkingClick)->Unit(benchmark::kMillisecond);

}  // namespace
