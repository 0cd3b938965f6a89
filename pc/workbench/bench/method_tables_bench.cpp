// The peak table at its largest (29 peaks, 35 columns with the GOST terms): SetLUI, and Insert Line
// with Delete Line renumbering every row below, without a display and through the grid's table view on the
// offscreen platform.
#include "MethodTablesKit.h"
#include "OffscreenQtApp.h"
#include "GridView.h"

#include <QCoreApplication>
#include <QTableView>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace methodtest;
using workbench::method::PeakTableGrid;

struct FullPeakTable {
  explicit FullPeakTable(std::int32_t peaks) {
    kit.putPeaks(range(1, peaks));
    table = std::make_unique<PeakTableGrid>(kit.ports());
    table->Load();
  }
  TablesKit kit{kFirmwareWithGost};
  std::unique_ptr<PeakTableGrid> table;
};

// Insert Line at row 1 and Delete Line of that row, from a grid one row short of its insert limit;
// the fill that restores the new row is not timed.
void insertAndDelete(benchmark::State& state, FullPeakTable& t, const std::function<void()>& settle) {
  workbench::grid::GridPresenter& g = t.table->Grid();
  for (auto _ : state) {
    g.MouseDown(workbench::grid::MouseButton::Right, 1, 0);
    g.InsertLine();
    g.MouseDown(workbench::grid::MouseButton::Right, 1, 0);
    g.DeleteLine();
    settle();
    state.PauseTiming();
    t.table->SetLUI();
    settle();
    state.ResumeTiming();
  }
}

void BM_PeakTableSetLUIHeadless(benchmark::State& state) {
  FullPeakTable t(29);
  for (auto _ : state) {
    t.table->SetLUI();
    benchmark::DoNotOptimize(t.table->Grid().Rows());
  }
  if (t.table->Grid().Rows() != 30 || t.table->Grid().Cols() != 35) state.SkipWithError("not a full GOST table");
}
BENCHMARK(BM_PeakTableSetLUIHeadless)->Unit(benchmark::kMillisecond);

void BM_PeakTableInsertDeleteHeadless(benchmark::State& state) {
  FullPeakTable t(26);
  insertAndDelete(state, t, [] {});
}
BENCHMARK(BM_PeakTableInsertDeleteHeadless)->Unit(benchmark::kMillisecond);

void BM_PeakTableSetLUIOffscreen(benchmark::State& state) {
  frametest::offscreenQtApp();
  FullPeakTable t(29);
  auto window = std::make_unique<QWidget>();
  workbench::grid::GridView view(t.table->Grid(), window.get());
  window->resize(900, 600);
  window->show();
  for (auto _ : state) {
    t.table->SetLUI();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(view.model()->rowCount());
  }
  if (view.model()->rowCount() != 29) state.SkipWithError("the widget did not show 29 rows");
}
BENCHMARK(BM_PeakTableSetLUIOffscreen)->Unit(benchmark::kMillisecond);

void BM_PeakTableInsertDeleteOffscreen(benchmark::State& state) {
  frametest::offscreenQtApp();
  FullPeakTable t(26);
  auto window = std::make_unique<QWidget>();
  workbench::grid::GridView view(t.table->Grid(), window.get());
  window->resize(900, 600);
  window->show();
  insertAndDelete(state, t, [] { QCoreApplication::processEvents(); });
}
BENCHMARK(BM_PeakTableInsertDeleteOffscreen)->Unit(benchmark::kMillisecond);

}  // namespace
