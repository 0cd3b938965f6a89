#pragma once
// The view under the grid core: what the core tells it (cells, rows, the current cell, the editor
// placed over a cell) and the ports it reaches (the clipboard). A view reports the user's moves back
// through GridPresenter::UserMovedTo; it may also report the core's own moves, which the core ignores.
#include <cstdint>
#include <string>
#include <vector>

namespace workbench::grid {

enum class CheckMark { None, Unchecked, Checked };

enum class EditorKind { None, Text, List };

// The one editor that may be open over a cell.
struct CellEditorState {
  EditorKind kind = EditorKind::None;
  std::int32_t row = 0;
  std::int32_t col = 0;
  std::string text;                  // the text box's text
  std::vector<std::string> entries;  // the list's entries
  std::int32_t index = 0;            // the list's selected entry
};

class GridSurface {
 public:
  virtual ~GridSurface() = default;
  // An empty grid of rows x cols; captions and widths follow as cells.
  virtual void Reset(std::int32_t rows, std::int32_t cols) = 0;
  virtual void RowInserted(std::int32_t at) = 0;
  virtual void RowRemoved(std::int32_t at) = 0;
  virtual void CellChanged(std::int32_t row, std::int32_t col) = 0;
  virtual void CurrentChanged(std::int32_t row, std::int32_t col) = 0;
  virtual void SelectionChanged(std::int32_t row, std::int32_t col, std::int32_t rowSel, std::int32_t colSel) = 0;
  virtual void EditorOpened(const CellEditorState& editor) = 0;
  virtual void EditorClosed() = 0;
};

// The system clipboard, written as plain text; the grids never read it.
class ClipboardPort {
 public:
  virtual ~ClipboardPort() = default;
  virtual void Clear() = 0;
  virtual void SetText(const std::string& text) = 0;
};

}  // namespace workbench::grid
