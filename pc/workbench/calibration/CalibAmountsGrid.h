#pragma once
// The calibration amounts of the selected channel as a grid: one row per defined peak of the peak
// table with the amounts of levels 1 to 7 and of the field-calibration level "Rw"; at most 29 rows
// below the header. The in-cell text box takes digits and a decimal separator only.
//
// Each row keeps the peak-table slot it was filled from, so a gap in the table never sends a row's
// amounts to another peak; the empty bottom row (and every row the user adds below) stands for the
// slot after the row above it.
#include "MethodTableGrid.h"

#include "PeakTable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace workbench::calibration {

class CalibAmountsGrid : public method::MethodTableGrid {
 public:
  static constexpr std::int32_t kMaxPeaks = 29;
  static constexpr std::int32_t kWrapColumn = 2;
  explicit CalibAmountsGrid(method::MethodTablePorts ports);

  // The last level column: the levels' count + 1 for up to two levels, else 9 ("Level 8 Rw");
  // decided once, when the window loads.
  std::int32_t LastCol() const { return lastCol_; }
  // The peak-table slot that grid row `row` reads from and writes to; 0 when it has none.
  std::int32_t SlotOfRow(std::int32_t row) const;

  grid::GridRules Rules() const override;
  std::vector<grid::Column> Columns() const override;
  bool RecordInUse(std::int32_t record) const override;
  void ShowCell(grid::GridPresenter& grid, std::int32_t record, std::int32_t row, std::int32_t col) override;
  void GetLUISingleCell(grid::GridPresenter& grid, std::int32_t row, std::int32_t col) override;
  void RowsReset(std::int32_t rows) override { rowSlots_.assign(static_cast<std::size_t>(rows), 0); }
  void RowInserted(std::int32_t at) override;
  void RowRemoved(std::int32_t at) override;
  void RowShown(std::int32_t record, std::int32_t row) override;

 protected:
  void AfterFill() override;

 private:
  ComRef<CMethPeakTableRecord> record(std::int32_t slot) const;

  std::int32_t lastCol_ = 9;
  // Per grid row, the slot it was filled from (0: none, the slot after the row above).
  std::vector<std::int32_t> rowSlots_;
};

}  // namespace workbench::calibration
