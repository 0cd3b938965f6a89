/*
 * Stores a report's cells and column settings, turns rows into tab-separated text and computes how
 * two grids share a window's height. Cell access goes through one bounds check, so fills can
 * address a column or row that does not exist without harm. The layout function starts from the
 * current rectangles and replaces just the sizes that the window leaves room for.
 */
#include "ReportGrid.h"

namespace workbench::results {

void ReportGrid::Clear(int rows, int columns) {
  columns_ = columns < 0 ? 0 : columns;
  // Emptied first because resize alone would keep the old rows, with their text and their old
  // column count.
  cells_.clear();
  // Columns that stay keep their width and alignment, as a grid control's do when cleared.
  widths_.resize(static_cast<std::size_t>(columns_), kDefaultWidth);
  aligns_.resize(static_cast<std::size_t>(columns_), CellAlign::Left);
  fixedRows_ = fixedColumns_ = 0;
  SetRows(rows);
}

void ReportGrid::SetRows(int rows) {
  // The blank row is used for added rows only; rows that stay keep their cells. A negative count
  // acts as 0.
  cells_.resize(static_cast<std::size_t>(rows < 0 ? 0 : rows),
                std::vector<ReportCell>(static_cast<std::size_t>(columns_)));
}

void ReportGrid::SetText(int row, int column, const std::string& text) {
  if (ReportCell* cell = At(row, column)) cell->text = text;
}

const ReportCell& ReportGrid::Cell(int row, int column) const {
  // Static, so that the returned reference outlives the call.
  static const ReportCell empty;
  return inside(row, column) ? cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] : empty;
}

// The pointer goes stale once Clear or SetRows changes the rows.
ReportCell* ReportGrid::At(int row, int column) {
  return inside(row, column) ? &cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] : nullptr;
}

void ReportGrid::SetColumn(int column, double widthTwips, CellAlign align) {
  if (column < 0 || column >= columns_) return;
  widths_[static_cast<std::size_t>(column)] = widthTwips;
  aligns_[static_cast<std::size_t>(column)] = align;
}

double ReportGrid::ColumnWidth(int column) const {
  return column >= 0 && column < columns_ ? widths_[static_cast<std::size_t>(column)] : 0.0;
}

void ReportGrid::SetColumnWidth(int column, double widthTwips) {
  if (column >= 0 && column < columns_) widths_[static_cast<std::size_t>(column)] = widthTwips;
}

CellAlign ReportGrid::Align(int column) const {
  return column >= 0 && column < columns_ ? aligns_[static_cast<std::size_t>(column)] : CellAlign::Left;
}

std::string ReportGrid::TabText(int firstRow, int lastRow) const {
  std::string out;
  for (int r = firstRow < 0 ? 0 : firstRow; r <= lastRow && r < Rows(); ++r) {
    for (int c = 0; c < columns_; ++c) {
      out += Text(r, c);
      out += '\t';
    }
    out += '\n';
  }
  return out;
}

std::string ReportCopyText(const ReportGrid& sample, const ReportGrid& peaks) {
  return sample.TabText(0, sample.Rows() - 1) + "\n\n" + peaks.TabText(0, peaks.Rows() - 2);
}

SplitGrids LayOutSplitGrids(const SplitGridsInput& in) {
  SplitGrids out;
  out.sample = in.sample;
  out.sample.left = 20;
  out.sample.top = 0;
  if (in.width > 180) {
    out.sample.width = in.width - 180;
    // Width 9180 gives a grid of 9000; with other columns of 6000 the last one gets 9000 - 6000 -
    // 40 = 2960.
    if (out.sample.width > in.columnsWidth + 40) out.lastColumnWidth = out.sample.width - in.columnsWidth - 40;
  }
  const double h = in.height;
  if (in.requestFits) {
    out.sample.height = in.requestedHeight;
  } else {
    // Height 4550 gives (4550 - 550) / 2 - 40 = 1960; at 630 or less the current height stays.
    if (h > 550 && (h - 550) / 2 - 40 > 0) out.sample.height = (h - 550) / 2 - 40;
    if (out.sample.height > 3900) out.sample.height = 3900;
  }
  out.peaks = in.peaks;
  out.peaks.left = out.sample.left;
  out.peaks.width = out.sample.width;
  out.peaks.top = out.sample.top + out.sample.height + in.splitterHeight;
  if (out.sample.height + 570 < h) out.peaks.height = h - out.sample.height - 570;
  out.splitter = {out.sample.left, out.sample.top + out.sample.height, out.sample.width, in.splitterHeight};
  return out;
}

}  // namespace workbench::results
