#pragma once
// "Edit Calibration Data [<peak>]": the point editor's grid on Qt, shown modally over its owner.
// Typed cells go to the model as they are confirmed; closing commits a cell still being edited.
// A right press with Shift alone (research mode) fills the peak with generated default points.
#include "CalibPointPresenter.h"
#include "InputBoxPort.h"
#include "MessagePort.h"

#include <QDialog>

class QTableWidget;

namespace workbench::calibration {

class CalibPointDialog : public QDialog {
 public:
  struct Ports {
    MessagePort& messages;
    InputBoxPort& input;
    bool research = false;
    UnitRandom random;  // empty: the program's source
  };
  CalibPointDialog(CalibPointPresenter& editor, Ports ports, QWidget* owner = nullptr);

  QTableWidget* Grid() const { return grid_; }
  // The right press on the grid with these modifiers; true when the points were replaced.
  bool RightPress(Qt::KeyboardModifiers modifiers);
  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showRows();
  void cellTyped(int row, int col);

  CalibPointPresenter& editor_;
  Ports ports_;
  QTableWidget* grid_ = nullptr;
  bool filling_ = false;
};

}  // namespace workbench::calibration
