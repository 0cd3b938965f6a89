/*
 * Shows an IoPositionTable in a read-only grid and hands out the same data as clipboard text. The
 * constructor copies the cells once, so the grid does not follow later changes of the table, while
 * copyToClipboard and tellShortages ask the table again on each call. Table and message port are
 * held by reference and must outlive the window. tellShortages is a separate step because its
 * boxes belong after the window is shown.
 */
#include "IoPositionWindow.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QTableWidget>

namespace configurator {

namespace {

// Converts at 15 twips to the pixel and drops the remainder: a height of 7000 twips becomes 466
// pixels, not 467.
int px(int twips) { return twips / 15; }

}  // namespace

IoPositionWindow::IoPositionWindow(const IoPositionTable& table, workbench::MessagePort& messages, QWidget* parent)
    : QDialog(parent), table_(table), messages_(messages) {
  setWindowTitle("I/O Configuration");
  setObjectName("frmIOPos");
  auto* bar = new QMenuBar(this);
  menu_ = bar->addMenu("IO");
  menu_->setObjectName("MnuPopupIO");
  QAction* copy = menu_->addAction("Copy to clipboard");
  copy->setObjectName("mnuIOCopyToClipboard");
  QAction* printItem = menu_->addAction("Print");
  printItem->setObjectName("mnuIOPrint");
  connect(copy, &QAction::triggered, this, [this] { copyToClipboard(); });
  connect(printItem, &QAction::triggered, this, [this] { print(); });

  grid_ = new QTableWidget(this);
  grid_->setObjectName("MSFlexGrid1");
  // No layout manages the grid: it is placed by hand just under the menu bar, and resizeEvent
  // gives it its size.
  grid_->move(0, bar->sizeHint().height());
  grid_->setColumnCount(IoPositionTable::kColumns);
  QStringList heads;
  for (const auto& h : IoPositionTable::Header()) heads << QString::fromStdString(h);
  grid_->setHorizontalHeaderLabels(heads);
  grid_->verticalHeader()->hide();
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QFont small = grid_->font();
  small.setPointSize(8);
  grid_->setFont(small);
  for (int c = 0; c < IoPositionTable::kColumns; ++c) grid_->setColumnWidth(c, px(IoPositionTable::WidthsTwips()[c]));
  // Every placed point adds a row, so the last row stays empty.
  const auto& rows = table_.Rows();
  grid_->setRowCount(static_cast<int>(rows.size()) + 1);
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    for (int c = 0; c < IoPositionTable::kColumns; ++c) {
      auto* item = new QTableWidgetItem(QString::fromStdString(rows[static_cast<std::size_t>(r)][c]));
      item->setTextAlignment(c == 0 ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
      grid_->setItem(r, c, item);
    }
  }
  // With no points there is just the spare row without items, so no cell is made current.
  if (!rows.empty()) grid_->setCurrentCell(0, 1);
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  // A scroll area reports this position in viewport coordinates, so the viewport has to map it to
  // the screen.
  connect(grid_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { menu_->popup(grid_->viewport()->mapToGlobal(at)); });
  resize(px(10200), px(7000));
}

void IoPositionWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The size rules take twips, so pixels go in times 15 and the result is divided by 15 again.
  // They also get the grid's present size, so both are worked out before the grid is resized.
  const int width = IoPositionTable::GridWidth(event->size().width() * 15, grid_->width() * 15) / 15;
  const int height = IoPositionTable::GridHeight(event->size().height() * 15, grid_->height() * 15) / 15;
  grid_->resize(width, height);
}

void IoPositionWindow::tellShortages() {
  // The table is painted before any message appears.
  QCoreApplication::processEvents();
  for (const auto& text : table_.Shortages())
    messages_.show(text, workbench::MsgButtons::OK, workbench::MsgIcon::Exclamation, "");
}

void IoPositionWindow::copyToClipboard() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  clipboard->setText(QString::fromStdString(table_.ClipboardText()));
}

void IoPositionWindow::print() {
  messages_.show("Use Copy to Clipboard for getting a hardcopy of this table", workbench::MsgButtons::OK,
                 workbench::MsgIcon::Exclamation, "");
}

}  // namespace configurator
