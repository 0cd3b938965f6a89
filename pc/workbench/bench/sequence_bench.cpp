// The sequence window's fill and write-back of a full sequence (100 lines) and two full blocks (20
// lines each) through the Qt window on the offscreen platform.
#include "OffscreenQtApp.h"
#include "SequenceTestKit.h"
#include "SequenceWindow.h"

#include <QTableView>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace seqtest;

struct FullSequence : SequenceFixture {
  FullSequence() {
    frametest::offscreenQtApp();
    for (std::int32_t i = 0; i < 100; ++i)
      setMain(i, static_cast<std::int16_t>(1 + i % 4), 1 + i % 3, static_cast<std::int16_t>(1 + i % 8),
              static_cast<std::int16_t>(1 + i % 8), 0.5 * i, static_cast<std::int16_t>(i % 5));
    for (std::int32_t i = 0; i < 20; ++i) {
      setBlock(verf(i), 1 + i % 3, static_cast<std::int16_t>(1 + i % 8), static_cast<std::int16_t>(1 + i % 8), i, 0,
               static_cast<std::int16_t>(i % 5));
      setBlock(calib(i), 1 + i % 3, static_cast<std::int16_t>(1 + i % 8), static_cast<std::int16_t>(1 + i % 8), i,
               static_cast<std::int16_t>(i % 3), static_cast<std::int16_t>(i % 5));
    }
    // The tables are filled before the window is built and shown, and the pending events are run
    // here so that the first layout isn't charged to the timed loops.
    window = std::make_shared<QtSequenceEditor>(
        SequenceEditor::Ports{tables, services, messages, clipboard, nullptr, nullptr});
    window->widget()->resize(900, 600);
    window->Show();
    QCoreApplication::processEvents();
  }
  // Guards against timing a window that shows only part of the data: view A must have 100 rows and
  // view C 20.
  bool full() const {
    return window->widget()->view('A')->model()->rowCount() == 100 &&
           window->widget()->view('C')->model()->rowCount() == 20;
  }
  std::shared_ptr<QtSequenceEditor> window;
};

void BM_SequenceSetLUIOffscreen(benchmark::State& state) {
  FullSequence s;
  for (auto _ : state) {
    s.window->SetLUI();
    // Run inside the loop so that work Qt has queued for the refill counts towards the measured
    // time.
    QCoreApplication::processEvents();
  }
  if (!s.full()) state.SkipWithError("the window did not show the full tables");
}
BENCHMARK(BM_SequenceSetLUIOffscreen)->Unit(benchmark::kMillisecond);

void BM_SequenceGetLUIOffscreen(benchmark::State& state) {
  FullSequence s;
  for (auto _ : state) benchmark::DoNotOptimize(s.window->GetLUI());
  // Filling again from the tables, outside the timed loop, makes the row counts reflect what the
  // write-back left in them.
  s.window->SetLUI();
  if (!s.full()) state.SkipWithError("the write-back lost lines");
}
BENCHMARK(BM_SequenceGetLUIOffscreen)->Unit(benchmark::kMillisecond);

}  // namespace
