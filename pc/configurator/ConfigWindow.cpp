/*
 * Builds the configurator's main window in Qt and keeps it a mirror of the presenter's
 * ConfigControls. While it is built, widgets leave closures in two lists: pushers_ copy control
 * state to the widgets, pullers_ bring the user's input back. A typical click runs pull, then the
 * presenter or an InstrumentOps handler, then push, so the handler sees current input and the
 * window shows its result. The flag acting_ drops instrument actions raised while another is
 * running. The closures hold references into the presenter's controls, so the presenter must
 * outlive the window.
 */
#include "ConfigWindow.h"

#include "IInstrConfig.h"
#include "IoPositionWindow.h"

#include "UsbConfigWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <iostream>

namespace configurator {
namespace {

// Reads the bytes as UTF-8. A text holding the single degree byte 176 has to go through latin1
// instead, because that byte alone is not valid UTF-8.
QString q(const std::string& s) { return QString::fromStdString(s); }
// The Windows code page's degree sign as the texts hold it.
QString latin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<int>(s.size())); }

}  // namespace

// Lays out the widgets first and fills them last: control values arrive only with the push at the
// end, which runs the closures registered on the way. The buttons are connected here too, but
// those that need instrument operations do nothing while ops_ is null.
ConfigWindow::ConfigWindow(ConfigPresenter& form, const std::string& applicationName, const std::string& instrumentName,
                           QWidget* parent)
    : QWidget(parent), form_(form), instrumentName_(instrumentName) {
  setObjectName("frmMain");
  ConfigControls& c = form_.controls();
  auto* outer = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* comm = new QGroupBox("Ethernet Communication Setup");
  comm->setObjectName("frmCommunication");
  auto* commRow = new QHBoxLayout(comm);
  commRow->addWidget(new QLabel("IP Address:"));
  for (std::size_t b = 0; b < 4; ++b) {
    auto* label = new QLabel;
    label->setObjectName(QString("lblIPaddress%1").arg(b));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMinimumWidth(36);
    commRow->addWidget(label);
    // The index is captured by value because the loop variable is gone when the closure runs; the
    // controls are captured by reference so that each push reads their present state.
    pushers_.push_back([label, &c, b] { label->setText(q(c.ipAddress[b].text)); });
  }
  auto* ipAssign = new QPushButton("&Setup IP address");
  ipAssign->setObjectName("cmdIPAssignment");
  commRow->addWidget(ipAssign);
  pushers_.push_back([ipAssign, &c] { ipAssign->setEnabled(c.ipAssignment.enabled); });
  top->addWidget(comm);
  auto* services = new QGroupBox("Services");
  services->setObjectName("frmServices");
  auto* servicesRow = new QVBoxLayout(services);
  auto* calib = new QPushButton("Calibrate &pressure sensors");
  calib->setObjectName("cmdCalibP");
  auto* reboot = new QPushButton;
  reboot->setObjectName("cmdResetMPU");
  servicesRow->addWidget(calib);
  servicesRow->addWidget(reboot);
  // The widget pointers are copied into the closure. Qt's parent chain ties those widgets to this
  // window, so the pointers hold for as long as the window can push.
  pushers_.push_back([=, &c] {
    comm->setEnabled(c.communication.enabled);
    services->setEnabled(c.services.enabled);
    services->setVisible(c.services.visible);
    calib->setEnabled(c.calibP.enabled);
    reboot->setEnabled(c.resetMPU.enabled);
    reboot->setText(q(c.resetMPU.text));
  });
  top->addWidget(services);
  outer->addLayout(top);

  auto* frame = new QGroupBox("Configuration settings");
  frame->setObjectName("frmConfig");
  pushers_.push_back([frame, &c] { frame->setEnabled(c.configFrame.enabled); });
  auto* frameLayout = new QVBoxLayout(frame);
  tabs_ = new QTabWidget;
  tabs_->setObjectName("SSTab1");
  // The order of these calls fixes the tab numbers used elsewhere: setCurrentIndex(1) opens User,
  // setTabEnabled(0) governs Hardware, and the index handed to TabClicked and TabHelpContext is
  // this position.
  tabs_->addTab(hardwareTab(), "Hardware");
  tabs_->addTab(userTab(), "User");
  tabs_->addTab(applicationTab(applicationName), q(applicationName));
  tabs_->addTab(automationTab(), "Automation");
  tabs_->addTab(infoTab(applicationName, instrumentName), "Info");
  // Done before currentChanged is connected, so the opening tab does not count as one the user
  // chose.
  tabs_->setCurrentIndex(1);
  // The chosen tab's help context becomes the program's and the tab widget's; until one is chosen
  // both hold the window's.
  setProperty("helpContext", kHelpContext);
  tabs_->setProperty("helpContext", kHelpContext);
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
    act([index](InstrumentOps& o) { o.TabClicked(index); });
    // Stands outside act, so the help topic follows the tab even when act drops the call. A topic
    // of 0 means the tab has none of its own, and the topic chosen before stays.
    if (const std::int32_t topic = InstrumentOps::TabHelpContext(index)) tabs_->setProperty("helpContext", topic);
  });
  // The whole Hardware tab is opened or barred here, on top of the enabled states its own widgets
  // have. Qt moves to another tab when the current one is disabled, which raises currentChanged
  // from within a push.
  pushers_.push_back([this, &c] { tabs_->setTabEnabled(0, c.hardware.enabled); });
  frameLayout->addWidget(tabs_);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel("Instrument serial number:"));
  auto* serial = new QLabel;
  serial->setObjectName("lblSerialNr");
  serial->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  serial->setMinimumWidth(120);
  bottom->addWidget(serial);
  auto* status = new QLabel;
  status->setObjectName("lblCommStatus");
  status->setStyleSheet("color: darkblue");
  bottom->addWidget(status, 1);
  auto* upload = new QPushButton("&Upload Config");
  upload->setObjectName("cmdUpload");
  upload->setToolTip("Load entire GC  configuration from instrument");
  auto* reset = new QPushButton("&Reset Config");
  reset->setObjectName("cmdReset");
  reset->setToolTip("Reset local instrument configuration to factory settings.");
  bottom->addWidget(upload);
  bottom->addWidget(reset);
  pushers_.push_back([=, &c] {
    serial->setText(q(c.serialNr.text));
    status->setText(q(c.commStatus.text));
    upload->setEnabled(c.upload.enabled);
    reset->setEnabled(c.reset.enabled);
    reset->setVisible(c.reset.visible);
  });
  frameLayout->addLayout(bottom);
  outer->addWidget(frame);

  auto* buttons = new QHBoxLayout;
  auto* help = new QToolButton;
  help->setObjectName("picHelp");
  help->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
  help->setToolTip("Help");
  help->setAutoRaise(true);
  buttons->addWidget(help);
  connect(help, &QToolButton::clicked, this, [this] { showHelp(kHelpContext); });
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
  f1->setObjectName("F1");
  // F1 follows the tab chosen last, while the help button opens the window's own topic whatever
  // tab is showing.
  connect(f1, &QShortcut::activated, this, [this] { showHelp(f1HelpContext()); });
  buttons->addStretch(1);
  auto* ok = new QPushButton("&OK");
  ok->setObjectName("cmdOK");
  auto* cancel = new QPushButton("&Cancel");
  cancel->setObjectName("cmdCancel");
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  outer->addLayout(buttons);
  pushers_.push_back([=, &c] { cancel->setEnabled(c.cancel.enabled); });
  connect(ipAssign, &QPushButton::clicked, this, [this] { openIpAssignment(); });
  connect(calib, &QPushButton::clicked, this, [this] { act([](InstrumentOps& o) { o.CalibratePressure(); }); });
  connect(reboot, &QPushButton::clicked, this, [this] { act([](InstrumentOps& o) { o.Reboot(); }); });
  connect(upload, &QPushButton::clicked, this, [this] { act([](InstrumentOps& o) { o.Upload(); }); });
  connect(reset, &QPushButton::clicked, this, [this] { act([](InstrumentOps& o) { o.ResetConfig(); }); });
  connect(ok, &QPushButton::clicked, this, [this] { clickOk(); });
  connect(cancel, &QPushButton::clicked, this, [this] { clickCancel(); });
  // The first fill. Without it the widgets would hold Qt's defaults, and the next pull would copy
  // those over the loaded controls.
  push();
}

