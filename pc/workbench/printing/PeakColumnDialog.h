#pragma once
// dlgSelectPeakIDMethPrintout: the check boxes of the peak-table columns, boxes 0-15 on the left and
// 16-25 on the right, OK above Cancel at the lower right. Opening it reads the file; OK stores the
// ticked boxes and writes it; Cancel leaves record and file as loaded.
#include "PrintSelection.h"

#include <QDialog>

#include <array>

class QCheckBox;

namespace workbench::printing {

class PeakColumnDialog : public QDialog {
 public:
  PeakColumnDialog(PeakColumnChoice& choice, QWidget* owner = nullptr);

  QCheckBox* box(std::size_t k) const { return boxes_[k]; }

 private:
  void confirm();

  PeakColumnChoice& choice_;
  std::array<QCheckBox*, kPrintColumns> boxes_{};
};

}  // namespace workbench::printing
