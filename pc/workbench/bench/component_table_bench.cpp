// The calorific power window's component constants table on Qt offscreen: SetLUI of 100 records
// matched by name to 100 normalisation components, and "Component Sort" of 100 records in reverse
// order (commit, store, sort, fill).
#include "ComponentTable.h"
#include "OffscreenQtApp.h"
#include "GridView.h"

#include <QTableView>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using workbench::gasquality::ComponentTable;

// The view is a child of window but also owned by a unique_ptr. Declaring it after window destroys
// it first, which detaches it from its parent; in the other order the parent would delete it and
// the pointer would delete it again. The table likewise outlives the view on its grid.
struct FullTable {
  CAnyApp app;
  std::unique_ptr<ComponentTable> table;
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  std::unique_ptr<workbench::grid::GridView> view;
  FullTable() {
    app.EM()->MethodMode(workbench::gasquality::kIso1995);
    app.MetTotalComps(100);
    for (std::int16_t j = 1; j <= 100; ++j) {
      app.NormComp(j)->Enabled(true);
      app.NormComp(j)->PkName("Component " + std::to_string(j));
    }
    reverse();
    table = std::make_unique<ComponentTable>(app, workbench::gasquality::EmFirmware{}, ComponentTable::Ports{});
    view = std::make_unique<workbench::grid::GridView>(table->grid(), window.get());
    window->resize(900, 600);
    window->show();
  }
  // Records 1-100 name the components from the last to the first.
  void reverse() {
    for (std::int16_t i = 1; i <= 100; ++i) {
      // Record 1 gets component 100 with the value 150, and record 100 gets component 1 with 1.5.
      const std::int16_t j = static_cast<std::int16_t>(101 - i);
      auto r = app.EMComp(i);
      r->Enabled(true);
      r->revision(1);
      r->Index(j);
      r->PkName("Component " + std::to_string(j));
      r->Hs_iso(j * 1.5);
    }
  }
};

void BM_ComponentTableSetLUI(benchmark::State& state) {
  frametest::offscreenQtApp();
  FullTable t;
  for (auto _ : state) {
    t.table->SetLUI();
    // Events posted by the fill are handled inside the timing, so deferred view work counts too.
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(t.view->model()->rowCount());
  }
  if (t.table->grid().Rows() != 101) state.SkipWithError("the table did not show 100 rows");
}
BENCHMARK(BM_ComponentTableSetLUI)->Unit(benchmark::kMillisecond);

void BM_ComponentSort(benchmark::State& state) {
  frametest::offscreenQtApp();
  FullTable t;
  t.table->SetLUI();
  for (auto _ : state) {
    state.PauseTiming();
    // Each sort leaves the records in order, so they are reversed again untimed. SetLUI then
    // reloads the table, because the sort begins by committing what the table holds.
    t.reverse();
    t.table->SetLUI();
    state.ResumeTiming();
    t.table->ComponentSort();
    QCoreApplication::processEvents();
  }
  // Before sorting, record 1 carries index 100, so a 1 here shows that the order was turned round.
  if (t.app.EMComp(1)->Index() != 1) state.SkipWithError("the records were not sorted");
}
BENCHMARK(BM_ComponentSort)->Unit(benchmark::kMillisecond);

}  // namespace
