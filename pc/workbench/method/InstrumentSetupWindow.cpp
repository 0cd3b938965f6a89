/*
 * Builds one tab per channel and a common tab of Qt widgets, and keeps them in step with the
 * presenter's form. A user's edit leaves through a connected signal to the presenter, and Refresh
 * later copies the whole form back onto the widgets. The connected signals are ones Qt emits for
 * user actions and not for setText, setChecked or setCurrentIndex, so a Refresh does not come back
 * as an edit. Handlers check the presenter pointer first, because the window can outlive the
 * presenter once it is detached. The editor at the end owns the presenter and ties the two
 * together in a fixed order.
 */
#include "InstrumentSetupWindow.h"

#include "QtWindowFrames.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace workbench::method {

namespace {

// Channels count from 1 and object-name indexes from 0, so channel 1 gives "txtColTemp(0)". Code
// that finds controls by name depends on this offset.
QString indexed(const char* name, int channel) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(channel - 1); }
QString text(const std::string& s) { return QString::fromStdString(s); }

// Plain text is forced because a QLabel otherwise guesses the format, and a form text containing
// markup characters would be rendered instead of shown. Without a name the object name stays
// empty.
QLabel* plainLabel(const QString& caption, QWidget* parent, const QString& name = {}) {
  auto* label = new QLabel(caption, parent);
  label->setTextFormat(Qt::PlainText);
  if (!name.isEmpty()) label->setObjectName(name);
  return label;
}

void setText(QLineEdit* edit, const std::string& s) {
  const QString t = text(s);
  if (edit->text() != t) edit->setText(t);  // an unchanged text keeps the cursor where the user types
}
void setText(QLabel* label, const std::string& s) {
  const QString t = text(s);
  if (label->text() != t) label->setText(t);
}

// ButtonText clears the style sheet instead of setting a colour, so the label returns to the
// colour it inherits. There is no default case: a colour added to the enum without a case here
// would leave the label's previous colour standing.
void setColour(QLabel* label, TextColour colour) {
  switch (colour) {
    case TextColour::ButtonText: label->setStyleSheet(QString()); break;
    case TextColour::Blue: label->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255)")); break;
    case TextColour::DarkRed: label->setStyleSheet(QStringLiteral("color: rgb(192, 0, 0)")); break;
  }
}

// Start and stop time: every key typed asks the presenter's key filter first.
class DecimalKeyFilter : public QObject {
 public:
  // The parent is the line edit being watched, so the filter is deleted together with it.
  DecimalKeyFilter(QObject* parent, std::function<bool(int)> allowed) : QObject(parent), allowed_(std::move(allowed)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // -1 means the key is not put to the presenter. Backspace is recognised by its key code, since
    // its text is not printable, and is reported as 8. A typed "5" is reported as 53, while
    // arrows, Tab and other keys without printable text stay at -1 and pass through.
    int ascii = -1;
    if (key->key() == Qt::Key_Backspace)
      ascii = 8;
    else if (!key->text().isEmpty() && key->text().at(0).isPrint())
      ascii = key->text().at(0).unicode();
    // In a Qt event filter true swallows the event, so the presenter's answer is inverted: a
    // refused key never reaches the line edit, and its text does not change.
    return ascii >= 0 && !allowed_(ascii);
  }

 private:
  std::function<bool(int)> allowed_;
};

}  // namespace

// Only builds the widgets; they show no form values until the first Refresh. The presenter is kept
// as a pointer and is not owned here.
InstrumentSetupWindow::InstrumentSetupWindow(InstrumentSetup& presenter, QWidget* parent)
    : QScrollArea(parent), presenter_(&presenter) {
  setObjectName(QStringLiteral("Picture1"));
  setWidgetResizable(true);
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("Picture2"));
  auto* layout = new QVBoxLayout(content);
  tabs_ = new QTabWidget(content);
  tabs_->setObjectName(QStringLiteral("SSTab1"));
  // Tab order matters: channel n must sit at tab index n - 1, because refreshChannel shows and
  // hides tabs by that index. The common tab therefore comes after the channels.
  for (int n = 1; n <= SetupForm::kChannels; ++n) tabs_->addTab(buildChannel(n), tr("Channel %1").arg(n));
  tabs_->addTab(buildCommon(), tr(" Common"));
  layout->addWidget(tabs_);
  setWidget(content);
  setWindowTitle(tr("Instrument Setup"));
}

