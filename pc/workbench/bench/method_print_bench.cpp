// The method printout of a method with four installed channels, every peak row filled and 30
// events per channel, into a PDF file on the offscreen platform: the whole job, file written.
#include "MethodPrintKit.h"
#include "OffscreenQtApp.h"
#include "QtPrintSurface.h"
#include "TempRoot.h"

#include <benchmark/benchmark.h>

namespace {

using namespace workbench;
using namespace workbench::printing;

void BM_MethodPrintoutToPdf(benchmark::State& state) {
  frametest::offscreenQtApp();
  testsupport::TempRoot tmp;
  const std::string pdf = tmp.dir() + "/method.pdf";
  QtPrintSurface surface([&pdf] { return std::optional<PrinterChoice>({"", pdf}); });
  methodprinttest::MethodPrintKit kit;
  PrintFrame frame(kit.frameParts(surface));
  const auto& root = kit.root;
  for (int n = 1; n <= 4; ++n) {
    root->DConfig()->Channel(n)->ChanInstalled(true);
    for (int r = 1; r <= 29; ++r) {
      root->DMethPkTable()->Channel(n)->Tbl(r)->PeakID(static_cast<std::int16_t>(r));
      root->DMethPkTable()->Channel(n)->Tbl(r)->PkName("Peak " + std::to_string(r));
      root->DMethCalib()->Channel(n)->Tbl(r)->TotalCalibPoints(3);
    }
    for (int i = 1; i <= 30; ++i) root->DMethIntEvents()->Channel(n)->Events(i)->EventID(1);
  }
  MethodPrint print({frame, *root, kit.selection});
  for (auto _ : state) {
    print.PrintMethod();
    if (surface.Failed()) state.SkipWithError("the PDF file was not written");
  }
}
BENCHMARK(BM_MethodPrintoutToPdf)->Unit(benchmark::kMillisecond);

}  // namespace
