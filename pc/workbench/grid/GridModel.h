#pragma once
// The grid core as a Qt table model. Row 0 of the core is the horizontal header, column 0 the
// vertical one; the data cells are the core's rows and columns from 1. The model only translates:
// flags() asks the core whether a cell edits now, setData() commits through the core's leave-cell
// step and answers false, with a reason, for a value the core's rules refuse. The core stays the one
// owner of the current cell and of the open editor; the model passes its moves on to its view.
#include "GridPresenter.h"
#include "GridSurface.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QCoreApplication>

#include <functional>

namespace workbench::grid {

class GridModel : public QAbstractTableModel, public GridSurface {
  Q_DECLARE_TR_FUNCTIONS(GridModel)

 public:
  explicit GridModel(GridPresenter& core, QObject* parent = nullptr);
  ~GridModel() override;

  GridPresenter& Core() { return core_; }
  static int CoreRow(int row) { return row + 1; }
  static int CoreCol(int col) { return col + 1; }

  // Why `text` may not go into data column `col` (a character outside the Windows-1252 code page,
  // or a key the column's filter refuses); empty when it may. Typing and pasting both ask it.
  QString Refusal(int col, const QString& text) const;
  // The same for one typed character.
  QString KeyRefusal(int col, QChar key) const;
  // Opens the core's editor over the cell (the cell becomes the current one); false when none opens.
  bool BeginEdit(const QModelIndex& index);
  // A cell a window paints apart (with its colours), asked with the core's row and column.
  void SetCellColours(std::function<bool(int, int)> marked, QColor back, QColor text);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  // GridSurface: what the core tells its view.
  void Reset(std::int32_t rows, std::int32_t cols) override;
  void RowInserted(std::int32_t at) override;
  void RowRemoved(std::int32_t at) override;
  void CellChanged(std::int32_t row, std::int32_t col) override;
  void CurrentChanged(std::int32_t row, std::int32_t col) override;
  void SelectionChanged(std::int32_t row, std::int32_t col, std::int32_t rowSel, std::int32_t colSel) override;
  void EditorOpened(const CellEditorState& editor) override;
  void EditorClosed() override;

  // What the view follows (core rows and columns): the core's moves of its current cell and its
  // selection, the core closing its editor by itself (a move, a write-back, a command), and an edit
  // the core's rules refused, with the reason.
  std::function<void(int row, int col)> onCurrent;
  std::function<void(int row, int col, int rowSel, int colSel)> onSelection;
  std::function<void()> onEditorClosed;
  std::function<void(const QString& reason)> onRefused;
  void Refuse(const QString& reason) {
    if (onRefused) onRefused(reason);
  }

 private:
  // The core's row behind a model row; while rows are being inserted or removed, the model still
  // answers with its old rows, which the core has already moved.
  int coreRowOf(int row) const;

  GridPresenter& core_;
  int rows_ = 0;
  int cols_ = 0;
  int insertingAt_ = -1;  // core row being inserted
  int removingAt_ = -1;   // core row being removed
  std::function<bool(int, int)> marked_;
  QColor markedBack_, markedText_;
};

}  // namespace workbench::grid
