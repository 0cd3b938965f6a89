/*
 * Supplies the grid core with the columns, cell contents and stores of the normalisation table,
 * and keeps the component constants table in step with it. Load fills the grid from the records,
 * GetLUI stores it back cell by cell, and CloseWriteBack then packs the records. CellLeft and the
 * line commands record in the edit flags whether names or rows changed; the two kinds are not
 * mixed, and Synchronize clears them after a store. Unload stores the grid only if it was edited
 * and the closing question did not end in a refusal.
 */
#include "NormTable.h"

#include "ComponentTable.h"
#include "GenericNumber.h"
#include "KeyFilters.h"
#include "NumberedList.h"

namespace workbench::gasquality {
namespace {

using grid::ColumnKind;
using grid::Converter;

// The position in the list is the stored bridge number, and the digit at the front is what
// LeadingInt16 reads back: "1. Comp.1" gives 1. A new entry has to keep both equal.
const std::vector<std::string>& bridgeEntries() {
  static const std::vector<std::string> entries = {"0. None", "1. Comp.1", "2. Comp.2"};
  return entries;
}

// Each step of a closing runs even when an earlier one fails.
template <class Step>
void ignoringFailure(Step step) {
  try {
    step();
  } catch (...) {
  }
}

}  // namespace

// The grid gets this object as its descriptor. research_ and p_ are declared before grid_, so they
// are already set if the grid asks for columns or ports while it is being built.
NormTable::NormTable(CAnyApp& app, bool research, workbench::MessagePort& messages, Ports ports)
    : app_(app), research_(research), messages_(messages), p_(std::move(ports)), grid_(*this) {}

grid::GridRules NormTable::Rules() const {
  grid::GridRules r = ComponentTable::TableRules();
  // The records follow the grid at the next write-back only.
  r.leaveCellStores = false;
  return r;
}

// The order has to match the Col enumeration, because ShowCell and GetLUISingleCell choose the
// field by column number. The research column comes last, so leaving it out shifts no other
// column.
std::vector<grid::Column> NormTable::Columns() const {
  std::vector<grid::Column> c;
  c.emplace_back("#", ColumnKind::Number, 500);
  c.emplace_back("Active", ColumnKind::Check, 700);
  c.emplace_back("Peak Name", ColumnKind::Text, 2000);
  c.emplace_back("Channel", ColumnKind::Text, 800, Converter::LeadingNumber, grid::UnsignedKey);
  c.emplace_back("Ignore", ColumnKind::Check, 600);
  c.emplace_back("Bridge Comp #", ColumnKind::List, 1200);
  c.back().preset = grid::ListPreset::ByPosition;
  c.emplace_back("Estimate", ColumnKind::Check, 700);
  c.emplace_back("Estim.Conc", ColumnKind::Text, 1000, Converter::PositiveDouble, grid::UnsignedKey);
  c.emplace_back("Test.Conc", ColumnKind::Text, 1000, Converter::PositiveDouble, grid::UnsignedKey);
  c.emplace_back("RefConcPeak#", ColumnKind::Text, 1300, Converter::LeadingNumber, grid::UnsignedKey);
  c.emplace_back("RefPeakConc%", ColumnKind::Text, 1300, Converter::PositiveDouble, grid::UnsignedKey);
  c.emplace_back("Group#", ColumnKind::Text, 900, Converter::PositiveInteger, grid::UnsignedKey);
  if (research_) c.emplace_back("MetPkTbl_Pk#", ColumnKind::Text, 1100, Converter::LeadingNumber, grid::UnsignedKey);
  return c;
}

bool NormTable::RecordInUse(std::int32_t record) const {
  const auto r = app_.NormComp(record);
  // Channel 0 counts as in use, since an ignored or estimated component may have no channel; a
  // negative channel does not.
  return r && !StripNulls(r->PkName()).empty() && r->Channel() >= 0;
}

void NormTable::ShowCell(grid::GridPresenter& grid, std::int32_t record, std::int32_t row, std::int32_t col) {
  const auto r = app_.NormComp(record);
  if (!r) return;
  switch (col) {
    case kActive: grid.SetCheck(row, col, r->Enabled()); break;
    case kPeakName: grid.SetText(row, col, r->PkName()); break;
    case kChannel: grid.SetText(row, col, std::to_string(r->Channel())); break;
    case kIgnore: grid.SetCheck(row, col, r->Ignore()); break;
    case kBridge:
      // Showing a cell can change its record here: a number outside the list, such as 7, is set to
      // 0 so that the lookup below stays within the entries.
      if (r->BridgeCompNr() < 0 || r->BridgeCompNr() >= static_cast<std::int16_t>(bridgeEntries().size()))
        r->BridgeCompNr(0);
      grid.SetText(row, col, bridgeEntries()[static_cast<std::size_t>(r->BridgeCompNr())]);
      break;
    case kEstimate: grid.SetCheck(row, col, r->EstimatedConc()); break;
    case kEstConc: grid.SetText(row, col, grid.FormatCell(col, r->EstConc())); break;
    case kTestConc: grid.SetText(row, col, grid.FormatCell(col, r->TestConc())); break;
    case kRefPeak: grid.SetText(row, col, std::to_string(r->EqualsOtherPeakNr())); break;
    case kRefPerc: grid.SetText(row, col, grid.FormatCell(col, r->EqualsOtherPeakConcPerc())); break;
    case kGroup: grid.SetText(row, col, std::to_string(r->GroupNr())); break;
    case kPkTableNr: grid.SetText(row, col, std::to_string(r->PEKRPkTableNr())); break;
    default: break;
  }
}

void NormTable::GetLUISingleCell(grid::GridPresenter& grid, std::int32_t row, std::int32_t col) {
  // The row number is also the record number at this stage; gaps are closed only afterwards, in
  // CloseWriteBack.
  const auto r = app_.NormComp(row);
  if (!r) return;
  const std::string& text = grid.Text(row, col);
  switch (col) {
    case kActive: r->Enabled(grid.Checked(row, col)); break;
    case kPeakName: r->PkName(StripNulls(text)); break;
    case kChannel: r->Channel(LeadingInt16(text)); break;
    case kIgnore: r->Ignore(grid.Checked(row, col)); break;
    case kBridge: r->BridgeCompNr(LeadingInt16(text)); break;
    case kEstimate: r->EstimatedConc(grid.Checked(row, col)); break;
    case kEstConc: r->EstConc(grid.CellNumber(row, col)); break;
    case kTestConc: r->TestConc(grid.CellNumber(row, col)); break;
    case kRefPeak: r->EqualsOtherPeakNr(LeadingInt16(text)); break;
    case kRefPerc: r->EqualsOtherPeakConcPerc(grid.CellNumber(row, col)); break;
    case kGroup: {
      const std::int16_t group = WorkbenchGeneric::ToPositiveInteger(WorkbenchGeneric::CellValue{text});
      // Groups 0 to 10 are stored as typed; 11 becomes 0.
      r->GroupNr(group >= 0 && group <= 10 ? group : 0);
      break;
    }
    case kPkTableNr: r->PEKRPkTableNr(LeadingInt16(text)); break;
    default: break;
  }
}

std::vector<std::string> NormTable::ListEntries(const grid::GridPresenter&, std::int32_t, std::int32_t col) const {
  return col == kBridge ? bridgeEntries() : std::vector<std::string>{};
}

void NormTable::CellLeft(grid::GridPresenter& grid, std::int32_t row, std::int32_t col, const std::string& before) {
  if (col != kPeakName) return;
  const std::string& now = grid.Text(row, col);
  if (now == before) return;
  // Index holds the grid row of a component. Once lines were inserted, deleted or pasted, the rows
  // no longer line up with it, and the name could go to another component's record.
  if (!flags_.rowsChanged) {
    for (std::int32_t k = 1; k <= kEmRecords; ++k) {
      const auto rec = app_.EMComp(k);
      if (!rec || rec->Index() != row) continue;
      rec->PkName(StripNulls(now));  // as the write-back stores the normalisation record's name
      break;
    }
  }
  // Naming a freshly inserted line is not a rename. The first name edit after an insert therefore
  // only uses up lineInserted; a later one sets nameChanged and blocks the line commands.
  if (flags_.lineInserted)
    flags_.lineInserted = false;
  else
    flags_.nameChanged = true;
}

void NormTable::CloseWriteBack(grid::GridPresenter& grid) {
  // Row 0 is the heading, so a grid of 6 rows has 5 records to store. The test for at least one
  // row comes before the cell is read.
  const std::int32_t rows = std::min(grid.Rows() - 1, kNormRecords);
  CloseNormWriteBack(app_, rows, rows >= 1 && grid.Text(rows, kNr).empty() && grid.RowIsEmpty(rows));
}

void NormTable::CreateCopyBuffer() {
  lineBuffer_ = std::make_shared<CAANormRec>();
  lineBuffer_->Channel(-1);
  copied_ = false;
}

void NormTable::CopyLineFrom(std::int32_t record) {
  if (const auto r = app_.NormComp(record); r && lineBuffer_) {
    lineBuffer_->Copy(r);
    copied_ = true;
  }
}

void NormTable::PasteLineInto(std::int32_t record) {
  if (const auto r = app_.NormComp(record); r && lineBuffer_) r->Copy(lineBuffer_);
}

void NormTable::ContextMenu(const std::string&) {
  if (p_.rightClick) p_.rightClick(grid_.CurrentCol == 0);
}

void NormTable::Load() {
  SetLUI();
  CreateCopyBuffer();
  // With row -1 no line is chosen, and acted() reports nothing until one is.
  grid_.CurrentRow = -1;
  grid_.CurrentCol = -1;
  clearFlags();
}

void NormTable::Unload() {
  // Stays false when the user declines or the question throws, and then nothing is stored.
  bool agreed = false;
  if (edited_) ignoringFailure([&] { agreed = SyncToEMTableYesNo(); });
  if (agreed) {
    // An open cell is left first so that its text is part of the write-back.
    ignoringFailure([&] { grid_.LeaveCell(); });
    ignoringFailure([&] { GetLUI(); });
  }
  ReleaseCopyBuffer();
}

bool NormTable::refusedAfterRename() {
  if (!flags_.nameChanged) return false;
  messages_.show(kSyncFirst, workbench::MsgButtons::OK, workbench::MsgIcon::None, kTitle);
  return true;
}

template <class Command>
bool NormTable::acted(Command command) {
  // Both numbers are taken before the command, which may change them.
  const std::int32_t row = grid_.CurrentRow;
  const std::int32_t rows = grid_.Rows();
  command();
  return row > 0 && row < rows && grid_.CurrentRow == -1;
}

void NormTable::PasteLine() {
  if (refusedAfterRename()) return;
  if (!copied_) return;  // nothing to paste
  if (acted([this] { grid_.PasteLine(); })) flags_.rowsChanged = true;
}

void NormTable::InsertLine() {
  if (refusedAfterRename()) return;
  // The row count tells whether a line was really inserted; without that check a refused insert
  // would set both flags and let the next rename pass as the naming of a new line.
  const std::int32_t rows = grid_.Rows();
  grid_.InsertLine();
  if (grid_.Rows() == rows) return;
  flags_.rowsChanged = true;
  flags_.lineInserted = true;
}

void NormTable::DeleteLine() {
  if (refusedAfterRename()) return;
  if (acted([this] { grid_.DeleteLine(); })) flags_.rowsChanged = true;
}

Comparison NormTable::Compare() {
  std::vector<CompareEntry> rows;
  return compare(rows);
}

Comparison NormTable::compare(std::vector<CompareEntry>& rows) {
  // Entries beyond the last grid row keep an empty name, which the comparison and the adding both
  // pass over.
  rows.assign(static_cast<std::size_t>(kNormRecords) + 1, CompareEntry{});
  const std::int32_t last = std::min(grid_.Rows() - 1, kNormRecords);
  for (std::int32_t r = 1; r <= last; ++r) {
    CompareEntry& e = rows[static_cast<std::size_t>(r)];
    e.name = StripNulls(grid_.Text(r, kPeakName));
    // The channel text goes through the same conversion as in GetLUISingleCell, so the comparison
    // judges the value that would be stored: a text that rounds to 0 is no channel.
    e.qualifies = grid_.Checked(r, kActive) &&
                  (grid_.Checked(r, kIgnore) || grid_.Checked(r, kEstimate) || LeadingInt16(grid_.Text(r, kChannel)) != 0);
  }
  return CompareWithEmTable(app_, rows);
}

void NormTable::Synchronize() {
  // Leaving the cell may run CellLeft and set nameChanged, which the next test reads.
  grid_.LeaveCell();
  // After mixed edits the rows cannot be traced to their components, so the grid is refilled from
  // the records and the edits are dropped.
  if (flags_.nameChanged && flags_.rowsChanged) {
    messages_.show(kMultipleTypes, workbench::MsgButtons::OK, workbench::MsgIcon::None, kTitle);
    clearFlags();
    SetLUI();
    return;
  }
  std::vector<CompareEntry> rows;
  const Comparison c = compare(rows);
  if (c.kind != 0) {
    if (messages_.show(c.text, workbench::MsgButtons::OKCancel, workbench::MsgIcon::Exclamation, kTitle) !=
        workbench::MsgAnswer::OK) {
      SetLUI();
      return;
    }
    // Relies on the matched flags that compare() has just set in these rows.
    const std::vector<std::string> notAdded = AddNewEmComponents(app_, rows);
    GetLUI();
    clearFlags();
    if (p_.refreshCalorific) p_.refreshCalorific(true);
    if (!notAdded.empty()) {
      std::string text = kNoFreeRecord;
      for (const std::string& name : notAdded) text += "\n" + name;
      messages_.show(text, workbench::MsgButtons::OK, workbench::MsgIcon::Exclamation, kTitle);
    }
    return;
  }
  // No component came or went, but other cells may have changed and are stored. The false leaves a
  // closed calorific power window closed.
  GetLUI();
  clearFlags();
  if (p_.refreshCalorific) p_.refreshCalorific(false);
}

bool NormTable::SyncToEMTableYesNo() {
  // Equal tables need no question; true lets Unload go on to store the other edits.
  if (Compare().kind == 0) return true;
  if (messages_.show(kExitQuestion, workbench::MsgButtons::YesNo, workbench::MsgIcon::Exclamation, kExitTitle) ==
      workbench::MsgAnswer::Yes) {
    Synchronize();
    return true;
  }
  SetLUI();
  return false;
}

}  // namespace workbench::gasquality
