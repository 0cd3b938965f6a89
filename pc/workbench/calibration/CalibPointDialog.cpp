/*
 * Shows the rows of a calibration point editor in a modal table and passes each edit back to it.
 * The editor holds the data: after an edit or a default fill the table is read again from it, so
 * refused input disappears. The table's own change signal drives the edits, and a flag silences it
 * while the table is being filled.
 */
#include "CalibPointDialog.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace workbench::calibration {

namespace {

constexpr int kTwipsPerPixel = 15;
// The design size, in twips, and the column widths.
constexpr int kWidthTwips = 7515;
constexpr int kHeightTwips = 3180;
// Integer division by 15 makes these 53, 53, 133 and 133 pixels.
constexpr int kColumnTwips[] = {800, 800, 2000, 2000};

}  // namespace

CalibPointDialog::CalibPointDialog(CalibPointPresenter& editor, Ports ports, QWidget* owner)
    : QDialog(owner), editor_(editor), ports_(std::move(ports)) {
  setWindowTitle(QString::fromStdString(editor_.Caption()));
  setModal(true);
  grid_ = new QTableWidget(this);
  grid_->setColumnCount(4);
  grid_->setHorizontalHeaderLabels({"Point", "Level #", "Amount", "Area"});
  grid_->verticalHeader()->hide();
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  for (int c = 0; c < 4; ++c) grid_->setColumnWidth(c, kColumnTwips[c] / kTwipsPerPixel);
  // A press on another cell starts editing it, as typing does.
  grid_->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked |
                         QAbstractItemView::SelectedClicked | QAbstractItemView::AnyKeyPressed |
                         QAbstractItemView::EditKeyPressed);
  grid_->setContextMenuPolicy(Qt::NoContextMenu);
  // Mouse presses go to the table's viewport, so the filter has to sit there to see them before
  // the table does.
  grid_->viewport()->installEventFilter(this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grid_);
  resize(kWidthTwips / kTwipsPerPixel, kHeightTwips / kTwipsPerPixel);
  connect(grid_, &QTableWidget::cellChanged, this, [this](int row, int col) { cellTyped(row, col); });
  showRows();
}

// The editor counts rows from 1 and the table from 0, hence the + 1 here and in cellTyped.
void CalibPointDialog::showRows() {
  filling_ = true;
  grid_->setRowCount(editor_.Rows());
  for (int r = 0; r < editor_.Rows(); ++r)
    for (int c = 0; c < 4; ++c) {
      const QString text = QString::fromStdString(editor_.Text(r + 1, c));
      // Items stay in place: the cell just confirmed may still have its editor open.
      if (QTableWidgetItem* item = grid_->item(r, c)) {
        // Writing only text that differs leaves unchanged cells undisturbed.
        if (item->text() != text) item->setText(text);
        continue;
      }
      auto* item = new QTableWidgetItem(text);
      item->setTextAlignment(c <= CalibPointPresenter::Level ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
      if (c == CalibPointPresenter::Point) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      grid_->setItem(r, c, item);
    }
  filling_ = false;
}

void CalibPointDialog::cellTyped(int row, int col) {
  // Setting a text or an item emits cellChanged too; without this check filling the table would
  // feed back into the editor and call showRows again.
  if (filling_) return;
  const std::string text = grid_->item(row, col)->text().toStdString();
  // During a run the model refuses the cell; the grid shows the stored text again.
  if (editor_.EditCell(row + 1, col, text)) editor_.ConfirmCell();
  // Runs whether or not the edit was accepted, and covers all rows, so the table matches the
  // editor again.
  showRows();
}

bool CalibPointDialog::RightPress(Qt::KeyboardModifiers modifiers) {
  // The editor decides from the modifier keys whether to fill; the dialog lends it the prompt, the
  // question, the warning and the random source.
  CalibPointPresenter::FillPorts fill{
      [this] {
        return ports_.input.InputBox("Enter number of total calibration points for this peak.",
                                     "Fill calib table with defaults", "80");
      },
      [this](const std::string& text) {
        return ports_.messages.show(text, MsgButtons::OKCancel, MsgIcon::Question, "") == MsgAnswer::OK;
      },
      [this](const std::string& text) { ports_.messages.show(text, MsgButtons::OK, MsgIcon::Exclamation, ""); },
      ports_.random};
  const bool filled = editor_.RightPress(modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::ControlModifier),
                                         modifiers.testFlag(Qt::AltModifier), ports_.research, fill);
  if (filled) showRows();
  return filled;
}

bool CalibPointDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_->viewport() && event->type() == QEvent::MouseButtonPress) {
    auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() == Qt::RightButton) {
      RightPress(press->modifiers());
      // Swallowed even when nothing was filled, so a right press never moves the current cell or
      // opens an editor.
      return true;
    }
    // A press on the "Point" column selects the whole row.
    if (press->button() == Qt::LeftButton) {
      const QModelIndex at = grid_->indexAt(press->position().toPoint());
      if (at.isValid() && at.column() == CalibPointPresenter::Point) {
        grid_->selectRow(at.row());
        // Passing the press on would let the table apply its own selection over the row just
        // selected.
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Accepting and rejecting both end in done, so an open edit is committed either way, while the
// dialog and its editor connection are still active.
void CalibPointDialog::done(int result) {
  // Leaving the current cell commits a cell still being edited.
  grid_->setCurrentIndex(QModelIndex());
  QDialog::done(result);
}

}  // namespace workbench::calibration
