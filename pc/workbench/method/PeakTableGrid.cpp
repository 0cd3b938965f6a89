/*
 * Turns the peak records of the selected channel into grid rows and puts edited cells back into
 * the records. ShowCell and storeCell are the two directions of one mapping, both keyed by column
 * number, so a column needs the same place in the enumeration, in Columns() and in both switches.
 * While the grid is open, rowRecords_ holds a private copy of a record per row, and the row hooks
 * must keep that vector in step with the grid's rows. On closing, the shown cells go into each
 * copy, and the copy then replaces the method's record with the row's number.
 */
#include "PeakTableGrid.h"

#include "ComboBoxTypeLib.h"
#include "KeyFilters.h"
#include "MethodTableCells.h"
#include "NumberedList.h"

#include <algorithm>

namespace workbench::method {

using grid::Column;
using grid::ColumnKind;
using namespace WorkbenchGeneric;

namespace {

// These numbers are grid positions, so they must follow the order in which Columns() lists the
// captions. Levels 2 to 6 have no name of their own and are reached through the range kLevel1 to
// kLevel8: column 12 is level 12 - 10 + 1 = 3.
enum Col {
  kActive = 1, kName = 2, kId = 3, kRetTime = 4, kRetWindow = 5, kAbsWindow = 6, kReference = 7,
  kSelectMode = 8, kRelRetPeak = 9, kLevel1 = 10, kLevel7 = 16, kLevel8 = 17, kModel = 18, kThruOrigin = 19,
  kRfOther = 20, kRelRf = 21, kIntercept = 22, kLinear = 23, kQuadratic = 24, kCubic = 25, kRwFactor = 26,
  kUseManualRf = 27, kManualRf = 28, kInitialRf = 29, kCurrentRf = 30, kGostUaT2 = 31, kGostUbT2 = 32,
  kGostUaTa1 = 33, kGostUbTa1 = 34,
};
constexpr std::int32_t kLastColGost = 34;
constexpr std::int32_t kLastColPlain = 30;

// A list cell's code: the leading number of its entry text.
std::int32_t codeOf(const std::string& text) { return grid::EntryNumber(text); }

// Gives a separate object, so storing cells into a row's copy leaves the method's record alone
// until write-back. A null source yields a new record instead of null, because the users of
// rowRecords_ dereference its entries without a test.
ComRef<CMethPeakTableRecord> copyOf(const ComRef<CMethPeakTableRecord>& source) {
  auto copy = createObject<CMethPeakTableRecord>();
  if (source) copy->Copy(source);
  return copy;
}

}  // namespace

PeakTableGrid::PeakTableGrid(MethodTablePorts ports)
    : MethodTableGrid(std::move(ports), FormKind::PkTable, "Peak Identification / Calibration: Channel ") {
  // Columns() and the loops over cells depend on lastCol_, so it is settled before the grid is
  // made. Virtual calls made from this constructor body reach this class's overrides, which they
  // would not do from the base constructor.
  lastCol_ = gostFirmware() ? kLastColGost : kLastColPlain;
  MakeGrid();
}

namespace {

// The list of a peak table option (0 selection mode, 1 curve model): its names from code 0 on.
std::vector<std::string> optionList(std::int32_t selector) {
  std::vector<std::string> entries;
  // The first empty name ends the list, so the codes must run without a gap. That keeps position
  // equal to code, which ShowCell needs when it indexes the list with a stored code.
  for (std::int16_t code = 0;; ++code) {
    std::string name = vocabulary::ComboBoxTypeLib::GetPeakTableOptionName(selector, code);
    if (name.empty()) return entries;
    entries.push_back(std::move(name));
  }
}

}  // namespace

const std::vector<std::string>& PeakTableGrid::SelectModeList() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid and the names are not asked for again.
  static const std::vector<std::string> list = optionList(0);
  return list;
}

const std::vector<std::string>& PeakTableGrid::ModelList() {
  static const std::vector<std::string> list = optionList(1);
  return list;
}

grid::GridRules PeakTableGrid::Rules() const {
  grid::GridRules rules = TableRules(kMaxPeaks);
  // The open flag goes first at unload, unlike the events window.
  rules.unloadClearsShowFirst = true;
  return rules;
}

