// The report windows' fills on the offscreen platform, each with one model reset per fill: the
// integration report of a research run with 4 x 100 peaks over 33 columns and 30 peak windows a
// channel (expected under 100 ms), and the application report with 100 peaks from the test
// fixture's filler (expected under 50 ms).
#include "FrameTestSupport.h"
#include "OffscreenQtApp.h"
#include "ReportFixtures.h"
#include "ReportEditors.h"

#include <benchmark/benchmark.h>

namespace {

void BM_IntegrationReportFill(benchmark::State& state) {
  frametest::offscreenQtApp();
  auto sources = reporttest::FreshSources();
  for (std::int32_t ch = 1; ch <= 4; ++ch) {
    reporttest::Peaks(sources, ch, 100, 100);
    reporttest::Windows(sources, ch, 30);
  }
  workbench::results::IntegrationReportEditor window(sources, true);
  window.Widget()->show();
  for (auto _ : state) window.SetSampleResults();
  state.counters["rows"] = window.Report().Grid().Rows();
  state.counters["columns"] = window.Report().Grid().Columns();
}
BENCHMARK(BM_IntegrationReportFill)->Unit(benchmark::kMillisecond);

void BM_ApplicationReportFill(benchmark::State& state) {
  frametest::offscreenQtApp();
  frametest::MapSettings settings;
  reporttest::IsoFixtureFiller filler;
  auto sources = reporttest::FreshSources();
  reporttest::IsoSample(sources, 100);
  workbench::results::ApplicationReportEditor window(settings, sources, &filler);
  window.Widget()->show();
  for (auto _ : state) window.SetSampleResults();
  state.counters["peak rows"] = window.Report().PeakGrid().Rows();
}
BENCHMARK(BM_ApplicationReportFill)->Unit(benchmark::kMillisecond);

}  // namespace
