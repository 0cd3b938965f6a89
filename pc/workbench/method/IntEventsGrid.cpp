#include "IntEventsGrid.h"

#include "MethodTableCells.h"
#include "NumberedList.h"

#include <cmath>

namespace workbench::method {

using grid::Column;
using grid::ColumnKind;

namespace {

enum Col { kNumber = 0, kActive = 1, kEventId = 2, kStartTime = 3, kValue = 4 };

// Kinds that method files and uploads can hold but that no one picks here.
const std::vector<std::string>& unofferedKinds() {
  static const std::vector<std::string> kinds{
      "6. Compute Noise On",    "7. Compute Noise Off",         "11. Set Minimal Height %",
      "12. Set Minimal Area %", "18. Detect Negative Peaks On", "19. Detect Negative Peaks Off"};
  return kinds;
}

std::int32_t findNumber(const std::vector<std::string>& entries, std::int32_t number) {
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (grid::EntryNumber(entries[i]) == number) return static_cast<std::int32_t>(i);
  return -1;
}

}  // namespace

IntEventsGrid::IntEventsGrid(MethodTablePorts ports)
    : MethodTableGrid(std::move(ports), FormKind::IntEvents, "Integration Events: Channel ") {
  MakeGrid();
}

const std::vector<std::string>& IntEventsGrid::EventList() {
  static const std::vector<std::string> list{
      "0. None",
      "1. Set Peak Width [s]",
      "2. Set Threshold [10 nV]",
      "3. Double Peak Width Now",
      "4. Halve Peak Width Now",
      "5. Estimate Threshold",
      "8. Add To Threshold",
      "9. Set Minimal Height",
      "10. Set Minimal Area",
      "13. Turn Integration On",
      "14. Turn Integration Off",
      "15. Start Peak Now",
      "16. End Peak Now",
      "17. Split Peak Now",
      "20. Add Peaks On",
      "21. Add Peaks Off",
      "22. Baseline Valley To Valley On",
      "23. Baseline Valley To Valley Off",
      "24. Horizontal Baseline On",
      "25. Horizontal Baseline Off",
      "26. Horizontal Baseline By Peak On",
      "27. Horizontal Baseline By Peak Off",
      "28. Backward Horizontal Baseline On",
      "29. Backward Horizontal Baseline Off",
      "30. Horizontal Backward By Peak On",
      "31. Horizontal Backward By Peak Off",
      "32. Force Baseline On",
      "33. Force Baseline Off",
      "34. Force Baseline By Peak On",
      "35. Force Baseline By Peak Off",
      "36. Baseline Now",
      "37. Baseline Next Valley",
      "38. Set Skim Ratio",
      "39. Tangent Skim Next Peaks On",
      "40. Tangent Skim Next Peaks Off",
      "41. Tangent Skim Rear On",
      "42. Tangent Skim Rear Off",
      "43. Tangent Skim Front On",
      "44. Tangent Skim Front Off",
      "45. Exponential Skim Next Peaks On",
      "46. Exponential Skim Next Peaks Off",
      "47. Exponential Skim Rear On",
      "48. Exponential Skim Rear Off",
      "49. Exponential Skim Front On",
      "50. Exponential Skim Front Off",
      "51. Set Solvent Threshold",
  };
  return list;
}

std::string IntEventsGrid::EventText(std::int32_t eventId) {
  if (eventId <= 0) return "";
  if (const std::int32_t i = findNumber(EventList(), eventId); i >= 0) return EventList()[static_cast<std::size_t>(i)];
  if (const std::int32_t i = findNumber(unofferedKinds(), eventId); i >= 0)
    return unofferedKinds()[static_cast<std::size_t>(i)];
  // Kept as its number, so that the next store keeps the event.
  return std::to_string(eventId);
}

grid::GridRules IntEventsGrid::Rules() const {
  grid::GridRules rules;
  rules.rowLimit = kMaxEvents;
  rules.numberRowAtLimit = false;
  rules.pasteAppendsRow = false;
  rules.deleteDropsEmptyNewRow = true;
  return rules;
}

std::vector<Column> IntEventsGrid::Columns() const {
  return {{"#", ColumnKind::Number, 500},
          {"Active", ColumnKind::Check, 700},
          {"Event ID", ColumnKind::List, 3200},
          {"Start Time", ColumnKind::Text, 1600, grid::Converter::None, UnsignedKey},
          {"Value", ColumnKind::Text, 1800, grid::Converter::None, SignedKey}};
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
  return rec && rec->EventID() > 0;
}

void IntEventsGrid::ShowCell(grid::GridEditor& g, std::int32_t index, std::int32_t row, std::int32_t col) {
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

void IntEventsGrid::GetLUISingleCell(grid::GridEditor& g, std::int32_t row, std::int32_t col) {
  const auto rec = record(row);
  if (!rec) return;
  const std::string& text = g.Text(row, col);
  switch (col) {
    case kActive: rec->Enabled(g.Checked(row, col)); break;
    case kEventId: {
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

std::vector<std::string> IntEventsGrid::ListEntries(const grid::GridEditor& g, std::int32_t row,
                                                    std::int32_t col) const {
  std::vector<std::string> entries = EventList();
  // A kind the list does not offer stays choosable in its own cell, so that opening the list and
  // leaving it keeps the event.
  const std::string& text = g.Text(row, col);
  if (!text.empty() && findNumber(entries, grid::EntryNumber(text)) < 0) entries.push_back(text);
  return entries;
}

void IntEventsGrid::CloseWriteBack(grid::GridEditor& g) {
  if (const auto events = table()) events->ClearIntegrationEvents(g.Rows() - 1);
}

void IntEventsGrid::CreateCopyBuffer() {
  clipboard_ = createObject<CMethIntEventRecord>();
  clipboard_->EventID(-1);
}

void IntEventsGrid::CopyLineFrom(std::int32_t index) {
  if (const auto rec = record(index); rec && clipboard_) clipboard_->Copy(rec);
}

void IntEventsGrid::PasteLineInto(std::int32_t index) {
  if (const auto rec = record(index); rec && clipboard_) rec->Copy(clipboard_);
}

void IntEventsGrid::BlankRecord(std::int32_t index) {
  if (const auto rec = record(index)) rec->ClearIntegrationEvent();
}

}  // namespace workbench::method
