/*
 * Builds the Qt widgets of the sequence window and copies values between them and
 * PropertiesControls, leaving checks and storage to other code. SequenceWidget puts three grid
 * pages and three properties pages into one tab control and reports tab changes and grid clicks to
 * the editor. ShowForm and CollectForm are the two directions of the properties traffic, each
 * handing the two trigger pages to a shared block helper. QtSequenceEditor makes the widget,
 * registers it as the properties view, loads, and then applies the tabs; its destructor undoes
 * this before the base class goes.
 */
#include "SequenceWindow.h"

#include "QtWindowFrames.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace workbench::automation {

namespace {

// GOST mode's fixed cells: blue (the colour value 0xFF0000, blue green red) with white text.
const QColor kFixedBack(0, 0, 255);
const QColor kFixedText(255, 255, 255);

// The parent owns the returned widget, as with option() and check(), so callers keep plain
// pointers that stay valid as long as the page does.
QLineEdit* box(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setMaximumWidth(90);
  return edit;
}

QRadioButton* option(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QRadioButton(caption, parent);
  button->setObjectName(name);
  return button;
}

QCheckBox* check(QWidget* parent, const char* name, const QString& caption) {
  // This local hides the function box() within the body.
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  return box;
}

// Selects the option of `code` among four exclusive ones, or none.
void selectOption(const std::array<QRadioButton*, 4>& options, std::int16_t code) {
  QButtonGroup* group = options[0]->group();
  // Qt refuses to uncheck the checked button of an exclusive group, so exclusivity is lifted while
  // the states are set. Without this, code -1 could not clear the earlier choice.
  if (group) group->setExclusive(false);
  // The array position is the code: callers must pass the buttons in the order none, time, runs,
  // fixed time. Code 2 therefore checks the runs button.
  for (std::int16_t i = 0; i < 4; ++i) options[static_cast<std::size_t>(i)]->setChecked(i == code);
  if (group) group->setExclusive(true);
}

}  // namespace

// Reads the grids and tab captions from the editor straight away, so the editor's SequenceEditor
// part must already be constructed.
SequenceWidget::SequenceWidget(SequenceEditor& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  setObjectName("frmSequence");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 4, 2, 2);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("SSTab1");
  layout->addWidget(tabs_);
  // Each page is stored under its tab constant and the loop below adds them in ascending order,
  // which makes the Qt tab index equal to the editor's tab number. SelectTab, TabVisible and
  // SelectedTab rely on that match.
  pages_[kSequenceTable] = gridPage('A');
  pages_[kVerificationTable] = gridPage('V');
  pages_[kCalibrationTable] = gridPage('C');
  pages_[kSequenceProperties] = sequencePage();
  pages_[kVerificationProperties] = blockPage(verification_, 'V');
  pages_[kCalibrationProperties] = blockPage(calibration_, 'C');
  for (std::int32_t tab = 0; tab < kTabCount; ++tab)
    tabs_->addTab(pages_[static_cast<std::size_t>(tab)], QString::fromStdString(editor_.TabCaption(tab)));
  // Connected after the tabs are added, because the first addTab already makes a tab current and
  // would otherwise call SelectTab during construction.
  QObject::connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { editor_.SelectTab(index); });
}

// Deleting a view takes it out of its parent page, so QWidget's later child cleanup does not meet
// it again. A view that is already gone reads as null through its QPointer, and deleting null does
// nothing.
SequenceWidget::~SequenceWidget() {
  // The views let go of their cores before the tables go.
  for (auto& view : views_) delete view.data();
}

// Any letter other than 'V' or 'C' gives the first grid. The mapping must match the one gridPage
// uses when it fills views_.
grid::GridView* SequenceWidget::view(char grid) const {
  return views_[grid == 'V' ? 1 : grid == 'C' ? 2 : 0];
}

QWidget* SequenceWidget::gridPage(char letter) {
  auto* page = new QWidget(tabs_);
  auto* layout = new QVBoxLayout(page);
  auto* view = new grid::GridView(editor_.Grid(letter), page);
  // Only the calibration grid has fixed cells. The view gets a predicate instead of a list, so the
  // answer comes from the editor's table whenever a cell is asked about.
  if (letter == 'C')
    view->Model().SetCellColours(
        [this](int row, int col) { return editor_.CalibrationTable().FixedCell(row, col); }, kFixedBack, kFixedText);
  view->setObjectName(QStringLiteral("Grid%1").arg(QChar(letter)));
  const QString boxName = QStringLiteral("Text%1").arg(QChar(letter));
  // The name is captured by value because the callback outlives this function. Cell editors that
  // are not line edits keep their own names.
  view->SetEditorStyle([boxName](QWidget* editor) {
    if (qobject_cast<QLineEdit*>(editor)) editor->setObjectName(boxName);
  });
  layout->addWidget(view);
  // In a Qt scroll area the mouse events go to the viewport, not to the view itself, so the filter
  // has to sit there. The row header has a viewport of its own and needs a second filter.
  view->viewport()->installEventFilter(this);
  view->verticalHeader()->viewport()->installEventFilter(this);
  views_[letter == 'V' ? 1 : letter == 'C' ? 2 : 0] = view;
  return page;
}