std::vector<Column> PeakTableGrid::Columns() const {
  // The key filter sees one character at a time and cannot judge a whole number; storeCell's
  // conversions deal with the finished text.
  const auto text = [](const char* caption, std::int32_t width, bool (*keys)(char)) {
    return Column{caption, ColumnKind::Text, width, grid::Converter::None, keys};
  };
  std::vector<Column> columns{
      {"#", ColumnKind::Number, 500},
      {"Active", ColumnKind::Check, 700},
      {"Peak Name", ColumnKind::Text, 2000},
      text("ID", 800, grid::UnsignedKey),
      text("Ret.Time", 1400, grid::UnsignedKey),
      text("Rel.Ret.Window", 1400, grid::UnsignedKey),
      text("Abs.Ret.Window", 1400, grid::UnsignedKey),
      {"Reference", ColumnKind::Check, 900},
      {"Selection Mode", ColumnKind::List, 1600},
      {"Rel.Ret.Peak", ColumnKind::Check, 1600},
  };
  // Fills columns 10 to 16. Level 8 is added separately because of its different caption, but it
  // must stay directly behind at 17 for the level arithmetic to hold.
  for (int level = 1; level <= 7; ++level)
    columns.push_back(Column{"Level " + std::to_string(level), ColumnKind::Text, 1000, grid::Converter::None, grid::UnsignedKey});
  columns.push_back(text("Level 8 Rw", 1000, grid::UnsignedKey));
  columns.push_back(Column{"Curve Type", ColumnKind::List, 1200});
  columns.push_back(Column{"Thru origin", ColumnKind::Check, 900});
  columns.push_back(text("RF other peak", 1200, grid::UnsignedKey));
  columns.push_back(text("Rel. R.F.", 2000, grid::UnsignedKey));
  columns.push_back(text("Intercept coeff.", 2000, ExponentKey));
  columns.push_back(text("Linear coeff.", 2000, ExponentKey));
  columns.push_back(text("Quadratic coeff.", 2000, ExponentKey));
  columns.push_back(text("Cubic coeff.", 2000, ExponentKey));
  columns.push_back(text("Rw factor", 2000, grid::UnsignedKey));
  columns.push_back(Column{"Manual RF", ColumnKind::Check, 900});
  columns.push_back(text("Manual RF", 1200, ExponentKey));
  columns.push_back(text("InitialRF%", 1200, grid::UnsignedKey));
  columns.push_back(text("CurrentRF%", 1200, grid::UnsignedKey));
  // Asks lastCol_ and not the firmware again, so the number of columns agrees with the loops that
  // run up to lastCol_. The captions stand in the order of columns 31 to 34.
  if (lastCol_ == kLastColGost) {
    for (const char* caption : {"GOST-R7 T2:A%", "GOST-R7 T2:B%", "GOST-R7 A.T1:A%", "GOST-R7 A.T1:B%"})
      columns.push_back(text(caption, 1500, ExponentKey));
  }
  for (auto& column : columns)
    if (column.kind == ColumnKind::List) column.preset = grid::ListPreset::ByPosition;
  return columns;
}

ComRef<CChannelMethPeakTable> PeakTableGrid::table() const { return p_.root.DMethPkTable()->Channel(Channel()); }

// Null stands for "no such record": no table, the heading row 0, or an index above 29. Callers
// take null as nothing to do, so the range is checked only here.
ComRef<CMethPeakTableRecord> PeakTableGrid::record(std::int32_t index) const {
  const auto peaks = table();
  return peaks && index >= 1 && index <= kMaxPeaks ? peaks->Tbl(index) : nullptr;
}

bool PeakTableGrid::RecordInUse(std::int32_t index) const {
  const auto rec = record(index);
  return rec && rec->PeakID() > 0;
}

