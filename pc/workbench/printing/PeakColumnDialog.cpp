/*
 * Lets the user tick which rows of the peak table to print, with one check box per print column.
 * The constructor builds the boxes from the shared captions and fills them from the
 * PeakColumnChoice; OK hands all ticks back to it in one call, while Cancel closes the dialog
 * without passing anything on.
 */
#include "PeakColumnDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace workbench::printing {

namespace {
constexpr std::size_t kLeftColumn = 16;
}

PeakColumnDialog::PeakColumnDialog(PeakColumnChoice& choice, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      choice_(choice) {
  setObjectName("dlgSelectPeakIDMethPrintout");
  setWindowTitle(tr("Select integration method printout"));
  auto* label = new QLabel(tr("Select which columns of the peak identification table you want to print"), this);
  label->setObjectName("Label1");
  label->setWordWrap(true);

  auto* grid = new QGridLayout;
  const auto& captions = PrintColumnCaptions();
  for (std::size_t k = 0; k < kPrintColumns; ++k) {
    // The index k ties caption, object name, box and flag together, so all four must keep one
    // order.
    auto* box = new QCheckBox(tr(captions[k]), this);
    box->setObjectName(QString("chkIntMeth_%1").arg(k));
    const bool left = k < kLeftColumn;
    // Boxes 0 to 15 fill the left column and the rest start again at the top of the right one: k =
    // 16 goes to row 0, column 1.
    grid->addWidget(box, static_cast<int>(left ? k : k - kLeftColumn), left ? 0 : 1);
    boxes_[k] = box;
  }

  auto* ok = new QPushButton(tr("OK"), this);
  ok->setObjectName("OKButton");
  ok->setDefault(true);
  auto* cancel = new QPushButton(tr("Cancel"), this);
  cancel->setObjectName("CancelButton");
  connect(ok, &QPushButton::clicked, this, &PeakColumnDialog::confirm);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addLayout(buttons);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addLayout(grid);
  layout->addLayout(bottom);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  const std::array<bool, kPrintColumns> shown = choice_.Load();
  for (std::size_t k = 0; k < kPrintColumns; ++k) boxes_[k]->setChecked(shown[k]);
}

void PeakColumnDialog::confirm() {
  std::array<bool, kPrintColumns> ticked{};
  for (std::size_t k = 0; k < kPrintColumns; ++k) ticked[k] = boxes_[k]->isChecked();
  // The choice is handed over before accept, so it is already updated when the dialog reports its
  // result.
  choice_.Confirm(ticked);
  accept();
}

}  // namespace workbench::printing