// Tells the editor which grid was pressed before the view handles the press, since filters run
// ahead of the watched object. The event is not consumed: the base call returns false, so
// selection and editing go on as usual.
bool SequenceWidget::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    for (char letter : {'A', 'V', 'C'}) {
      grid::GridView* table = view(letter);
      // A view can still be null here, for example while gridPage is building the first of the
      // three.
      if (table && (watched == table->viewport() || watched == table->verticalHeader()->viewport()))
        editor_.Activate(letter);
    }
  }
  return QWidget::eventFilter(watched, event);
}

QWidget* SequenceWidget::sequencePage() {
  auto* page = new QWidget(tabs_);
  page->setObjectName("frmSeqProp");
  auto* grid = new QGridLayout(page);
  mainHeading_ = new QLabel(tr("Sequence settings:"), page);
  mainHeading_->setObjectName("lblhMainSeq");
  grid->addWidget(mainHeading_, 0, 0, 1, 3);
  autoStart_ = check(page, "chkAutoStart", tr("Auto start sequence on power-up"));
  grid->addWidget(autoStart_, 1, 0, 1, 3);
  continuous_ = option(page, "optSeqRepeat(0)", tr("Run sequence continuously"));
  times_ = option(page, "optSeqRepeat(1)", tr("Times to repeat sequence"));
  // ShowForm fetches this group through continuous_->group() without a null test, so the two
  // buttons must stay in one.
  auto* repeat = new QButtonGroup(page);
  repeat->addButton(continuous_);
  repeat->addButton(times_);
  grid->addWidget(continuous_, 2, 0, 1, 3);
  grid->addWidget(times_, 3, 0);
  grid->addWidget(new QLabel(tr("Number of repeatings:"), page), 3, 1);
  repeatings_ = box(page, "txtRepeatings");
  grid->addWidget(repeatings_, 3, 2);
  grid->addWidget(new QLabel(tr("Run cycle time [sec]:"), page), 4, 1);
  cycleTime_ = box(page, "txtTimeBetweenRuns");
  grid->addWidget(cycleTime_, 4, 2);
  ignoreCycle_ = check(page, "chkIgnoreCycleTimeCalVerf", tr("Ignore Cycle time for Verification and Calibration runs"));
  grid->addWidget(ignoreCycle_, 5, 0, 1, 3);
  homeLabel_ = new QLabel(tr("Home Position (on error and when sequence stops):"), page);
  homeLabel_->setObjectName("lblhHomePos");
  grid->addWidget(homeLabel_, 6, 0, 1, 2);
  homePos_ = box(page, "txtHomePos");
  grid->addWidget(homePos_, 6, 2);
  streamAhead_ = check(page, "chkSeqStreamAhead", tr("Stream Ahead Scheduling"));
  streamAhead_->setToolTip(tr("This will switch to the next stream right after sample injection."));
  grid->addWidget(streamAhead_, 7, 0, 1, 3);
  // One container holds the run type and calibration level with their labels, so ShowForm can show
  // or hide them together.
  runSettings_ = new QWidget(page);
  runSettings_->setObjectName("lblhRunSettings");
  auto* run = new QGridLayout(runSettings_);
  run->setContentsMargins(0, 0, 0, 0);
  run->addWidget(new QLabel(tr("Run settings:"), runSettings_), 0, 0, 1, 2);
  run->addWidget(new QLabel(tr("Run Type:"), runSettings_), 1, 0);
  // Left empty here; ShowForm fills it from the editor's context.
  runType_ = new QComboBox(runSettings_);
  runType_->setObjectName("cmbRunType");
  run->addWidget(runType_, 1, 1);
  run->addWidget(new QLabel(tr("Cal.Level"), runSettings_), 2, 0);
  calLevel_ = box(runSettings_, "txtCalLevel");
  run->addWidget(calLevel_, 2, 1);
  grid->addWidget(runSettings_, 8, 0, 1, 3);
  // Row 9 and column 3 are empty and take up the spare room, which keeps the controls together at
  // the top left.
  grid->setRowStretch(9, 1);
  grid->setColumnStretch(3, 1);
  return page;
}

