#pragma once
// What the alarm and verification check windows share over the grid core: a growing table of up to
// N records, each naming a parameter (type and number from the parameter catalogue) with a minimum
// and a maximum; "Active", "Param Type", "Parameter", "Minimum", "Maximum" in columns 1 to 5; the
// row commands of the Edit menu; and the write-back that closes up the rows and marks the records
// after the last row unused.
//
// A stored type that the window's type list lacks shows as the list's first entry, but the row
// keeps its type and parameter number (as the cells' hidden data) until the user picks another type,
// so that writing the table back loses no alarm or check.
#include "GenericNumber.h"
#include "GridPresenter.h"
#include "IoTable.h"
#include "KeyFilters.h"
#include "NumberedList.h"
#include "ParamCatalogue.h"

#include <cstdint>
#include <string>
#include <vector>

namespace workbench::appsettings {

template <class Record>
class LimitTable : public IoTable {
 public:
  enum Col : std::int32_t { kNumber, kActive, kType, kParam, kMinimum, kMaximum };
  using Table = ComRef<Record> (CAnyApp::*)(std::int32_t) const;

  // The table switch of the window's settings tab ("Alarm table enabled", "Verification table
  // enabled"): shown from the model as the grid is filled, written back only by the window's
  // Get...Properties; ticking it marks nothing modified.
  bool switchOn = false;
  std::vector<bool*> SwitchValues() override { return {&switchOn}; }

  grid::GridRules Rules() const override {
    grid::GridRules rules;
    rules.rowLimit = records_;
    return rules;
  }
  bool RecordInUse(std::int32_t record) const override {
    const auto rec = recordOf(table_, record);
    return rec && rec->ParamType() != 0;
  }
  const std::vector<std::string>& TypeEntries() const { return types_; }

  void ShowCell(grid::GridPresenter& grid, std::int32_t record, std::int32_t row, std::int32_t col) override {
    const auto rec = recordOf(table_, record);
    if (!rec) return;
    switch (col) {
      case kActive: grid.SetCheck(row, col, rec->Enabled()); break;
      case kType: {
        const std::int32_t index = grid::FindEntry(types_, rec->ParamType());
        grid.SetText(row, col, types_[static_cast<std::size_t>(index)]);
        grid.SetData(row, col, offered(rec->ParamType()) ? "" : std::to_string(rec->ParamType()));
        remembered_ = index;
        break;
      }
      case kParam: showParam(grid, row, rec->ParamType(), rec->CompID()); break;
      case kMinimum: grid.SetText(row, col, GeneralNumber(rec->MinimumValue(), 15)); break;
      case kMaximum: grid.SetText(row, col, GeneralNumber(rec->MaximumValue(), 15)); break;
      default: break;
    }
  }

  void GetLUISingleCell(grid::GridPresenter& grid, std::int32_t row, std::int32_t col) override {
    const auto rec = recordOf(table_, row);
    if (!rec) return;
    const std::string& text = grid.Text(row, col);
    switch (col) {
      case kActive: rec->Enabled(grid.Checked(row, col)); break;
      case kType: rec->ParamType(static_cast<std::uint8_t>(keptOr(grid, row, col))); break;
      case kParam: rec->CompID(static_cast<decltype(rec->CompID())>(keptOr(grid, row, col))); break;
      case kMinimum: rec->MinimumValue(WorkbenchGeneric::ToDouble(text)); break;
      case kMaximum: rec->MaximumValue(WorkbenchGeneric::ToDouble(text)); break;
      default: break;
    }
  }

  std::vector<std::string> ListEntries(const grid::GridPresenter&, std::int32_t row, std::int32_t col) const override {
    if (col == kType) return types_;
    if (col == kParam) {
      // The parameters of the type the record holds.
      const auto rec = recordOf(table_, row);
      return FillParamList(window_, rec ? rec->ParamType() : 0, source_);
    }
    return {};
  }

  std::int32_t ListOpenIndex(const grid::GridPresenter&, std::int32_t row, std::int32_t col,
                             std::int32_t preset) const override {
    if (col == kType) {
      remembered_ = preset;
      typeOpenRow_ = row;
    }
    return preset;
  }