// Lays out caption, edit and optional unit in columns 0 to 2 and connects the edit to the
// presenter. A null unit creates no unit label, while an empty string creates a blank one that
// Refresh can fill later. A maxLength of 0 or less keeps Qt's own limit.
InstrumentSetupWindow::Row InstrumentSetupWindow::addRow(QWidget* parent, QGridLayout* grid, int row,
                                                         const char* caption, const QString& name, const char* unit,
                                                         int maxLength, Field field, int channel) {
  Row r;
  r.label = plainLabel(tr(caption), parent);
  r.edit = new QLineEdit(parent);
  r.edit->setObjectName(name);
  if (maxLength > 0) r.edit->setMaxLength(maxLength);
  grid->addWidget(r.label, row, 0);
  grid->addWidget(r.edit, row, 1);
  if (unit) {
    r.unit = plainLabel(QString::fromUtf8(unit), parent);
    grid->addWidget(r.unit, row, 2);
  }
  // Field and channel are captured by value, so the handler stays valid after addRow returns.
  // Common fields arrive here with channel 0.
  QObject::connect(r.edit, &QLineEdit::textEdited, this, [this, field, channel](const QString& t) {
    if (presenter_) presenter_->Edit(field, channel, t.toStdString());
  });
  return r;
}

// n counts from 1 and selects the entry n - 1 of channels_, which is filled as the widgets are
// made. The tab has no parent until the caller adds it to the tab widget, which then owns it.
QWidget* InstrumentSetupWindow::buildChannel(int n) {
  ChannelWidgets& w = channels_[static_cast<std::size_t>(n - 1)];
  auto* tab = new QWidget;
  tab->setObjectName(QStringLiteral("Channel%1").arg(n));
  auto* columns = new QHBoxLayout(tab);

  w.chanSet = new QFrame(tab);
  w.chanSet->setObjectName(indexed("FrmChanSet", n));
  auto* g = new QGridLayout(w.chanSet);
  w.colTemp = addRow(w.chanSet, g, 0, "Column temperature:", indexed("txtColTemp", n), "[\u00B0C]", 3, Field::ColTemp, n);
  w.colTemp.label->setObjectName(indexed("lblColTemp", n));
  w.injTemp = addRow(w.chanSet, g, 1, "Injector temperature:", indexed("txtInjTemp", n), "[\u00B0C]", 3, Field::InjTemp, n);
  w.injTime = addRow(w.chanSet, g, 2, "Inject time:", indexed("txtInjTime", n), "mSec", 3, Field::InjTime, n);
  w.bfTime = addRow(w.chanSet, g, 3, "Backflush time:", indexed("txtBFTime", n), "Sec", 5, Field::BFTime, n);

  g->addWidget(plainLabel(tr("Detector state:"), w.chanSet), 4, 0);
  w.detOn = new QCheckBox(tr("On"), w.chanSet);
  w.detOn->setObjectName(indexed("chkDetOn", n));
  // The check box and the two radio buttons share one grid cell. All three are always created, and
  // refreshChannel shows either the box or the pair, depending on the detector kind.
  w.dmdAnalysis = new QRadioButton(tr("Analysis"), w.chanSet);
  w.dmdAnalysis->setObjectName(indexed("optDMDAnalysis", n));
  w.dmdTuning = new QRadioButton(tr("Tuning"), w.chanSet);
  w.dmdTuning->setObjectName(indexed("optDMDtuning", n));
  auto* detector = new QHBoxLayout;
  detector->addWidget(w.detOn);
  detector->addWidget(w.dmdAnalysis);
  detector->addWidget(w.dmdTuning);
  detector->addStretch();
  g->addLayout(detector, 4, 1, 1, 2);
  auto* dmdGroup = new QButtonGroup(w.chanSet);
  dmdGroup->addButton(w.dmdAnalysis);
  dmdGroup->addButton(w.dmdTuning);
  connect(w.detOn, &QCheckBox::clicked, this, [this, n](bool on) {
    if (presenter_) presenter_->SetDetectorOn(n, on);
  });
  // Both buttons map onto the presenter's single detector flag: Analysis sends true and Tuning
  // sends false. refreshChannel uses the same mapping to choose which button to check, so the two
  // places must change together.
  connect(w.dmdAnalysis, &QRadioButton::clicked, this, [this, n] {
    if (presenter_) presenter_->SetDetectorOn(n, true);
  });
  connect(w.dmdTuning, &QRadioButton::clicked, this, [this, n] {
    if (presenter_) presenter_->SetDetectorOn(n, false);
  });

  w.lblLimitCheck = plainLabel(tr("TCD temp. limit check:"), w.chanSet);
  w.limitCheck = new QCheckBox(tr("On"), w.chanSet);
  w.limitCheck->setObjectName(indexed("chkLimitCheck", n));
  g->addWidget(w.lblLimitCheck, 5, 0);
  g->addWidget(w.limitCheck, 5, 1);
  connect(w.limitCheck, &QCheckBox::clicked, this, [this, n](bool on) {
    if (presenter_) presenter_->SetLimitCheck(n, on);
  });

  w.lblSens = plainLabel(tr("Sensitivity:"), w.chanSet);
  w.sens = new QComboBox(w.chanSet);
  w.sens->setObjectName(indexed("CmbSens", n));
  g->addWidget(w.lblSens, 6, 0);
  g->addWidget(w.sens, 6, 1, 1, 2);
  // Uses activated and not currentIndexChanged, because the latter is also emitted when
  // refreshChannel clears and refills the list, which would send selections the user never made.
  connect(w.sens, qOverload<int>(&QComboBox::activated), this, [this, n](int index) {
    if (presenter_) presenter_->SelectSensitivity(n, index);
  });

  // Created without a caption; refreshChannel sets it from the form.
  w.invert = new QCheckBox(w.chanSet);
  w.invert->setObjectName(indexed("chkInvertSignal", n));
  w.startTime = new QLineEdit(w.chanSet);
  w.startTime->setObjectName(indexed("starttime", n));
  w.labelTo = plainLabel(tr("to"), w.chanSet, indexed("Labelto", n));
  w.stopTime = new QLineEdit(w.chanSet);
  w.stopTime->setObjectName(indexed("stoptime", n));
  w.second = plainLabel(tr("Sec"), w.chanSet, indexed("second", n));
  auto* invert = new QHBoxLayout;
  for (QWidget* x : std::initializer_list<QWidget*>{w.invert, w.startTime, w.labelTo, w.stopTime, w.second})
    invert->addWidget(x);
  invert->addStretch();
  g->addLayout(invert, 7, 0, 1, 3);
  connect(w.invert, &QCheckBox::clicked, this, [this, n](bool on) {
    if (presenter_) presenter_->ClickInvertSignal(n, on);
  });
  // The two times share one line with the check box, so they are built without addRow and need its
  // edit connection repeated here, plus the key filter.
  for (auto [edit, field] : {std::pair{w.startTime, Field::StartTime}, std::pair{w.stopTime, Field::StopTime}}) {
    // A plain copy is needed because C++17 does not allow a lambda to capture a structured
    // binding.
    const Field f = field;
    connect(edit, &QLineEdit::textEdited, this, [this, f, n](const QString& t) {
      if (presenter_) presenter_->Edit(f, n, t.toStdString());
    });
    // The filter sees a key before the line edit does, so a refused key causes no Edit call. Once
    // the presenter is detached every key is let through.
    edit->installEventFilter(new DecimalKeyFilter(edit, [this, f, n](int ascii) {
      return !presenter_ || presenter_->KeyPress(f, n, ascii);
    }));
  }

  w.egc = new QGroupBox(tr("Pressure program"), w.chanSet);
  w.egc->setObjectName(indexed("FrmEgc", n));
  auto* e = new QGridLayout(w.egc);
  e->addWidget(plainLabel(tr("Pressure mode:"), w.egc), 0, 0);
  // These two radio buttons have the group box as parent, so Qt's automatic exclusivity keeps them
  // apart from the detector pair, which belongs to the surrounding frame.
  w.optStatic = new QRadioButton(tr("Static"), w.egc);
  w.optStatic->setObjectName(indexed("optStatic", n));
  w.optProgrammed = new QRadioButton(tr("Programmed"), w.egc);
  w.optProgrammed->setObjectName(indexed("optProgrammed", n));
  e->addWidget(w.optStatic, 0, 1);
  e->addWidget(w.optProgrammed, 0, 2);
  connect(w.optStatic, &QRadioButton::clicked, this, [this, n] {
    if (presenter_) presenter_->ClickStatic(n);
  });
  connect(w.optProgrammed, &QRadioButton::clicked, this, [this, n] {
    if (presenter_) presenter_->ClickProgrammed(n);
  });
  // The empty unit creates the label all the same: the lines below name it, and refreshChannel
  // writes the pressure unit into it. Passing null here would make those uses dereference a null
  // pointer. The same holds for the rise and the final pressure.
  w.initP = addRow(w.egc, e, 1, "Initial pressure:", indexed("TxtInitP", n), "", 3, Field::InitP, n);
  w.initTime = addRow(w.egc, e, 2, "Initial time:", indexed("TxtInitTime", n), "Sec", 3, Field::InitTime, n);
  w.rise = addRow(w.egc, e, 3, "Pressure rise:", indexed("TxtPrise", n), "", 3, Field::Rise, n);
  w.finalP = addRow(w.egc, e, 4, "Final pressure:", indexed("TxtFinalP", n), "", 3, Field::FinalP, n);
  w.initP.unit->setObjectName(indexed("LbldInitP", n));
  w.rise.unit->setObjectName(indexed("lbldPrise", n));
  w.finalP.unit->setObjectName(indexed("LbldFinalP", n));
  w.lblFinalTime = plainLabel(tr("Final time:"), w.egc, indexed("lblFinalTime", n));
  w.calcFinalTime = plainLabel(QString(), w.egc, indexed("LblCalcFinalTime", n));
  // Word wrap lets a long caption grow downwards instead of widening the column.
  w.calcFinalTime->setWordWrap(true);
  e->addWidget(w.lblFinalTime, 5, 0);
  e->addWidget(w.calcFinalTime, 5, 1, 1, 2);
  g->addWidget(w.egc, 8, 0, 1, 3);
  // The empty row 9 takes up the spare height, which keeps the rows above it together at the top.
  g->setRowStretch(9, 1);
  columns->addWidget(w.chanSet);

  auto* right = new QVBoxLayout;
  w.chanDaq = new QFrame(tab);
  w.chanDaq->setObjectName(indexed("frmChanDaq", n));
  auto* daq = new QGridLayout(w.chanDaq);
  w.runTime = addRow(w.chanDaq, daq, 0, "Run time:", indexed("txtRunTime", n), "Sec", 3, Field::RunTime, n);
  right->addWidget(w.chanDaq);
  // The group is a child of the tab and not of either frame, so disabling the frames in
  // refreshChannel does not reach it; its field follows only its own enabled flag.
  w.debug = new QGroupBox(tr("DEBUG"), tab);
  w.debug->setObjectName(indexed("frmDebug", n));
  auto* debug = new QGridLayout(w.debug);
  w.postValveDelay = addRow(w.debug, debug, 0, "Post valve delay time:", indexed("txtPostValveDelay", n), "mSec", 4,
                            Field::PostValveDelay, n);
  right->addWidget(w.debug);
  auto* info = new QGridLayout;
  info->addWidget(plainLabel(tr("Channel description:"), tab), 0, 0);
  w.description = plainLabel(QString(), tab, indexed("lblChanDesc", n));
  info->addWidget(w.description, 0, 1);
  info->addWidget(plainLabel(tr("Carrier Gas:"), tab), 1, 0);
  w.carrierGas = plainLabel(QString(), tab, indexed("lblCarrierGas", n));
  info->addWidget(w.carrierGas, 1, 1);
  right->addLayout(info);
  right->addStretch();
  columns->addLayout(right);
  return tab;
}

