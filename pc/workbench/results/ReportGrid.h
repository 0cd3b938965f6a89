#pragma once
// A read-only text grid as the report windows fill it: rows of cells (text, bold, colour), column
// widths in twips and alignments, fixed rows and columns. Plain C++, so that a report is filled and
// checked without a display; the Qt model only shows it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace workbench::results {

enum class CellColour : std::uint8_t { Default, ButtonText, Blue, DarkGreen };
enum class CellAlign : std::uint8_t { Left, Centre };

struct ReportCell {
  std::string text;
  bool bold = false;
  CellColour colour = CellColour::Default;
};

class ReportGrid {
 public:
  // A column's width before anything sets it (twips).
  static constexpr double kDefaultWidth = 960;
  // Every cell and its formatting cleared; `rows` rows and `columns` columns, no fixed ones. Columns
  // that stay keep their width and alignment; new ones get the default width, left-aligned.
  void Clear(int rows, int columns);
  int Rows() const { return static_cast<int>(cells_.size()); }
  int Columns() const { return columns_; }
  // Rows added empty or cut from the end.
  void SetRows(int rows);
  void AddRow() { SetRows(Rows() + 1); }

  // Cells outside the grid are never written; reading one gives an empty cell.
  void SetText(int row, int column, const std::string& text);
  const std::string& Text(int row, int column) const { return Cell(row, column).text; }
  const ReportCell& Cell(int row, int column) const;
  ReportCell* At(int row, int column);

  void SetColumn(int column, double widthTwips, CellAlign align);
  double ColumnWidth(int column) const;
  void SetColumnWidth(int column, double widthTwips);
  CellAlign Align(int column) const;

  int FixedRows() const { return fixedRows_; }
  int FixedColumns() const { return fixedColumns_; }
  void SetFixed(int rows, int columns) {
    fixedRows_ = rows;
    fixedColumns_ = columns;
  }
  double FontPoints() const { return fontPoints_; }
  void SetFontPoints(double points) { fontPoints_ = points; }
  bool GridLines() const { return gridLines_; }
  void SetGridLines(bool on) { gridLines_ = on; }

  // Rows first..last (inclusive), every cell followed by a TAB, every row by one LF.
  std::string TabText(int firstRow, int lastRow) const;

 private:
  bool inside(int row, int column) const { return row >= 0 && row < Rows() && column >= 0 && column < columns_; }
  std::vector<std::vector<ReportCell>> cells_;
  std::vector<double> widths_;
  std::vector<CellAlign> aligns_;
  int columns_ = 0;
  int fixedRows_ = 0;
  int fixedColumns_ = 0;
  double fontPoints_ = 8;
  bool gridLines_ = true;
};

// The copy of a report window: the sample grid whole, an empty line, the peak table without its
// last row, each as TabText.
std::string ReportCopyText(const ReportGrid& sample, const ReportGrid& peaks);

// A rectangle of a report window in twips.
struct ReportRect {
  double left = 0, top = 0, width = 0, height = 0;
};

// The report windows' two grids one above the other, the splitter between them, from the window's
// size (twips). The sample grid takes the requested height when `requestFits`, otherwise half of
// what the window leaves (at most 3900); its last column widens to the width its other columns
// (`columnsWidth`) leave.
struct SplitGridsInput {
  double width = 0, height = 0;
  bool requestFits = false;
  double requestedHeight = 0;
  double columnsWidth = 0;
  ReportRect sample, peaks;  // the grids as they stand
  double splitterHeight = 135;
};

struct SplitGrids {
  ReportRect sample, peaks, splitter;
  std::optional<double> lastColumnWidth;  // set when the window widens the last column
};

SplitGrids LayOutSplitGrids(const SplitGridsInput& in);

// The split of a report window's layout input (its size, the splitter's request and the grids as
// they stand), with the window's own test of the request and width of its other columns.
template <class LayoutInput>
SplitGridsInput SplitGridsOf(const LayoutInput& in, bool requestFits, double columnsWidth) {
  SplitGridsInput split;
  split.width = in.width;
  split.height = in.height;
  split.requestFits = requestFits;
  split.requestedHeight = in.requestedHeight;
  split.columnsWidth = columnsWidth;
  split.sample = in.sample;
  split.peaks = in.peaks;
  split.splitterHeight = in.splitterHeight;
  return split;
}

}  // namespace workbench::results
