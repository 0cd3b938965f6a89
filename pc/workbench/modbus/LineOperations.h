#pragma once
// The Edit menu's six operations on whole lines of the Modbus register grid: copy one line or a
// block into the copy buffer, paste it to one line or append it with advancing register addresses
// and peak numbers, fill one column down, insert an empty line, delete one line or a block, and
// copy the grid to the clipboard as text. Copy, paste and delete ask their option dialog first.
//
// Each operation acts on the line of the last mouse press (the grid core's CurrentRow) and resets
// it once it has acted, so the next one needs a new right click. They refuse silently, move the
// current cell as the user does (each cell left is committed), and run while the instrument runs.
#include "GridSurface.h"
#include "LineOptionPresenter.h"
#include "RegisterWidth.h"

#include <cstdint>
#include <functional>
#include <string>

namespace workbench::modbus {

class ModbusSetup;

class LineOperations {
 public:
  struct Places {
    ModbusSetup& window;
    LineDialogPort& dialogs;
    workbench::grid::ClipboardPort& clipboard;
    // Runs as an option dialog loads, with its form name (the help topic); may be empty.
    std::function<void(const std::string& form)> dialogLoaded;
  };
  explicit LineOperations(Places places) : p_(std::move(places)) {}

  void CopyLine();
  void PasteLine();
  void InsertLine();
  void DeleteLine();
  void FillDown();
  void CopyToClipboard();
  // The header and every line that holds a register row (the empty last line left out).
  std::string ClipboardText() const;

 private:
  // A dialog loaded with the pressed line proposed in single-line mode.
  LineOptionPresenter dialog(LineDialogKind kind, std::int32_t line) const;
  // The last line that holds a register row: the one before the empty last line, or line 1000 of a
  // full table, which has no empty line.
  std::int32_t lastTableLine() const;
  void pasteSingle(std::int32_t line);
  void pasteBlock(std::int64_t startAddress, std::int64_t endAddress, bool increasePeak, std::int64_t peak);
  // Exactly one empty line after the last line with a parameter.
  void trimRows();

  Places p_;
  // The last copy: its modes and lines. The start line is 0 before any copy and -1 after a copy that
  // was cancelled or refused, so that nothing can be pasted until the next copy.
  bool copySingle_ = false;
  bool copyMulti_ = false;
  std::int32_t copyStart_ = 0;
  std::int32_t copyLast_ = 0;
};

}  // namespace workbench::modbus
