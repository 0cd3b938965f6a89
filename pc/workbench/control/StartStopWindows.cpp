/*
 * Builds the start and stop dialogs as Qt widgets and opens them for two menu entries. The start
 * dialog passes user input to its StartPresenter, then refresh() copies the presenter's texts,
 * selections and visibility back to the widgets; one flag keeps those writes from being taken for
 * input. A click on a start picture gives its number to the presenter and closes the dialog. The
 * stop dialog owns its presenter and lends it callbacks to close and activate the window.
 * StartStopCommands connects both dialogs to the instrument session and runs them modally as local
 * objects.
 */
#include "StartStopWindows.h"

#include "CalibChangeList.h"
#include "CodePageText.h"
#include "IAutomation.h"
#include "IInstrument.h"
#include "StartCommand.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace workbench::control {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Created without a parent, like the other widgets here: adding one to a layout makes it a child
// of the layout's widget, which then deletes it.
QLabel* label(const QString& text, const char* name = nullptr) {
  auto* l = new QLabel(text);
  if (name) l->setObjectName(name);
  return l;
}

// A start picture: a tool button with an icon and the hand cursor.
QToolButton* pictureButton(const QString& name, QStyle::StandardPixmap icon) {
  auto* b = new QToolButton;
  b->setObjectName(name);
  b->setIcon(QApplication::style()->standardIcon(icon));
  b->setIconSize(QSize(24, 24));
  b->setAutoRaise(true);
  b->setCursor(Qt::PointingHandCursor);
  return b;
}

// Makes a label act as a button: a left click released over it runs `clicked`.
class LabelClick : public QObject {
 public:
  // The label is the parent, so the filter is deleted with it and nobody has to keep the pointer.
  LabelClick(QLabel* label, std::function<void()> clicked) : QObject(label), clicked_(std::move(clicked)) {
    label->setCursor(Qt::PointingHandCursor);
    label->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonRelease) return QObject::eventFilter(watched, event);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const auto* label = static_cast<QLabel*>(watched);
    // Qt sends the release to the widget that took the press, even when the cursor has left it
    // since. The position test therefore lets the user drag off the label to cancel. Returning
    // false passes the event on.
    if (mouse->button() != Qt::LeftButton || !label->rect().contains(mouse->position().toPoint())) return false;
    clicked_();
    return true;
  }

 private:
  std::function<void()> clicked_;
};

QFrame* separator() {
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

}  // namespace

