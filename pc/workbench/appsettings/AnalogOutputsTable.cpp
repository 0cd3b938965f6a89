/*
 * Maps the analog output records to grid rows and back, with a parameter list that depends on the
 * row's parameter type. ShowCell remembers the type it last showed and uses it to name the
 * parameter, so a row's type cell has to be shown before its parameter cell. AfterListLeft handles
 * a changed type while the record still holds the old one, GetLUISingleCell stores the cells, and
 * CloseWriteBack sets the record count. The settings switches are copied to and from the
 * application object separately.
 */
#include "AnalogOutputsTable.h"

#include "GenericNumber.h"
#include "GridPresenter.h"
#include "KeyFilters.h"
#include "NumberedList.h"

namespace workbench::appsettings {

namespace {

using grid::Column;
using grid::ColumnKind;

// The percent columns take no sign.
bool percentKey(char key) { return key != '-' && grid::SignedKey(key); }

// FindEntry's result is used as an index unchecked, so it must be a valid position and the list
// must not be empty. The returned reference points into the list: with a temporary list, as in
// ShowCell, it is good only until the end of that statement.
const std::string& entryOf(const std::vector<std::string>& list, std::int32_t number) {
  return list[static_cast<std::size_t>(grid::FindEntry(list, number))];
}

}  // namespace

const std::vector<std::string>& AnalogOutputsTable::SampleTypes() {
  static const std::vector<std::string> list{"0. None", "1. Analysis", "2. Calibration", "3. Blank",
                                             "4. Verification"};
  return list;
}

AnalogOutputsTable::AnalogOutputsTable(IInstrument& root, CAppStatusGUI& gui)
    : IoTable(root, gui, FormKind::AppIO), source_(root) {
  const auto gates = root.ICompatibility();
  // Stays 7 when there is no compatibility object or the check fails. Columns and GetLUISingleCell
  // both go by this stored value, so the columns built and the cells accepted agree as long as the
  // table lives.
  if (gates && gates->CheckVersionSupportApplication(appIgnoreZeroConc, etTrueIfValid)) lastCol_ = 8;
}

std::vector<Column> AnalogOutputsTable::Columns() const {
  std::vector<Column> columns{{"Analog Output", ColumnKind::Number, 1700},
                              {"Param Type", ColumnKind::List, 3000},
                              {"Parameter", ColumnKind::List, 3000},
                              {"Input Low (X1)", ColumnKind::Text, 1200, grid::Converter::Double, grid::SignedKey},
                              {"Input High (X2)", ColumnKind::Text, 1200, grid::Converter::Double, grid::SignedKey},
                              {"Output% (Y1)", ColumnKind::Text, 1200, grid::Converter::Single, percentKey},
                              {"Output% (Y2)", ColumnKind::Text, 1200, grid::Converter::Single, percentKey},
                              {"Update On", ColumnKind::List, 1400}};
  columns[kUpdateOn].preset = grid::ListPreset::ByPosition;
  if (lastCol_ == 8)
    columns.push_back({"Startup Output%", ColumnKind::Text, 1400, grid::Converter::Single, percentKey});
  return columns;
}

std::int32_t AnalogOutputsTable::FixedRows() const {
  const auto config = root_.DConfig();
  return config ? config->Max420mASignals() : 0;
}

std::vector<std::string> AnalogOutputsTable::paramList(std::int16_t type) const {
  return FillParamList(ParamWindow::AnalogOutput, type, source_);
}

void AnalogOutputsTable::ShowCell(grid::GridPresenter& grid, std::int32_t record, std::int32_t row, std::int32_t col) {
  const auto rec = recordOf(&CAnyApp::IOComp, record);
  if (!rec) return;
  switch (col) {
    case kType:
      grid.SetText(row, col, entryOf(ParamTypeEntries(ParamWindow::AnalogOutput), rec->ParamType()));
      // Kept for the parameter cell, which looks its CompID up in the list of this type and not of
      // rec->ParamType(). After a type cell showing 2, the next parameter cell is named from the
      // list for type 2.
      paramListType_ = rec->ParamType();
      break;
    case kParam: grid.SetText(row, col, entryOf(paramList(paramListType_), rec->CompID())); break;
    case kLowConc: grid.SetText(row, col, GeneralNumber(rec->LowConc(), 15)); break;
    case kHighConc: grid.SetText(row, col, GeneralNumber(rec->HighConc(), 15)); break;
    case kLowSignal: grid.SetText(row, col, GeneralNumber(rec->LowSignal(), 7)); break;
    case kHighSignal: grid.SetText(row, col, GeneralNumber(rec->HighSignal(), 7)); break;
    case kUpdateOn: {
      // With five sample types the last is 4. A stored 5 is therefore reset to 0 in the record
      // itself and shows "0. None".
      const auto last = static_cast<std::int16_t>(SampleTypes().size() - 1);
      if (rec->OutOnSampleType() < 0 || rec->OutOnSampleType() > last) rec->OutOnSampleType(0);
      grid.SetText(row, col, SampleTypes()[static_cast<std::size_t>(rec->OutOnSampleType())]);
      break;
    }
    case kStartup: grid.SetText(row, col, GeneralNumber(rec->StartupSignal(), 7)); break;
    default: break;
  }
}

void AnalogOutputsTable::GetLUISingleCell(grid::GridPresenter& grid, std::int32_t row, std::int32_t col) {
  const auto rec = recordOf(&CAnyApp::IOComp, row);
  // Without the start-up column lastCol_ is 7, so a call for column 8 leaves the record's start-up
  // signal as it was.
  if (!rec || col > lastCol_) return;
  const std::string& text = grid.Text(row, col);
  switch (col) {
    // The channel comes from the row number and not from the cell's text: row 3 stores 3.
    case kOutput: rec->AnalogChan(row); break;
    case kType: rec->ParamType(static_cast<std::uint8_t>(grid::EntryNumber(text))); break;
    case kParam: rec->CompID(static_cast<std::int16_t>(grid::EntryNumber(text))); break;
    case kLowConc: rec->LowConc(WorkbenchGeneric::ToDouble(text)); break;
    case kHighConc: rec->HighConc(WorkbenchGeneric::ToDouble(text)); break;
    case kLowSignal: rec->LowSignal(WorkbenchGeneric::ToSingle(text)); break;
    case kHighSignal: rec->HighSignal(WorkbenchGeneric::ToSingle(text)); break;
    case kUpdateOn: rec->OutOnSampleType(static_cast<std::int16_t>(grid::EntryNumber(text))); break;
    case kStartup: rec->StartupSignal(WorkbenchGeneric::ToSingle(text)); break;
    default: break;
  }
}

std::vector<std::string> AnalogOutputsTable::ListEntries(const grid::GridPresenter&, std::int32_t row,
                                                         std::int32_t col) const {
  switch (col) {
    case kType: return ParamTypeEntries(ParamWindow::AnalogOutput);
    case kParam: {
      // The parameters of the type the record holds.
      const auto rec = recordOf(&CAnyApp::IOComp, row);
      // With no record to ask, the list for type 0 is offered.
      return paramList(rec ? rec->ParamType() : 0);
    }
    case kUpdateOn: return SampleTypes();
    default: return {};
  }
}

// Must run before GetLUISingleCell stores the new type, since a change is recognised by comparing
// the cell with the record. Going from type 2 to 3 sets CompID to 0 and redraws the parameter cell
// from the list for type 3; choosing 2 again keeps the parameter.
void AnalogOutputsTable::AfterListLeft(grid::GridPresenter& grid, std::int32_t row, std::int32_t col) {
  if (col != kType) return;
  const auto rec = recordOf(&CAnyApp::IOComp, row);
  if (!rec) return;
  // The record still holds the type the cell showed before: another type starts with no parameter.
  const auto chosen = static_cast<std::int16_t>(grid::EntryNumber(grid.Text(row, col)));
  // Set ahead of the ShowCell call below, which takes the parameter list from this field.
  paramListType_ = chosen;
  if (chosen == rec->ParamType()) return;
  rec->CompID(0);
  ShowCell(grid, row, row, kParam);
}

void AnalogOutputsTable::CloseWriteBack(grid::GridPresenter& grid) {
  const auto app = root_.DAppl();
  if (!app) return;
  // Rows() is one more than the number of outputs: with 9 rows the total becomes 8, and
  // SetUnusedIOComp is given 9, the number just after the last output.
  app->IOTotalComp(static_cast<std::int16_t>(grid.Rows() - 1));
  app->SetUnusedIOComp(grid.Rows());
}

const SettingsTab* AnalogOutputsTable::Settings() const {
  // The three entries stand in the same order as the pointers SwitchValues returns, so a new
  // switch needs the same place in both.
  static const SettingsTab tab{
      "Settings",
      "Table",
      "Analog Output parameters",
      {{"chkIOEnabled", "Table enabled", nullptr},
       {"chkIgnoreZeroConc", "Ignore Zero peak concentrations",
        "If selected, the analog channel won't be updated on a zero peak amount"},
       {"chkIgnoreOutOfRangeConc", "Ignore out of range peak concentrations",
        "If selected, the analog channel won't be updated on a peak amount exceeding the limits as defined in the "
        "table by the Input Low (X1) and Input High (X2)"}}};
  return &tab;
}

void AnalogOutputsTable::ShowIOProperties() {
  const auto app = root_.DAppl();
  if (!app) return;
  // Filled by position, so the values must follow the member order of Switches. Without an
  // application object the earlier values stay.
  switches = {app->IOEnabled(), app->IOIgnoreZeroConc(), app->IOIgnoreOutOfRangeConc()};
}

std::int32_t AnalogOutputsTable::GetIOProperties() {
  const auto app = root_.DAppl();
  // The result is 0 here too, so a caller cannot tell that nothing was stored.
  if (!app) return 0;
  app->IOEnabled(switches.enabled);
  app->IOIgnoreZeroConc(switches.ignoreZero);
  app->IOIgnoreOutOfRangeConc(switches.ignoreOutOfRange);
  return 0;
}

}  // namespace workbench::appsettings