// The rows pass channel 0 because these fields belong to no channel; edit() finds them without
// looking at the channel.
QWidget* InstrumentSetupWindow::buildCommon() {
  CommonWidgets& w = common_;
  auto* tab = new QWidget;
  tab->setObjectName(QStringLiteral("Common"));
  auto* columns = new QHBoxLayout(tab);
  w.frame = new QFrame(tab);
  w.frame->setObjectName(QStringLiteral("FrmCommon"));
  auto* g = new QGridLayout(w.frame);
  w.sampleTime = addRow(w.frame, g, 0, "Sample time:", QStringLiteral("txtSampleTime"), "Sec", 3, Field::SampleTime, 0);
  w.sampInletTemp = addRow(w.frame, g, 1, "Sample line temperature:", QStringLiteral("txtSampInletTemp"), "[\u00B0C]",
                           3, Field::SampInletTemp, 0);
  w.stabilizingTime =
      addRow(w.frame, g, 2, "Stabilizing time:", QStringLiteral("txtStabilizingTime"), "Sec", 2, Field::StabilizingTime, 0);
  // Adds a read-only line and returns its value label, which Refresh fills; the caption needs no
  // pointer because it does not change.
  const auto info = [&](int row, const char* caption, const char* name) {
    g->addWidget(plainLabel(tr(caption), w.frame), row, 0);
    QLabel* value = plainLabel(QString(), w.frame, QLatin1String(name));
    g->addWidget(value, row, 1, 1, 2);
    return value;
  };
  w.continuousFlow = info(3, "Continuous Flow:", "lblCF");
  w.flushCycles = info(4, "Flush cycles:", "lblFlushCycles");
  w.peakSimulation = info(5, "Peak Simulation:", "lblPeakSim");
  // Here the debug group lies inside the frame, so disabling the frame also disables these fields,
  // unlike on the channel tabs.
  w.debug = new QGroupBox(tr("DEBUG"), w.frame);
  w.debug->setObjectName(QStringLiteral("frmDebug(4)"));
  auto* d = new QGridLayout(w.debug);
  w.pressTime = addRow(w.debug, d, 0, "Pressurizing time:", QStringLiteral("txtPressTime"), "mSec", 4, Field::PressTime, 0);
  w.equilTime = addRow(w.debug, d, 1, "Equilibration time:", QStringLiteral("txtEquilTime"), "mSec", 4, Field::EquilTime, 0);
  w.postPumpDelay =
      addRow(w.debug, d, 2, "Post Pump Delay Time:", QStringLiteral("txtPostPumpDelay"), "mSec", 4, Field::PostPumpDelay, 0);
  g->addWidget(w.debug, 6, 0, 1, 3);
  g->setRowStretch(7, 1);
  columns->addWidget(w.frame);

  // A sibling of the frame and not its child: disabling the common settings leaves these buttons
  // alone, and Refresh only shows or hides the group.
  w.control = new QGroupBox(tr("Control"), tab);
  w.control->setObjectName(QStringLiteral("frmControl"));
  auto* c = new QVBoxLayout(w.control);
  // The position of a caption in the array is the index sent to DirectControl, so reordering the
  // captions changes which command a button issues.
  for (int i = 0; i < static_cast<int>(kDirectCommandCaptions.size()); ++i) {
    auto* button = new QPushButton(tr(kDirectCommandCaptions[static_cast<std::size_t>(i)]), w.control);
    button->setObjectName(QStringLiteral("cmdDoDirectControl(%1)").arg(i));
    connect(button, &QPushButton::clicked, this, [this, i] {
      if (presenter_) presenter_->DirectControl(i);
    });
    c->addWidget(button);
  }
  columns->addWidget(w.control, 0, Qt::AlignTop);
  columns->addStretch();
  return tab;
}

