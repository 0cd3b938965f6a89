/*
 * Shows the gain and offset of the analog input records and writes edited cells back through a
 * range-limited conversion to single. The channel column is neither filled nor stored here.
 */
#include "AnalogInputsTable.h"

#include "GenericNumber.h"
#include "GridPresenter.h"
#include "KeyFilters.h"

namespace workbench::appsettings {

std::vector<grid::Column> AnalogInputsTable::Columns() const {
  return {{"Channel", grid::ColumnKind::Number, 1000},
          {"Gain", grid::ColumnKind::Text, 2000, grid::Converter::None, grid::SignedKey},
          {"Offset", grid::ColumnKind::Text, 2000, grid::Converter::None, grid::SignedKey}};
}

std::int32_t AnalogInputsTable::FixedRows() const {
  // One row per input the configuration reports, and none without a configuration object.
  const auto config = root_.DConfig();
  return config ? config->MaxAnalogInputs() : 0;
}

void AnalogInputsTable::ShowCell(grid::GridPresenter& grid, std::int32_t record, std::int32_t row, std::int32_t col) {
  const auto rec = recordOf(&CAnyApp::AnalIn, record);
  if (!rec) return;
  if (col == kGain) grid.SetText(row, col, GeneralNumber(rec->ScaleFac(), 15));
  if (col == kOffset) grid.SetText(row, col, GeneralNumber(rec->Offset(), 15));
}

void AnalogInputsTable::GetLUISingleCell(grid::GridPresenter& grid, std::int32_t row, std::int32_t col) {
  const auto rec = recordOf(&CAnyApp::AnalIn, row);
  // Leaves before the text is converted, so a channel cell is never parsed as a gain or offset.
  if (!rec || (col != kGain && col != kOffset)) return;
  // The instrument keeps a single: the value is squeezed to one before it is stored.
  const double value = WorkbenchGeneric::ToSingleInRange(grid.Text(row, col), kLowest, kHighest);
  if (col == kGain) rec->ScaleFac(value);
  else rec->Offset(value);
}

}  // namespace workbench::appsettings
