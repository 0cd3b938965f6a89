#pragma once
// The grid core on Qt Widgets: a QTableWidget whose header row and column are the core's row 0 and
// column 0 (frozen by construction), check cells as the check-state role, and the core's editors as
// a real QLineEdit and QComboBox placed over the cell's visual rectangle. Every click, key and move
// goes to the core; the widget only mirrors what the core decides. And the system clipboard's port.
#include "GridEditor.h"
#include "GridSurface.h"
#include "GridView.h"

#include <QObject>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QTableWidget;
class QWidget;

namespace grid {

class QtGridView : public QObject, public GridSurface {
 public:
  QtGridView(GridEditor& core, QWidget* parent);
  ~QtGridView() override;

  QTableWidget* Table() const { return table_; }
  QLineEdit* TextBox() const { return text_; }
  QComboBox* List() const { return list_; }

  void Reset(std::int32_t rows, std::int32_t cols) override;
  void RowInserted(std::int32_t at) override;
  void RowRemoved(std::int32_t at) override;
  void CellChanged(std::int32_t row, std::int32_t col) override;
  void CurrentChanged(std::int32_t row, std::int32_t col) override;
  void SelectionChanged(std::int32_t row, std::int32_t col, std::int32_t rowSel, std::int32_t colSel) override;
  void EditorOpened(const CellEditor& editor) override;
  void EditorClosed() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void applyWidths();
  void fitHeader(int section);
  GridEditor& core_;
  QTableWidget* table_;
  QLineEdit* text_;
  QComboBox* list_;
  QAbstractButton* corner_ = nullptr;
};

}  // namespace grid