// The port is kept as a bare pointer and used at each later help request, so it must stay valid
// while the window is open. With a null port help requests do nothing.
void ConfigWindow::setHelp(workbench::HelpPort* port, const std::string& helpFolder) {
  help_ = port;
  helpFolder_ = helpFolder;
}

void ConfigWindow::showHelp(std::int32_t topic) {
  if (help_ != nullptr) workbench::ShowHelpTopic(*help_, helpFolder_, topic);
}

std::int32_t ConfigWindow::f1HelpContext() const {
  // A property that is missing or not a number reads as 0 and so gives the window's topic.
  const int topic = tabs_->property("helpContext").toInt();
  return topic > 0 ? topic : kHelpContext;
}

// Pulls first because the dialog opens on values taken from the presenter, and because the closing
// push rewrites the widgets and would wipe out typing not yet pulled. The dialog's values are
// taken over only when it is accepted; after a cancel the push simply writes back what was pulled.
void ConfigWindow::openIpAssignment() {
  if (ipAssignPorts_ == nullptr) return;
  if (ops_ != nullptr) ops_->helpContext = 120;
  pull();
  IpAssignWindow window(*ipAssignPorts_, instrumentName_, form_.userType() == 1, this);
  window.load(IpAssignOpening(form_));
  if (window.exec() == QDialog::Accepted) IpAssignTakeOver(form_, window.values());
  push();
}

