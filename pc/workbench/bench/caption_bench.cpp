// The main window's caption as every status update rebuilds it: the texts from a
// session's objects, and the same put on the title and the ten panels of the window (offscreen).
#include "CaptionView.h"
#include "FrameTestSupport.h"
#include "IInstrument.h"
#include "InstrumentLinkEnums.h"
#include "MainAppCaption.h"
#include "MainWindow.h"
#include "OffscreenQtApp.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>

namespace {

// A session in a run with an automation and every document named.
ComRef<IInstrument> runningSession() {
  auto root = createObject<IInstrument>();
  root->DAppStatus()->Inst(1234);
  root->DAppStatus()->RunMode(armControl);
  root->DAppStatus()->RunDataCnt(12345);
  root->DStatus()->InstrumentState(isINST_STATE_RUN);
  root->DStatus()->GeneralErrorState(21006);
  root->DAutomStatus()->RunMode(2);
  root->DConfig()->InstrInfo()->InstSerialNumber(1234);
  root->IKeldaData()->DKeldaDStoreConfig()->Title("Line 3 natural gas");
  const auto f = root->IKeldaData()->DKeldaDFiles();
  const std::string folder = "/srv/halvex/instruments/1234/";
  f->Method(folder + "Method/natural gas ISO 6976.kmet");
  f->Application(folder + "Application/custody transfer.kapp");
  f->Sequence(folder + "Sequence/daily.kseq");
  f->ModbusTable(folder + "Modbus/flow computer.kmod");
  f->FTPService(folder + "FTP/export.kftp");
  f->Data(folder + "Data/run 000123.kdat");
  f->USBService(folder + "USB/stick.kusb");
  f->ReprocessFile(folder + "Reprocess/week.krep");
  return root;
}

void BM_MainAppCaptionTexts(benchmark::State& state) {
  const auto root = runningSession();
  for (auto _ : state) {
    const workbench::CaptionTexts texts =
        workbench::MainAppCaption(workbench::CaptionInputsOf(*root, false, false, std::string()));
    benchmark::DoNotOptimize(texts.filePanels.data());
  }
}
BENCHMARK(BM_MainAppCaptionTexts)->Unit(benchmark::kMicrosecond);

void BM_MainAppCaptionOnTheWindow(benchmark::State& state) {
  frametest::offscreenQtApp();
  const auto root = runningSession();
  frametest::FakeCommands commands;
  workbench::MainWindow window(commands);
  window.show();
  std::int32_t points = 0;
  for (auto _ : state) {
    // Each update brings another second of the run, so the panel's text changes.
    root->DAppStatus()->RunDataCnt(points += 100);
    workbench::ApplyCaption(window, workbench::MainAppCaption(workbench::CaptionInputsOf(
                                        *root, window.isMinimized(), false, std::string())));
  }
}
BENCHMARK(BM_MainAppCaptionOnTheWindow)->Unit(benchmark::kMicrosecond);

}  // namespace