// `index` chooses the method's record and `row` the grid line it appears on; the two need not be
// equal.
void PeakTableGrid::ShowCell(grid::GridPresenter& g, std::int32_t index, std::int32_t row, std::int32_t col) {
  const auto rec = record(index);
  if (!rec) return;
  CMethPeakTableRecord& r = *rec;
  const auto whole = [](long long v) { return std::to_string(v); };
  switch (col) {
    case kActive: g.SetCheck(row, col, r.Enabled()); break;
    case kName: g.SetText(row, col, r.PkName()); break;
    case kId: g.SetText(row, col, whole(r.PeakID())); break;
    case kRetTime: g.SetText(row, col, SingleText(r.RetTime())); break;
    case kRetWindow: g.SetText(row, col, whole(r.RetWindow())); break;
    case kAbsWindow: g.SetText(row, col, SingleText(r.AbsWindow())); break;
    case kReference: g.SetCheck(row, col, r.RefPeak()); break;
    case kSelectMode:
      // A mode beyond the list is set to 0 in the method's record, not just on screen, so a mere
      // fill can change the method. With four entries, 3 is shown and 4 becomes 0.
      if (r.SelectMode() >= SelectModeList().size()) r.SelectMode(0);
      g.SetText(row, col, SelectModeList()[r.SelectMode()]);
      break;
    // Only the number 1 shows as checked. storeCell knows just 1 and 0, so another stored number
    // becomes 0 once the row is written back.
    case kRelRetPeak: g.SetCheck(row, col, r.RRTPeakNumber() == 1); break;
    case kModel:
      // Same reset as for the selection mode, but this code is signed, so negative values have to
      // be caught as well.
      if (r.Model() < 0 || r.Model() >= static_cast<std::int32_t>(ModelList().size())) r.Model(0);
      g.SetText(row, col, ModelList()[static_cast<std::size_t>(r.Model())]);
      break;
    case kThruOrigin: g.SetCheck(row, col, r.ForceThruOrigin()); break;
    case kRfOther: g.SetText(row, col, whole(r.UseRFfromOther())); break;
    case kRelRf: g.SetText(row, col, DoubleText(r.RelRFToOtherPeak())); break;
    case kIntercept: g.SetText(row, col, DoubleText(r.InterceptCoeff())); break;
    case kLinear: g.SetText(row, col, DoubleText(r.LinearCoeff())); break;
    case kQuadratic: g.SetText(row, col, DoubleText(r.QuadraticCoeff())); break;
    case kCubic: g.SetText(row, col, DoubleText(r.CubicCoeff())); break;
    case kRwFactor: g.SetText(row, col, DoubleText(r.RwFactor())); break;
    case kUseManualRf: g.SetCheck(row, col, r.UseManualRF()); break;
    case kManualRf: g.SetText(row, col, DoubleText(r.ManualRF())); break;
    case kInitialRf: g.SetText(row, col, whole(r.InitialRFCheckPerc())); break;
    case kCurrentRf: g.SetText(row, col, whole(r.CurrentRFCheckPerc())); break;
    case kGostUaT2: g.SetText(row, col, DoubleText(r.GOST7_UA_T2())); break;
    case kGostUbT2: g.SetText(row, col, DoubleText(r.GOST7_UB_T2())); break;
    case kGostUaTa1: g.SetText(row, col, DoubleText(r.GOST7_UA_TA1())); break;
    case kGostUbTa1: g.SetText(row, col, DoubleText(r.GOST7_UB_TA1())); break;
    default:
      if (col >= kLevel1 && col <= kLevel8) g.SetText(row, col, DoubleText(LevelAmount(r, col - kLevel1 + 1)));
      break;
  }
}