// Builds the rows from top to bottom, connects the inputs and ends with refresh(). The model is
// held by reference and must outlive the dialog, and its choice lists must be filled beforehand.
StartDialog::StartDialog(StartPresenter& model, QWidget* owner) : QDialog(owner), model_(model) {
  refreshing_ = true;  // filling the lists is no choice of the user
  setObjectName("dlgStartRun");
  setWindowTitle(tr("Start Automation"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  // Indexed by the selection number that clickStart() receives, not by place on screen: from top
  // to bottom the rows use 0, 4, 5, 1 and 2, 3, 6 and 7, 8.
  const QStyle::StandardPixmap icons[9] = {QStyle::SP_MediaSeekForward, QStyle::SP_FileDialogDetailedView,
                                           QStyle::SP_FileDialogContentsView, QStyle::SP_FileDialogListView,
                                           QStyle::SP_MediaPlay, QStyle::SP_BrowserReload, QStyle::SP_FileDialogStart,
                                           QStyle::SP_DriveHDIcon, QStyle::SP_DialogApplyButton};
  for (int i = 0; i < 9; ++i) {
    pictures_[static_cast<std::size_t>(i)] = pictureButton(QString("PicStart(%1)").arg(i), icons[i]);
    // The presenter gets the selection before accept(), so it is in place when exec() returns. The
    // index is captured by value because the loop variable is gone when a click arrives.
    connect(pictures_[static_cast<std::size_t>(i)], &QToolButton::clicked, this, [this, i] {
      model_.clickStart(i);
      accept();
    });
  }
  auto* frame = new QFrame;
  frame->setObjectName("Frame1");
  frame->setFrameShape(QFrame::StyledPanel);
  auto* grid = new QGridLayout(frame);
  int row = 0;
  // Puts a picture in the given column and its text one column to the right. The row number is
  // left alone, because selections 1 and 2, and also 6 and 7, share a row.
  const auto pictureRow = [&](int selection, QLabel* text, int column) {
    grid->addWidget(picture(selection), row, column);
    grid->addWidget(text, row, column + 1);
  };

  // Full automation, the file settings.
  pictureRow(0, label(tr("Full Automation")), 0);
  prefix_ = new QLineEdit;
  prefix_->setObjectName("txtPrefix");
  runs_ = new QLineEdit;
  runs_->setObjectName("txtRunsToKeep");
  grid->addWidget(label(tr("Chromatogram file prefix:")), row, 2);
  grid->addWidget(prefix_, row++, 3);
  grid->addWidget(label(tr("Maximum runs to keep:")), row, 2);
  grid->addWidget(runs_, row++, 3);
  runsNote_ = label(QString(), "lblRunsToKeepNote");
  grid->addWidget(runsNote_, row++, 3);
  dateTime_ = new QCheckBox(tr("Set Data-Time"));
  dateTime_->setObjectName("chkSetDateTimeName");
  export_ = new QLineEdit;
  export_->setObjectName("txtExportFile");
  grid->addWidget(dateTime_, row, 0, 1, 2);
  grid->addWidget(label(tr("Export file sample results:")), row, 2);
  grid->addWidget(export_, row++, 3);
  // Both names go to the analyser in the code page of its records.
  for (QLineEdit* name : {prefix_, export_}) grid::KeepToCodePage(*name);
  grid->addWidget(separator(), row++, 0, 1, 4);

  // Single run and its settings; the calibration frame reaches down beside the recalculation.
  pictureRow(4, label(tr("Single Run")), 0);
  streamLabel_ = label(tr("Stream Position:"), "lblhStream");
  stream_ = list("cmbStream", &StartPresenter::stream, &StartPresenter::selectStream);
  grid->addWidget(streamLabel_, row, 2);
  grid->addWidget(stream_, row++, 3);
  runType_ = list("cmbRunType", &StartPresenter::runType, &StartPresenter::selectRunType);
  grid->addWidget(label(tr("Sample type:")), row, 2);
  grid->addWidget(runType_, row++, 3);
  calib_ = new QGroupBox(tr("Calibration"));
  calib_->setObjectName("frmCalib");
  auto* calibGrid = new QGridLayout(calib_);
  calLevel_ = list("cmbCalLevel", &StartPresenter::calLevel, &StartPresenter::selectCalLevel);
  rfType_ = list("cmbRFCalcType", &StartPresenter::rfCalcType, &StartPresenter::selectRFCalcType);
  calTypeLabel_ = label(tr("Type:"), "lblCalType");
  clearRF_ = new QCheckBox;
  clearRF_->setObjectName("chkClearRF");
  clearRF_->setLayoutDirection(Qt::RightToLeft);
  clearRF_->setToolTip(tr("This clears all current Response Factors"));
  calibGrid->addWidget(label(tr("Level:"), "lblCalLevel"), 0, 0);
  calibGrid->addWidget(calLevel_, 0, 1);
  calibGrid->addWidget(calTypeLabel_, 1, 0);
  calibGrid->addWidget(rfType_, 1, 1);
  calibGrid->addWidget(clearRF_, 2, 0, 1, 2);
  // The frame spans rows 7 and 8. After the increment the recalculation picture goes into row 8,
  // beside the lower half of the frame.
  grid->addWidget(calib_, row, 2, 2, 2);
  ++row;
  pictureRow(5, label(tr("Recalculate Current Run")), 0);
  ++row;
  grid->addWidget(separator(), row++, 0, 1, 4);

  // The blocks and the single line.
  blockLabels_ = {label(tr("Execute Calibration Block only"), "lblhExecCalBlock"),
                  label(tr("Execute Verification Block only"), "lblhExecVerfBlock"),
                  label(tr("Execute Single Sequence Line"), "lblhExecSingleLine"), label(tr("Line#:"), "lblhLineNr")};
  pictureRow(1, blockLabels_[0], 0);
  pictureRow(2, blockLabels_[1], 2);
  ++row;
  line_ = list("cmbLineNumber", &StartPresenter::lineNumber, &StartPresenter::selectLine);
  pictureRow(3, blockLabels_[2], 0);
  grid->addWidget(blockLabels_[3], row, 2);
  grid->addWidget(line_, row++, 3);
  grid->addWidget(separator(), row++, 0, 1, 4);

  pictureRow(6, label(tr("Recalculate Reprocess List")), 0);
  pictureRow(7, label(tr("Column Reconditioning")), 2);
  ++row;
  auto* curveLine = separator();
  curveLine->setObjectName("Line1(5)");
  grid->addWidget(curveLine, row++, 0, 1, 4);
  const QString curveTip = tr("Perform an action prior to the recalculation of the calib. curve");
  curvePictureLabel_ = label(tr("Recalculate Calibration Curve"), "lblhButtonRecalcCurve");
  curveLabel_ = label(tr("Action:"), "lblhCurveAction");
  curveLabel_->setToolTip(curveTip);
  curve_ = list("cmbCurveAction", &StartPresenter::curveAction, &StartPresenter::selectCurveAction);
  curve_->setToolTip(curveTip);
  pictureRow(8, curvePictureLabel_, 0);
  grid->addWidget(curveLabel_, row, 2);
  grid->addWidget(curve_, row++, 3);

  // textEdited fires for user edits but not for setText(), so the text fields need no test of
  // refreshing_.
  connect(prefix_, &QLineEdit::textEdited, this, [this](const QString& t) { model_.prefixText = t.toStdString(); });
  connect(runs_, &QLineEdit::textEdited, this, [this](const QString& t) {
    model_.runsToKeepText = t.toStdString();
    runsNote_->setText(q(model_.runsToKeepNote()));
  });
  connect(export_, &QLineEdit::textEdited, this, [this](const QString& t) { model_.exportText = t.toStdString(); });
  // toggled also fires when refresh() sets the check mark. Without the test that would call the
  // model and start a second refresh() inside the first.
  connect(dateTime_, &QCheckBox::toggled, this, [this](bool on) {
    if (refreshing_) return;
    model_.setDateTime(on);
    refresh();
  });
  connect(clearRF_, &QCheckBox::toggled, this, [this](bool on) {
    if (!refreshing_) model_.setClearRF(on);
  });

  // The layout makes the frame a child of the dialog. That must happen before refresh(), which
  // looks up the line above the curve row with findChild() by its object name and would otherwise
  // get null.
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  refresh();
}

// Makes a fixed-choice box from a model list and ties it to the matching select method, both given
// as member pointers. The entries are copied only here; refresh() changes just the index, so the
// model's index must fit the list as it was at construction.
QComboBox* StartDialog::list(const char* name, ChoiceList StartPresenter::*member,
                             void (StartPresenter::*select)(int)) {
  auto* box = new QComboBox;
  box->setObjectName(name);
  box->setEditable(false);
  for (const std::string& e : (model_.*member).entries) box->addItem(q(e));
  connect(box, qOverload<int>(&QComboBox::currentIndexChanged), this, [this, select](int i) {
    if (refreshing_) return;
    (model_.*select)(i);
    refresh();
  });
  return box;
}

// Brings the widgets in line with the model. Setting an index or a check mark emits the same
// signal as user input, so the flag is raised during the copy. Lowering it at the end also ends
// the guard that the constructor raised.
void StartDialog::refresh() {
  refreshing_ = true;
  const StartPresenter& m = model_;
  const std::pair<QComboBox*, const ChoiceList*> lists[] = {{line_, &m.lineNumber}, {runType_, &m.runType},
                                                            {calLevel_, &m.calLevel}, {stream_, &m.stream},
                                                            {rfType_, &m.rfCalcType}, {curve_, &m.curveAction}};
  for (const auto& [box, choices] : lists) box->setCurrentIndex(choices->selected);
  // setText() moves the cursor to the end and clears the undo history, so a field is rewritten
  // only when its text differs from the model's.
  if (prefix_->text().toStdString() != m.prefixText) prefix_->setText(q(m.prefixText));
  if (runs_->text().toStdString() != m.runsToKeepText) runs_->setText(q(m.runsToKeepText));
  runsNote_->setText(q(m.runsToKeepNote()));
  if (export_->text().toStdString() != m.exportText) export_->setText(q(m.exportText));
  prefix_->setEnabled(m.prefixEnabled);
  dateTime_->setChecked(m.dateTimeChecked);
  clearRF_->setChecked(m.clearRFChecked);
  clearRF_->setEnabled(m.clearRFEnabled);
  clearRF_->setText(q(m.clearRFCaption));
  streamLabel_->setVisible(m.streamVisible);
  stream_->setVisible(m.streamVisible);
  for (QLabel* l : blockLabels_) l->setEnabled(m.blockChoicesEnabled);
  line_->setEnabled(m.blockChoicesEnabled);
  calib_->setVisible(m.calibFrameVisible);
  calTypeLabel_->setVisible(m.calTypeVisible);
  rfType_->setVisible(m.calTypeVisible);
  clearRF_->setVisible(m.calTypeVisible);
  for (QWidget* w : std::initializer_list<QWidget*>{picture(kRecalcCurve), curvePictureLabel_, curveLabel_, curve_,
                                                    findChild<QFrame*>("Line1(5)")})
    w->setVisible(m.curveRowVisible);
  refreshing_ = false;
}

StopDialog::StopDialog(StopPresenter::Places places, QWidget* owner) : QDialog(owner) {
  setObjectName("dlgStopRun");
  setWindowTitle(tr("Stop Automation"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  picture_ = pictureButton("picStopAutom", QStyle::SP_MediaStop);
  auto* title = label(tr("Stop Automation"), "Label1");
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  auto* grid = new QGridLayout(this);
  grid->addWidget(picture_, 0, 0, 2, 1);
  grid->addWidget(title, 0, 1);
  grid->addWidget(label(tr("(complete current run)"), "Label3"), 1, 1);
  // The window manager's title bar holds an icon and up to three buttons beside the title: wide
  // enough for the whole title in bold, whatever the font.
  QFont titleFont = font();
  titleFont.setBold(true);
  const int bar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
  // Four title bar heights stand for the icon and three buttons: a bar of 30 pixels adds 120 to
  // the width of the title.
  setMinimumWidth(QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + 4 * bar);
  // Calls the base class directly, past the override below, so a close that the presenter itself
  // asked for does not come back to it as unloaded(). Both callbacks replace what the caller put
  // in places and capture the dialog, which is why they are set here and not by the caller.
  places.unload = [this] { QDialog::done(QDialog::Accepted); };
  places.focus = [this] { activateWindow(); };
  model_ = std::make_unique<StopPresenter>(std::move(places));
  connect(picture_, &QToolButton::clicked, this, [this] { model_->clickStop(); });
  // The bold title beside the picture is read as the button: it acts as the picture does.
  new LabelClick(title, [this] { picture_->click(); });
}

// QDialog routes accept, reject and the close button through this virtual method, so the presenter
// hears of a close by the user. It is told before the dialog is hidden.
void StopDialog::done(int result) {
  model_->unloaded();
  QDialog::done(result);
}

// An unknown name does nothing and gives false. For a known one the call returns only when the
// command has ended.
bool StartStopCommands::Run(const std::string& control) {
  if (control == "mnuControlStart") {
    Start();
    return true;
  }
  if (control == "mnuControlStopRun") {
    Stop();
    return true;
  }
  return false;
}

namespace {
// Wraps AddEvent() as a plain callable. It holds root by reference, so root must outlive it, and
// fetches the event control on each call.
std::function<std::int32_t(std::int32_t, std::int32_t, const EventData&)> queueOf(IInstrument& root) {
  return [&root](std::int32_t id, std::int32_t priority, const EventData& data) {
    return root.IEventControl()->AddEvent(id, priority, data);
  };
}
}  // namespace

// Gives StartCommand its callbacks onto the instrument and runs it. The values are matched by
// position, so their order must follow the struct that StartCommand takes. The command is a local,
// so the captured references hold while it runs.
void StartStopCommands::Start() {
  IInstrument& root = p_.session.root;
  StartCommand command({p_.session, queueOf(root),
                        [&root](std::int32_t stream) { return root.IAutomation()->SelectStreamManually(stream).value; },
                        [&root](std::int32_t channel, std::int32_t peak, std::int32_t sample) {
                          return root.IAutomation()->RemoveSingleCalibrationPoint(static_cast<EChannel>(channel), peak,
                                                                                  sample);
                        },
                        [&root] { return StartDialogFactsOf(root); },
                        [this](StartPresenter& model) {
                          // Each request gets a new dialog on the presenter that the command
                          // supplies. exec() blocks, so the user's selection is in that presenter
                          // when the callback returns.
                          StartDialog dialog(model, p_.owner);
                          if (p_.onLoad) p_.onLoad("dlgStartRun");
                          dialog.setWindowTitle(QObject::tr("Start"));
                          dialog.exec();
                        },
                        [] { return calibration::SingletonManager::GetCalibChangeList(); }});
  command.Run();
}

// The session is captured by reference; it belongs to p_ and so outlives the local dialog and the
// presenter in it.
void StartStopCommands::Stop() {
  StartSession& session = p_.session;
  StopDialog dialog({session.root, queueOf(session.root), p_.timers, nullptr, nullptr,
                     [&session](const std::string& line) { session.errorList.AddToErrorList(line, false); },
                     [&session](const std::string& text) {
                             session.messages.show(text, MsgButtons::OK, MsgIcon::Exclamation, "Stop Automation");
                           }},
                          p_.owner);
  if (p_.onLoad) p_.onLoad("dlgStopRun");
  dialog.exec();
}

}  // namespace workbench::control
