#pragma once
// A grid window's table: a QTableView over the grid core's model with the per-kind delegate, real
// header views (the core's row 0 and column 0) and Qt's selection model. The view hands the user's
// moves, clicks and keys to the core (Tab and Enter move as the core says, a right click pops up the
// window's menu for the clicked row) and follows the core's own moves. Ctrl+C copies the selected
// block as tab-separated text; Ctrl+V pastes such a block cell by cell through the model, so pasted
// text meets the same rules as typed text. Escape closes the editor and keeps the cell as it was.
#include "GridDelegate.h"
#include "GridPresenter.h"
#include "GridModel.h"
#include "GridSurface.h"

#include <QTableView>

#include <functional>

class QAbstractButton;
class QComboBox;
class QLineEdit;

namespace workbench::grid {

class GridView : public QTableView {
 public:
  GridView(GridPresenter& core, QWidget* parent);
  ~GridView() override;

  GridModel& Model() const { return *model_; }
  GridDelegate& Delegate() const { return *delegate_; }
  GridPresenter& Core() const { return core_; }
  // The editor open over a cell, if any.
  QWidget* OpenEditor() const { return delegate_->OpenEditor(); }
  // The open editor as a text box or a list; null when none of that kind is open.
  QLineEdit* TextBox() const;
  QComboBox* List() const;
  // A window's own look for the editors as they are made (the list's rows shown, a style).
  void SetEditorStyle(std::function<void(QWidget* editor)> style) { delegate_->SetEditorStyle(std::move(style)); }
  // The selected block as the clipboard text (each cell and a TAB, each row ended by LF).
  QString SelectedText() const;
  // Pastes a block at the current cell; answers the cells the model refused.
  int PasteText(const QString& text);
  // The last refusal the model gave (also shown as the cell's tooltip).
  const QString& LastRefusal() const { return lastRefusal_; }

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  void commitData(QWidget* editor) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void popUpAt(const QModelIndex& cell);
  void followCurrent(int row, int col);
  void followSelection(int row, int col, int rowSel, int colSel);
  void applyWidths();
  void fitHeader(int section);
  void showRefusal(const QString& reason);

  GridPresenter& core_;
  GridModel* model_;
  GridDelegate* delegate_;
  QAbstractButton* corner_ = nullptr;
  bool fromView_ = false;    // the view is handing a user's move to the core
  bool committing_ = false;  // the view is committing its editor through the model
  QPersistentModelIndex pressed_;
  QString lastRefusal_;
};

// The system clipboard's port.
class QtClipboardPort : public ClipboardPort {
 public:
  void Clear() override;
  void SetText(const std::string& text) override;
};

}  // namespace workbench::grid
