/*
 * Shows the sequence wizard's choices in a modal Qt dialog and hands them back to a
 * SeqWizardPresenter, which holds the values and does the work. Values go out through showValues
 * and come back through readValues, both acting on the presenter's one SeqWizardControls. A choice
 * that affects other controls makes a round trip: read everything, let the presenter react, show
 * everything. The presenter has to be filled before the view is built, because the constructor
 * shows its values at once.
 */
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

// A labelled row of a form; the row's control.
template <typename T>
T* row(QFormLayout* form, const char* caption, T* control) {
  form->addRow(QObject::tr(caption), control);
  return control;
}

QComboBox* dropDownList(const char* name, QWidget* parent) {
  auto* list = named(new QComboBox(parent), name);
  list->setEditable(false);
  return list;
}

void fill(QComboBox* list, const std::vector<std::string>& entries, int index) {
  // Clearing and refilling moves the current index, which would fire currentIndexChanged; for the
  // flushing mode that would start a new round of reading and showing with the list half filled.
  const QSignalBlocker block(list);
  list->clear();
  for (const std::string& e : entries) list->addItem(QString::fromStdString(e));
  // Set last, because Qt selects the first entry itself when one is added to an empty list; -1
  // leaves nothing chosen.
  list->setCurrentIndex(index);
}

// A borderless frame whose rows keep their place while it is hidden, so the dialog does not jump.
QWidget* blockFrame(const char* name, QWidget* parent, QFormLayout*& rows) {
  auto* frame = named(new QWidget(parent), name);
  QSizePolicy keep = frame->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  frame->setSizePolicy(keep);
  // The layout is installed on the frame, which then owns it; the caller adds rows through the
  // reference and hides them all by hiding the frame.
  rows = new QFormLayout(frame);
  rows->setContentsMargins(18, 0, 0, 0);
  return frame;
}

}  // namespace

SequenceWizardView::SequenceWizardView(SeqWizardPresenter& dialog, QWidget* owner) : QDialog(owner), d_(dialog) {
  const WizardShell shell = MakeWizardShell(*this, "dlgSeqWizard", tr(kSeqWizardCaption));
  QFrame* frame = shell.frame;
  QVBoxLayout* column = shell.column;

  column->addWidget(GreySection("Sample analysis", frame));
  auto* analysis = new QFormLayout;
  analysis->setContentsMargins(18, 0, 0, 0);
  unknownStreams_ = row(analysis, "Number of analysis streams:", dropDownList("cmbUnknownStreams", frame));
  flushMode_ = row(analysis, "Stream flushing mode:", dropDownList("cmbAnalysisFlushMode", frame));
  extraFlush_ = row(analysis, "Extra flushing time before run:", centredText("txtExtraAnalysisFlushTime", frame));
  column->addLayout(analysis);
  auto* note = new QLabel(tr("Note: New stream selection after injection is only possible for analysis runs."), frame);
  note->setStyleSheet(QStringLiteral("color: gray;"));
  column->addWidget(note);

  column->addWidget(GreySection("Calibration runs", frame));
  onLineCalib_ = named(new QCheckBox(tr("Automatic Calibration"), frame), "chkOnLineCalib");
  column->addWidget(onLineCalib_);
  QFormLayout* calib = nullptr;
  calibFrame_ = blockFrame("frmCalib", frame, calib);
  calLevels_ = row(calib, "Number of  levels:", dropDownList("cmbCalLevels", calibFrame_));
  duplicates_ = row(calib, "Duplicates per level:", centredText("txtCalLevelDuplicates", calibFrame_));
  flushRuns_ = row(calib, "Number of flush runs:", centredText("txtCalFlushRuns", calibFrame_));
  calStream_ = row(calib, "Stream number:", centredText("txtStartCalStream", calibFrame_));
  calFlush_ = row(calib, "Flushing time before run:", centredText("txtCalFlushTime", calibFrame_));
  column->addWidget(calibFrame_);

  column->addWidget(GreySection("Verification runs", frame));
  onLineVerf_ = named(new QCheckBox(tr("Automatic Verification (calibration check)"), frame), "chkOnLineVerf");
  column->addWidget(onLineVerf_);
  QFormLayout* verf = nullptr;
  verfFrame_ = blockFrame("frmVerf", frame, verf);
  verfLevels_ = row(verf, "Number of  levels:", dropDownList("cmbVerfLevels", verfFrame_));
  verfStream_ = row(verf, "Stream number:", centredText("txtStartVerfStream", verfFrame_));
  verfFlush_ = row(verf, "Flushing time before run:", centredText("txtVerfFlushTime", verfFrame_));
  column->addWidget(verfFrame_);
  column->addStretch();

  QPushButton* ok = shell.ok;
  ok->setDefault(true);

  // A choice goes to the dialog's values, then the controls that follow it are shown again.
  auto follow = [this](auto choose) {
    // The boxes are read first because showValues rewrites them all: with "90" typed as a flushing
    // time and a check box clicked next, the 90 is stored and shown again, where otherwise the
    // older value would replace it.
    return [this, choose](auto value) {
      readValues();
      (d_.*choose)(value);
      showValues();
    };
  };
  QObject::connect(flushMode_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                   follow(&SeqWizardPresenter::FlushModeChosen));
  QObject::connect(onLineCalib_, &QCheckBox::toggled, this, follow(&SeqWizardPresenter::OnLineCalibClicked));
  QObject::connect(onLineVerf_, &QCheckBox::toggled, this, follow(&SeqWizardPresenter::OnLineVerfClicked));
  // accept comes last, so the choices are read and the sequence is written before exec returns. It
  // does not emit rejected, so Cancel does not run and bOK stays as Ok left it.
  QObject::connect(ok, &QPushButton::clicked, this, [this] {
    readValues();
    d_.Ok();
    accept();
  });
  QObject::connect(shell.cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Cancel, Escape and the window frame's close all end here.
  QObject::connect(this, &QDialog::rejected, this, [this] { d_.Cancel(); });
  showValues();
  // Sized after showValues so that the hint counts the filled lists; a hidden block frame still
  // counts because it retains its size.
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
    // setChecked emits toggled when the state changes, and the slots connected to it would call
    // showValues again.
    const QSignalBlocker blockCalib(onLineCalib_);
    const QSignalBlocker blockVerf(onLineVerf_);
    onLineCalib_->setChecked(c.onLineCalib);
    onLineVerf_->setChecked(c.onLineVerf);
  }
  calibFrame_->setVisible(c.calibFrameVisible);
  verfFrame_->setVisible(c.verfFrameVisible);
}

// Takes the texts as typed, without checking them, and -1 from a list with nothing chosen. The two
// frame visibility flags only travel from the presenter to the view, so they are not read back.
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
  // Declared before the view, which keeps a reference to it, so that it is destroyed after the
  // view.
  SeqWizardPresenter dialog(root, messages);
  dialog.InitWizard();
  SequenceWizardView view(dialog, owner);
  // The result of exec is not used: bOK starts false and tells whether the sequence was written.
  view.exec();
  return dialog.bOK;
}

}  // namespace workbench::automation
