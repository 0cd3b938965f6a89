// One refresh of the prepared instrument status window (four channels, the research frame shown)
// after a status poll, offscreen: with every value as before (nothing is written again) and with
// every value changed.
#include "IInstrument.h"
#include "OffscreenQtApp.h"
#include "StatusWindow.h"
#include "StatusWindowsKit.h"

#include <benchmark/benchmark.h>

namespace {

ComRef<IInstrument> researchSession() {
  auto root = createObject<IInstrument>();
  // The fixture runs first, so the run mode and channel settings made after it are the ones that
  // stand.
  controltest::StatusPictureFixture(*root);
  root->DAppStatus()->RunMode(workbench::control::kRunModeResearch);
  for (int n = 1; n <= 4; ++n) {
    root->DConfig()->Channel(n)->ChanInstalled(true);
    root->DConfig()->Channel(n)->DetectorType(0);
  }
  return root;
}

void BM_StatusWindowRefreshUnchanged(benchmark::State& state) {
  frametest::offscreenQtApp();
  const auto root = researchSession();
  workbench::control::StatusEditor editor(*root, nullptr);
  editor.SetDeviceStatus(0);
  // Counted after the first refresh, which may write labels for the first time. From here on the
  // count must stand still, however many passes follow.
  const std::size_t writes = editor.widget()->writes();
  for (auto _ : state) editor.SetDeviceStatus(0);
  if (editor.widget()->writes() != writes) state.SkipWithError("an unchanged refresh wrote labels again");
}
BENCHMARK(BM_StatusWindowRefreshUnchanged)->Unit(benchmark::kMicrosecond);

void BM_StatusWindowRefreshAllChanged(benchmark::State& state) {
  frametest::offscreenQtApp();
  const auto root = researchSession();
  workbench::control::StatusEditor editor(*root, nullptr);
  // The first fill is done before the loop, so the passes time refreshes of a window that already
  // shows values.
  editor.SetDeviceStatus(0);
  const auto status = root->DStatus();
  int tick = 0;
  for (auto _ : state) {
    ++tick;
    // Runs from 1 to 600 and starts over: tick 599 gives 600, tick 600 gives 1. Successive passes
    // therefore always differ.
    status->CurrentRunTime(tick % 600 + 1);
    // This and the values below switch between two neighbours on odd and even ticks, here 21 and
    // 20, so each differs from the pass before. Setting them is part of the measured time.
    status->PowerSupplyVolt(20 + (tick % 2));
    status->CabinetPress(100 + (tick % 2));
    status->SampleLineTemp(60 + (tick % 2));
    // Adding k keeps the inputs apart as well: input 3 alternates between 4 and 3.
    for (int k = 1; k <= 6; ++k) status->AnalogInput(k, k + (tick % 2));
    for (int n = 1; n <= 4; ++n) {
      const auto c = status->Channel(n);
      const double d = tick % 2;
      c->ColumnTemp(80 + d);
      c->InjectorTemp(90 + d);
      c->ColumnPressure(150 + d);
      c->AutoZero(12 + d);
      c->TCDBridgeVoltPlus(1 + d);
      c->TCDBridgeVoltMin(2 + d);
      c->TCDBridgeCurrent(3 + d);
      c->RawTCDsignal(100 + tick % 2);
      c->TCDSensitivity(static_cast<std::int16_t>(1 + tick % 2));
      c->AmbientTemp(25 + tick % 2);
    }
    editor.SetDeviceStatus(0);
  }
}
BENCHMARK(BM_StatusWindowRefreshAllChanged)->Unit(benchmark::kMicrosecond);

}  // namespace
