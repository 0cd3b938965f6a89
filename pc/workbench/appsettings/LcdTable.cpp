/*
 * Maps the grid's cells to the instrument's LUI records and the three settings to the model.
 * ShowCell reads a record into a cell, and GetLUISingleCell writes one cell back; both choose the
 * meaning of the last column by asking LcdIndex(). CloseWriteBack then stores the row count and
 * marks the leftover records unused. Showing the channel cell also writes to the record, so
 * drawing the table is not free of side effects.
 */
#include "LcdTable.h"

#include "GenericNumber.h"
#include "GridPresenter.h"
#include "LcdSimulation.h"
#include "LcdTableRules.h"
#include "NumberedList.h"

namespace workbench::appsettings {

namespace {

std::int16_t positive(const std::string& text) {
  return WorkbenchGeneric::ToPositiveInteger(WorkbenchGeneric::CellValue(text));
}

}  // namespace

LcdTable::LcdTable(IInstrument& root, CAppStatusGUI& gui)
    : IoTable(root, gui, FormKind::AppLUI), catalogue_(LcdFirmwareOf(root)) {}

bool LcdTable::LcdIndex() const { return root_.ICompatibility()->CheckVersionLCD_INDEX_Support(etTrueIfValid); }

InstalledChannels LcdTable::installed() const {
  InstalledChannels out{};
  const auto config = root_.DConfig();
  // Without a configuration all four stay false, which LcdDefaultChannel treats as no channel
  // installed.
  for (int n = 1; n <= 4 && config; ++n) out[static_cast<std::size_t>(n - 1)] = config->Channel(n)->ChanInstalled();
  return out;
}

grid::GridRules LcdTable::Rules() const {
  grid::GridRules rules;
  rules.rowLimit = kMaxRows;
  return rules;
}

std::vector<grid::Column> LcdTable::Columns() const {
  // The order must match the Col enumeration, because the cell methods select by these positions.
  // The last column is added below, as its title and kind depend on the firmware.
  std::vector<grid::Column> columns{{"#", grid::ColumnKind::Number, 500},
                                    {"Active", grid::ColumnKind::Check, 700},
                                    {"Parameter", grid::ColumnKind::List, 5500},
                                    {"Channel#", grid::ColumnKind::List, 1700},
                                    {"Peak#/Index#", grid::ColumnKind::Text, 1300, grid::Converter::PositiveInteger,
                                     PeakKeyAccepted}};
  columns[kChannel].preset = grid::ListPreset::ByPosition;
  if (LcdIndex())
    columns.emplace_back("Line", grid::ColumnKind::Text, 900, grid::Converter::PositiveInteger);
  else
    columns.emplace_back("Scrollable", grid::ColumnKind::Check, 1200);
  return columns;
}

bool LcdTable::RecordInUse(std::int32_t record) const {
  // BlankRecord() and a new copy buffer use -1 for the parameter, so both -1 and 0 count as
  // unused.
  const auto rec = recordOf(&CAnyApp::LUI, record);
  return rec && rec->ParamID() > 0;
}

void LcdTable::ShowCell(grid::GridPresenter& grid, std::int32_t record, std::int32_t row, std::int32_t col) {
  const auto rec = recordOf(&CAnyApp::LUI, record);
  if (!rec) return;
  switch (col) {
    case kActive: grid.SetCheck(row, col, rec->Enabled()); break;
    case kParameter:
      grid.SetText(row, col, catalogue_.FindParamText(rec->ParamID()));
      // A parameter the catalogue lacks shows an empty cell; it is kept until the cell is edited.
      grid.SetData(row, col, std::to_string(rec->ParamID()));
      break;
    case kChannel: {
      // The defaults that the parameter's name implies go into the record at once, unmarked.
      const std::string text = catalogue_.FindParamText(rec->ParamID());
      const std::vector<std::string> list = LcdChannelList(LcdChannelKindOf(text));
      std::uint8_t channel = LcdDefaultChannel(text, rec->Channel(), installed());
      // The peak default is stored while the channel cell is drawn, so the peak cell shows it only
      // when it is drawn afterwards.
      rec->PeakNr(LcdDefaultPeak(text, rec->PeakNr()));
      // The number indexes the list directly, so one past its end falls back to entry 0. The test
      // follows the default, which therefore is checked as well.
      if (channel >= list.size()) channel = 0;
      rec->Channel(channel);
      grid.SetText(row, col, list[channel]);
      break;
    }
    case kPeak: grid.SetText(row, col, std::to_string(rec->PeakNr())); break;
    case kLast:
      if (LcdIndex())
        grid.SetText(row, col, std::to_string(rec->Line()));
      else
        grid.SetCheck(row, col, rec->Scrollable());
      break;
    default: break;
  }
}

void LcdTable::GetLUISingleCell(grid::GridPresenter& grid, std::int32_t row, std::int32_t col) {
  const auto rec = recordOf(&CAnyApp::LUI, row);
  if (!rec) return;
  const std::string& text = grid.Text(row, col);
  switch (col) {
    case kActive: rec->Enabled(grid.Checked(row, col)); break;
    case kParameter:
      // An empty text with hidden data means a parameter that the catalogue could not name: with
      // "412" kept in the data, 412 is stored again instead of being lost. Any text in the cell
      // takes precedence over the data.
      rec->ParamID(text.empty() && !grid.Data(row, col).empty() ? grid::EntryNumber(grid.Data(row, col))
                                                                 : grid::EntryNumber(text));
      break;
    case kChannel: rec->Channel(static_cast<std::uint8_t>(grid::EntryNumber(text))); break;
    case kPeak: rec->PeakNr(positive(text)); break;
    case kLast:
      if (LcdIndex()) {
        // A line is one byte: a larger number stores 0, like the window's other out-of-range numbers.
        const std::int16_t line = positive(text);
        // Without the range test the cast would keep only the low byte, and 300 would be stored as
        // 44.
        rec->Line(static_cast<std::uint8_t>(line <= 255 ? line : 0));
      } else {
        rec->Scrollable(grid.Checked(row, col));
      }
      rec->TypeValue(1);
      break;
    default: break;
  }
}

std::vector<std::string> LcdTable::ListEntries(const grid::GridPresenter&, std::int32_t row, std::int32_t col) const {
  if (col == kParameter) return catalogue_.Entries();
  if (col != kChannel) return {};
  const auto rec = recordOf(&CAnyApp::LUI, row);
  // The list follows the parameter in the record, not the text in the grid, so a newly chosen
  // parameter must be stored before its channel list is opened. A missing record is looked up as
  // parameter 0.
  return LcdChannelList(LcdChannelKindOf(catalogue_.FindParamText(rec ? rec->ParamID() : 0)));
}

void LcdTable::CloseWriteBack(grid::GridPresenter& grid) {
  const auto app = root_.DAppl();
  if (!app) return;
  // Rows() includes the heading. Three used rows and the empty new row give Rows() 5, so 4 is
  // stored as the total and records from 4 on are marked unused. With all 30 rows filled nothing
  // is marked.
  const std::int32_t rows = grid.Rows() - 1;
  app->LUITotalParams(static_cast<std::uint8_t>(rows));
  // Below 30 grid rows the last one is the empty new row: it and the records after it are unused.
  if (rows < kMaxRows) app->SetUnusedLUI(rows);
}

void LcdTable::CreateCopyBuffer() {
  copyBuffer_ = createObject<CAALUItable>();
  // A buffer that no line was copied into thus fails the ParamID() > 0 test of a used record.
  copyBuffer_->ParamID(-1);
}

void LcdTable::CopyLineFrom(std::int32_t record) {
  if (const auto rec = recordOf(&CAnyApp::LUI, record); rec && copyBuffer_) copyBuffer_->Copy(rec);
}

void LcdTable::PasteLineInto(std::int32_t record) {
  if (const auto rec = recordOf(&CAnyApp::LUI, record); rec && copyBuffer_) rec->Copy(copyBuffer_);
}

void LcdTable::BlankRecord(std::int32_t record) {
  if (const auto rec = recordOf(&CAnyApp::LUI, record)) {
    rec->ParamID(-1);
    rec->Enabled(false);
  }
}

void LcdTable::ShowProperties() {
  const auto app = root_.DAppl();
  // Without an application object the texts and the index keep their values, and the window is not
  // told to redraw.
  if (!app) return;
  contrastText = std::to_string(app->LUIContrast());
  backlightText = std::to_string(app->LUIBackLight());
  intervalIndex = LcdIntervalIndex(app->LUIIntervalTime());
  if (onPropertiesShown) onPropertiesShown();
}

std::int32_t LcdTable::GetProperties() {
  const auto app = root_.DAppl();
  if (!app) return 0;
  app->LUIContrast(LcdPercentFromText(contrastText));
  app->LUIBackLight(LcdPercentFromText(backlightText));
  // The seconds are read from the entry's own text: index 2 is "15 sec" and stores 15. An index
  // outside the list makes at() throw.
  app->LUIIntervalTime(static_cast<std::uint8_t>(grid::EntryNumber(LcdIntervalEntries().at(static_cast<std::size_t>(intervalIndex)))));
  return 0;
}

std::vector<LcdRow> LcdTable::SimulationRows() const {
  std::vector<LcdRow> rows;
  for (std::int32_t r = 1; r <= kMaxRows; ++r) {
    const auto rec = recordOf(&CAnyApp::LUI, r);
    // Stopping at the first missing record, rather than skipping it, keeps record r at position r
    // - 1, where the simulation looks for it. Unused records are included for the same reason.
    if (!rec) break;
    rows.push_back({rec->Enabled(), rec->ParamID(), rec->Scrollable(), rec->Line()});
  }
  return rows;
}

bool LcdTable::PeakKeyAccepted(char key) {
  // Backspace arrives as a character too and has to pass, or typed digits could not be deleted
  // with it.
  return (key >= '0' && key <= '9') || key == '.' || key == ',' || key == '\b';
}

}  // namespace workbench::appsettings
