#pragma once
// The sequence window's three tables on the grid core: the main sequence (100 lines), the
// verification block and the calibration block (20 lines each). Grid row r shows line r - 1 of its
// table; every row up to the table's size is a line, and below the limit one empty new row follows.
// The calibration block in GOST mode is a fixed block of five lines whose cells the window fills
// itself, only the stream and the flush time of line 1 editable.
#include "GridDescriptor.h"
#include "GridPresenter.h"
#include "MessagePort.h"
#include "SequenceServices.h"

#include <cstdint>
#include <string>
#include <vector>

namespace workbench::automation {

// What the three tables share: the model, the services, the value lists and GOST mode.
struct SequenceContext {
  SequenceTables tables;
  SequenceServices& services;
  MessagePort& messages;
  bool gostMode = false;
  // The value lists (FillLists): the run types, the calibration types and the slots.
  std::vector<std::string> sampleTypes;
  std::vector<std::string> runTypes;
  std::vector<std::string> calcTypes;
  std::vector<std::string> slotEntries;

  void FillLists();
  void FillCalibrationLists();
};

// A table's copy buffer: a line of the table's class, empty (level -1) from the window's load.
template <class Line>
struct LineBuffer {
  ComRef<Line> line;
  void Create() {
    line = createObject<Line>();
    line->CalLevel(-1);
  }
  void Release() { line = nullptr; }
  void CopyFrom(const ComRef<Line>& source) {
    if (line && source) line->Copy(source);
  }
  void PasteInto(const ComRef<Line>& target) const {
    if (line && target) target->Copy(line);
  }
};

// The first entry whose leading number is `number`; "" when there is none.
std::string EntryOf(const std::vector<std::string>& entries, std::int32_t number);

class SequenceGrid : public grid::GridDescriptor {
 public:
  explicit SequenceGrid(SequenceContext& context) : c_(context) {}
  // The table's lines (100 or 20).
  virtual std::int32_t TableSize() const = 0;
  // The slot column, 0 without multi-solution firmware.
  virtual std::int32_t SlotColumn() const = 0;
  // The row is the grid's empty new row (below the limit the last row; at the limit the last row
  // while it is still empty).
  static bool IsNewRow(const grid::GridPresenter& grid, std::int32_t row);

  void CloseWriteBack(grid::GridPresenter& grid) override;
  bool Running() const override { return c_.services.Running(); }
  void SetModified() override { c_.services.SetModified(); }
  void ContextMenu(const std::string& menu) override {
    if (onContextMenu) onContextMenu(menu);
  }
  std::function<void(const std::string&)> onContextMenu;

 protected:
  grid::GridRules GrowingRules(std::int32_t limit) const;
  // The level check: false after the message, with the cell emptied.
  bool LevelPasses(grid::GridPresenter& grid, std::int32_t row, std::int32_t col, const char* table) const;
  // Where a table shows the fields every line has (the slot column 0 without one).
  struct LineColumns {
    std::int32_t replicates, level, stream, flush, slot;
  };
  // Shows or writes a cell of those fields (the level is only shown here: each table writes its own);
  // false for another column.
  template <class Line>
  bool ShowShared(grid::GridPresenter& grid, std::int32_t row, std::int32_t col, const ComRef<Line>& line,
                  const LineColumns& at) const;
  template <class Line>
  bool WriteShared(const std::string& text, std::int32_t col, const ComRef<Line>& line, const LineColumns& at) const;
  // The slot's entry; a negative slot becomes 0 in the line and, like a slot no entry has, shows empty.
  template <class Line>
  void ShowSlot(grid::GridPresenter& grid, std::int32_t row, std::int32_t col, const ComRef<Line>& line) const {
    if (line->Slot() < 0) {
      line->Slot(0);
      grid.SetText(row, col, "");
      return;
    }
    grid.SetText(row, col, EntryOf(c_.slotEntries, line->Slot()));
  }
  virtual void MarkFree(std::int32_t line) = 0;
  SequenceContext& c_;
};

class MainSequenceGrid : public SequenceGrid {
 public:
  using SequenceGrid::SequenceGrid;
  std::int32_t TableSize() const override { return 100; }
  std::int32_t SlotColumn() const override { return c_.services.MultiSolutions() ? 6 : 0; }
  grid::GridRules Rules() const override;
  std::vector<grid::Column> Columns() const override;
  bool RecordInUse(std::int32_t record) const override;
  std::vector<std::string> ListEntries(const grid::GridPresenter& grid, std::int32_t row, std::int32_t col) const override;
  void ShowCell(grid::GridPresenter& grid, std::int32_t record, std::int32_t row, std::int32_t col) override;
  void GetLUISingleCell(grid::GridPresenter& grid, std::int32_t row, std::int32_t col) override;
  void CreateCopyBuffer() override { copyBuffer.Create(); }
  void ReleaseCopyBuffer() override { copyBuffer.Release(); }
  void CopyLineFrom(std::int32_t record) override { copyBuffer.CopyFrom(line(record)); }
  void PasteLineInto(std::int32_t record) override { copyBuffer.PasteInto(line(record)); }
  void BlankRecord(std::int32_t record) override;
  LineBuffer<CAutomMainRecord> copyBuffer;

