#pragma once
// The window of ChangeListPresenter on Qt Widgets: a dialog-bordered child of the main window,
// shown without blocking it. "Close" hides it and it stays loaded (its list follows the change
// list); the close box unloads it. Open() loads it again when it was unloaded, and shows it.
// Its owner (the peak calibration window) makes it on first use and deletes it when it unloads
// itself; deleting it unloads it.
#include "ChangeListPresenter.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;

namespace workbench::calibration {

class ChangeListWindow : public QWidget {
 public:
  // Loads at once (the presenter's Load); not shown until Open().
  ChangeListWindow(ChangeListPresenter::Parts parts, QWidget* mainWindow);

  // Loaded when it was unloaded, then shown and brought to the front.
  void Open();

  ChangeListPresenter& presenter() { return presenter_; }
  QListWidget* list() const { return lstChangeListView_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void showLines();

  ChangeListPresenter presenter_;
  QLabel* lblComment_ = nullptr;
  QListWidget* lstChangeListView_ = nullptr;
  QPushButton* cmdRevertSelectedItem_ = nullptr;
  QPushButton* cmdRevertAllItems_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
};

}  // namespace workbench::calibration
