/*
 * Moves component records into grid rows and back. SetLUI takes the name list, method and column
 * map first, then draws a row for each record that match() can tie to a normalisation component;
 * ShowCell fills the cells of that row from `shownComponent_`. Storing goes by row number, so row
 * n ends in record n even if it was drawn from a later record. GetLUI wraps the grid's store to
 * carry over records that have no row, and sorting or refreshing works on the records and then
 * fills the grid again.
 */
#include "ComponentTable.h"

#include "ComponentLists.h"
#include "GenericNumber.h"
#include "KeyFilters.h"
#include "NormRecords.h"
#include "NumberedList.h"

#include <algorithm>

namespace workbench::gasquality {
namespace {

using grid::ColumnKind;
using grid::Converter;

}  // namespace

ComponentTable::ComponentTable(CAnyApp& app, EmFirmware firmware, Ports ports)
    : app_(app), firmware_(firmware), p_(std::move(ports)), grid_(*this), lineBuffer_(std::make_shared<CAAEMCompConstRec>()) {
  // Nothing copied yet; of revision 1 so that a copied line keeps its name and ISO 6976-2016 constants.
  lineBuffer_->Index(-1);
  lineBuffer_->revision(1);
  // The array starts as zeros, which would place every kind in column 0. With -1 no kind has a
  // column until SetLUI builds the map, and a method outside 1 to 7 on the first fill leaves it
  // so.
  map_.at.fill(-1);
  indexOpens_ = [this] {
    refreshIndex();
    return false;
  };
}

grid::GridRules ComponentTable::Rules() const { return TableRules(); }

grid::GridRules ComponentTable::TableRules() {
  grid::GridRules r;
  r.growing = true;
  r.rowLimit = kRecords;
  r.wrapColumn = 1;
  r.contextMenu = "mnuEdit";
  // Inserted and deleted rows reach the records only at the next store.
  r.rowCommandsMarkModified = false;
  r.numberRowAtLimit = false;
  r.pasteAppendsRow = false;
  r.numberedLastRowIsData = true;
  return r;
}

// Captions and kinds both follow `map_` and `method_`, so these must be current before the grid
// asks for its columns. A kind without a case of its own becomes a signed decimal column.
std::vector<grid::Column> ComponentTable::Columns() const {
  std::vector<grid::Column> out;
  const auto heads = ColumnHeads(map_, method_);
  for (std::int32_t c = 0; c < static_cast<std::int32_t>(heads.size()); ++c) {
    const ColumnHead& h = heads[static_cast<std::size_t>(c)];
    switch (map_.KindAt(c)) {
      case ColKind::Nr: out.emplace_back(h.caption, ColumnKind::Number, h.widthTwips); break;
      case ColKind::Active: out.emplace_back(h.caption, ColumnKind::Check, h.widthTwips); break;
      case ColKind::CompName: out.emplace_back(h.caption, ColumnKind::List, h.widthTwips); break;
      case ColKind::Index:
        // Opening its editor (a click, Enter) only refreshes it from the name cell.
        out.emplace_back(h.caption, ColumnKind::Text, h.widthTwips);
        out.back().editableWhen = indexOpens_;
        break;
      case ColKind::CompType:
        out.emplace_back(h.caption, ColumnKind::List, h.widthTwips, Converter::Byte);
        // The type entries are numbered 0 to 2 in list order, so an entry's position is also the
        // type number kept in the record.
        out.back().preset = grid::ListPreset::ByPosition;
        break;
      case ColKind::Bj: out.emplace_back(h.caption, ColumnKind::Text, h.widthTwips, Converter::Integer, grid::SignedKey); break;
      case ColKind::MW:
      case ColKind::Density:
        out.emplace_back(h.caption, ColumnKind::Text, h.widthTwips, Converter::PositiveDouble, grid::SignedKey);
        break;
      default: out.emplace_back(h.caption, ColumnKind::Text, h.widthTwips, Converter::Double, grid::SignedKey); break;
    }
  }
  return out;
}

// Compares the number at the start of each entry, not its position, since the list leaves out
// disabled components.
int ComponentTable::nameEntry(std::int32_t k) const {
  for (std::size_t i = 0; i < names_.entries.size(); ++i)
    if (grid::EntryNumber(names_.entries[i]) == k) return static_cast<int>(i);
  return -1;
}

// A record of another revision than 1 gives its stored index directly and claims nothing. For
// revision 1 the first enabled component of the same name wins. With `mustBeUnclaimed`, two
// records of one name take two components of that name in turn, and a third record gets 0 if there
// are only two.
std::int16_t ComponentTable::match(std::int32_t record, bool mustBeUnclaimed) {
  const auto r = app_.EMComp(record);
  if (!r) return 0;
  if (r->revision() != 1) return r->Index();
  const std::string name = r->PkName();
  for (std::int32_t j = 1; j <= app_.MetTotalComps() && j <= kRecords; ++j) {
    const auto n = app_.NormComp(j);
    if (!n || !n->Enabled() || (mustBeUnclaimed && n->IsUsd()) || !SameName(n->PkName(), name)) continue;
    n->IsUsd(true);
    return static_cast<std::int16_t>(j);
  }
  return 0;
}

void ComponentTable::SetLUI() {
  names_ = ComponentNameList(app_);
  method_ = app_.EM()->MethodMode();
  // The map must be set before InitGrid, and the old one is handed in because an unknown method
  // keeps it.
  map_ = ColumnMapFor(method_, firmware_, map_);
  grid_.InitGrid();
  // While this is set RowShown does not match again. Its match ignores claims and would give the
  // first component of a repeated name to every row of that name.
  filling_ = true;
  // Claims left by the previous fill are cleared; otherwise no revision 1 record would find a free
  // component this time.
  for (std::int32_t j = 1; j <= app_.MetTotalComps() && j <= kRecords; ++j)
    if (const auto n = app_.NormComp(j); n && n->Enabled()) n->IsUsd(false);
  std::int32_t rows = 0;
  for (std::int32_t i = 1; i <= kRecords; ++i) {
    const auto r = app_.EMComp(i);
    if (!r || r->Index() <= 0) continue;
    shownComponent_ = match(i, true);
    // A record without a component gets no row and the next ones move up: if record 2 finds none,
    // record 3 is drawn in row 2.
    if (shownComponent_ == 0) continue;
    grid_.AddRow(++rows);
    grid_.Updating = true;
    grid_.ShowRow(i, rows);
  }
  grid_.Updating = false;
  filling_ = false;
  grid_.SetCurrentCell(1, 1);
}

void ComponentTable::RowShown(std::int32_t record, std::int32_t) {
  // A pasted line is drawn for the component its record names, claimed or not.
  if (!filling_) shownComponent_ = match(record, false);
}

void ComponentTable::ShowCell(grid::GridPresenter& grid, std::int32_t record, std::int32_t row, std::int32_t col) {
  const auto r = app_.EMComp(record);
  if (!r || shownComponent_ == 0) return;  // no component: the row stays as it was
  const ColKind kind = map_.KindAt(col);
  switch (kind) {
    case ColKind::Active: grid.SetCheck(row, col, r->Enabled()); break;
    case ColKind::CompName: {
      if (r->Index() < 0) r->Index(0);
      const int e = nameEntry(shownComponent_);
      grid.SetText(row, col, e >= 0 ? names_.entries[static_cast<std::size_t>(e)] : names_.entries.front());
      // A component the list does not name: "0. None" shown, the record's own index kept for the store.
      if (e < 0) grid.SetData(row, col, std::to_string(r->Index()));
      break;
    }
    case ColKind::Index: {
      const int e = nameEntry(shownComponent_);
      grid.SetText(row, col, e >= 0 ? std::to_string(shownComponent_) : "0");
      break;
    }
    case ColKind::CompType:
      // A type beyond the list is reset to 0 in the record itself, which keeps the lookup on the
      // next line in range.
      if (r->CompType() >= ComponentTypeEntries().size()) r->CompType(0);
      grid.SetText(row, col, ComponentTypeEntries()[r->CompType()]);
      break;
    case ColKind::Bj: grid.SetText(row, col, std::to_string(r->Bj())); break;
    default:
      if (const DoubleField f = FieldOf(kind, method_)) grid.SetText(row, col, grid.FormatCell(col, ((*r).*f.get)()));
      break;
  }
}

void ComponentTable::GetLUISingleCell(grid::GridPresenter& grid, std::int32_t row, std::int32_t col) {
  const auto r = app_.EMComp(row);
  if (!r) return;
  const ColKind kind = map_.KindAt(col);
  switch (kind) {
    case ColKind::Nr:
    case ColKind::Index:
    case ColKind::Count: break;
    case ColKind::Active: r->Enabled(grid.Checked(row, col)); break;
    case ColKind::CompName: {
      const std::string& text = grid.Text(row, col);
      const std::string& kept = grid.Data(row, col);
      std::int32_t index = grid::EntryNumber(text);
      // The cell data holds the index ShowCell kept for a component the list does not name. A cell
      // showing "0. None" with "7" kept stores 7 again, not 0.
      if (index == 0 && !kept.empty()) index = std::stoi(kept);
      // Limits the number before it is narrowed to 16 bits, so 40000 is stored as 32767 and does
      // not wrap to a negative index.
      index = std::clamp<std::int32_t>(index, -32768, 32767);
      r->Index(static_cast<std::int16_t>(index));
      const auto n = index > 0 ? app_.NormComp(index) : nullptr;
      // The name is stored along with the index because the next fill matches revision 1 records
      // by name. Without a component the name is emptied.
      r->PkName(n ? n->PkName() : "");
      break;
    }
    case ColKind::CompType: r->CompType(static_cast<std::uint8_t>(grid.CellNumber(row, col))); break;
    case ColKind::Bj: r->Bj(static_cast<std::int16_t>(grid.CellNumber(row, col))); break;
    default:
      if (const DoubleField f = FieldOf(kind, method_)) ((*r).*f.set)(grid.CellNumber(row, col));
      break;
  }
}

std::vector<std::string> ComponentTable::ListEntries(const grid::GridPresenter&, std::int32_t, std::int32_t col) const {
  if (col == map_[ColKind::CompName]) return names_.entries;
  if (col == map_[ColKind::CompType]) return ComponentTypeEntries();
  return {};
}

std::int32_t ComponentTable::ListOpenIndex(const grid::GridPresenter& grid, std::int32_t row, std::int32_t col,
                                           std::int32_t preset) const {
  if (col != map_[ColKind::CompName]) return preset;
  // The name list opens on the entry whose whole text the cell holds, else on "0. None".
  const auto it = std::find(names_.entries.begin(), names_.entries.end(), grid.Text(row, col));
  return it == names_.entries.end() ? 0 : static_cast<std::int32_t>(it - names_.entries.begin());
}

// Row 0 is the heading. With 5 grid rows, records 1 to 4 get revision 1 and are matched by name
// from then on, records 5 to 100 are disabled, and 4 is handed on as the count.
void ComponentTable::CloseWriteBack(grid::GridPresenter& grid) {
  const std::int32_t rows = grid.Rows();
  for (std::int32_t r = 1; r < rows; ++r)
    if (const auto rec = app_.EMComp(r)) rec->revision(1);
  for (std::int32_t i = rows; i <= kRecords; ++i)
    if (const auto rec = app_.EMComp(i)) rec->Enabled(false);
  if (rows < kRecords + 1) app_.SetUnusedEMComp(rows - 1);
  app_.EM()->TotalComp(static_cast<std::int16_t>(rows - 1));
}

void ComponentTable::CopyLineFrom(std::int32_t record) {
  if (const auto r = app_.EMComp(record)) {
    // This changes the source record too: from now on match() finds it by its name and no longer
    // by its index.
    r->revision(1);
    lineBuffer_->Copy(r);
  }
}

void ComponentTable::PasteLineInto(std::int32_t record) {
  if (const auto r = app_.EMComp(record)) {
    r->revision(1);
    r->Copy(lineBuffer_);
  }
}

void ComponentTable::ContextMenu(const std::string&) {
  if (p_.rightClick) p_.rightClick(grid_.CurrentCol == 0);
}

void ComponentTable::refreshIndex() {
  const std::int32_t row = grid_.Row();
  // "0. None", an empty or a non-numeric name give 0.
  const std::int32_t number = grid::EntryNumber(grid_.Text(row, map_[ColKind::CompName]));
  grid_.SetText(row, map_[ColKind::Index], std::to_string(std::max(0, number)));
}

// SetLUI skips records of index 0, so the store would overwrite or disable active air and water
// records among them. They are copied out first and written back behind the rows: if the grid has
// 5 rows after the store, two kept records go to 4 and 5 and TotalComp becomes 5.
std::int32_t ComponentTable::GetLUI() {
  constexpr std::uint8_t kAir = 1, kWater = 2;
  std::vector<ComRef<CAAEMCompConstRec>> kept;
  for (std::int32_t i = 1; i <= kRecords; ++i) {
    const auto r = app_.EMComp(i);
    if (!r || !r->Enabled() || r->Index() != 0 || (r->CompType() != kAir && r->CompType() != kWater)) continue;
    // Revision 1 on both sides: the copy takes the extension (mass and molar values) along.
    r->revision(1);
    // A separate record is needed, since the store below changes the one `r` points to.
    auto copy = std::make_shared<CAAEMCompConstRec>();
    copy->revision(1);
    copy->Copy(r);
    kept.push_back(copy);
  }
  const std::int32_t result = grid_.GetLUI();
  // The blank entry row's record is the first free one.
  std::int32_t next = grid_.Rows() - 1;
  for (const auto& k : kept) {
    const auto r = app_.EMComp(next);
    if (!r) break;
    r->Copy(k);
    ++next;
  }
  if (!kept.empty()) app_.EM()->TotalComp(static_cast<std::int16_t>(next - 1));
  return result;
}

// The sort works on the records and the fill reads them back, so an open cell and all rows must be
// stored before it, or their edits would be lost.
void ComponentTable::ComponentSort() {
  grid_.LeaveCell();
  GetLUI();
  SortEmComponents(app_);
  SetLUI();
}

void ComponentTable::RefreshTable(bool sort) {
  if (grid_.CurrentRow < 0) return;
  // The settings go first because SetLUI reads the calculation method back from the application.
  if (p_.storeProperties) p_.storeProperties();
  if (sort) SortEmComponents(app_);
  SetLUI();
  // Reset last, after the fill has set the current cell, so that another call does nothing until a
  // row is current again.
  grid_.CurrentRow = -1;
}

}  // namespace workbench::gasquality