 private:
  ComRef<CAutomMainRecord> line(std::int32_t record) const { return c_.tables.main->Table(record - 1); }
  LineColumns columns() const { return {2, 3, 4, 5, SlotColumn()}; }
  void MarkFree(std::int32_t line) override;
};

// The verification and the calibration block share the record class and most rules.
class BlockGrid : public SequenceGrid {
 public:
  using SequenceGrid::SequenceGrid;
  std::int32_t TableSize() const override { return 20; }
  void CreateCopyBuffer() override { copyBuffer.Create(); }
  void ReleaseCopyBuffer() override { copyBuffer.Release(); }
  void CopyLineFrom(std::int32_t record) override { copyBuffer.CopyFrom(line(record)); }
  void PasteLineInto(std::int32_t record) override { copyBuffer.PasteInto(line(record)); }
  void BlankRecord(std::int32_t record) override;
  LineBuffer<CAutomationVCRecord> copyBuffer;

 protected:
  virtual ComRef<CAutomationVC> table() const = 0;
  ComRef<CAutomationVCRecord> line(std::int32_t record) const { return table()->Table(record - 1); }
  void MarkFree(std::int32_t line) override;
};

class VerificationGrid : public BlockGrid {
 public:
  using BlockGrid::BlockGrid;
  std::int32_t SlotColumn() const override { return c_.services.MultiSolutions() ? 5 : 0; }
  grid::GridRules Rules() const override { return GrowingRules(20); }
  std::vector<grid::Column> Columns() const override;
  bool RecordInUse(std::int32_t record) const override { return line(record)->CalLevel() > 0; }
  std::vector<std::string> ListEntries(const grid::GridPresenter& grid, std::int32_t row, std::int32_t col) const override;
  void ShowCell(grid::GridPresenter& grid, std::int32_t record, std::int32_t row, std::int32_t col) override;
  void GetLUISingleCell(grid::GridPresenter& grid, std::int32_t row, std::int32_t col) override;

 protected:
  ComRef<CAutomationVC> table() const override { return c_.tables.verification; }

 private:
  LineColumns columns() const { return {1, 2, 3, 4, SlotColumn()}; }
};

class CalibrationGrid : public BlockGrid {
 public:
  static constexpr std::int32_t kGostLines = 5;
  using BlockGrid::BlockGrid;
  // The grid core over this table: its current row decides the cells editable in GOST mode.
  const grid::GridPresenter* core = nullptr;
  std::int32_t SlotColumn() const override { return c_.services.MultiSolutions() ? 6 : 0; }
  grid::GridRules Rules() const override;
  std::vector<grid::Column> Columns() const override;
  bool RecordInUse(std::int32_t record) const override;
  std::vector<std::string> ListEntries(const grid::GridPresenter& grid, std::int32_t row, std::int32_t col) const override;
  void ShowCell(grid::GridPresenter& grid, std::int32_t record, std::int32_t row, std::int32_t col) override;
  void GetLUISingleCell(grid::GridPresenter& grid, std::int32_t row, std::int32_t col) override;
  // GOST mode: the cell holds a fixed value, painted blue with white text.
  bool FixedCell(std::int32_t row, std::int32_t col) const;

 protected:
  ComRef<CAutomationVC> table() const override { return c_.tables.calibration; }

 private:
  LineColumns columns() const { return {1, 2, 4, 5, SlotColumn()}; }
};

}  // namespace workbench::automation
