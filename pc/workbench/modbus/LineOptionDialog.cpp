/*
 * Builds the Qt view of a LineOptionPresenter and keeps the two in step. Typing and clicks go
 * straight to the presenter, and showValues brings its state back to the widgets. OK and Cancel
 * tell the presenter before they close the dialog, and the caller reads the result there, not from
 * the widgets. The presenter must be loaded before the view is built and must outlive it, since
 * only a reference is kept.
 */
#include "LineOptionDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace workbench::modbus {

namespace {

// The dialogs' design sizes in twips (1440 per logical inch).
constexpr int kWidthTwips = 5415;
// The paste dialog is taller because it also holds the peak controls and a note. At 96 dots per
// inch 5025 twips make 335 pixels and 3330 make 222.
constexpr int kPasteHeightTwips = 5025;
constexpr int kLinesHeightTwips = 3330;

// Only the caption is translated; the object name stays the same in every language, so a lookup by
// name keeps working.
QCheckBox* checkBox(const char* name, const char* caption, QWidget* parent) {
  auto* box = new QCheckBox(QObject::tr(caption), parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

QPushButton* button(const char* name, const char* caption, QWidget* parent) {
  auto* b = new QPushButton(QObject::tr(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  // Qt makes push buttons in a dialog auto-default, so without this Enter in a text box would
  // press one of them.
  b->setAutoDefault(false);
  b->setDefault(false);
  return b;
}

}  // namespace

LineOptionDialog::LineOptionDialog(LineOptionPresenter& dialog, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      d_(dialog) {
  setObjectName(QString::fromLatin1(d_.FormName()));
  setWindowTitle(tr(d_.Caption()));
  // This decides which lower frame is built. For copy and delete endLabel_, endAddress_ and
  // increasePeak_ stay null, which is why showValues tests them.
  const bool paste = d_.Kind() == LineDialogKind::Paste;

  auto* frames = new QVBoxLayout;
  auto* upper = new QGroupBox(this);
  auto* upperLayout = new QGridLayout(upper);
  single_ = checkBox("chkSingleLineMode", d_.SingleCaption(), upper);
  upperLayout->addWidget(single_, 0, 0, 1, 2);
  upperLayout->addWidget(new QLabel(tr("Line:"), upper), 1, 0);
  // A label and not a text box: the user can accept the proposed line but not change it here.
  singleLine_ = new QLabel(upper);
  singleLine_->setObjectName(QStringLiteral("lblSingleLine"));
  singleLine_->setAlignment(Qt::AlignCenter);
  singleLine_->setFrameStyle(QFrame::Box | QFrame::Plain);
  singleLine_->setMinimumWidth(60);
  upperLayout->addWidget(singleLine_, 1, 1);
  upperLayout->setColumnStretch(2, 1);
  frames->addWidget(upper);

  auto* lower = new QGroupBox(this);
  auto* lowerLayout = new QGridLayout(lower);
  multi_ = checkBox("chkMultiLineMode", d_.MultiCaption(), lower);
  lowerLayout->addWidget(multi_, 0, 0, 1, 3);
  if (paste) {
    lowerLayout->addWidget(new QLabel(tr("Start Register Address:"), lower), 1, 0);
    lowerLayout->addWidget(box("txtStartAddress", &LineOptionPresenter::Boxes::startAddress, lower), 1, 1);
    endLabel_ = new QLabel(tr("End Register Address:"), lower);
    endLabel_->setObjectName(QStringLiteral("lblEndRegAddress"));
    lowerLayout->addWidget(endLabel_, 2, 0);
    endAddress_ = box("txtLastAddress", &LineOptionPresenter::Boxes::lastAddress, lower);
    lowerLayout->addWidget(endAddress_, 2, 1);
    increasePeak_ = checkBox("chkIncreasePeak", "Increase #Peak column value", lower);
    lowerLayout->addWidget(increasePeak_, 3, 0, 1, 3);
    auto* peakRow = new QHBoxLayout;
    peakRow->addSpacing(20);
    peakRow->addWidget(new QLabel(tr("starting from #Peak = "), lower));
    peakRow->addWidget(box("txtStartPeak", &LineOptionPresenter::Boxes::startPeak, lower));
    peakRow->addStretch();
    lowerLayout->addLayout(peakRow, 4, 0, 1, 3);
    auto* note = new QLabel(tr("Note that registers are copied to the end of the table."), lower);
    note->setWordWrap(true);
    lowerLayout->addWidget(note, 5, 0, 1, 3);
    // The clicked signal comes from the user's action and not from setChecked, so showValues can
    // set the box without calling back into the presenter.
    QObject::connect(increasePeak_, &QCheckBox::clicked, this, [this](bool on) { d_.CheckIncreasePeak(on); });
  } else {
    lowerLayout->addWidget(new QLabel(tr("Start Line:"), lower), 1, 0);
    lowerLayout->addWidget(box("txtStartLine", &LineOptionPresenter::Boxes::startLine, lower), 1, 1);
    lowerLayout->addWidget(new QLabel(tr("Last Line:"), lower), 2, 0);
    lowerLayout->addWidget(box("txtLastLine", &LineOptionPresenter::Boxes::lastLine, lower), 2, 1);
  }
  lowerLayout->setColumnStretch(2, 1);
  // The unused row after the last one takes the spare height and keeps the controls together at
  // the top.
  lowerLayout->setRowStretch(lowerLayout->rowCount(), 1);
  frames->addWidget(lower, 1);

  auto* buttons = new QVBoxLayout;
  QPushButton* ok = button("OKButton", "OK", this);
  QPushButton* cancel = button("CancelButton", "Cancel", this);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addStretch();

  auto* layout = new QHBoxLayout(this);
  layout->addLayout(frames, 1);
  layout->addLayout(buttons);

  // The presenter clears the other tick, and showValues then copies both states back. The
  // exclusion lives there and not in a button group, so the user may also leave both boxes clear.
  QObject::connect(single_, &QCheckBox::clicked, this, [this](bool on) {
    d_.CheckSingle(on);
    showValues(false);
  });
  QObject::connect(multi_, &QCheckBox::clicked, this, [this](bool on) {
    d_.CheckMulti(on);
    showValues(false);
  });
  // PressOK turns the typed texts into results; closing with accept alone would leave OK() false
  // and the operation would do nothing.
  QObject::connect(ok, &QPushButton::clicked, this, [this] {
    d_.PressOK();
    accept();
  });
  // The close box reaches reject without passing here, which makes no difference because
  // PressCancel changes nothing.
  QObject::connect(cancel, &QPushButton::clicked, this, [this] {
    d_.PressCancel();
    reject();
  });
  // This has to run before the size is worked out: a hidden end address row takes no space in
  // sizeHint.
  showValues(true);

  // A fixed dialog of at least its design size.
  const auto pixels = [this](int twips) { return twips * logicalDpiX() / 1440; };
  // The larger of the needed and the design size is taken in each direction, so longer translated
  // captions still fit.
  setFixedSize(sizeHint().expandedTo(QSize(pixels(kWidthTwips), pixels(paste ? kPasteHeightTwips : kLinesHeightTwips))));
}

// The member pointer ties the edit to one text of the presenter. The initial text is set before
// the signal is connected, so creation writes nothing back; after that each change is stored at
// once, and PressOK finds the latest text without waiting for the box to lose focus.
QLineEdit* LineOptionDialog::box(const char* name, std::string LineOptionPresenter::Boxes::*field, QWidget* parent) {
  auto* edit = new QLineEdit(QString::fromStdString(d_.boxes().*field), parent);
  edit->setObjectName(QString::fromLatin1(name));
  QObject::connect(edit, &QLineEdit::textChanged, this,
                   [this, field](const QString& text) { d_.boxes().*field = text.toStdString(); });
  return edit;
}

// With all false just the two mode ticks are refreshed, which is what a click on one of them can
// change. The text boxes are never refreshed: box fills them once, and from then on they feed the
// presenter.
void LineOptionDialog::showValues(bool all) {
  {
    // While the blockers live, setting the ticks emits no signals from these two boxes.
    const QSignalBlocker a(single_), b(multi_);
    single_->setChecked(d_.SingleChecked());
    multi_->setChecked(d_.MultiChecked());
  }
  if (!all) return;
  singleLine_->setText(QString::fromStdString(d_.boxes().singleLine));
  if (increasePeak_) increasePeak_->setChecked(d_.IncreasePeakChecked());
  if (endLabel_) {
    endLabel_->setVisible(d_.EndAddressShown());
    endAddress_->setVisible(d_.EndAddressShown());
  }
}

void LineOptionDialog::keyPressEvent(QKeyEvent* event) {
  // No cancel button: Escape does not close the dialog.
  if (event->key() == Qt::Key_Escape) {
    // Accepting the event ends it here; passed on, QDialog would reject the dialog on Escape.
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void QtLineDialogPort::ShowModal(LineOptionPresenter& dialog) {
  // The view lives on the stack for one showing. The return value of exec is not needed, because
  // OK() in the presenter tells how the dialog was closed.
  LineOptionDialog view(dialog, owner_);
  view.exec();
}

}  // namespace workbench::modbus
