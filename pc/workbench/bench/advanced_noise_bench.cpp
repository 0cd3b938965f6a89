// The advanced method settings' noise calculation with the default inputs (55 to 155 s, 5 s
// periods, 50 Hz over a 100 Hz chromatogram) on a chromatogram window holding 60,000 points:
// 20 regions whose points are each read through the window's store in every pass.
#include "AdvancedSettings.h"
#include "ChromatogramFakes.h"
#include "ChromatogramEditor.h"

#include <benchmark/benchmark.h>

#include <QLocale>

#include <cmath>
#include <memory>
#include <vector>

namespace {

void BM_AdvancedNoiseDefaultsOn60000Points(benchmark::State& state) {
  QLocale::setDefault(QLocale::c());
  const ComRef<IInstrument> root = createObject<IInstrument>();
  root->DAppStatus()->RunMode(armResearch);
  CAppStatusGUI gui;
  chromtest::FakeLink link;
  chromtest::FakeSurface surface;
  auto window = std::make_shared<workbench::results::ChromatogramEditor>(workbench::results::ChromatogramEditor::Parts{gui, link, {}});
  window->SetSurface(&surface);
  window->Load();
  window->SetChannel(1);
  window->SelectOpenFast(true);
  std::vector<std::int32_t> raw(60000);
  for (std::size_t k = 0; k < raw.size(); ++k)
    raw[k] = static_cast<std::int32_t>(50000 + 3 * k + 200 * std::sin(0.7 * static_cast<double>(k * k % 977)));
  window->AddChromPoints(raw.data(), static_cast<std::int32_t>(raw.size()));
  window->SelectOpenFast(false);
  gui.ChannelData(1, window);
  workbench::method::AdvancedSettings settings(
      {workbench::method::AdvancedObjectsOf(*root), gui, nullptr, nullptr, nullptr});
  settings.Load();
  // The noise channel opens on the one last selected, which other benchmarks in this program may
  // have moved; the window is on channel 1.
  for (int i = 0; i < 4 && settings.form().noiseChannel != "1"; ++i) settings.ClickNoiseChannel();
  for (auto _ : state) benchmark::DoNotOptimize(settings.CalculateNoise());
  if (settings.form().noiseLines.size() != 21) state.SkipWithError("the calculation was refused");
}
BENCHMARK(BM_AdvancedNoiseDefaultsOn60000Points)->Unit(benchmark::kMillisecond);

}  // namespace
