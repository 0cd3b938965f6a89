/*
 * Shows a UsbTable in a dialog as a read-only grid and lets the user read the list again from the
 * instrument. The table owns the rows and the window only copies them into grid items, so each
 * change of the table must be followed by show(). The table is held by reference and must outlive
 * the window.
 */
#include "UsbConfigWindow.h"

#include <QHeaderView>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QTableWidget>
#include <QVBoxLayout>

namespace configurator {
namespace {

// The grid's two pictures: a box, ticked when the instrument detected the device.
QPixmap boxPicture(bool checked) {
  QPixmap p(13, 13);
  p.fill(Qt::white);
  QPainter painter(&p);
  painter.setPen(Qt::black);
  // With a one-pixel pen this outline covers pixels 0 to 12, the full 13 of the picture.
  painter.drawRect(0, 0, 12, 12);
  if (checked) {
    painter.setPen(QPen(Qt::black, 2));
    painter.drawLine(3, 6, 5, 9);
    painter.drawLine(5, 9, 10, 3);
  }
  return p;
}

}  // namespace

UsbConfigWindow::UsbConfigWindow(UsbTable& table, QWidget* parent) : QDialog(parent), table_(table) {
  setObjectName("frmUSBConfig");
  setWindowTitle("Configure USB");
  auto* layout = new QVBoxLayout(this);
  auto* menu = new QMenuBar;
  QAction* upload = menu->addAction("Upload from Instrument");
  upload->setObjectName("mnuUploadUSBConfiguration");
  layout->setMenuBar(menu);
  grid_ = new QTableWidget(0, 3);
  grid_->setObjectName("MSFlexGrid1");
  grid_->setHorizontalHeaderLabels({"#", "USB Serial No.", "VALID SN."});
  grid_->verticalHeader()->hide();
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid_->setColumnWidth(0, 33);
  grid_->setColumnWidth(1, 167);
  grid_->setColumnWidth(2, 107);
  QFont font = grid_->font();
  font.setPointSize(8);
  grid_->setFont(font);
  layout->addWidget(grid_);
  resize(505, 327);
  connect(upload, &QAction::triggered, this, [this] { uploadFromInstrument(); });
  table_.SetLUI();
  // This is the class's own show(), which fills the grid and hides QWidget::show; it does not make
  // the dialog visible.
  show();
  uploadFromInstrument();
}

void UsbConfigWindow::uploadFromInstrument() {
  table_.UploadFromInstrument();
  // Runs after a failed upload too; the table then still has its earlier rows, and the grid
  // repeats them.
  show();
}

void UsbConfigWindow::show() {
  const auto& rows = table_.rows();
  grid_->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const UsbRow& row = rows[static_cast<std::size_t>(r)];
    auto* number = new QTableWidgetItem(QString::fromStdString(row.number));
    number->setTextAlignment(Qt::AlignCenter);
    // The grid takes ownership and deletes the item it replaces, so refilling does not leak.
    grid_->setItem(r, 0, number);
    grid_->setItem(r, 1, new QTableWidgetItem(QString::fromStdString(row.serial)));
    auto* valid = new QTableWidgetItem;
    // The spare row below the last entry gets neither picture nor value, so it does not look like
    // an undetected device.
    if (!row.empty) {
      valid->setData(Qt::DecorationRole, boxPicture(row.detected));
      valid->setData(Qt::UserRole, row.detected);
    }
    grid_->setItem(r, 2, valid);
    for (int col = 0; col < 3; ++col) grid_->item(r, col)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  }
  if (!rows.empty()) grid_->setCurrentCell(0, 1);
}

}  // namespace configurator
