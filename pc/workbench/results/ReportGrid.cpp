#include "ReportGrid.h"

namespace workbench {

void ReportGrid::Clear(int rows, int columns) {
  columns_ = columns < 0 ? 0 : columns;
  cells_.clear();
  // Columns that stay keep their width and alignment, as a grid control's do when cleared.
  widths_.resize(static_cast<std::size_t>(columns_), kDefaultWidth);
  aligns_.resize(static_cast<std::size_t>(columns_), CellAlign::Left);
  fixedRows_ = fixedColumns_ = 0;
  SetRows(rows);
}

void ReportGrid::SetRows(int rows) {
  cells_.resize(static_cast<std::size_t>(rows < 0 ? 0 : rows),
                std::vector<ReportCell>(static_cast<std::size_t>(columns_)));
}

void ReportGrid::SetText(int row, int column, const std::string& text) {
  if (ReportCell* cell = At(row, column)) cell->text = text;
}

const ReportCell& ReportGrid::Cell(int row, int column) const {
  static const ReportCell empty;
  return inside(row, column) ? cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] : empty;
}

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

}  // namespace workbench
