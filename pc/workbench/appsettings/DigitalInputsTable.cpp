#include "DigitalInputsTable.h"

#include "GridPresenter.h"
#include "NumberedList.h"
#include "RuntimeError.h"

namespace workbench::appsettings {

DigitalInputsTable::DigitalInputsTable(IInstrument& root, CAppStatusGUI& gui, workbench::vocabulary::IOPointLookup& io)
    : IoTable(root, gui, FormKind::AppDigIn), io_(io) {
  const auto config = root.DConfig();
  const bool selector = config && config->AutoSamplerIndex() > 0;
  const bool externalControl = selector && config->ExternalStreamControl();
  // 0-6 always; stream selection (7-22) by external control only; sequence lines (23-38) with a selector.
  for (std::int16_t n = 0; n <= 38; ++n) {
    if ((n >= 7 && n <= 22 && !externalControl) || (n >= 23 && !selector)) continue;
    functions_.push_back(workbench::vocabulary::ComboBoxTypeLib::GetDigitalInputFunctionName(0, n));
  }
}

std::vector<grid::Column> DigitalInputsTable::Columns() const {
  return {{"Digital Input", grid::ColumnKind::Number, 2200}, {"Function", grid::ColumnKind::List, 3300}};
}

std::int32_t DigitalInputsTable::FixedRows() const {
  const auto config = root_.DConfig();
  return config ? config->MaxDigitalInputs() : 0;
}

void DigitalInputsTable::ShowCell(grid::GridPresenter& grid, std::int32_t record, std::int32_t row, std::int32_t col) {
  const auto rec = recordOf(&CAnyApp::DI, record);
  if (!rec || col != kFunction) return;
  grid.SetText(row, col, functions_[static_cast<std::size_t>(grid::FindEntry(functions_, rec->DIAssignedFunction()))]);
}

void DigitalInputsTable::GetLUISingleCell(grid::GridPresenter& grid, std::int32_t row, std::int32_t col) {
  const auto rec = recordOf(&CAnyApp::DI, row);
  if (!rec) return;
  if (col == kInput) {
    std::int16_t number = 0;
    std::string name;
    std::int16_t found = -1;
    try {
      found = io_.GetIOName(kDigitalInputKind, row, number, name);
    } catch (const RuntimeError&) {
      // A configuration whose I/O point table cannot be built holds no such input; the window
      // shows no messages and must not end the program from a grid event.
    }
    rec->DInumber(found >= 0 ? number : 0);
  } else if (col == kFunction) {
    rec->DIAssignedFunction(static_cast<std::uint8_t>(grid::EntryNumber(grid.Text(row, col))));
    rec->DISeqLine(0);
  }
}

}  // namespace workbench::appsettings
