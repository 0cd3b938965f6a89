/*
 * Shows the wizard's grid of ticks, four rows by four channels, and passes user actions to the
 * presenter, which owns the state. Each toggle goes to the presenter first, then refresh copies
 * the whole state back into the widgets, so what is on screen follows the presenter's decision.
 * The presenter must be loaded before the dialog is constructed, because the constructor ends with
 * a refresh, and it must outlive the dialog, which keeps a reference to it.
 */
#include "MethodWizardDialog.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace workbench::method {

namespace {

struct RowText {
  const char* label;
  const char* boxes;
};
// The order must match MethodWizardPresenter::Row, since the row index is cast to that enum;
// swapping two entries would put a label beside another part's ticks.
const RowText kRows[MethodWizardPresenter::kRows] = {
    {"Default Instrument Settings:", "chkInstSettings"},
    {"Default Integration Events:", "chkIntEvents"},
    {"Peak Identification table generated from sample results:", "chkPkTable"},
    {"Default Calibration Settings:", "chkCalib"},
};

QString indexed(const char* name, int index) {
  return QStringLiteral("%1(%2)").arg(QString::fromLatin1(name)).arg(index);
}

}  // namespace

MethodWizardDialog::MethodWizardDialog(MethodWizardPresenter& form, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      form_(form) {
  setObjectName(QStringLiteral("dlgMethWizard"));
  setWindowTitle(tr("Method Wizard"));
  QFont arial(QStringLiteral("Arial"));
  arial.setPointSizeF(8.25);
  setFont(arial);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(12);
  auto* heading = new QLabel(tr("GC channel:"), this);
  QFont underlined = arial;
  underlined.setUnderline(true);
  heading->setFont(underlined);
  grid->addWidget(heading, 0, 0);
  for (int r = 0; r < MethodWizardPresenter::kRows; ++r) {
    auto* label = new QLabel(tr(kRows[r].label), this);
    grid->addWidget(label, r + 1, 0);
  }
  for (int c = 1; c <= MethodWizardPresenter::kChannels; ++c) {
    // One borderless frame per channel column, headed by its label.
    auto* column = new QFrame(this);
    column->setObjectName(indexed("frmChan", c - 1));
    column->setFrameShape(QFrame::NoFrame);
    auto* label = new QLabel(tr("Channel %1").arg(c), this);
    label->setObjectName(indexed("lblChan", c - 1));
    label->setAlignment(Qt::AlignCenter);
    lblChan_[static_cast<std::size_t>(c - 1)] = label;
    grid->addWidget(label, 0, c, Qt::AlignCenter);
    for (int r = 0; r < MethodWizardPresenter::kRows; ++r) {
      auto* b = new QCheckBox(this);
      b->setObjectName(indexed(kRows[r].boxes, c - 1));
      boxes_[static_cast<std::size_t>(r)][static_cast<std::size_t>(c - 1)] = b;
      grid->addWidget(b, r + 1, c, Qt::AlignCenter);
      const auto row = static_cast<MethodWizardPresenter::Row>(r);
      connect(b, &QCheckBox::toggled, this, [this, row, c](bool checked) {
        form_.Tick(row, c, checked);
        // The presenter may turn a tick down, as it does for a disabled box; the refresh then sets
        // the widget back to the stored state.
        refresh();
      });
    }
    grid->addWidget(column, 1, c, MethodWizardPresenter::kRows, 1);
    // The frame spans the same grid cells as the channel's check boxes, so it goes to the bottom
    // of the stacking order and cannot cover them or take their clicks.
    column->lower();
  }

  ok_ = new QPushButton(tr("OK"), this);
  ok_->setObjectName(QStringLiteral("OKButton"));
  ok_->setDefault(true);
  cancel_ = new QPushButton(tr("Cancel"), this);
  cancel_->setObjectName(QStringLiteral("CancelButton"));
  connect(ok_, &QPushButton::clicked, this, [this] {
    form_.OK();
    // The qualified call bypasses the override below. OK and Cancel have already told the
    // presenter the outcome, so only the other ways of leaving need the override's Unload.
    QDialog::done(Accepted);
  });
  connect(cancel_, &QPushButton::clicked, this, [this] {
    form_.Cancel();
    QDialog::done(Rejected);
  });
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  buttons->addStretch();

  auto* outer = new QHBoxLayout(this);
  outer->addLayout(grid, 1);
  outer->addSpacing(16);
  outer->addLayout(buttons);
  // Ties the dialog's size to the layout's size hint, so the user cannot resize it.
  outer->setSizeConstraint(QLayout::SetFixedSize);
  refresh();
}

QCheckBox* MethodWizardDialog::box(MethodWizardPresenter::Row row, int channel) const {
  return boxes_[static_cast<std::size_t>(row)][static_cast<std::size_t>(channel - 1)];
}

void MethodWizardDialog::refresh() {
  for (int c = 1; c <= MethodWizardPresenter::kChannels; ++c) {
    channelLabel(c)->setEnabled(form_.channelEnabled(c));
    for (int r = 0; r < MethodWizardPresenter::kRows; ++r) {
      const auto row = static_cast<MethodWizardPresenter::Row>(r);
      QCheckBox* b = box(row, c);
      // Without the blocker, setChecked would emit toggled, which calls Tick and then refresh
      // again while this loop is still running.
      const QSignalBlocker quiet(b);
      b->setChecked(form_.box(row, c).checked);
      b->setEnabled(form_.box(row, c).enabled);
    }
  }
}

// QDialog routes Escape and the close box through reject to this virtual method with Rejected.
void MethodWizardDialog::done(int result) {
  // The close box and Escape: Cancel, nothing changed.
  if (result != Accepted) form_.Unload();
  QDialog::done(result);
}

bool RunMethodWizard(MethodWizard& defaults, const ComRef<CConfig>& config, QWidget* owner,
                     const std::function<void()>& onLoad) {
  if (onLoad) onLoad();
  MethodWizardPresenter form(defaults, config);
  form.Load();
  MethodWizardDialog dialog(form, owner);
  dialog.exec();
  // The answer must be read before Unload, which resets the flag; in the other order the function
  // would return false even after OK.
  const bool ok = form.bOK();
  form.Unload();
  return ok;
}

}  // namespace workbench::method