// Common fields are looked up first and ignore n, so edit(SampleTime, 0) finds its box, while
// edit(ColTemp, 0) fails the range check and gives null. The last default stands for
// PostValveDelay; a field added to the enum without a case here would also end up there.
QLineEdit* InstrumentSetupWindow::edit(Field field, int n) const {
  const CommonWidgets& c = common_;
  switch (field) {
    case Field::SampleTime: return c.sampleTime.edit;
    case Field::SampInletTemp: return c.sampInletTemp.edit;
    case Field::StabilizingTime: return c.stabilizingTime.edit;
    case Field::PressTime: return c.pressTime.edit;
    case Field::EquilTime: return c.equilTime.edit;
    case Field::PostPumpDelay: return c.postPumpDelay.edit;
    default: break;
  }
  if (n < 1 || n > SetupForm::kChannels) return nullptr;
  const ChannelWidgets& w = channels_[static_cast<std::size_t>(n - 1)];
  switch (field) {
    case Field::ColTemp: return w.colTemp.edit;
    case Field::InjTemp: return w.injTemp.edit;
    case Field::InjTime: return w.injTime.edit;
    case Field::BFTime: return w.bfTime.edit;
    case Field::StartTime: return w.startTime;
    case Field::StopTime: return w.stopTime;
    case Field::InitP: return w.initP.edit;
    case Field::InitTime: return w.initTime.edit;
    case Field::Rise: return w.rise.edit;
    case Field::FinalP: return w.finalP.edit;
    case Field::RunTime: return w.runTime.edit;
    default: return w.postValveDelay.edit;
  }
}