QWidget* ConfigWindow::hardwareTab() {
  ConfigControls& c = form_.controls();
  auto* tab = new QWidget;
  tab->setObjectName("frmHardware");
  auto* grid = new QGridLayout(tab);
  // The empty heading keeps grid column 4 free. Its real heading holds the degree byte and is
  // added below through latin1, not as a plain literal.
  const char* heads[] = {"GC Channel", "Heated Injector", "Backflush to vent", "", "Detector"};
  for (int col = 0; col < 5; ++col)
    if (heads[col][0] != 0) grid->addWidget(new QLabel(heads[col]), 0, col + 1);
  grid->addWidget(new QLabel(latin1(std::string("Max. column temp. [") + static_cast<char>(176) + "C]")), 0, 4);
  for (std::size_t i = 0; i < 4; ++i) {
    const int row = static_cast<int>(i) + 1;
    grid->addWidget(new QLabel(QString("Channel %1").arg(row)), row, 0);
    auto* installed = new QCheckBox("Installed");
    // Widget names carry the index from 0 and the labels count from 1, so chkModInstalled0 sits in
    // the row "Channel 1".
    installed->setObjectName(QString("chkModInstalled%1").arg(i));
    auto* inj = new QCheckBox("Installed");
    inj->setObjectName(QString("chkInjHeat%1").arg(i));
    auto* backflush = new QCheckBox("Installed");
    backflush->setObjectName(QString("chkBackflush%1").arg(i));
    auto* temp = new QLabel;
    temp->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* detector = new QComboBox;
    detector->setObjectName(QString("cmbDetector%1").arg(i));
    grid->addWidget(installed, row, 1);
    grid->addWidget(inj, row, 2);
    grid->addWidget(backflush, row, 3);
    grid->addWidget(temp, row, 4);
    grid->addWidget(detector, row, 5);
    pushers_.push_back([=, &c] {
      installed->setChecked(c.modInstalled[i].checked);
      installed->setEnabled(c.modInstalled[i].enabled);
      inj->setChecked(c.injHeat[i].checked);
      inj->setEnabled(c.injHeat[i].enabled);
      backflush->setChecked(c.backflush[i].checked);
      backflush->setEnabled(c.backflush[i].enabled);
      temp->setText(q(c.maxColTemp[i].text));
      temp->setEnabled(c.maxColTemp[i].enabled);
    });
    // Only the check marks come back. The column temperature is a plain label with nothing to
    // pull, and enabled states flow from the controls to the widgets alone.
    pullers_.push_back([=, &c] {
      c.modInstalled[i].checked = installed->isChecked();
      c.injHeat[i].checked = inj->isChecked();
      c.backflush[i].checked = backflush->isChecked();
    });
    auto* list = detector;
    // The same mirroring as listFor does further down, written out for the detector list; a change
    // to one belongs in the other.
    pushers_.push_back([list, &c, i] {
      const ListControl& l = c.detector[i];
      list->clear();
      for (const auto& e : l.entries) list->addItem(q(e.first), e.second);
      list->setCurrentIndex(l.selected);
      list->setEnabled(l.enabled);
      list->setVisible(l.visible);
    });
    pullers_.push_back([list, &c, i] { c.detector[i].selected = list->currentIndex(); });
  }
  grid->addWidget(new QLabel("Common"), 5, 0);
  auto* heated = new QCheckBox("Heated sample line");
  heated->setObjectName("chkHeatedSampleLine");
  grid->addWidget(heated, 5, 1, 1, 2);
  auto* offline = new QCheckBox;
  offline->setObjectName("chkOffLineInst");
  grid->addWidget(offline, 6, 1, 1, 3);
  pushers_.push_back([=, &c] {
    heated->setChecked(c.heatedSampleLine.checked);
    offline->setText(q(c.offLineInstCaption.text));
    offline->setChecked(c.offLineInst.checked);
    offline->setEnabled(c.offLineInst.enabled);
    offline->setVisible(c.offLineInst.visible);
  });
  pullers_.push_back([=, &c] {
    c.heatedSampleLine.checked = heated->isChecked();
    c.offLineInst.checked = offline->isChecked();
  });
  // Only a user's click acts: clicked is not raised when the load sets the box.
  connect(offline, &QCheckBox::clicked, this, [this] { act([](InstrumentOps& o) { o.OffLineInstClicked(); }); });
  return tab;
}

