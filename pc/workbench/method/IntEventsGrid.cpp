/*
 * Shows one channel's integration events as a table and writes edited cells straight back into the
 * event records. No copy of the events is kept: each access fetches the table of the current
 * channel again, and a missing table or record makes the operation do nothing. An event kind
 * travels as text, written by EventText and read back by its entry number, so the two must agree.
 * A separate record serves as the clipboard for copying and pasting lines.
 */
#include "IntEventsGrid.h"

#include "KeyFilters.h"
#include "MethodTableCells.h"
#include "ComboBoxTypeLib.h"
#include "NumberedList.h"

#include <algorithm>
#include <iterator>

#include <cmath>

namespace workbench::method {

using grid::Column;
using WorkbenchGeneric::SingleText;
using grid::ColumnKind;

namespace {

// The values are the positions in Columns(), so both must be reordered together.
enum Col { kNumber = 0, kActive = 1, kEventId = 2, kStartTime = 3, kValue = 4 };

// Kinds that method files and uploads can hold but that no one picks here.
constexpr std::int16_t kUnoffered[] = {6, 7, 11, 12, 18, 19};
constexpr std::int16_t kLastKind = 51;

bool offered(std::int32_t eventId) {
  return std::find(std::begin(kUnoffered), std::end(kUnoffered), eventId) == std::end(kUnoffered);
}

// Compares entry numbers and not wording; -1 means no entry has the number.
std::int32_t findNumber(const std::vector<std::string>& entries, std::int32_t number) {
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (grid::EntryNumber(entries[i]) == number) return static_cast<std::int32_t>(i);
  return -1;
}

}  // namespace

IntEventsGrid::IntEventsGrid(MethodTablePorts ports)
    : MethodTableGrid(std::move(ports), FormKind::IntEvents, "Integration Events: Channel ") {
  // Runs here because only after the base constructor do virtual calls reach this class's
  // overrides.
  MakeGrid();
}

// Built once, on the first call, and then shared. The 52 kinds from 0 to 51 less the six left out
// give 46 entries, so a position is not a kind: kind 8 stands at index 6.
const std::vector<std::string>& IntEventsGrid::EventList() {
  static const std::vector<std::string> list = [] {
    std::vector<std::string> entries;
    for (std::int16_t id = 0; id <= kLastKind; ++id)
      if (offered(id)) entries.push_back(vocabulary::ComboBoxTypeLib::GetIntegrationEventName(id));
    return entries;
  }();
  return list;
}

std::string IntEventsGrid::EventText(std::int32_t eventId) {
  // No event shows as a blank cell. Further down, kind 6 gets its name although the list lacks it,
  // and 60 becomes "60".
  if (eventId <= 0) return "";
  // The kinds the list lacks show with their names too; a number no kind has is kept as it stands,
  // so that the next store keeps the event.
  if (eventId <= kLastKind) return vocabulary::ComboBoxTypeLib::GetIntegrationEventName(static_cast<std::int16_t>(eventId));
  return std::to_string(eventId);
}

grid::GridRules IntEventsGrid::Rules() const { return TableRules(kMaxEvents); }

// The key filters match the write-back: the start time is converted as a positive number, while
// the value may carry a sign.
std::vector<Column> IntEventsGrid::Columns() const {
  return {{"#", ColumnKind::Number, 500},
          {"Active", ColumnKind::Check, 700},
          {"Event ID", ColumnKind::List, 3200},
          {"Start Time", ColumnKind::Text, 1600, grid::Converter::None, grid::UnsignedKey},
          {"Value", ColumnKind::Text, 1800, grid::Converter::None, grid::SignedKey}};
}

ComRef<CChannelMethIntEvents> IntEventsGrid::table() const {
  return p_.root.DMethIntEvents()->Channel(Channel());
}

ComRef<CMethIntEventRecord> IntEventsGrid::record(std::int32_t index) const {
  const auto events = table();
  return events ? events->Events(index) : nullptr;
}

bool IntEventsGrid::RecordInUse(std::int32_t index) const {
  const auto rec = record(index);
  // Only a kind above 0 counts as an event, so 0 and negative kinds mark a free record.
  return rec && rec->EventID() > 0;
}

// index selects the record and row the grid line, and the two need not be equal. The number column
// is not filled here.
void IntEventsGrid::ShowCell(grid::GridPresenter& g, std::int32_t index, std::int32_t row, std::int32_t col) {
  const auto rec = record(index);
  if (!rec) return;
  switch (col) {
    case kActive: g.SetCheck(row, col, rec->Enabled()); break;
    case kEventId: g.SetText(row, col, EventText(rec->EventID())); break;
    case kStartTime: g.SetText(row, col, SingleText(rec->StartTime())); break;
    case kValue: g.SetText(row, col, SingleText(rec->Value())); break;
    default: break;
  }
}

// Here the grid row itself serves as the record index.
void IntEventsGrid::GetLUISingleCell(grid::GridPresenter& g, std::int32_t row, std::int32_t col) {
  const auto rec = record(row);
  if (!rec) return;
  const std::string& text = g.Text(row, col);
  switch (col) {
    case kActive: rec->Enabled(g.Checked(row, col)); break;
    case kEventId: {
      // The range is checked before narrowing: 70000 would otherwise wrap to 4464, a different
      // kind, and is stored as 0, no event.
      const std::int32_t id = grid::EntryNumber(text);
      rec->EventID(static_cast<std::int16_t>(id >= INT16_MIN && id <= INT16_MAX ? id : 0));
      break;
    }
    case kStartTime:
      rec->StartTime(ToSingleField(WorkbenchGeneric::ToPositiveDouble(NumericCell(text))));
      break;
    case kValue: rec->Value(ToSingleField(WorkbenchGeneric::ToDouble(NumericCell(text)))); break;
    default: break;
  }
}

std::vector<std::string> IntEventsGrid::ListEntries(const grid::GridPresenter& g, std::int32_t row,
                                                    std::int32_t col) const {
  // A copy, so that an entry added for this cell does not get into the shared list.
  std::vector<std::string> entries = EventList();
  // A kind the list does not offer stays choosable in its own cell, so that opening the list and
  // leaving it keeps the event.
  const std::string& text = g.Text(row, col);
  if (!text.empty() && findNumber(entries, grid::EntryNumber(text)) < 0) entries.push_back(text);
  return entries;
}

void IntEventsGrid::CloseWriteBack(grid::GridPresenter& g) {
  if (const auto events = table()) events->ClearIntegrationEvents(g.Rows() - 1);
}

void IntEventsGrid::CreateCopyBuffer() {
  clipboard_ = createObject<CMethIntEventRecord>();
  // By RecordInUse's rule -1 is no event, which marks the new buffer as empty.
  clipboard_->EventID(-1);
}

void IntEventsGrid::CopyLineFrom(std::int32_t index) {
  // Fills the existing buffer instead of pointing clipboard_ at the record, which would tie the
  // clipboard to later edits of that line.
  if (const auto rec = record(index); rec && clipboard_) clipboard_->Copy(rec);
}

void IntEventsGrid::PasteLineInto(std::int32_t index) {
  if (const auto rec = record(index); rec && clipboard_) rec->Copy(clipboard_);
}

void IntEventsGrid::BlankRecord(std::int32_t index) {
  if (const auto rec = record(index)) rec->ClearIntegrationEvent();
}

}  // namespace workbench::method