  void AfterListLeft(grid::GridPresenter& grid, std::int32_t row, std::int32_t col) override {
    if (col != kType) return;
    // Only a type chosen in the open list can differ from the remembered entry.
    const bool wasOpen = typeOpenRow_ == row;
    typeOpenRow_ = -1;
    const std::int32_t chosen = grid::EntryNumber(grid.Text(row, col));
    if (!wasOpen || grid::FindEntry(types_, chosen) == remembered_) return;
    grid.SetData(row, col, "");
    const auto rec = recordOf(table_, row);
    if (!rec) return;
    // Another type starts with no parameter: every list has an entry numbered 0.
    rec->CompID(0);
    showParam(grid, row, static_cast<std::int16_t>(chosen), 0);
  }

  // A grid built anew has no list open.
  void RowsReset(std::int32_t) override { typeOpenRow_ = -1; }

  void CreateCopyBuffer() override { copyBuffer_ = InitialCopy(); }
  void ReleaseCopyBuffer() override { copyBuffer_ = nullptr; }
  void CopyLineFrom(std::int32_t record) override {
    if (const auto rec = recordOf(table_, record); rec && copyBuffer_) copyBuffer_->Copy(rec);
  }
  void PasteLineInto(std::int32_t record) override {
    if (const auto rec = recordOf(table_, record); rec && copyBuffer_) rec->Copy(copyBuffer_);
  }
  void BlankRecord(std::int32_t record) override {
    if (const auto rec = recordOf(table_, record)) {
      rec->ParamType(0);
      rec->Enabled(false);
    }
  }

 protected:
  LimitTable(IInstrument& root, CAppStatusGUI& gui, FormKind kind, ParamWindow window, Table table,
             std::int32_t records)
      : IoTable(root, gui, kind), window_(window), table_(table), records_(records),
        types_(ParamTypeEntries(window)), source_(root) {}

  // Columns 1 to 5 with the limits' widths.
  static std::vector<grid::Column> LimitColumns(std::int32_t minimumWidth, std::int32_t maximumWidth) {
    return {{"#", grid::ColumnKind::Number, 500},
            {"Active", grid::ColumnKind::Check, 700},
            {"Param Type", grid::ColumnKind::List, 3000},
            {"Parameter", grid::ColumnKind::List, 3000},
            {"Minimum", grid::ColumnKind::Text, minimumWidth, grid::Converter::Double, grid::SignedKey},
            {"Maximum", grid::ColumnKind::Text, maximumWidth, grid::Converter::Double, grid::SignedKey}};
  }
  // The copy buffer as the window loads.
  virtual ComRef<Record> InitialCopy() const = 0;
  // Marks the records after the last row unused: none when the grid holds all N records. Marking
  // keeps a record's type, and a record of a type is shown as a row: a record whose row moved up into
  // an earlier record (the rows close up) would come back as a second, empty row, so the type goes.
  void MarkUnusedAfterLastRow(const grid::GridPresenter& grid, void (CAnyApp::*mark)(std::int32_t)) {
    const auto app = root_.DAppl();
    if (!app) return;
    const std::int32_t first = grid.Rows() - 1 == records_ ? records_ + 1 : grid.Rows() - 1;
    ((*app).*mark)(first);
    for (std::int32_t r = first; r <= records_; ++r) {
      if (const auto rec = recordOf(table_, r)) rec->ParamType(0);
    }
  }

 private:
  bool offered(std::int32_t type) const {
    const std::int32_t index = grid::FindEntry(types_, type);
    return grid::EntryNumber(types_[static_cast<std::size_t>(index)]) == type;
  }
  // The cell's kept value where it holds one, else the number at the start of its text.
  static std::int32_t keptOr(const grid::GridPresenter& grid, std::int32_t row, std::int32_t col) {
    const std::string& kept = grid.Data(row, col);
    return kept.empty() ? grid::EntryNumber(grid.Text(row, col)) : std::stoi(kept);
  }
  // The parameter cell: the entry of `compId` in the list of `type`; a row whose type the list
  // lacks keeps its number.
  void showParam(grid::GridPresenter& grid, std::int32_t row, std::int16_t type, std::int32_t compId) const {
    const auto list = FillParamList(window_, type, source_);
    grid.SetText(row, kParam, list[static_cast<std::size_t>(grid::FindEntry(list, compId))]);
    grid.SetData(row, kParam, offered(type) ? "" : std::to_string(compId));
  }

  ParamWindow window_;
  Table table_;
  std::int32_t records_;
  std::vector<std::string> types_;
  InstrumentCatalogueSource source_;
  ComRef<Record> copyBuffer_;
  // The type list's entry when a row's type was last shown or its list last opened, and the row
  // whose type list is open.
  mutable std::int32_t remembered_ = 0;
  mutable std::int32_t typeOpenRow_ = -1;
};

}  // namespace workbench::appsettings