// Builds either trigger page and records its controls in w. For 'V', w.onFailure stays null, and
// showBlock and collectBlock test for that. The letter also goes into object names: 'V' gives
// "chkVOnSeqStart".
QWidget* SequenceWidget::blockPage(BlockWidgets& w, char letter) {
  const bool calib = letter == 'C';
  const std::string l(1, letter);
  auto* page = new QWidget(tabs_);
  page->setObjectName(calib ? "frmCalProp" : "frmVerfProp");
  auto* outer = new QVBoxLayout(page);
  outer->addWidget(new QLabel(calib ? tr("Activate Calibration Table on the following events:")
                                    : tr("Activate Verification Table on the following events:"),
                              page));
  w.onSeqStart = check(page, ("chk" + l + "OnSeqStart").c_str(), tr("On Sequence Startup"));
  outer->addWidget(w.onSeqStart);
  if (calib) {
    w.onFailure = check(page, "chkCOnVerfFailure", tr("On Verification Failure"));
    outer->addWidget(w.onFailure);
  }
  w.frame = new QGroupBox(tr("When sequence is running"), page);
  auto* grid = new QGridLayout(w.frame);
  w.onRuns = option(w.frame, ("opt" + l + "OnRunsPerformed").c_str(),
                    calib ? tr("On Runs Performed [runs]:") : tr("On Runs Performed (runs]:"));
  w.runs = box(w.frame, ("txt" + l + "RunsPerformed").c_str());
  w.onTime = option(w.frame, ("opt" + l + "OnTime").c_str(), tr("On Time Elapsed [hours]:"));
  w.time = box(w.frame, ("txt" + l + "Time").c_str());
  w.onFixed = option(w.frame, ("opt" + l + "OnFixedTime").c_str(), tr("On Fixed Time:"));
  w.hour = box(w.frame, calib ? "txtCalAbsHour" : "txtVerfAbsHour");
  w.minute = box(w.frame, calib ? "txtCalAbsMinute" : "txtVerfAbsMinute");
  w.days = box(w.frame, calib ? "txtCalOnceDays" : "txtVerfOnceDays");
  w.none = option(w.frame, ("opt" + l + "CritDoNotUse").c_str(), tr("None"));
  // All four options share one group so that they exclude each other and selectOption can lift
  // that exclusivity.
  auto* group = new QButtonGroup(w.frame);
  for (QRadioButton* b : {w.onRuns, w.onTime, w.onFixed, w.none}) group->addButton(b);
  grid->addWidget(w.onRuns, 0, 0);
  grid->addWidget(w.runs, 0, 1);
  grid->addWidget(w.onTime, 1, 0);
  grid->addWidget(w.time, 1, 1);
  grid->addWidget(w.onFixed, 2, 0);
  grid->addWidget(new QLabel(tr("Hour:"), w.frame), 2, 1);
  grid->addWidget(w.hour, 2, 2);
  grid->addWidget(new QLabel(tr("Minute:"), w.frame), 2, 3);
  grid->addWidget(w.minute, 2, 4);
  grid->addWidget(new QLabel(tr("Once Every n days:"), w.frame), 3, 1, 1, 3);
  grid->addWidget(w.days, 3, 4);
  grid->addWidget(w.none, 4, 0);
  grid->setColumnStretch(5, 1);
  outer->addWidget(w.frame);
  outer->addStretch(1);
  return page;
}

void SequenceWidget::ApplyTabs() {
  for (std::int32_t tab = 0; tab < kTabCount; ++tab) {
    tabs_->setTabVisible(tab, editor_.TabVisible(tab));
    tabs_->setTabText(tab, QString::fromStdString(editor_.TabCaption(tab)));
  }
  const bool addressable = editor_.Addressable();
  // The explicit list type is needed because the three pointers have different classes and would
  // not deduce to a common one.
  for (QWidget* w : std::initializer_list<QWidget*>{homeLabel_, homePos_, streamAhead_}) w->setVisible(addressable);
  ignoreCycle_->setVisible(editor_.IgnoreCycleVisible());
  mainHeading_->setText(addressable ? tr("Sequence settings:") : tr("Sequence settings"));
  continuous_->setText(addressable ? tr("Run sequence continuously") : tr("Run continuously"));
  times_->setText(addressable ? tr("Times to repeat sequence") : tr("Times to repeat run"));
  // The index comes from the editor, so currentChanged must not send it back to SelectTab. The
  // page still switches, because only signals sent by the tab widget itself are blocked.
  const QSignalBlocker block(tabs_);
  tabs_->setCurrentIndex(editor_.SelectedTab());
}