namespace {

// A list widget mirrored from a ListControl.
QComboBox* listFor(ListControl& l, const char* name, std::vector<std::function<void()>>& pushers,
                   std::vector<std::function<void()>>& pullers) {
  // The closures keep a reference to the control for later pushes and pulls, so callers must pass
  // a member of the presenter's controls and not a local copy.
  auto* list = new QComboBox;
  list->setObjectName(name);
  pushers.push_back([list, &l] {
    // The list is rebuilt on each push because its entries can change along with the choice. The
    // index has to be set after the filling: clear drops it, and adding the first item to an empty
    // box makes Qt select that item. A selected value of -1 shows no choice.
    list->clear();
    for (const auto& e : l.entries) list->addItem(q(e.first), e.second);
    list->setCurrentIndex(l.selected);
    list->setEnabled(l.enabled);
    list->setVisible(l.visible);
  });
  // Only the position comes back, -1 when nothing is chosen; the number that belongs to the entry
  // is in the control's own entries.
  pullers.push_back([list, &l] { l.selected = list->currentIndex(); });
  return list;
}

QCheckBox* checkFor(CheckControl& b, const QString& text, const char* name, std::vector<std::function<void()>>& pushers,
                    std::vector<std::function<void()>>& pullers) {
  auto* box = new QCheckBox(text);
  box->setObjectName(name);
  pushers.push_back([box, &b] {
    box->setChecked(b.checked);
    box->setEnabled(b.enabled);
    box->setVisible(b.visible);
  });
  // Brings back the check mark alone; whether the box is enabled or shown is for the presenter's
  // side to decide.
  pullers.push_back([box, &b] { b.checked = box->isChecked(); });
  return box;
}

// Mirrors the text and the enabled state. The red alert style is not part of it: callers whose box
// can be marked add a pusher of their own.
QLineEdit* textFor(TextControl& t, const char* name, std::vector<std::function<void()>>& pushers,
                   std::vector<std::function<void()>>& pullers) {
  auto* edit = new QLineEdit;
  edit->setObjectName(name);
  pushers.push_back([edit, &t] {
    edit->setText(q(t.text));
    edit->setEnabled(t.enabled);
  });
  // The text is taken just as typed, with no check that it is a number, so a later push shows the
  // user the same text again.
  pullers.push_back([edit, &t] { t.text = edit->text().toStdString(); });
  return edit;
}

// Takes no list of pullers because a label has no input to bring back; its text flows from the
// control to the window only.
QLabel* labelFor(TextControl& t, const char* name, std::vector<std::function<void()>>& pushers) {
  auto* label = new QLabel;
  label->setObjectName(name);
  pushers.push_back([label, &t] { label->setText(q(t.text)); });
  return label;
}

}  // namespace

QWidget* ConfigWindow::userTab() {
  ConfigControls& c = form_.controls();
  auto* tab = new QWidget;
  tab->setObjectName("frmUserSettings");
  auto* grid = new QGridLayout(tab);
  grid->addWidget(new QLabel("Channel disabled"), 0, 1);
  grid->addWidget(new QLabel("Carrier gas"), 0, 2);
  for (std::size_t i = 0; i < 4; ++i) {
    const int row = static_cast<int>(i) + 1;
    grid->addWidget(new QLabel(QString("Channel %1").arg(row)), row, 0);
    auto* disabled = new QCheckBox("Disabled");
    // Unlike the boxes made by checkFor, these follow only the check mark and the enabled state,
    // not a visible flag.
    pushers_.push_back([disabled, &c, i] {
      disabled->setChecked(c.chanDisabled[i].checked);
      disabled->setEnabled(c.chanDisabled[i].enabled);
    });
    pullers_.push_back([disabled, &c, i] { c.chanDisabled[i].checked = disabled->isChecked(); });
    grid->addWidget(disabled, row, 1);
    // The four lists share one object name, so a search by that name alone does not tell the
    // channels apart; the control each is bound to does.
    grid->addWidget(listFor(c.carrierGas[i], "cmbCarrierGas", pushers_, pullers_), row, 2);
  }
  grid->addWidget(new QLabel("Common"), 5, 0);
  grid->addWidget(checkFor(c.continuousFlow, "Continuous flow", "chkContinuousFlow", pushers_, pullers_), 6, 1);
  grid->addWidget(checkFor(c.peakSim, "Peak simulation", "chkPeakSim", pushers_, pullers_), 7, 1);
  grid->addWidget(new QLabel("Flush cycles:"), 8, 1);
  grid->addWidget(listFor(c.flushCycles, "cmbFlushCycles", pushers_, pullers_), 8, 2);
  auto* download = new QPushButton("Download");
  download->setObjectName("CmdDownload");
  pushers_.push_back([download, &c] {
    download->setEnabled(c.download.enabled);
    download->setVisible(c.download.visible);
  });
  grid->addWidget(download, 0, 3);
  connect(download, &QPushButton::clicked, this, [this] { act([](InstrumentOps& o) { o.DownloadUser(); }); });
  return tab;
}

