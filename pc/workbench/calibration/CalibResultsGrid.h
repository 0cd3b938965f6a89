#pragma once
// The read-only grid of the calibration window: the selected peak's calibration points, one column
// per calibration level ("Level L Area (Amount)", or "Height" by the channel's response mode) and
// one row per point of a level; column 0 numbers the rows. The field-calibration points (level 8)
// go into the column after the last configured level. Plain text cells, without a display.
#include "GridDescriptor.h"
#include "IInstrument.h"

#include <cstdint>
#include <string>
#include <vector>

namespace workbench::calibration {

class CalibResultsGrid {
 public:
  static constexpr std::int32_t kSampleWidth = 1000;  // twips
  static constexpr std::int32_t kLevelWidth = 3000;

  explicit CalibResultsGrid(const IInstrument& root);

  // The empty grid: the "Sample" heading and one empty row.
  void InitGrid();
  // Refills the grid for peak slot `peak` (the selected peak-list position + 1; 0: none selected)
  // of the selected channel; `levelsListIndex` is the levels list's selection (levels - 1).
  void FillResultsGrid(std::int32_t peak, std::int32_t levelsListIndex);

  std::int32_t Rows() const { return static_cast<std::int32_t>(cells_.size()); }
  std::int32_t Cols() const { return cells_.empty() ? 0 : static_cast<std::int32_t>(cells_[0].size()); }
  const std::string& Text(std::int32_t row, std::int32_t col) const;
  // Column 0 stays fixed once a column above level 1 exists.
  std::int32_t FixedCols() const { return fixedCols_; }
  std::int32_t ColumnWidth(std::int32_t col) const { return col == 0 ? kSampleWidth : kLevelWidth; }

 private:
  void widen(std::int32_t cols);

  const IInstrument& root_;
  std::vector<std::vector<std::string>> cells_;
  std::int32_t fixedCols_ = 0;
};

// The results grid as a shown-only table of the grid core, for its Qt view: the core's columns,
// rows and texts are the grid's at the last SetLUI, which follows each fill.
class CalibResultsTable : public grid::GridDescriptor {
 public:
  explicit CalibResultsTable(const CalibResultsGrid& grid) : grid_(grid) {}
  grid::GridRules Rules() const override;
  std::vector<grid::Column> Columns() const override;
  std::int32_t FixedRows() const override { return grid_.Rows() - 1; }
  std::string RowLabel(std::int32_t row) const override { return grid_.Text(row, 0); }
  void ShowCell(grid::GridPresenter& grid, std::int32_t record, std::int32_t row, std::int32_t col) override;
  void GetLUISingleCell(grid::GridPresenter& /*grid*/, std::int32_t /*row*/, std::int32_t /*col*/) override {}

 private:
  const CalibResultsGrid& grid_;
};

}  // namespace workbench::calibration
