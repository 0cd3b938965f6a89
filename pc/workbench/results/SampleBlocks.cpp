/*
 * Writes a label, a unit and up to three values into the columns of one block, on the next row of
 * that block's own counter.
 */
#include "SampleBlocks.h"

namespace workbench::results {

void SampleBlocks::Write(ReportGrid& grid, std::int16_t block, bool heading, const Texts& texts) {
  if (block < 0 || block > 2) return;
  if (block == 0 && heading) counters_[0] = -1;
  // Incremented before use, so a counter of -1 leads to row 0.
  const int row = ++counters_[static_cast<std::size_t>(block)];
  if (block == 0) counters_[1] = counters_[2] = -1;
  if (row >= grid.Rows()) grid.AddRow();

  const Columns& c = map_[static_cast<std::size_t>(block)];
  auto put = [&grid, row](int column, const std::string& text, CellColour colour) {
    // A column of -1 gives no cell, and its text is dropped.
    if (ReportCell* cell = grid.At(row, column)) {
      cell->text = text;
      cell->colour = colour;
    }
  };
  put(c.label, texts.label, CellColour::ButtonText);
  if (heading)
    if (ReportCell* cell = grid.At(row, c.label)) cell->bold = true;
  put(c.unit, texts.unit, CellColour::ButtonText);
  put(c.value, texts.value, CellColour::Blue);
  put(c.value2, texts.value2, CellColour::Blue);
  put(c.value3, texts.value3, CellColour::Blue);
}

}  // namespace workbench::results