QWidget* ConfigWindow::applicationTab(const std::string&) {
  ConfigControls& c = form_.controls();
  auto* tab = new QWidget;
  auto* grid = new QGridLayout(tab);
  grid->addWidget(new QLabel("Description"), 0, 1);
  for (std::size_t i = 0; i < 4; ++i) {
    const int row = static_cast<int>(i) + 1;
    grid->addWidget(new QLabel(QString("Channel %1").arg(row)), row, 0);
    // Row and control go together by index: c.chanDesc[0] is edited in row 1, beside the label
    // "Channel 1". The four boxes share one object name, like the carrier gas lists.
    grid->addWidget(textFor(c.chanDesc[i], "txtChanDesc", pushers_, pullers_), row, 1);
  }
  grid->addWidget(new QLabel("Common"), 5, 0);
  grid->addWidget(new QLabel("Pressure units"), 6, 0);
  grid->addWidget(listFor(c.pressUnit, "cmbPressUnit", pushers_, pullers_), 6, 1);
  grid->addWidget(new QLabel("User Application Settings"), 7, 0);
  grid->addWidget(new QLabel("Instrument #"), 8, 0);
  auto* instNr = listFor(c.instNr, "cmbInstNr", pushers_, pullers_);
  instNr->setToolTip("Instrument number for exporting instrument status or importing relay conditions ParamStore library");
  grid->addWidget(instNr, 8, 1);
  return tab;
}