void InstrumentSetupWindow::Focus(Field field, int channel) {
  // A channel out of range gives no edit, and the focus then stays where it is.
  if (QLineEdit* e = edit(field, channel)) e->setFocus(Qt::OtherFocusReason);
}

namespace {

// A template because the window's Row type is private: a free function cannot name it, but it can
// deduce it. The unit may be null and is skipped; label, edit and unit otherwise share the box's
// enabled and visible state.
template <class Row>
void showRow(const Row& row, const TextBox& box) {
  setText(row.edit, box.text);
  for (QWidget* x : std::initializer_list<QWidget*>{row.label, row.edit, row.unit}) {
    if (!x) continue;
    x->setEnabled(box.enabled);
    x->setVisible(box.visible);
  }
}

}  // namespace

// Copies the complete form each time without tracking what changed, so it can be called repeatedly
// and in any state. After detach it does nothing.
void InstrumentSetupWindow::Refresh() {
  if (!presenter_) return;
  const SetupForm& form = presenter_->Form();
  const CommonForm& c = form.common;
  showRow(common_.sampleTime, c.sampleTime);
  showRow(common_.sampInletTemp, c.sampInletTemp);
  showRow(common_.stabilizingTime, c.stabilizingTime);
  showRow(common_.pressTime, c.pressTime);
  showRow(common_.equilTime, c.equilTime);
  showRow(common_.postPumpDelay, c.postPumpDelay);
  setText(common_.continuousFlow, c.continuousFlow);
  setText(common_.flushCycles, c.flushCycles);
  setText(common_.peakSimulation, c.peakSimulation);
  for (QLabel* l : {common_.continuousFlow, common_.flushCycles, common_.peakSimulation}) setColour(l, c.configColour);
  common_.debug->setVisible(c.debugVisible);
  common_.control->setVisible(c.controlVisible);
  common_.frame->setEnabled(c.enabled);
  for (int n = 1; n <= SetupForm::kChannels; ++n) refreshChannel(n);
}

