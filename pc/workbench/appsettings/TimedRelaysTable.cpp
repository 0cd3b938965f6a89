/*
 * Connects the timed relay records of the application to the rows of a grid. BeforeFill rebuilds
 * the relay list, ShowCell copies a record's fields into a row, and GetLUISingleCell stores an
 * edited cell. CloseWriteBack then reports how many rows remain. An event number above 0 is what
 * makes a record count as used.
 */
#include "TimedRelaysTable.h"

#include "GenericNumber.h"
#include "GridPresenter.h"
#include "NumberedList.h"

namespace workbench::appsettings {

namespace {
// Admits digits and backspace only, so neither a sign nor a decimal separator can be typed into a
// delay.
bool delayKey(char key) { return (key >= '0' && key <= '9') || key == '\b'; }
}  // namespace

// The index equals the stored event number, and ShowCell uses it as such, so the order must not
// change and new events belong at the end.
const std::vector<std::string>& TimedRelaysTable::Events() {
  static const std::vector<std::string> list{"0. None",           "1. Run Started",        "2. Stream Selected",
                                             "3. Sampling started", "4. Injection Started", "5. Sample Calculation",
                                             "6. New Stream"};
  return list;
}

const std::vector<std::string>& TimedRelaysTable::States() {
  static const std::vector<std::string> list{"0. De-energize", "1. Energize"};
  return list;
}

grid::GridRules TimedRelaysTable::Rules() const {
  grid::GridRules rules;
  rules.rowLimit = kRecords;
  return rules;
}

std::vector<grid::Column> TimedRelaysTable::Columns() const {
  std::vector<grid::Column> columns{{"#", grid::ColumnKind::Number, 500},
                                    {"Event", grid::ColumnKind::List, 3000},
                                    {"Delay [s]", grid::ColumnKind::Text, 1200, grid::Converter::PositiveInteger, delayKey},
                                    {"Timed Relay", grid::ColumnKind::List, 4500},
                                    {"Relay State", grid::ColumnKind::List, 1600}};
  // These three lists have no gaps: an entry's number equals its position.
  for (const Col col : {kEvent, kRelay, kState}) columns[col].preset = grid::ListPreset::ByPosition;
  return columns;
}

// Both 0 and the -1 of a fresh copy buffer count as free.
bool TimedRelaysTable::RecordInUse(std::int32_t record) const {
  const auto rec = recordOf(&CAnyApp::TX, record);
  return rec && rec->EventID() > 0;
}

void TimedRelaysTable::ShowCell(grid::GridPresenter& grid, std::int32_t record, std::int32_t row, std::int32_t col) {
  const auto rec = recordOf(&CAnyApp::TX, record);
  if (!rec) return;
  switch (col) {
    case kEvent: {
      const auto last = static_cast<std::int16_t>(Events().size() - 1);
      // Showing a row can change its record: an event outside 0 to 6, such as 7 or -1, is reset to
      // 0, as it would otherwise index past the list.
      if (rec->EventID() < 0 || rec->EventID() > last) rec->EventID(0);
      grid.SetText(row, col, Events()[static_cast<std::size_t>(rec->EventID())]);
      break;
    }
    case kDelay: grid.SetText(row, col, std::to_string(rec->ActionTimeSeconds())); break;
    case kRelay: relays_.ShowCell(grid, row, col, rec->RelayNr()); break;
    case kState: grid.SetText(row, col, States()[rec->RelayActivated() ? 1 : 0]); break;
    default: break;
  }
}

// The row number serves as the record number here, whereas ShowCell takes the two separately. A
// record shown in a higher row is therefore written to that row's record.
void TimedRelaysTable::GetLUISingleCell(grid::GridPresenter& grid, std::int32_t row, std::int32_t col) {
  const auto rec = recordOf(&CAnyApp::TX, row);
  if (!rec) return;
  const std::string& text = grid.Text(row, col);
  switch (col) {
    case kEvent: rec->EventID(WorkbenchGeneric::ToInteger(static_cast<double>(grid::EntryNumber(text)))); break;
    // 3600 is stored, 3601 is not.
    case kDelay:
      // A longer delay is refused: the record keeps the one it had.
      if (grid::EntryNumber(text) <= kMaxDelaySeconds) rec->ActionTimeSeconds(WorkbenchGeneric::ToPositiveInteger(text));
      break;
    case kRelay: rec->RelayNr(relays_.CellIoNumber(grid, row, col)); break;
    case kState: rec->RelayActivated(grid::EntryNumber(text) == 1); break;
    default: break;
  }
}

std::vector<std::string> TimedRelaysTable::ListEntries(const grid::GridPresenter&, std::int32_t, std::int32_t col) const {
  switch (col) {
    case kEvent: return Events();
    case kRelay: return relays_.Entries();
    case kState: return States();
    default: return {};
  }
}

void TimedRelaysTable::CloseWriteBack(grid::GridPresenter& grid) {
  const auto app = root_.DAppl();
  // Rows() includes the header. With three rows below it, 4 - 1 = 3 is passed on; with all six in
  // use there is nothing left to mark and the call is skipped.
  if (app && grid.Rows() - 1 < kRecords) app->SetUnusedTXEvents(grid.Rows() - 1);
}

void TimedRelaysTable::CreateCopyBuffer() {
  copyBuffer_ = createObject<CAATXEvents>();
  // Marks the buffer as holding no event until a line is copied.
  copyBuffer_->EventID(-1);
}

// Does nothing when the record is missing or the buffer has been released; the same holds for
// pasting.
void TimedRelaysTable::CopyLineFrom(std::int32_t record) {
  if (const auto rec = recordOf(&CAnyApp::TX, record); rec && copyBuffer_) copyBuffer_->Copy(rec);
}

void TimedRelaysTable::PasteLineInto(std::int32_t record) {
  if (const auto rec = recordOf(&CAnyApp::TX, record); rec && copyBuffer_) rec->Copy(copyBuffer_);
}

// Delay, relay and state stay as they were; clearing the event is enough for RecordInUse to treat
// the record as free.
void TimedRelaysTable::noEvent(std::int32_t record) {
  if (const auto rec = recordOf(&CAnyApp::TX, record)) rec->EventID(0);
}

}  // namespace workbench::appsettings
