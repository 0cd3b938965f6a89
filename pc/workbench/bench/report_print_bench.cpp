// The run reports' printouts into PDF files on the offscreen platform, each a whole job with its file
// written: the integration report of 4 x 29 peaks, one application report of 100 components, and
// the 150 application reports in a row that one automation start allows as automatic printouts.
#include "MethodPrintKit.h"
#include "OffscreenQtApp.h"
#include "QtPrintSurface.h"
#include "ReportPrint.h"
#include "TempRoot.h"

#include "EMResults.h"
#include "PEKRResults.h"
#include "SampleResults.h"

#include <benchmark/benchmark.h>

namespace {

using namespace workbench;
using namespace workbench::printing;

// Each benchmark builds one ReportBench outside the timed loop and then prints from it repeatedly,
// so only the print jobs are measured. The constructor fills the kit's instrument with results:
// channel peaks for the integration report, and sample peaks with group sums for the application
// report. A job runs from ReportPrint through PrintFrame to the print surface, which asks its
// callback for the PDF path. The members build on one another in that order, so their declaration
// order matters.
struct ReportBench {
  testsupport::TempRoot tmp;
  std::string pdf = tmp.dir() + "/report.pdf";
  // The callback captures this and reads pdf when it is called, so a ReportBench must stay where
  // it was built.
  QtPrintSurface surface{[this] { return std::optional<PrinterChoice>({"", pdf}); }};
  methodprinttest::MethodPrintKit kit;
  PrintFrame frame{kit.frameParts(surface)};
  ReportPrint print{{frame, *kit.root, nullptr, &kit.settings}};

  ReportBench() {
    const auto& root = kit.root;
    for (int ch = 1; ch <= 4; ++ch) {
      root->DPEKRrslt()->Channel(ch)->PeaksDetected(29);
      for (int i = 1; i <= 29; ++i) {
        auto p = root->DPEKRrslt()->Channel(ch)->Peak(i);
        p->PeakID(static_cast<std::int16_t>(i));
        p->PeakName("Peak " + std::to_string(i));
        p->Area(1000.5 * i);
        p->UsedRF(1.5e-5 * i);
      }
    }
    auto sample = root->DAppRslt();
    sample->TotalPeaks(100);
    // Sample peaks count from 0, unlike the channel peaks above, which count from 1.
    for (int i = 0; i < 100; ++i) {
      auto p = sample->Peak(i);
      p->PeakName("Component " + std::to_string(i));
      // Spreads the components over channels 1 to 4 in turn: i = 0 gives 1, i = 3 gives 4, i = 4
      // gives 1 again.
      p->Channel(1 + i % 4);
      p->UnnormConc(0.5 * i);
      p->NormConc(0.49 * i);
      p->CurrentRF(2.5e-5);
    }
    for (std::int16_t g = 0; g < 10; ++g) sample->GroupESTD(g, 1.0f + g);
    root->DAppEmRslt()->CalcMethod(7);
  }
};

void BM_IntegrationReportToPdf(benchmark::State& state) {
  frametest::offscreenQtApp();
  ReportBench b;
  for (auto _ : state) {
    b.print.PrintIntegrationReport();
    if (b.surface.Failed()) state.SkipWithError("the PDF file was not written");
  }
}
BENCHMARK(BM_IntegrationReportToPdf)->Unit(benchmark::kMillisecond);

void BM_ApplicationReportToPdf(benchmark::State& state) {
  frametest::offscreenQtApp();
  ReportBench b;
  for (auto _ : state) {
    b.print.PrintApplicationReport();
    if (b.surface.Failed()) state.SkipWithError("the PDF file was not written");
  }
}
BENCHMARK(BM_ApplicationReportToPdf)->Unit(benchmark::kMillisecond);

void BM_AutomaticApplicationReports150(benchmark::State& state) {
  frametest::offscreenQtApp();
  ReportBench b;
  for (auto _ : state) {
    // All 150 jobs belong to one iteration, so the reported time is that of the whole series;
    // divide by 150 for one report.
    for (int n = 0; n < 150; ++n) {
      b.print.PrintApplicationReport();
      if (b.surface.Failed()) state.SkipWithError("the PDF file was not written");
    }
  }
}
BENCHMARK(BM_AutomaticApplicationReports150)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
