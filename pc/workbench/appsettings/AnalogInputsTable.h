#pragma once
// The analog inputs window's table (frmAppAnIn): one row per configured analog input with its gain
// and offset, each kept as a single within (-100000, 2^28) and stored in the record's double.
#include "IoTable.h"

namespace workbench::appsettings {

class AnalogInputsTable : public IoTable {
 public:
  enum Col : std::int32_t { kChannel, kGain, kOffset };
  static constexpr std::int32_t kRecords = 6;
  static constexpr float kLowest = -100000.0f, kHighest = 268435456.0f;  // both excluded

  AnalogInputsTable(IInstrument& root, CAppStatusGUI& gui) : IoTable(root, gui, FormKind::AppAnIn) {}

  grid::GridRules Rules() const override { return FixedRules(kRecords, false); }
  std::vector<grid::Column> Columns() const override;
  std::int32_t FixedRows() const override;
  void ShowCell(grid::GridPresenter& grid, std::int32_t record, std::int32_t row, std::int32_t col) override;
  // Column 0 writes nothing; no count and no unused records either.
  void GetLUISingleCell(grid::GridPresenter& grid, std::int32_t row, std::int32_t col) override;
};

}  // namespace workbench::appsettings
