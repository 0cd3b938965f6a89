#pragma once
// "I/O Configuration" on Qt Widgets: the read-only grid of the I/O position table with the menu
// "IO" ("Copy to clipboard", "Print") in the menu bar and as the grid's right-click popup. The
// shortages are told once the table is painted.
#include "IoPositionTable.h"
#include "MessagePort.h"

#include <QDialog>

class QMenu;
class QTableWidget;

namespace configurator {

class IoPositionWindow : public QDialog {
 public:
  IoPositionWindow(const IoPositionTable& table, workbench::MessagePort& messages, QWidget* parent = nullptr);
  QTableWidget* grid() const { return grid_; }
  QMenu* menu() const { return menu_; }
  // The shortage messages; the opening calls it once the window is shown.
  void tellShortages();
  void copyToClipboard();
  void print();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  const IoPositionTable& table_;
  workbench::MessagePort& messages_;
  QTableWidget* grid_ = nullptr;
  QMenu* menu_ = nullptr;
};

}  // namespace configurator
