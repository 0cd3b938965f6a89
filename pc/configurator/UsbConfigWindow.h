#pragma once
// "Configure USB" on Qt Widgets: the read-only grid of the USB table and its menu item
// "Upload from Instrument".
#include "UsbTable.h"

#include <QDialog>

class QTableWidget;

namespace configurator {

class UsbConfigWindow : public QDialog {
 public:
  // Shows the record's list, then reads the instrument's (as the window's opening does).
  UsbConfigWindow(UsbTable& table, QWidget* parent = nullptr);
  void uploadFromInstrument();
  QTableWidget* grid() const { return grid_; }

 private:
  void show();

  UsbTable& table_;
  QTableWidget* grid_ = nullptr;
};

}  // namespace configurator