QWidget* ConfigWindow::automationTab() {
  ConfigControls& c = form_.controls();
  auto* tab = new QWidget;
  auto* grid = new QGridLayout(tab);
  auto* io = new QGroupBox("I/O");
  auto* ioGrid = new QGridLayout(io);
  ioGrid->addWidget(new QLabel("To be used"), 0, 1);
  ioGrid->addWidget(new QLabel("Available"), 0, 2);
  struct Row {
    const char* label;
    TextControl& box;
    const char* name;
  };
  // This table, the two arrays below it and the values of IoCount are matched by position, so a
  // row moved in one must move in all. Digital Inputs, for example, is the third row: it takes
  // available[2], availableNames[2] and IoCount value 2.
  const Row rows[] = {{"Alarm Relays", c.alarmRelays, "txtAlarmRelays"},
                      {"Timed Relays", c.eventRelays, "txtEventRelays"},
                      {"Digital Inputs", c.digitalInputs, "txtDIs"},
                      {"Analog Outputs", c.analogOutputs, "txtAnalogOutputs"},
                      {"Analog Inputs", c.analogInputs, "txtAnalogInputs"}};
  TextControl* available[] = {&c.relaysDetected, &c.timedRelaysDetected, &c.digInputsDetected, &c.analog420Detected,
                              &c.analogInputsDetected};
  const char* availableNames[] = {"lblRelaysDetected", "lblDetectedTXEventRelays", "lblDetectedDigInputs",
                                  "lblDetected420mA", "lblDetectedAnalogInputs"};
  int r = 1;
  for (const Row& row : rows) {
    ioGrid->addWidget(new QLabel(row.label), r, 0);
    QLineEdit* edit = textFor(row.box, row.name, pushers_, pullers_);
    // The row table is local and gone once the tab is built, while the closures live on. Taking
    // the control out of the row lets them refer to the presenter's control itself.
    TextControl& box = row.box;
    // Runs after the text pusher for the same box. The empty style sheet puts the normal look back
    // as soon as the alert is off.
    pushers_.push_back([edit, &box] { edit->setStyleSheet(box.alert ? "color: rgb(192, 0, 0); font-weight: bold" : ""); });
    const auto which = static_cast<IoCount>(r - 1);
    // editingFinished comes on Enter or when the focus leaves the box, not at each key, so a
    // half-typed count does not reach the handler.
    connect(edit, &QLineEdit::editingFinished, this, [this, which] { act([which](InstrumentOps& o) { o.IoCountChanged(which); }); });
    ioGrid->addWidget(edit, r, 1);
    ioGrid->addWidget(labelFor(*available[r - 1], availableNames[r - 1], pushers_), r, 2);
    ++r;
  }
  auto* boardRow = new QHBoxLayout;
  auto* scroll = new QPushButton("Board");
  scroll->setObjectName("cmdScrollBoardAddress");
  boardRow->addWidget(scroll);
  boardRow->addWidget(labelFor(c.boardNumber, "lblhBoardAddr", pushers_));
  boardRow->addWidget(new QLabel("Address"));
  boardRow->addWidget(labelFor(c.boardAddress, "lblBoardAddress", pushers_));
  // The loop leaves r at 6, one past the five count rows, so the board line goes there and the
  // button below it in row 7.
  ioGrid->addLayout(boardRow, r, 0, 1, 3);
  connect(scroll, &QPushButton::clicked, this, [this] { act([](InstrumentOps& o) { o.ScrollBoardAddress(); }); });
  auto* ioInfo = new QPushButton("Show I/O Configuration");
  ioInfo->setObjectName("cmd_IO_Info");
  ioGrid->addWidget(ioInfo, r + 1, 0, 1, 3);
  connect(ioInfo, &QPushButton::clicked, this, [this] { showIoConfiguration(); });
  grid->addWidget(io, 0, 0, 2, 1);
  auto* selector = new QGroupBox("Stream Selector");
  auto* selGrid = new QGridLayout(selector);
  selGrid->addWidget(new QLabel("Streamer Type"), 0, 0);
  QComboBox* vici = listFor(c.vici, "cmbVICI", pushers_, pullers_);
  // activated is raised by the user's choice only. currentIndexChanged would also fire while a
  // push refills the list, and would start the handler without a click.
  connect(vici, QOverload<int>::of(&QComboBox::activated), this, [this] { act([](InstrumentOps& o) { o.ViciClicked(); }); });
  selGrid->addWidget(vici, 0, 1);
  selGrid->addWidget(new QLabel("Number of Streams"), 1, 0);
  QLineEdit* streams = textFor(c.streams, "txtStreams", pushers_, pullers_);
  // The alert state is pushed apart from the text, as for the I/O counts above, so the mark comes
  // and goes with the presenter's flag.
  pushers_.push_back([streams, &c] { streams->setStyleSheet(c.streams.alert ? "color: rgb(192, 0, 0); font-weight: bold" : ""); });
  connect(streams, &QLineEdit::editingFinished, this, [this] { act([](InstrumentOps& o) { o.StreamsChanged(); }); });
  selGrid->addWidget(streams, 1, 1);
  selGrid->addWidget(checkFor(c.externalStreamControl, "Stream Selection requests from a host system",
                              "chkExternalStreamControl", pushers_, pullers_),
                     2, 0, 1, 2);
  grid->addWidget(selector, 0, 1);
  auto* ports = new QGroupBox;
  auto* portGrid = new QGridLayout(ports);
  portGrid->addWidget(new QLabel("Function"), 0, 1);
  portGrid->addWidget(new QLabel("Port Type"), 0, 2);
  struct Port {
    const char* label;
    int port;
    const char* name;
  };
  // From the second row on, the widget names run one ahead of the labels: the COM2 list is named
  // cmbCOM3. The port constant, not the name or the label, selects the control and is what
  // ComClicked receives.
  const Port portRows[] = {{"COM1", kPortCom1, "cmbCOM1"}, {"COM2", kPortCom2, "cmbCOM3"}, {"COM3", kPortCom3, "cmbCOM4"},
                           {"COM4", kPortCom4, "cmbCOM5"}, {"USB", kPortUsb, "cmbCOM6"}};
  r = 1;
  for (const Port& p : portRows) {
    auto* label = new QLabel(p.label);
    portGrid->addWidget(label, r, 0);
    QComboBox* list = listFor(c.com[static_cast<std::size_t>(p.port)], p.name, pushers_, pullers_);
    portGrid->addWidget(list, r, 1);
    const int port = p.port;
    // Goes straight to the presenter instead of through act, since no instrument operation is
    // involved; the list therefore reacts even while ops_ is null.
    connect(list, QOverload<int>::of(&QComboBox::activated), this, [this, port] {
      pull();
      form_.ComClicked(port);
      push();
    });
    // The list hides itself through its own control, so the caption beside it needs a separate
    // flag for the row to disappear as a whole. The USB row works the same way.
    if (p.port == kPortCom4) pushers_.push_back([label, &c] { label->setVisible(c.com4Label.visible); });
    if (p.port == kPortUsb) pushers_.push_back([label, &c] { label->setVisible(c.usbLabel.visible); });
    ++r;
  }
  portGrid->addWidget(new QLabel("RS232"), 1, 2);
  portGrid->addWidget(new QLabel("RS232"), 2, 2);
  auto* com3Fixed = new QLabel("RS485 4-wire");
  portGrid->addWidget(com3Fixed, 3, 2);
  pushers_.push_back([com3Fixed, &c] { com3Fixed->setVisible(c.com3FixedType.visible); });
  // Either the fixed type or the box shows, in the same cell: COM3's box stands above COM4's.
  portGrid->addWidget(listFor(c.portType[0], "cmbPortType0", pushers_, pullers_), 3, 2);
  portGrid->addWidget(listFor(c.portType[1], "cmbPortType1", pushers_, pullers_), 4, 2);
  auto* usbFixed = new QLabel("RS232");
  portGrid->addWidget(usbFixed, 5, 2);
  auto* configUsb = new QPushButton("Configure USB");
  configUsb->setObjectName("cmd_Config_USB");
  portGrid->addWidget(configUsb, 5, 3);
  connect(configUsb, &QPushButton::clicked, this, [this] {
    // Written out instead of using act because the dialog depends on the result of a store. The
    // USB table works on the root object, so what is in the window has to be stored there first.
    // When a check fails the settings are stored all the same, but the dialog stays shut. acting_
    // remains set while the dialog is open.
    if (ops_ == nullptr || acting_) return;
    acting_ = true;
    pull();
    if (form_.StoreConfigSettings() == 0) {
      UsbTable table({ops_->root(), ops_->messages(), [](const std::string& line) { std::cerr << line << '\n'; }});
      UsbConfigWindow usb(table, this);
      usb.exec();
    }
    push();
    acting_ = false;
  });
  pushers_.push_back([=, &c] {
    usbFixed->setVisible(c.usbFixedType.visible);
    configUsb->setVisible(c.configUsb.visible);
  });
  grid->addWidget(ports, 1, 1);
  auto* modbus = new QGroupBox("Modbus Serial Settings");
  auto* mbGrid = new QGridLayout(modbus);
  struct Setting {
    const char* label;
    ListControl& list;
    const char* name;
  };
  // Each entry refers to the presenter's own list control, so the closures made by listFor stay
  // valid after this local table is gone.
  const Setting settings[] = {{"Baud rate", c.baudRate, "cmbBaudRate"},
                              {"Data bits", c.databits, "cmbDatabits"},
                              {"Stop bits", c.stopbits, "cmbStopbits"},
                              {"Parity", c.parity, "cmbParity"}};
  r = 0;
  for (const Setting& s : settings) {
    mbGrid->addWidget(new QLabel(s.label), r, 0);
    mbGrid->addWidget(listFor(s.list, s.name, pushers_, pullers_), r, 1);
    ++r;
  }
  grid->addWidget(modbus, 2, 0);
  auto* misc = new QGroupBox("Miscellaneous");
  auto* miscRow = new QHBoxLayout(misc);
  miscRow->addWidget(checkFor(c.externalReadyIn, "Postpone run untill external 'Ready In'", "chkExternalReadyIn",
                              pushers_, pullers_));
  grid->addWidget(misc, 2, 1);
  auto* download = new QPushButton("Download");
  download->setObjectName("cmdDownloadAutomation");
  // Follows a control of its own, so the automation download can be barred or hidden apart from
  // the one on the User tab.
  pushers_.push_back([download, &c] {
    download->setEnabled(c.downloadAutomation.enabled);
    download->setVisible(c.downloadAutomation.visible);
  });
  grid->addWidget(download, 3, 1, Qt::AlignRight);
  connect(download, &QPushButton::clicked, this, [this] { act([](InstrumentOps& o) { o.DownloadAutomation(); }); });
  return tab;
}

