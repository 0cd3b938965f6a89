/*
 * Opens, feeds and closes the cell editors of a grid, keeping the core's editor state and the
 * widget in step. createEditor first has the model begin the edit, then builds the widget from the
 * state the core holds; user changes go back to the core as they happen. Typed keys are tested in
 * eventFilter before they reach the box, and the resulting text is tested again as a whole. Check
 * cells get no widget and are handled in editorEvent.
 */
#include "GridDelegate.h"

#include "GridModel.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>

namespace workbench::grid {

namespace {

// A column outside the core's list counts as Shown, so it gets neither an editor nor a toggle.
ColumnKind kindOf(GridModel& model, const QModelIndex& index) {
  const int col = GridModel::CoreCol(index.column());
  const auto& columns = model.Core().Columns();
  return col >= 0 && col < static_cast<int>(columns.size()) ? columns[static_cast<std::size_t>(col)].kind
                                                             : ColumnKind::Shown;
}

}  // namespace

GridDelegate::GridDelegate(GridModel& model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
  const ColumnKind kind = kindOf(model_, index);
  // The kind is tested first, so BeginEdit is not called for check, number or shown cells. It must
  // succeed before the core's Editor() is read below.
  if ((kind != ColumnKind::Text && kind != ColumnKind::List) || !model_.BeginEdit(index)) return nullptr;
  GridPresenter& core = model_.Core();
  QPalette palette = parent->palette();
  palette.setColor(QPalette::Text, Qt::blue);
  palette.setColor(QPalette::ButtonText, Qt::blue);
  QWidget* editor = nullptr;
  if (kind == ColumnKind::Text) {
    auto* box = new QLineEdit(parent);
    box->setObjectName("Text1");
    box->setFrame(false);
    const int col = index.column();
    // textEdited fires for user edits but not for setText, so restoring the text below does not
    // run this again.
    QObject::connect(box, &QLineEdit::textEdited, box, [this, box, col](const QString& text) {
      // Pasted into the box: the same rules as typed keys.
      const QString reason = model_.Refusal(col, text);
      if (reason.isEmpty()) {
        model_.Core().EditorTextChanged(text.toStdString());
      } else {
        // The core still holds the last accepted text, because a refused text is never passed to
        // it.
        box->setText(QString::fromStdString(model_.Core().Editor().text));
        model_.Refuse(reason);
      }
    });
    editor = box;
  } else {
    auto* list = new QComboBox(parent);
    list->setObjectName("cmbList");
    for (const std::string& entry : core.Editor().entries) list->addItem(QString::fromStdString(entry));
    // Set before the signal is connected, so opening the list is not reported to the core as a
    // choice.
    list->setCurrentIndex(core.Editor().index);
    QObject::connect(list, qOverload<int>(&QComboBox::currentIndexChanged), list,
                     [this](int entry) { model_.Core().EditorListIndex(entry); });
    editor = list;
  }
  editor->setPalette(palette);
  if (style_) style_(editor);
  // eventFilter relies on this pair to recognise the open editor and to know which column's rule
  // applies.
  editor_ = editor;
  editorColumn_ = index.column();
  return editor;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex&) const {
  const CellEditorState& open = model_.Core().Editor();
  if (auto* box = qobject_cast<QLineEdit*>(editor)) {
    const QString text = QString::fromStdString(open.text);
    // Setting even an equal text would move the cursor to the end while the user types.
    if (box->text() != text) box->setText(text);
  } else if (auto* list = qobject_cast<QComboBox*>(editor)) {
    // Without the block, showing the core's index would be sent back to it as a user's choice.
    const QSignalBlocker block(list);
    if (open.kind == EditorKind::List) list->setCurrentIndex(open.index);
  }
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  if (auto* box = qobject_cast<QLineEdit*>(editor)) model->setData(index, box->text());
  else if (auto* list = qobject_cast<QComboBox*>(editor)) model->setData(index, list->currentText());
}

void GridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                        const QModelIndex&) const {
  // A list keeps its own preferred height, which may differ from the row's; a text box fills the
  // cell exactly.
  if (qobject_cast<QComboBox*>(editor))
    editor->setGeometry(option.rect.left(), option.rect.top(), option.rect.width(), editor->sizeHint().height());
  else
    editor->setGeometry(option.rect);
}

bool GridDelegate::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched == editor_ && qobject_cast<QLineEdit*>(editor_)) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Control shortcuts and keys such as Backspace, Enter and Tab skip the test and go to the base
    // class. A paste is therefore tested in the textEdited handler instead.
    const bool printable = !text.isEmpty() && !(key->modifiers() & Qt::ControlModifier) && text.at(0).isPrint();
    if (printable) {
      const QString reason = model_.Refusal(editorColumn_, text);
      if (!reason.isEmpty()) {
        model_.Refuse(reason);
        // Returning true eats the key, so the box never sees it.
        return true;
      }
    }
  }
  return QStyledItemDelegate::eventFilter(watched, event);
}

bool GridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                               const QModelIndex& index) {
  if (kindOf(model_, index) == ColumnKind::Check && (index.flags() & Qt::ItemIsUserCheckable)) {
    // The whole cell is the check mark.
    if (event->type() == QEvent::MouseButtonDblClick) return true;
    if (event->type() == QEvent::MouseButtonRelease) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      // A release outside the cell or of another button changes nothing.
      if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint())) return false;
      const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
      // Anything other than Checked becomes Checked. Key presses do not come here; they fall
      // through to the base class, which toggles on Space.
      return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
  }
  return QStyledItemDelegate::editorEvent(event, model, option, index);
}

}  // namespace workbench::grid