void SequenceWidget::showBlock(BlockWidgets& w, const BlockPageControls& page) {
  w.onSeqStart->setChecked(page.onSeqStart);
  if (w.onFailure) w.onFailure->setChecked(page.onFailure);
  // The order follows the criteria codes 0 to 3, not the order on screen, and must agree with the
  // tests in collectBlock.
  selectOption({w.none, w.onTime, w.onRuns, w.onFixed}, page.criteria);
  w.runs->setText(QString::fromStdString(page.runs));
  w.time->setText(QString::fromStdString(page.time));
  w.hour->setText(QString::fromStdString(page.hour));
  w.minute->setText(QString::fromStdString(page.minute));
  w.days->setText(QString::fromStdString(page.days));
  // The hour and minute boxes are left out on purpose: with the triggers disabled the user still
  // sets the time of day. The startup and failure boxes stay usable too.
  for (QWidget* c : std::initializer_list<QWidget*>{w.onRuns, w.runs, w.onTime, w.time, w.onFixed, w.days, w.none})
    c->setEnabled(page.triggersEnabled);
}

void SequenceWidget::collectBlock(const BlockWidgets& w, BlockPageControls& page) {
  page.onSeqStart = w.onSeqStart->isChecked();
  if (w.onFailure) page.onFailure = w.onFailure->isChecked();
  // Reverses the code order used in showBlock. With nothing selected the result is -1, which
  // storing turns into 0.
  page.criteria = w.none->isChecked() ? 0 : w.onTime->isChecked() ? 1 : w.onRuns->isChecked() ? 2
                  : w.onFixed->isChecked() ? 3 : -1;
  page.runs = w.runs->text().toStdString();
  page.time = w.time->text().toStdString();
  page.hour = w.hour->text().toStdString();
  page.minute = w.minute->text().toStdString();
  page.days = w.days->text().toStdString();
}

void SequenceWidget::ShowForm(const PropertiesControls& form) {
  autoStart_->setChecked(form.autoStart);
  {
    QButtonGroup* group = continuous_->group();
    // Lifted for the same reason as in selectOption: a seqRepeat of -1 must be able to clear both
    // buttons.
    group->setExclusive(false);
    continuous_->setChecked(form.seqRepeat == 0);
    times_->setChecked(form.seqRepeat == 1);
    group->setExclusive(true);
  }
  repeatings_->setText(QString::fromStdString(form.repeatings));
  cycleTime_->setText(QString::fromStdString(form.timeBetweenRuns));
  ignoreCycle_->setChecked(form.ignoreCycleTime);
  homePos_->setText(QString::fromStdString(form.homePos));
  streamAhead_->setChecked(form.streamAhead);
  // The items are rebuilt only when their number differs from the context's list. This has to come
  // before the index is set, because clearing the box also drops its selection.
  if (runType_->count() != static_cast<int>(editor_.Context().runTypes.size())) {
    runType_->clear();
    for (const std::string& entry : editor_.Context().runTypes) runType_->addItem(QString::fromStdString(entry));
  }
  runType_->setCurrentIndex(form.runType);
  calLevel_->setText(QString::fromStdString(form.calLevel));
  runSettings_->setVisible(form.runSettingsVisible);
  showBlock(verification_, form.verification);
  showBlock(calibration_, form.calibration);
}

// Copies the texts as typed, without checking them; StoreProperties decides which are usable. The
// display-only fields runSettingsVisible and triggersEnabled keep what the form already holds.
void SequenceWidget::CollectForm(PropertiesControls& form) {
  form.autoStart = autoStart_->isChecked();
  form.seqRepeat = continuous_->isChecked() ? 0 : times_->isChecked() ? 1 : -1;
  form.repeatings = repeatings_->text().toStdString();
  form.timeBetweenRuns = cycleTime_->text().toStdString();
  form.ignoreCycleTime = ignoreCycle_->isChecked();
  form.homePos = homePos_->text().toStdString();
  form.streamAhead = streamAhead_->isChecked();
  // An empty list reports index -1, which is raised to 0 so the form gets a valid list position.
  form.runType = static_cast<std::int16_t>(std::max(runType_->currentIndex(), 0));
  form.calLevel = calLevel_->text().toStdString();
  collectBlock(verification_, form.verification);
  collectBlock(calibration_, form.calibration);
}

// The order matters: the widget needs the constructed base editor, the view is registered so that
// it is there during Load, and ApplyTabs reads the tab state that Load decides.
QtSequenceEditor::QtSequenceEditor(Ports ports) : SequenceEditor(std::move(ports)) {
  widget_ = new SequenceWidget(*this);
  SetPropertiesView(widget_);
  Load();
  widget_->ApplyTabs();
}

// Unload runs while the widget still exists, and the view pointer is cleared before the deletion
// so that the base class is not left with a dangling one. If a frame has already destroyed the
// widget, the QPointer is null and the delete does nothing.
QtSequenceEditor::~QtSequenceEditor() {
  Unload();
  SetPropertiesView(nullptr);
  // The widget goes before the grid cores it mirrors, whatever frame holds it.
  delete widget_.data();
}

void QtSequenceEditor::Show() { ShowInFrame(*this, widget_); }

}  // namespace workbench::automation
