/*
 * Builds the transfer window's widgets over a TransferPresenter and keeps no choices of its own. A
 * click goes to the presenter first, and refresh then copies the presenter's whole state back to
 * the widgets, so one click can change or lock others. Typed text goes to the presenter without a
 * refresh. OK runs confirm, which closes the window only if the presenter's Confirm agrees. The
 * presenter is held by reference and must outlive the window; callers read the outcome from it, as
 * Show returns nothing.
 */
#include "TransferDialog.h"

#include "CodePageText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace workbench::control {

TransferDialog::TransferDialog(TransferPresenter& dialog, const std::string& caption,
                               const std::string& instrumentPicture, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      d_(dialog) {
  setObjectName("dlgUpDownload");
  setWindowTitle(QString::fromStdString(caption));
  const QIcon arrow =
      style()->standardIcon(d_.upload() ? QStyle::SP_ArrowUp : QStyle::SP_ArrowDown);
  setWindowIcon(arrow);

  auto* choices = new QGridLayout;
  solution_ = new QCheckBox("Solution");
  solution_->setObjectName("solutionCheck");
  slot_ = new QComboBox;
  slot_->setObjectName("cmbSlot");
  name_ = new QLineEdit;
  name_->setObjectName("txtSolution");
  name_->setMaxLength(20);
  grid::KeepToCodePage(*name_);  // the analyser keeps the name in the code page
  choices->addWidget(solution_, 0, 0);
  choices->addWidget(slot_, 0, 1);
  choices->addWidget(name_, 1, 1);
  int row = 2;
  // i is the box's index and row its place on screen: USB Storage has index 11 but is ninth in the
  // order, so it lands in row 10. Storing by index lets refresh ignore the screen order. The
  // stream frame is built only when the stream results box comes up here.
  for (const int i : TransferScreenOrder()) {
    auto* box = new QCheckBox(TransferCaptions()[i]);
    box->setObjectName(QString("chkTransfer_%1").arg(i));
    boxes_[i] = box;
    choices->addWidget(box, row, 0);
    if (i == kTransferStreamResults) {
      streamFrame_ = new QWidget;
      streamFrame_->setObjectName("frmStreamRslt");
      auto* frame = new QHBoxLayout(streamFrame_);
      frame->setContentsMargins(0, 0, 0, 0);
      auto* label = new QLabel("Stream:");
      label->setObjectName("lblhStream");
      stream_ = new QLineEdit(QString::fromStdString(d_.streamText));
      stream_->setObjectName("txtStream");
      frame->addWidget(label);
      frame->addWidget(stream_);
      choices->addWidget(streamFrame_, row, 1);
    }
    // clicked fires for the user's clicks but not for setChecked, so refresh can set the boxes
    // without calling back into the presenter.
    connect(box, &QCheckBox::clicked, this, [this, i](bool checked) {
      d_.ClickBox(i, checked);
      refresh();
    });
    ++row;
  }
  connect(solution_, &QCheckBox::clicked, this, [this](bool checked) {
    d_.ClickSolution(checked);
    refresh();
  });
  // Typed text goes to the presenter at once, so that a refresh after another click keeps it.
  connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) { d_.name = text.toStdString(); });
  // textEdited stays silent on setText, so a text written by the program does not come back here.
  connect(stream_, &QLineEdit::textEdited, this, [this](const QString& text) { d_.streamText = text.toStdString(); });
  // activated also fires when the current entry is picked again, which on a download puts the
  // slot's own name back over a typed one.
  connect(slot_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    d_.ClickSlot(index);
    refresh();
  });

  auto* side = new QVBoxLayout;
  auto* direction = new QLabel;
  direction->setObjectName(d_.upload() ? "picUpload" : "picDownload");
  direction->setPixmap(arrow.pixmap(32, 32));
  side->addWidget(direction);
  picture_ = new QLabel;
  picture_->setObjectName("picFerrimontGC");
  const QPixmap instrument(QString::fromStdString(instrumentPicture));
  if (!instrument.isNull()) picture_->setPixmap(instrument);
  picture_->setVisible(!instrument.isNull());
  side->addWidget(picture_);
  side->addStretch();

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical);
  buttons->button(QDialogButtonBox::Ok)->setObjectName("OKButton");
  buttons->button(QDialogButtonBox::Cancel)->setObjectName("CancelButton");
  // Connected to confirm rather than accept, so a refused choice leaves the window open for
  // correction.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { confirm(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  side->addWidget(buttons);

  // The widgets were made without a parent; this layout gives them to the dialog, which then
  // deletes them.
  auto* top = new QHBoxLayout(this);
  top->addLayout(choices);
  top->addLayout(side);
  // Fixed, but following what is shown: the slot list and the stream frame come and go.
  top->setSizeConstraint(QLayout::SetFixedSize);
  // Must come last, as it touches the widgets built above; it brings in what was pre-set before
  // the window was made.
  refresh();
}

void TransferDialog::refresh() {
  solution_->setVisible(d_.solutionVisible);
  solution_->setChecked(d_.solutionChecked);
  solution_->setEnabled(d_.solutionEnabled);
  slot_->setVisible(d_.slotVisible());
  name_->setVisible(d_.nameVisible());
  // The list is filled anew on each click of Solution; the same entries are kept as they are.
  QStringList entries;
  for (const std::string& e : d_.slotEntries()) entries << QString::fromStdString(e);
  QStringList shown;
  for (int i = 0; i < slot_->count(); ++i) shown << slot_->itemText(i);
  if (entries != shown) {
    slot_->clear();
    slot_->addItems(entries);
  }
  // Set after the fill, because clear drops the selection; -1 selects nothing.
  slot_->setCurrentIndex(d_.slotIndex());
  // Compared first, because setText moves the cursor to the end and drops the undo history.
  if (name_->text().toStdString() != d_.name) name_->setText(QString::fromStdString(d_.name));
  for (int i = 0; i < kTransferBoxCount; ++i) {
    boxes_[i]->setChecked(d_.box(i).checked);
    boxes_[i]->setEnabled(d_.box(i).enabled);
  }
  streamFrame_->setVisible(d_.streamVisible());
}

void TransferDialog::confirm() {
  // The shown text wins, so a name that the box cut to 20 characters is checked and sent as the
  // user sees it.
  d_.name = name_->text().toStdString();
  d_.streamText = stream_->text().toStdString();
  if (d_.Confirm()) accept();
}

// The window lives on the stack and is gone on return, so the presenter needs to outlive only this
// call.
void TransferDialog::Show(TransferPresenter& dialog, const std::string& caption, const std::string& instrumentPicture,
                          QWidget* parent) {
  TransferDialog window(dialog, caption, instrumentPicture, parent);
  if (parent) window.move(parent->geometry().center() - window.rect().center());
  window.exec();
}

}  // namespace workbench::control
