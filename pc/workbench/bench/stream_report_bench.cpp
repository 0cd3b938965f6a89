// The stream report's fill of an ASTM D3588 stream with every row and 100 peaks: the report alone
// and the window with its models and layout. Expected under 20 ms.
#include "ReportEditors.h"
#include "StreamReport.h"

#include "AppReportFixtures.h"
#include "OffscreenQtApp.h"

#include <benchmark/benchmark.h>

namespace {

void fullStream(const apptest::Session& s) {
  s.app().EM()->MethodMode(3);
  s.sources.energy->StreamCalorieUnit(90);
  s.app().AlarmEnabled(true);
  s.app().AlarmTotalComp(10);
  for (std::int32_t i = 1; i <= 10; ++i) s.sample().StreamAlarmParms(i, true);
  for (std::int32_t i = 0; i < 100; ++i) {
    s.sample().Peak(i)->PeakName("Peak " + std::to_string(i));
    s.sample().Peak(i)->PeakIndexInNormMethod(static_cast<std::int16_t>(i + 1));
  }
  s.sample().TotalPeaks(100);
}

void BM_StreamReportFill(benchmark::State& state) {
  apptest::Session s;
  fullStream(s);
  workbench::results::StreamReport report(s.sources, s.names);
  for (auto _ : state) benchmark::DoNotOptimize(report.SetSampleResults());
}
BENCHMARK(BM_StreamReportFill)->Unit(benchmark::kMillisecond);

void BM_StreamReportWindowFill(benchmark::State& state) {
  frametest::offscreenQtApp();
  apptest::Session s;
  fullStream(s);
  auto window = std::make_shared<workbench::results::StreamReportEditor>(s.sources, s.names);
  for (auto _ : state) window->SetSampleResults();
}
BENCHMARK(BM_StreamReportWindowFill)->Unit(benchmark::kMillisecond);

}  // namespace