// The target record is a parameter because three callers differ in it: the method's record for a
// single cell, the row's copy on closing, and the clipboard when a line is copied.
void PeakTableGrid::storeCell(const grid::GridPresenter& g, CMethPeakTableRecord& r, std::int32_t row,
                              std::int32_t col) const {
  // Column 0 holds the row number and is not stored. In a 31-column grid the GOST cases are never
  // reached, so those properties keep the values they had.
  if (col < 1 || col > lastCol_) return;
  const std::string& text = g.Text(row, col);
  // Called only by the numeric cases, so a peak name or a list text is not parsed as a number.
  const auto number = [&text] { return NumericCell(text); };
  switch (col) {
    case kActive: r.Enabled(g.Checked(row, col)); break;
    case kName: {
      std::string name = text;
      // Null characters go first, since one in front of a leading space would stop the trimming
      // there. For two spaces, "Ethane" and two spaces, first is 2 and the last letter is at 7,
      // giving substr(2, 6). A name of spaces alone becomes empty.
      name.erase(std::remove(name.begin(), name.end(), '\0'), name.end());
      const auto first = name.find_first_not_of(' ');
      name = first == std::string::npos ? "" : name.substr(first, name.find_last_not_of(' ') - first + 1);
      r.PkName(name);
      break;
    }
    case kId: r.PeakID(ToPositiveInteger(number())); break;
    case kRetTime: r.RetTime(ToPositiveSingle(number())); break;
    case kRetWindow: r.RetWindow(ToPositiveLong(number())); break;
    case kAbsWindow: r.AbsWindow(ToPositiveSingle(number())); break;
    case kReference: r.RefPeak(g.Checked(row, col)); break;
    case kSelectMode: {
      // The code is read back from the shown text, so each entry of the list must begin with its
      // own number. Codes outside a byte become 0 instead of wrapping; 300 would otherwise be
      // stored as 44.
      const std::int32_t code = codeOf(text);
      r.SelectMode(static_cast<std::uint8_t>(code >= 0 && code <= 255 ? code : 0));
      break;
    }
    case kRelRetPeak: r.RRTPeakNumber(g.Checked(row, col) ? 1 : 0); break;
    case kModel: {
      const std::int32_t code = codeOf(text);
      // Without the range test a code of 40000 would turn into -25536. Codes that fit but are not
      // in the list are stored as they are and reset by ShowCell.
      r.Model(static_cast<std::int16_t>(code >= INT16_MIN && code <= INT16_MAX ? code : 0));
      break;
    }
    case kThruOrigin: r.ForceThruOrigin(g.Checked(row, col)); break;
    case kRfOther: r.UseRFfromOther(ToPositiveInteger(number())); break;
    case kRelRf: r.RelRFToOtherPeak(ToDouble(number())); break;
    case kIntercept: r.InterceptCoeff(ToDouble(number())); break;
    case kLinear: r.LinearCoeff(ToDouble(number())); break;
    case kQuadratic: r.QuadraticCoeff(ToDouble(number())); break;
    case kCubic: r.CubicCoeff(ToDouble(number())); break;
    case kRwFactor: r.RwFactor(ToDouble(number())); break;
    case kUseManualRf: r.UseManualRF(g.Checked(row, col)); break;
    case kManualRf: r.ManualRF(ToPositiveDouble(number())); break;
    case kInitialRf: r.InitialRFCheckPerc(ToPositiveInteger(number())); break;
    case kCurrentRf: r.CurrentRFCheckPerc(ToPositiveInteger(number())); break;
    case kGostUaT2: r.GOST7_UA_T2(ToDouble(number())); break;
    case kGostUbT2: r.GOST7_UB_T2(ToDouble(number())); break;
    case kGostUaTa1: r.GOST7_UA_TA1(ToDouble(number())); break;
    case kGostUbTa1: r.GOST7_UB_TA1(ToDouble(number())); break;
    default:
      if (col >= kLevel1 && col <= kLevel8) SetLevelAmount(r, col - kLevel1 + 1, ToPositiveDouble(number()));
      break;
  }
}

// The row number serves as the record number here, and the value goes straight into the method.
// The row's copy is not touched; it takes the cells in CloseWriteBack.
void PeakTableGrid::GetLUISingleCell(grid::GridPresenter& g, std::int32_t row, std::int32_t col) {
  if (const auto rec = record(row)) storeCell(g, *rec, row, col);
}

std::vector<std::string> PeakTableGrid::ListEntries(const grid::GridPresenter&, std::int32_t, std::int32_t col) const {
  if (col == kSelectMode) return SelectModeList();
  if (col == kModel) return ModelList();
  return {};
}

// Rows() counts the heading row. With Rows() at 12, rows 1 to 11 are written to records 1 to 11,
// and records 12 to 29 are cleared.
void PeakTableGrid::CloseWriteBack(grid::GridPresenter& g) {
  // Rows that changed places take their whole record along, then the shown cells apply.
  for (std::int32_t row = 1; row < g.Rows() && row <= kMaxPeaks; ++row) {
    const auto rec = record(row);
    if (!rec || static_cast<std::size_t>(row) >= rowRecords_.size()) continue;
    CMethPeakTableRecord& whole = *rowRecords_[static_cast<std::size_t>(row)];
    // The cells go into the row's copy before it is copied over the method's record; in the other
    // order, the copy would overwrite the values just stored.
    for (std::int32_t col = 1; col <= lastCol_; ++col) storeCell(g, whole, row, col);
    // The sources are separate copies, so overwriting record 1 loses nothing that a later row
    // still needs, even when rows 1 and 2 have changed places.
    rec->Copy(rowRecords_[static_cast<std::size_t>(row)]);
  }
  // The records after the grid's rows hold no peak; record 30 is not the grid's.
  for (std::int32_t index = g.Rows(); index <= kMaxPeaks; ++index)
    if (const auto rec = record(index)) rec->ClearPeak();
  // Has to come last, because countPeaks() reads the method's records and must see them after
  // copying and clearing.
  if (const auto peaks = table()) peaks->TotalPeaks(countPeaks());
}

