/*
 * Carries alarm records between the application object and the grid, leaving the columns before
 * kAlarmOn to LimitTable. ShowCell turns a record's field into a cell and GetLUISingleCell turns
 * the cell back into the field; both go by the column order that Columns builds. The enabled
 * switch takes a path of its own: ShowAlarmEnabled loads it from the application object and
 * GetAlarmProperties stores it.
 */
#include "AlarmTable.h"

#include "GridPresenter.h"

namespace workbench::appsettings {

namespace {
// "5. All", the last sample type.
constexpr std::int32_t kAllSampleTypes = 5;
}  // namespace

AlarmTable::AlarmTable(IInstrument& root, CAppStatusGUI& gui, workbench::vocabulary::IOPointLookup& io)
    : LimitTable(root, gui, FormKind::AppAlarm, ParamWindow::Alarm, &CAnyApp::AlarmerComp, kRecords),
      relays_(io, RelayList::kAlarmRelay, "Alarm Relay ") {}

const std::vector<std::string>& AlarmTable::SampleTypes() {
  static const std::vector<std::string> list{"0. None",         "1. Analysis", "2. Calibration",
                                             "3. Blank",        "4. Verification", "5. All"};
  return list;
}

// Without a compatibility object the answer is no, so the optional column is neither built, shown
// nor written.
bool AlarmTable::InvertedRelays() const {
  const auto gates = root_.ICompatibility();
  return gates && gates->CheckVersionSupportApplication(appInvertRelay, etTrueIfValid);
}

// The pushes have to follow the Col enum: kAlarmOn is 6, so LimitColumns must supply columns 0 to
// 5. The optional column comes last, so leaving it out shifts no other index.
std::vector<grid::Column> AlarmTable::Columns() const {
  std::vector<grid::Column> columns = LimitColumns(1400, 900);
  columns.push_back({"Alarm On", grid::ColumnKind::List, 1500});
  columns.push_back({"Invert Alarm", grid::ColumnKind::Check, 1000});
  columns.push_back({"Relay Alarm", grid::ColumnKind::Check, 1000});
  columns.push_back({"Relay #", grid::ColumnKind::List, 2200});
  columns[kAlarmOn].preset = grid::ListPreset::ByPosition;
  columns[kRelay].preset = grid::ListPreset::ByPosition;
  if (InvertedRelays()) columns.push_back({"Invert Relay", grid::ColumnKind::Check, 1000});
  return columns;
}

ComRef<CAAAlarmRec> AlarmTable::InitialCopy() const {
  auto buffer = createObject<CAAAlarmRec>();
  buffer->CompID(-1);
  return buffer;
}

void AlarmTable::ShowCell(grid::GridPresenter& grid, std::int32_t record, std::int32_t row, std::int32_t col) {
  if (col < kAlarmOn) return LimitTable::ShowCell(grid, record, row, col);
  const auto rec = recordOf(&CAnyApp::AlarmerComp, record);
  if (!rec) return;
  switch (col) {
    case kAlarmOn:
      // The flag for all sample types wins over the stored number: a record with the flag set and
      // number 1 shows "5. All".
      if (rec->OutOnAllSampleTypes()) {
        grid.SetText(row, col, SampleTypes()[kAllSampleTypes]);
      } else {
        // Showing the cell can change the record: a number outside 0 to 5, say 9, is reset to 0
        // and shows "0. None". This also keeps the index inside the list.
        if (rec->OutOnSampleType() < 0 || rec->OutOnSampleType() > kAllSampleTypes) rec->OutOnSampleType(0);
        grid.SetText(row, col, SampleTypes()[static_cast<std::size_t>(rec->OutOnSampleType())]);
      }
      break;
    case kInvertAlarm: grid.SetCheck(row, col, rec->InvertAlarm()); break;
    case kToRelay: grid.SetCheck(row, col, rec->ToRelay()); break;
    case kRelay: relays_.ShowCell(grid, row, col, rec->RelayNr()); break;
    case kInvertRelay:
      if (InvertedRelays()) grid.SetCheck(row, col, rec->InvertRelay());
      break;
    default: break;
  }
}

void AlarmTable::GetLUISingleCell(grid::GridPresenter& grid, std::int32_t row, std::int32_t col) {
  if (col < kAlarmOn) return LimitTable::GetLUISingleCell(grid, row, col);
  const auto rec = recordOf(&CAnyApp::AlarmerComp, row);
  if (!rec) return;
  const std::int32_t number = grid::EntryNumber(grid.Text(row, col));
  switch (col) {
    case kAlarmOn:
      // The choice is split over two fields. "5. All" sets the flag and stores 1 as the number,
      // while "3. Blank" clears the flag and stores 3.
      rec->OutOnAllSampleTypes(number == kAllSampleTypes);
      rec->OutOnSampleType(static_cast<std::int16_t>(number == kAllSampleTypes ? 1 : number));
      break;
    case kInvertAlarm: rec->InvertAlarm(grid.Checked(row, col)); break;
    case kToRelay: rec->ToRelay(grid.Checked(row, col)); break;
    case kRelay: rec->RelayNr(relays_.CellIoNumber(grid, row, col)); break;
    case kInvertRelay:
      if (InvertedRelays()) rec->InvertRelay(grid.Checked(row, col));
      break;
    default: break;
  }
}

std::vector<std::string> AlarmTable::ListEntries(const grid::GridPresenter& grid, std::int32_t row,
                                                 std::int32_t col) const {
  if (col == kAlarmOn) return SampleTypes();
  if (col == kRelay) return relays_.Entries();
  return LimitTable::ListEntries(grid, row, col);
}

const SettingsTab* AlarmTable::Settings() const {
  static const SettingsTab tab{
      "Alarm Settings", "Alarm Table", "Alarming parameters", {{"chkAlarmEnabled", "Alarm table enabled", nullptr}}};
  return &tab;
}

void AlarmTable::ShowAlarmEnabled() {
  // With no application object the switch reads as off.
  const auto app = root_.DAppl();
  switchOn = app && app->AlarmEnabled();
}

std::int32_t AlarmTable::GetAlarmProperties() {
  if (const auto app = root_.DAppl()) app->AlarmEnabled(switchOn);
  return 0;
}

}  // namespace workbench::appsettings
