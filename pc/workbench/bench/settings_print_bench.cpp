// The application settings printout of an application with every record in use (100 components
// with their constants, 44 verification lines, 38 alarms, 6 timed relays, 20 analog outputs, 6
// analog and 16 digital inputs) into a PDF file on the offscreen platform: the whole job, file
// written.
#include "AppPrintKit.h"
#include "PdfReadBack.h"

#include <benchmark/benchmark.h>

namespace {

using namespace workbench;
using namespace workbench::printing;

void BM_ApplicationPrintoutToPdf(benchmark::State& state) {
  printtest::PdfPrintout out("application.pdf");
  appprinttest::AppPrintKit kit;
  PrintFrame frame(kit.frameParts(*out.surface));
  kit.smallApplication();
  kit.ioCounts(6, 20, 6, 16);
  CAnyApp& app = kit.app();
  for (int n = 1; n <= 100; ++n) {
    kit.component(n, "Component " + std::to_string(n));
    app.EMComp(n)->Index(static_cast<std::int16_t>(n));
  }
  app.MetTotalComps(100);
  for (int n = 1; n <= 44; ++n) app.VerfComp(n)->ParamType(1);
  for (int n = 1; n <= 38; ++n) app.AlarmerComp(n)->ParamType(2);
  for (int n = 1; n <= 6; ++n) app.TX(n)->EventID(1);
  for (int n = 1; n <= 20; ++n) app.IOComp(n)->ParamType(1);
  AppPrint print({frame, *kit.root, kit.names});
  for (auto _ : state) {
    print.PrintApplication();
    if (out.surface->Failed()) state.SkipWithError("the PDF file was not written");
  }
}
BENCHMARK(BM_ApplicationPrintoutToPdf)->Unit(benchmark::kMillisecond);

}  // namespace
