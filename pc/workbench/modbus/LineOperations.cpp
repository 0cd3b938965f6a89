/*
 * Carries out the line commands of the register grid on the row in CurrentRow. Copy, paste and
 * delete run an option dialog first and read its results once it has closed. Copied registers wait
 * in the window's copy buffer, while copySingle_, copyMulti_, copyStart_ and copyLast_ tell a
 * later paste what that buffer holds. Paste, fill and delete end with trimRows once they are past
 * their early checks.
 */
#include "LineOperations.h"

#include "ModbusSetup.h"
#include "ModbusTableObjects.h"

#include <algorithm>
#include <limits>

namespace workbench::modbus {

namespace {

constexpr std::int32_t kLastLine = ModbusSetup::kGridRows;

// Addresses are advanced in 64 bits and tested here before the narrowing cast, so a step past
// 2147483647 is refused instead of wrapping.
bool fitsRegister(std::int64_t address) {
  return address >= std::numeric_limits<std::int32_t>::min() && address <= std::numeric_limits<std::int32_t>::max();
}

// The width of a register row counted as below address 5000, whatever the convention.
std::int64_t lowWidth(const CModbusRegister& reg) {
  // Starting from address 0, the next address is the width itself, for example 2 for a
  // two-register value.
  return GetNextRegAddress(0, reg.RegType(), reg.MODBUSDataType(), 0);
}

}  // namespace

// Load must come first, because it clears the boxes and ticks that the later calls propose.
// Selecting single-line mode only ticks the box: the getter of the same name stays false until
// PressOK, so a cancelled dialog reports no mode.
LineOptionPresenter LineOperations::dialog(LineDialogKind kind, std::int32_t line) const {
  LineOptionPresenter d(kind, p_.dialogLoaded);
  d.Load();
  d.OK(false);
  d.StartLine(line);
  d.SingleLineModeSelected(true);
  return d;
}

// Row 0 is the header. With 12 rows the last index is 11, the empty line, and the result is 10;
// with 1001 rows and a filled row 1000 the result is 1000.
std::int32_t LineOperations::lastTableLine() const {
  const workbench::grid::GridPresenter& grid = p_.window.Grid();
  const std::int32_t last = grid.Rows() - 1;
  return last >= kLastLine && !grid.RowIsEmpty(last) ? last : last - 1;
}

void LineOperations::trimRows() {
  p_.window.Grid().SetRowCount(p_.window.GetLastTableRowFlexGrid() + 2);
}

void LineOperations::CopyLine() {
  workbench::grid::GridPresenter& grid = p_.window.Grid();
  if (grid.CurrentRow < 1) return;
  LineOptionPresenter d = dialog(LineDialogKind::Copy, grid.CurrentRow);
  p_.dialogs.ShowModal(d);
  // After a single-line copy LastLine is still 0, as PressOK reads it for blocks only. The range
  // may therefore be used only when copySingle_ is false.
  copySingle_ = d.SingleLineModeSelected();
  copyMulti_ = d.MultiLineModeSelected();
  copyStart_ = d.StartLine();
  copyLast_ = d.LastLine();

  const std::int32_t last = lastTableLine();
  bool copied = false;
  if (d.OK() && copyStart_ >= 1 && copyStart_ <= last) {
    if (copySingle_) {
      grid.ReadRow(copyStart_);
      if (const auto entry = p_.window.CopyBufferEntry(0)) {
        entry->Copy(p_.window.Register(copyStart_));
        copied = true;
      }
    } else if (copyMulti_ && copyLast_ >= copyStart_ && copyLast_ <= last &&
               copyLast_ - copyStart_ < ModbusSetup::kCopyBufferSize) {
      for (std::int32_t i = copyStart_; i <= copyLast_; ++i) {
        grid.ReadRow(i);
        if (const auto entry = p_.window.CopyBufferEntry(i - copyStart_)) entry->Copy(p_.window.Register(i));
      }
      copied = true;
    }
  }
  // The pressed line is given up only after a copy that worked; after a cancel or a refusal it
  // stays current.
  if (copied) {
    grid.CurrentRow = -1;
  } else {
    // A cancelled or refused copy leaves nothing to paste, not the buffer's older content.
    copyStart_ = -1;
  }
}

void LineOperations::PasteLine() {
  workbench::grid::GridPresenter& grid = p_.window.Grid();
  if (grid.CurrentRow < 1) return;
  const auto first = p_.window.CopyBufferEntry(0);
  if (!first) return;
  LineOptionPresenter d = dialog(LineDialogKind::Paste, grid.CurrentRow);
  d.StartAddress(first->ModbusReg() + lowWidth(*first));
  // After a block copy the number of copied lines ends the paste, so an end address would have no
  // effect.
  if (copyMulti_) d.HideRegisterEndAddress();
  p_.dialogs.ShowModal(d);

  // The dialog opens even when there is nothing to paste; a copyStart_ of 0 or -1 then stops the
  // paste here. A box without a number reads as 0, which the tests below refuse as well.
  if (d.OK() && copyStart_ > 0) {
    if (d.SingleLineModeSelected() && d.StartLine() > 0) {
      pasteSingle(d.StartLine());
    } else if (d.MultiLineModeSelected() && d.StartAddress() > 0) {
      pasteBlock(d.StartAddress(), d.EndAddress(), d.IncreasePeakColumn(), d.StartFromPeakValue());
    }
  }
  trimRows();
}

// Overwrites an existing line, the empty last one included. Entry 0 is the source after a block
// copy too; PasteLine has already checked that it exists.
void LineOperations::pasteSingle(std::int32_t line) {
  workbench::grid::GridPresenter& grid = p_.window.Grid();
  if (line >= grid.Rows() || line > kLastLine) return;
  const auto entry = p_.window.CopyBufferEntry(0);
  const std::int64_t address = entry->ModbusReg() + lowWidth(*entry);
  if (!fitsRegister(address)) return;
  // The entry keeps its advanced address, so that the next single-line paste takes the next one.
  entry->ModbusReg(static_cast<std::int32_t>(address));
  p_.window.Register(line)->Copy(entry);
  grid.ShowRow(line, line);
  grid.CurrentRow = -1;
}

void LineOperations::pasteBlock(std::int64_t startAddress, std::int64_t endAddress, bool increasePeak,
                                std::int64_t peak) {
  workbench::grid::GridPresenter& grid = p_.window.Grid();
  std::int32_t target = p_.window.GetLastTableRowFlexGrid() + 1;
  // After a single-line copy entry 0 goes to every line while the addresses last; after a block copy
  // each entry goes once.
  const std::int32_t entries =
      copySingle_ ? 0 : std::clamp(copyLast_ - copyStart_ + 1, 1, ModbusSetup::kCopyBufferSize);
  std::int64_t address = startAddress;
  for (std::int32_t k = 0; target <= kLastLine; ++k) {
    // The k > 0 test lets the first line through even when the end address lies below the start.
    // After a single-line copy of a two-register value, start 100 and end 104 give lines at 100,
    // 102 and 104: the end is compared with a value's first register.
    if (k > 0 && (copySingle_ ? address > endAddress : k >= entries)) break;
    if (!fitsRegister(address)) break;
    const auto entry = p_.window.CopyBufferEntry(copySingle_ ? 0 : k);
    if (!entry) break;
    grid.SetRowCount(grid.Rows() + 1);
    // The buffer entry itself takes the new address and peak number, so a later paste starts from
    // these values and not from those of the copied line.
    entry->ModbusReg(static_cast<std::int32_t>(address));
    if (increasePeak) {
      // Peak numbers past 32767 stay at 32767 instead of wrapping to negative ones.
      entry->PeakNr(static_cast<std::int16_t>(
          std::clamp<std::int64_t>(peak, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max())));
      ++peak;
    }
    p_.window.Register(target)->Copy(entry);
    grid.ShowRow(target, target);
    ++target;
    // Here the real address and protocol decide the step, unlike in lowWidth, so the width can
    // change within one paste as the addresses pass 5000 under protocol 1.
    address = GetNextRegAddress(address, entry->RegType(), entry->MODBUSDataType(), p_.window.Protocol());
  }
  grid.CurrentRow = -1;
}

void LineOperations::FillDown() {
  workbench::grid::GridPresenter& grid = p_.window.Grid();
  const std::int32_t line = grid.CurrentRow;
  const std::int32_t col = grid.CurrentCol;
  // The last row has no line below it to fill, so it is refused along with the header and cells
  // outside the grid.
  if (line < 1 || col < 1 || col >= grid.Cols() || line >= grid.Rows() - 1) return;
  grid.ReadRow(line);
  const std::int32_t last = lastTableLine();
  for (std::int32_t t = line + 1; t <= last; ++t) {
    p_.window.ShowCell(grid, line, t, col);
    p_.window.GetLUISingleCell(grid, t, col);
  }
  grid.CurrentRow = -1;
  grid.CurrentCol = -1;
  trimRows();
}

void LineOperations::InsertLine() {
  workbench::grid::GridPresenter& grid = p_.window.Grid();
  const std::int32_t line = grid.CurrentRow;
  // A full grid (1000 lines) takes no more; register rows move only when the window stores.
  if (line < 1 || line >= grid.Rows() || grid.Rows() > kLastLine) return;
  grid.InsertRowAt(line);
  // The rows from the inserted one downwards have moved by one, so the numbering is redone from
  // there.
  grid.RenumberRows(line);
  grid.CurrentRow = -1;
}

void LineOperations::DeleteLine() {
  workbench::grid::GridPresenter& grid = p_.window.Grid();
  if (grid.CurrentRow < 1) return;
  LineOptionPresenter d = dialog(LineDialogKind::Delete, grid.CurrentRow);
  p_.dialogs.ShowModal(d);
  // A cancelled dialog gives start line 0, so nothing is deleted.
  const std::int32_t start = d.StartLine();
  const std::int32_t last = d.SingleLineModeSelected() ? start : d.LastLine();
  if (start > 0 && last >= start && last <= grid.Rows() - 1) {
    bool removed = false;
    for (std::int32_t i = start; i <= last; ++i) {
      // The header and one line always remain, even when the block covers the whole grid.
      if (grid.Rows() <= 2) break;
      grid.RemoveRowAt(start);
      removed = true;
    }
    if (removed) grid.RenumberRows(start);
    grid.CurrentRow = -1;
  }
  trimRows();
}

std::string LineOperations::ClipboardText() const { return p_.window.Grid().ClipboardText(lastTableLine()); }

void LineOperations::CopyToClipboard() {
  p_.clipboard.Clear();
  p_.clipboard.SetText(ClipboardText());
}

}  // namespace workbench::modbus