// Shows values only: everything variable here is a label, so the tab adds pushers and no pullers.
QWidget* ConfigWindow::infoTab(const std::string& applicationName, const std::string& instrumentName) {
  ConfigControls& c = form_.controls();
  auto* tab = new QWidget;
  auto* grid = new QGridLayout(tab);
  grid->addWidget(new QLabel(q(instrumentName)), 0, 0, 1, 4);
  grid->addWidget(new QLabel("Software version"), 1, 0);
  grid->addWidget(new QLabel("MPU"), 2, 0);
  grid->addWidget(labelFor(c.revMPU, "lblRevMPU", pushers_), 2, 1);
  grid->addWidget(new QLabel("I/O Controller"), 3, 0);
  grid->addWidget(labelFor(c.ioc, "lblIOC", pushers_), 3, 1);
  grid->addWidget(new QLabel("Firmware I/O Ext."), 4, 1);
  grid->addWidget(new QLabel("Serial# Analy.l Module"), 4, 2);
  grid->addWidget(new QLabel("Part number#"), 4, 3);
  for (std::size_t i = 0; i < 4; ++i) {
    // Channel rows start at 5, under the column headings in row 4: index 0 gives row 5 and the
    // caption "Channel 1".
    const int row = static_cast<int>(i) + 5;
    grid->addWidget(new QLabel(QString("Channel %1").arg(i + 1)), row, 0);
    grid->addWidget(labelFor(c.revChan[i], "lblRevChan", pushers_), row, 1);
    grid->addWidget(labelFor(c.serialChan[i], "lblSerialChan", pushers_), row, 2);
    grid->addWidget(labelFor(c.chanPartNr[i], "lblChanPartNr", pushers_), row, 3);
  }
  grid->addWidget(new QLabel(q(applicationName)), 9, 0, 1, 4);
  grid->addWidget(new QLabel("InstrumentLink.dll"), 10, 0);
  grid->addWidget(labelFor(c.instServer, "lblInstServer", pushers_), 10, 1);
  grid->addWidget(new QLabel("AnalyzerClientDll.dll"), 11, 0);
  grid->addWidget(labelFor(c.revDll, "lblRevDll", pushers_), 11, 1);
  return tab;
}

