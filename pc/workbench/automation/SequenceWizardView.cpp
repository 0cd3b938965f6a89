#include "SequenceWizardView.h"

#include "DialogSections.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace workbench::automation {

namespace {

QLineEdit* centredText(const char* name, QWidget* parent) {
  auto* edit = named(new QLineEdit(parent), name);
  edit->setAlignment(Qt::AlignCenter);
  edit->setMaximumWidth(80);
  return edit;
}

QComboBox* dropDownList(const char* name, QWidget* parent) {
  auto* list = named(new QComboBox(parent), name);
  list->setEditable(false);
  return list;
}

void fill(QComboBox* list, const std::vector<std::string>& entries, int index) {
  const QSignalBlocker block(list);
  list->clear();
  for (const std::string& e : entries) list->addItem(QString::fromStdString(e));
  list->setCurrentIndex(index);
}

// A borderless frame whose rows keep their place while it is hidden, so the dialog does not jump.
QWidget* blockFrame(const char* name, QWidget* parent, QFormLayout*& rows) {
  auto* frame = named(new QWidget(parent), name);
  QSizePolicy keep = frame->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  frame->setSizePolicy(keep);
  rows = new QFormLayout(frame);
  rows->setContentsMargins(18, 0, 0, 0);
  return frame;
}

}  // namespace

SequenceWizardView::SequenceWizardView(SeqWizardDialog& dialog, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      d_(dialog) {
  setObjectName(QStringLiteral("dlgSeqWizard"));
  setWindowTitle(tr(kSeqWizardCaption));

  auto* frame = new QFrame(this);
  frame->setFrameShape(QFrame::StyledPanel);
  auto* column = new QVBoxLayout(frame);

  column->addWidget(GreySection("Sample analysis", frame));
  auto* analysis = new QFormLayout;
  analysis->setContentsMargins(18, 0, 0, 0);
  unknownStreams_ = dropDownList("cmbUnknownStreams", frame);
  flushMode_ = dropDownList("cmbAnalysisFlushMode", frame);
  extraFlush_ = centredText("txtExtraAnalysisFlushTime", frame);
  analysis->addRow(tr("Number of analysis streams:"), unknownStreams_);
  analysis->addRow(tr("Stream flushing mode:"), flushMode_);
  analysis->addRow(tr("Extra flushing time before run:"), extraFlush_);
  column->addLayout(analysis);
  auto* note = new QLabel(tr("Note: New stream selection after injection is "
                             "only possible for analysis runs."),
                          frame);
  note->setStyleSheet(QStringLiteral("color: gray;"));
  column->addWidget(note);

  column->addWidget(GreySection("Calibration runs", frame));
  onLineCalib_ = named(new QCheckBox(tr("Automatic Calibration"), frame), "chkOnLineCalib");
  column->addWidget(onLineCalib_);
  QFormLayout* calib = nullptr;
  calibFrame_ = blockFrame("frmCalib", frame, calib);
  calLevels_ = dropDownList("cmbCalLevels", calibFrame_);
  duplicates_ = centredText("txtCalLevelDuplicates", calibFrame_);
  flushRuns_ = centredText("txtCalFlushRuns", calibFrame_);
  calStream_ = centredText("txtStartCalStream", calibFrame_);
  calFlush_ = centredText("txtCalFlushTime", calibFrame_);
  calib->addRow(tr("Number of  levels:"), calLevels_);
  calib->addRow(tr("Duplicates per level:"), duplicates_);
  calib->addRow(tr("Number of flush runs:"), flushRuns_);
  calib->addRow(tr("Stream number:"), calStream_);
  calib->addRow(tr("Flushing time before run:"), calFlush_);
  column->addWidget(calibFrame_);

  column->addWidget(GreySection("Verification runs", frame));
  onLineVerf_ = named(new QCheckBox(tr("Automatic Verification (calibration check)"), frame), "chkOnLineVerf");
  column->addWidget(onLineVerf_);
  QFormLayout* verf = nullptr;
  verfFrame_ = blockFrame("frmVerf", frame, verf);
  verfLevels_ = dropDownList("cmbVerfLevels", verfFrame_);
  verfStream_ = centredText("txtStartVerfStream", verfFrame_);
  verfFlush_ = centredText("txtVerfFlushTime", verfFrame_);
  verf->addRow(tr("Number of  levels:"), verfLevels_);
  verf->addRow(tr("Stream number:"), verfStream_);
  verf->addRow(tr("Flushing time before run:"), verfFlush_);
  column->addWidget(verfFrame_);
  column->addStretch();

  auto* ok = named(new QPushButton(tr("OK"), this), "OKButton");
  auto* cancel = named(new QPushButton(tr("Cancel"), this), "CancelButton");
  ok->setDefault(true);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(frame, 1);
  layout->addLayout(buttons);

  QObject::connect(flushMode_, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
    readValues();
    d_.FlushModeChosen(index);
    showValues();
  });
  QObject::connect(onLineCalib_, &QCheckBox::toggled, this, [this](bool on) {
    readValues();
    d_.OnLineCalibClicked(on);
    showValues();
  });
  QObject::connect(onLineVerf_, &QCheckBox::toggled, this, [this](bool on) {
    readValues();
    d_.OnLineVerfClicked(on);
    showValues();
  });
  QObject::connect(ok, &QPushButton::clicked, this, [this] {
    readValues();
    d_.Ok();
    accept();
  });
  QObject::connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Cancel, Escape and the window frame's close all end here.
  QObject::connect(this, &QDialog::rejected, this, [this] { d_.Cancel(); });
  showValues();
  setFixedSize(sizeHint());
}

