#pragma once
// The normalisation table on the one grid core: one row per named normalisation record on a channel,
// the store of the rows into the records at write-back (with the compaction), the rename carried
// into the component constants table at once, and the synchronisation of added and removed
// components with that table. No display: the window puts a view and a button over it.
#include "AnyApp.h"
#include "GridPresenter.h"
#include "MessagePort.h"
#include "NormRecords.h"

#include <functional>

namespace workbench::gasquality {

class NormTable : public grid::GridDescriptor {
 public:
  enum Col : std::int32_t {
    kNr = 0, kActive, kPeakName, kChannel, kIgnore, kBridge, kEstimate, kEstConc, kTestConc, kRefPeak,
    kRefPerc, kGroup, kPkTableNr
  };
  struct Ports {
    std::function<bool()> running;              // a sequence or a single run is going
    std::function<void()> modified;             // marks the window modified
    std::function<void(bool menu)> rightClick;  // `menu`: the window becomes ChildForm and pops up mnuEdit
    // The calorific power window refills its component table and writes it back; when it is closed
    // it is opened for that only when `openWhenClosed`.
    std::function<void(bool openWhenClosed)> refreshCalorific;
  };
  struct EditFlags {
    bool rowsChanged = false;
    bool lineInserted = false;
    bool nameChanged = false;
  };
  static constexpr const char* kTitle = "Synchronize";
  static constexpr const char* kSyncFirst = "Component name is changed, please sync first!";
  static constexpr const char* kMultipleTypes =
      "It's not possible to synchronize changes with multiple editing types. Please press OK to return to "
      "original table and make changes one by one.";
  static constexpr const char* kExitTitle = "Exit Norm";
  static constexpr const char* kExitQuestion =
      "Normalization table modified.\nDo you want to Sync the components table in Calorific Power settings ?";
  static constexpr const char* kNoFreeRecord =
      "No free record is left in the Components table in Calorific Power settings; not added:";

  NormTable(CAnyApp& app, bool research, workbench::MessagePort& messages, Ports ports);
  grid::GridPresenter& grid() { return grid_; }
  const EditFlags& flags() const { return flags_; }

  // The window's load: lists, fill, copy buffer, edit flags cleared.
  void Load();
  void SetLUI() {
    grid_.SetLUI();
    edited_ = false;
  }
  std::int32_t GetLUI() { return grid_.GetLUI(); }
  // The closing steps; each runs even when an earlier one fails.
  void Unload();

  // The line commands; Paste, Insert and Delete Line are refused after a rename.
  void CopyLine() { grid_.CopyLine(); }
  void PasteLine();
  void InsertLine();
  void DeleteLine();
  void FillDown() { grid_.FillDown(); }

  // The grid against the component constants table (IsUsed of the records set on the way).
  Comparison Compare();
  // The "Synchronize" button.
  void Synchronize();
  // The closing question; false when the user declined (the grid's edits are dropped).
  bool SyncToEMTableYesNo();

  // GridDescriptor.
  grid::GridRules Rules() const override;
  std::vector<grid::Column> Columns() const override;
  bool RecordInUse(std::int32_t record) const override;
  void ShowCell(grid::GridPresenter& grid, std::int32_t record, std::int32_t row, std::int32_t col) override;
  void GetLUISingleCell(grid::GridPresenter& grid, std::int32_t row, std::int32_t col) override;
  std::vector<std::string> ListEntries(const grid::GridPresenter& grid, std::int32_t row, std::int32_t col) const override;
  void CellLeft(grid::GridPresenter& grid, std::int32_t row, std::int32_t col, const std::string& before) override;
  void CloseWriteBack(grid::GridPresenter& grid) override;
  void CreateCopyBuffer() override;
  void ReleaseCopyBuffer() override { lineBuffer_.reset(); }
  void CopyLineFrom(std::int32_t record) override;
  void PasteLineInto(std::int32_t record) override;
  bool Running() const override { return p_.running && p_.running(); }
  void SetModified() override {
    edited_ = true;
    if (p_.modified) p_.modified();
  }
  void ContextMenu(const std::string& menu) override;

 private:
  bool refusedAfterRename();
  // Compare() that also hands back the rows as compared (1..n, entry 0 unused), matched marks set.
  Comparison compare(std::vector<CompareEntry>& rows);
  // Runs a row command; true when it acted (the core forgets the clicked row once it has).
  template <class Command>
  bool acted(Command command);
  void clearFlags() { flags_ = EditFlags{}; }

  CAnyApp& app_;
  // The user changed the table since it was filled: only then does closing offer the
  // synchronisation and write the table back.
  bool edited_ = false;
  bool research_;
  workbench::MessagePort& messages_;
  Ports p_;
  grid::GridPresenter grid_;
  ComRef<CAANormRec> lineBuffer_;
  // A row was copied since the load: before that the buffer holds no component (channel -1), which a
  // paste would write into a record that the write-back then neither keeps nor counts.
  bool copied_ = false;
  EditFlags flags_;
};

}  // namespace workbench::gasquality