void PeakTableGrid::AfterFill() {
  if (const auto peaks = table()) peaks->TotalPeaks(countPeaks());
  // The column count stays as decided at load; a firmware without the GOST terms now leaves their
  // titles empty.
  if (lastCol_ == kLastColGost && !gostFirmware())
    for (std::int32_t col = kGostUaT2; col <= kGostUbTa1; ++col) Grid().SetText(0, col, "");
}

bool PeakTableGrid::gostFirmware() const {
  const auto compatibility = p_.root.ICompatibility();
  // Without a compatibility object the answer is no, which leaves the grid at 31 columns.
  // AfterFill asks again, so the answer may differ from the one at load.
  return compatibility && compatibility->CheckVersionGOSTCalibration(mbLongAddGOSTCalibration, etTrueIfValid);
}

// Looks at all 29 records and does not stop at the first unused one: ids 5, 0, 7 followed by zeros
// count as 2.
std::int16_t PeakTableGrid::countPeaks() const {
  std::int16_t n = 0;
  for (std::int32_t index = 1; index <= kMaxPeaks; ++index)
    if (RecordInUse(index)) ++n;
  return n;
}

void PeakTableGrid::CreateCopyBuffer() {
  clipboard_ = createObject<CMethPeakTableRecord>();
  // An id of -1 fails the test for a positive id in RecordInUse, so the new buffer does not look
  // like a peak until CopyLineFrom replaces its contents.
  clipboard_->PeakID(-1);
}

// Starts from the row's own copy, which brings the properties without a column, and lays the shown
// cells over it, so edits not yet written to the method are included.
void PeakTableGrid::CopyLineFrom(std::int32_t row) {
  if (!clipboard_ || row < 1 || static_cast<std::size_t>(row) >= rowRecords_.size()) return;
  clipboard_->Copy(rowRecords_[static_cast<std::size_t>(row)]);
  for (std::int32_t col = 1; col <= lastCol_; ++col) storeCell(Grid(), *clipboard_, row, col);
}

// Changes the method's record only; the row's copy is renewed when RowShown runs for it. The
// buffer keeps its contents, so a line can be pasted repeatedly.
void PeakTableGrid::PasteLineInto(std::int32_t index) {
  if (const auto rec = record(index); rec && clipboard_) rec->Copy(clipboard_);
}

void PeakTableGrid::BlankRecord(std::int32_t index) {
  if (const auto rec = record(index)) rec->ClearPeak();
}

void PeakTableGrid::RowsReset(std::int32_t rows) {
  rowRecords_.clear();
  // Row 0 gets an entry too, so that a row number can be used directly as index. Each pass creates
  // its own object; a shared one would make all rows change together.
  for (std::int32_t r = 0; r < rows; ++r) rowRecords_.push_back(createObject<CMethPeakTableRecord>());
}

void PeakTableGrid::RowInserted(std::int32_t at) {
  // A negative position inserts at the front and one past the end appends: with 5 entries, 9
  // becomes 5. Later entries move up one, as the grid's rows do.
  const auto pos = std::min<std::size_t>(static_cast<std::size_t>(std::max(at, 0)), rowRecords_.size());
  rowRecords_.insert(rowRecords_.begin() + static_cast<std::ptrdiff_t>(pos), createObject<CMethPeakTableRecord>());
}

void PeakTableGrid::RowRemoved(std::int32_t at) {
  if (at >= 0 && static_cast<std::size_t>(at) < rowRecords_.size())
    rowRecords_.erase(rowRecords_.begin() + static_cast<std::ptrdiff_t>(at));
}

// Replaces whatever copy the row held. For an index without a record, copyOf supplies a new one,
// so the entry is not left null.
void PeakTableGrid::RowShown(std::int32_t index, std::int32_t row) {
  if (row >= 0 && static_cast<std::size_t>(row) < rowRecords_.size())
    rowRecords_[static_cast<std::size_t>(row)] = copyOf(record(index));
}

}  // namespace workbench::method