void SequenceWizardView::showValues() {
  const SeqWizardControls& c = d_.Controls();
  fill(unknownStreams_, c.unknownStreams, c.unknownStreamsIndex);
  fill(flushMode_, c.flushModes, c.flushModeIndex);
  fill(calLevels_, c.calLevels, c.calLevelsIndex);
  fill(verfLevels_, c.verfLevels, c.verfLevelsIndex);
  extraFlush_->setText(QString::fromStdString(c.extraFlushTime));
  duplicates_->setText(QString::fromStdString(c.calLevelDuplicates));
  flushRuns_->setText(QString::fromStdString(c.calFlushRuns));
  calStream_->setText(QString::fromStdString(c.startCalStream));
  calFlush_->setText(QString::fromStdString(c.calFlushTime));
  verfStream_->setText(QString::fromStdString(c.startVerfStream));
  verfFlush_->setText(QString::fromStdString(c.verfFlushTime));
  {
    const QSignalBlocker blockCalib(onLineCalib_);
    const QSignalBlocker blockVerf(onLineVerf_);
    onLineCalib_->setChecked(c.onLineCalib);
    onLineVerf_->setChecked(c.onLineVerf);
  }
  calibFrame_->setVisible(c.calibFrameVisible);
  verfFrame_->setVisible(c.verfFrameVisible);
}

void SequenceWizardView::readValues() {
  SeqWizardControls& c = d_.Controls();
  c.unknownStreamsIndex = unknownStreams_->currentIndex();
  c.flushModeIndex = flushMode_->currentIndex();
  c.calLevelsIndex = calLevels_->currentIndex();
  c.verfLevelsIndex = verfLevels_->currentIndex();
  c.extraFlushTime = extraFlush_->text().toStdString();
  c.calLevelDuplicates = duplicates_->text().toStdString();
  c.calFlushRuns = flushRuns_->text().toStdString();
  c.startCalStream = calStream_->text().toStdString();
  c.calFlushTime = calFlush_->text().toStdString();
  c.startVerfStream = verfStream_->text().toStdString();
  c.verfFlushTime = verfFlush_->text().toStdString();
  c.onLineCalib = onLineCalib_->isChecked();
  c.onLineVerf = onLineVerf_->isChecked();
}

bool RunSequenceWizard(IInstrument& root, MessagePort& messages, QWidget* owner, const std::function<void()>& onLoad) {
  if (onLoad) onLoad();
  SeqWizardDialog dialog(root, messages);
  dialog.InitWizard();
  SequenceWizardView view(dialog, owner);
  view.exec();
  return dialog.bOK;
}

}  // namespace workbench::automation