// Expects a presenter and does not check for one; Refresh has done so before calling. n must be
// between 1 and kChannels.
void InstrumentSetupWindow::refreshChannel(int n) {
  const ChannelForm& f = presenter_->Form().channel(n);
  ChannelWidgets& w = channels_[static_cast<std::size_t>(n - 1)];
  tabs_->setTabVisible(n - 1, f.tabVisible);
  w.colTemp.label->setText(text(f.colTempCaption));
  showRow(w.colTemp, f.colTemp);
  showRow(w.injTemp, f.injTemp);
  showRow(w.injTime, f.injTime);
  w.injTime.unit->setEnabled(true);  // only the label and the field follow a DMD detector
  showRow(w.bfTime, f.bfTime);
  showRow(w.runTime, f.runTime);
  showRow(w.postValveDelay, f.postValveDelay);

  const bool dmd = f.detector == DetectorKind::DMD;
  w.detOn->setVisible(!dmd);
  w.dmdAnalysis->setVisible(dmd);
  w.dmdTuning->setVisible(dmd);
  if (f.detector == DetectorKind::TCD) w.detOn->setChecked(f.detectorOn);
  // Only the button to be selected is set; the button group unchecks the other one. Unchecking the
  // selected button directly would have no effect in an exclusive group.
  if (dmd) (f.detectorOn ? w.dmdAnalysis : w.dmdTuning)->setChecked(true);

  w.limitCheck->setChecked(f.limitCheck.checked);
  w.limitCheck->setEnabled(f.limitCheck.enabled);
  w.lblLimitCheck->setEnabled(f.limitCheck.enabled);
  QStringList items;
  for (const std::string& item : f.sensitivityItems) items << text(item);
  // The list is rebuilt only if its texts differ, so an ordinary refresh does not disturb the
  // combo box.
  QStringList shown;
  for (int i = 0; i < w.sens->count(); ++i) shown << w.sens->itemText(i);
  if (shown != items) {
    w.sens->clear();
    w.sens->addItems(items);
  }
  // Must follow the refill, because clear() drops the current index and the new index refers to
  // the new items. An index of -1 shows no selection.
  w.sens->setCurrentIndex(f.sensitivity);
  w.sens->setEnabled(f.sensitivityEnabled);
  w.lblSens->setEnabled(f.sensitivityEnabled);

  w.invert->setText(text(f.invert.caption));
  w.invert->setChecked(f.invert.checked);
  w.invert->setEnabled(f.invert.enabled);
  setText(w.startTime, f.startTime.text);
  setText(w.stopTime, f.stopTime.text);
  w.startTime->setEnabled(f.startTime.enabled);
  w.stopTime->setEnabled(f.stopTime.enabled);
  for (QWidget* x : std::initializer_list<QWidget*>{w.startTime, w.stopTime, w.labelTo, w.second})
    x->setVisible(f.invertTimesVisible);

  const PressureProgramForm& egc = f.egc;
  w.egc->setVisible(egc.visible);
  (egc.programmed ? w.optProgrammed : w.optStatic)->setChecked(true);
  showRow(w.initP, egc.initP);
  showRow(w.initTime, egc.initTime);
  showRow(w.rise, egc.rise);
  showRow(w.finalP, egc.finalP);
  // The unit texts are set separately because showRow only changes a unit's enabled and visible
  // state, not its words.
  setText(w.initP.unit, egc.pressureUnit);
  setText(w.finalP.unit, egc.pressureUnit);
  setText(w.rise.unit, egc.riseUnit);
  // Only the caption label is hidden. The value beside it keeps showing whatever the form holds,
  // so an empty text is what blanks it.
  w.lblFinalTime->setVisible(egc.programmedFieldsVisible);
  setText(w.calcFinalTime, egc.finalTime.caption);
  setColour(w.calcFinalTime, egc.finalTime.colour);

  w.debug->setVisible(f.debugVisible);
  setText(w.carrierGas, f.carrierGas);
  setColour(w.carrierGas, f.carrierGasColour);
  setText(w.description, f.description);
  // Disabling a frame disables everything inside it without losing the children's own flags, so a
  // field disabled above stays disabled when the frame is enabled again.
  w.chanSet->setEnabled(f.enabled);
  w.chanDaq->setEnabled(f.enabled);
}

// The presenter is declared before widget_ and so exists when the window takes its reference. The
// view is set before the fill so that redraw requests made during it reach the window, and
// InitControls prepares the sensitivity lists before SetMethodSettings fills the form.
InstrumentSetupEditor::InstrumentSetupEditor(InstrumentSetup::Ports ports)
    : EditorWindow(FormKind::InstMethod), presenter_(std::move(ports)) {
  widget_ = new InstrumentSetupWindow(presenter_);
  presenter_.setView(widget_);
  presenter_.InitControls();
  presenter_.SetMethodSettings();
}

// Cuts the link in both directions, since the window may live on in a sub-window after the
// presenter is destroyed; it then ignores edits. The QPointer is already null if Qt deleted the
// window first.
InstrumentSetupEditor::~InstrumentSetupEditor() {
  presenter_.setView(nullptr);
  if (!widget_) return;
  widget_->detach();
  // A window of its own goes with the editor; one placed in a sub-window goes with that.
  if (!widget_->parent()) delete widget_.data();
}

void InstrumentSetupEditor::Show() { ShowInFrame(*this, widget_); }

}  // namespace workbench::method
