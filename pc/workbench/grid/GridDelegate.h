#pragma once
// The editor of a grid cell by its column's kind: a line edit for text and number columns (each
// typed character asked of the model: the code page, then the column's key rule; a refused key is
// eaten and its reason reported), a combo box for lists, none for check cells, which toggle on a
// click or Space. The editor opens the core's editor over the cell and keeps it up to date as the
// user types, so a commit the core makes by itself (a move, a write-back) stores what is typed.
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>

namespace workbench::grid {

class GridModel;

class GridDelegate : public QStyledItemDelegate {
 public:
  explicit GridDelegate(GridModel& model, QObject* parent = nullptr);

  // The editor now open, if any.
  QWidget* OpenEditor() const { return editor_; }
  // The view closed it (it goes later).
  void EditorClosed() { editor_ = nullptr; }
  void SetEditorStyle(std::function<void(QWidget* editor)> style) { style_ = std::move(style); }

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

 private:
  GridModel& model_;
  mutable QPointer<QWidget> editor_;
  mutable int editorColumn_ = -1;
  std::function<void(QWidget*)> style_;
};

}  // namespace workbench::grid
