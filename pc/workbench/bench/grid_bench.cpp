// SetLUI of a full 38-row alarm-like table whose every row fills its parameter list (101 entries:
// 100 components), without a display and through the grid's table view on the offscreen platform.
#include "GridPresenter.h"
#include "IInstrument.h"
#include "NumberedList.h"
#include "OffscreenQtApp.h"
#include "ParamCatalogue.h"
#include "GridView.h"

#include <QTableView>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace workbench::grid;

// Both benchmarks time SetLUI of a GridPresenter over one descriptor, which answers the
// presenter's questions about rules, columns, used records and cell texts. The constructor fills a
// fresh instrument object with components and alarm records, and ShowCell reads those records back
// as text on each fill. The headless run has only the presenter, while the offscreen run attaches
// a GridView and also pays for the Qt events a fill causes. Each run checks the row count after
// its loop, so a table that filled only partly is reported as an error and not as a fast result.
class FullAlarmTable : public GridDescriptor {
 public:
  FullAlarmTable() {
    const auto app = root->DAppl();
    for (std::int16_t i = 1; i <= 100; ++i) {
      app->NormComp(i)->PkName("Component " + std::to_string(i));
      app->NormComp(i)->Channel(1 + i % 4);
    }
    app->MetTotalComps(100);
    for (std::int32_t r = 1; r <= 38; ++r) {
      app->AlarmerComp(r)->ParamType(1);
      // Even numbers from 2 to 76, all within the 100 components named above, so each row looks up
      // a different entry of its parameter list.
      app->AlarmerComp(r)->CompID(static_cast<std::int16_t>(r * 2));
      app->AlarmerComp(r)->MinimumValue(r * 0.5);
      app->AlarmerComp(r)->MaximumValue(r * 4.0);
    }
  }
  GridRules Rules() const override {
    GridRules rules;
    rules.rowLimit = 38;
    return rules;
  }
  // The order fixes the column numbers used in ShowCell: "Enabled" is 1 and "Max" is 5. Column 0,
  // "#", has no case there.
  std::vector<Column> Columns() const override {
    return {{"#", ColumnKind::Number, 400},     {"Enabled", ColumnKind::Check, 700},
            {"Param Type", ColumnKind::List, 1800}, {"Parameter", ColumnKind::List, 2600},
            {"Min", ColumnKind::Text, 1000},    {"Max", ColumnKind::Text, 1000}};
  }
  // A nonzero parameter type marks a record as used; the constructor gives type 1 to all 38.
  bool RecordInUse(std::int32_t r) const override { return root->DAppl()->AlarmerComp(r)->ParamType() != 0; }
  void ShowCell(GridPresenter& g, std::int32_t record, std::int32_t row, std::int32_t col) override {
    const auto rec = root->DAppl()->AlarmerComp(record);
    switch (col) {
      case 1: g.SetCheck(row, col, rec->Enabled()); break;
      case 2: g.SetText(row, col, types[static_cast<std::size_t>(FindEntry(types, rec->ParamType()))]); break;
      case 3: {
        // The window fills its parameter list for the row's type before it shows the parameter.
        const auto list = workbench::appsettings::FillParamList(workbench::appsettings::ParamWindow::Alarm, rec->ParamType(), source);
        g.SetText(row, col, list[static_cast<std::size_t>(FindEntry(list, rec->CompID()))]);
        break;
      }
      case 4: g.SetText(row, col, g.FormatCell(col, rec->MinimumValue())); break;
      case 5: g.SetText(row, col, g.FormatCell(col, rec->MaximumValue())); break;
      default: break;
    }
  }
  void GetLUISingleCell(GridPresenter&, std::int32_t, std::int32_t) override {}

  // Must stay declared before source, which is bound to *root when the members are initialised.
  ComRef<IInstrument> root = createObject<IInstrument>();
  workbench::appsettings::InstrumentCatalogueSource source{*root};
  std::vector<std::string> types = workbench::appsettings::ParamTypeEntries(workbench::appsettings::ParamWindow::Alarm);
};

void BM_GridSetLUIHeadless(benchmark::State& state) {
  FullAlarmTable table;
  GridPresenter grid(table);
  for (auto _ : state) {
    grid.SetLUI();
    benchmark::DoNotOptimize(grid.Rows());
  }
  // Rows() counts the heading row too: 38 records and 1 heading make 39.
  if (grid.Rows() != 39) state.SkipWithError("the table did not fill 38 rows");
}
BENCHMARK(BM_GridSetLUIHeadless)->Unit(benchmark::kMillisecond);

void BM_GridSetLUIOffscreen(benchmark::State& state) {
  frametest::offscreenQtApp();
  FullAlarmTable table;
  GridPresenter grid(table);
  auto window = std::make_unique<QWidget>();
  // The view is also a child of window. Declared after it, the view is destroyed first and leaves
  // its parent, so the window does not delete a stack object.
  GridView view(grid, window.get());
  window->resize(900, 600);
  window->show();
  for (auto _ : state) {
    grid.SetLUI();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(view.model()->rowCount());
  }
  if (view.model()->rowCount() != 38) state.SkipWithError("the widget did not show 38 rows");
}
BENCHMARK(BM_GridSetLUIOffscreen)->Unit(benchmark::kMillisecond);

}  // namespace