// Has to run before a handler looks at the controls and before a push, because a push overwrites
// the widgets and input not yet pulled is lost.
void ConfigWindow::pull() {
  for (auto& f : pullers_) f();
}

void ConfigWindow::push() {
  for (auto& f : pushers_) f();
  const std::string& caption = form_.controls().caption;
  // An empty caption falls back to the program's name, so the window is not left without a title.
  setWindowTitle(caption.empty() ? QString(kProgramTitle) : q(caption));
}

void ConfigWindow::clickOk() {
  pull();
  const bool closes = form_.OkClicked();
  // Pushes before closing, so that when OK is refused the window stays open showing whatever the
  // presenter changed while checking.
  push();
  if (closes) close();
}

// Settles nothing itself: it hands the current input to the presenter, and close then leads to
// closeEvent, where QueryClose may still keep the window open.
void ConfigWindow::clickCancel() {
  pull();
  close();
}

void ConfigWindow::showIoConfiguration() {
  // Repeats act's guard because the window opens only if the store succeeds. acting_ stays set
  // while it is open, so no instrument action can start behind it.
  if (ops_ == nullptr || acting_) return;
  acting_ = true;
  pull();
  // The table shows the counts as just stored, and only when they passed.
  if (form_.StoreConfigSettings() == 0) {
    ops_->helpContext = 126;
    // Built from the record and not from the controls, which is why the store has to come first.
    const IoPositionTable table(*ops_->root().DConfig());
    IoPositionWindow window(table, ops_->messages(), this);
    window.setProperty("helpContext", 126);
    // The shortages are told once the window is up and painted.
    QMetaObject::invokeMethod(&window, [&window] { window.tellShortages(); }, Qt::QueuedConnection);
    // exec runs the event loop that delivers the queued call above, and returns only once the
    // window is closed. The table and the window, both locals, therefore outlive that call.
    window.exec();
  }
  // Runs after a failed check too, so that anything the store changed in the controls becomes
  // visible.
  push();
  acting_ = false;
}

// Wraps an instrument action in pull and push. A call made while another action runs is dropped,
// not queued. That is needed because a handler may open a message box: the box takes the focus, a
// text box then raises editingFinished, and a second handler would start inside the first.
void ConfigWindow::act(const std::function<void(InstrumentOps&)>& handler) {
  if (ops_ == nullptr || acting_) return;
  acting_ = true;
  pull();
  handler(*ops_);
  push();
  acting_ = false;
}

void ConfigWindow::closeEvent(QCloseEvent* event) {
  // closed() is asked first, so once the presenter has finished, as after an accepted OK, the
  // window goes without QueryClose running again. A refusal ignores the event and the window stays
  // open.
  if (form_.closed() || form_.QueryClose()) {
    event->accept();
    return;
  }
  event->ignore();
}

}  // namespace configurator
