/*
 * Runs the dialog that searches for instruments, pings an address and assigns a new one over
 * BOOTP. Each slow job follows one path: a button method collects its input on the window's
 * thread, startWorker runs the job in worker_, and a queued callback brings the result back to the
 * widgets. The flags searching_, assigning_ and pinging_ belong to the window's thread and admit
 * one job at a time, while the atomics carry stop requests to the worker. Closing is refused while
 * a flag is set, and the destructor stops and joins whatever still runs.
 */
#include "IpAssignWindow.h"

#include "BootpResponder.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace configurator {
namespace {

using workbench::MsgAnswer;
using workbench::MsgButtons;
using workbench::MsgIcon;

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& text) { return text.toStdString(); }

const char* kAssignHint = "To assign a new IP address, make sure the instrument is started in BOOTP mode.";
const char* kAssignDone = "To assign a new IP address, make sure the instrument is started in service mode.";

// A positive result is the round trip in milliseconds and 0 means no answer; every negative value
// except -3 is reported as an invalid address.
std::string pingText(const std::string& address, long result) {
  if (result > 0) return "Reply from " + address + ": time=" + std::to_string(result) + " ms";
  if (result == 0) return "No reply from " + address + ".";
  if (result == -3) return "Cannot ping: neither a datagram nor a raw ICMP socket may be opened.";
  return "Invalid IP address";
}

}  // namespace

// IpAssignPorts is moved in but holds references, so the ports behind it must outlive the window
// and its worker.
IpAssignWindow::IpAssignWindow(IpAssignPorts ports, const std::string& instrumentName, bool readOnly, QWidget* parent)
    : QDialog(parent), ports_(std::move(ports)), instrumentName_(instrumentName), readOnly_(readOnly) {
  setObjectName("frmIPassign");
  setWindowTitle("Setup Ethernet Connection");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setProperty("helpContext", 120);
  auto* outer = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  auto* select = new QGroupBox("Select IP address");
  auto* selectRow = new QHBoxLayout(select);
  selectRow->addWidget(new QLabel("IP Address:"));
  address_ = new QLineEdit("192.168.100.100");
  address_->setObjectName("txtIPAddress");
  address_->setMaxLength(15);
  address_->setAlignment(Qt::AlignCenter);
  selectRow->addWidget(address_);
  wifi_ = new QCheckBox("Wireless");
  wifi_->setObjectName("chkWIFI");
  selectRow->addWidget(wifi_);
  pingButton_ = new QPushButton("Ping");
  pingButton_->setObjectName("cmdPing");
  selectRow->addWidget(pingButton_);
  top->addWidget(select, 1);
  closeButton_ = new QPushButton("&Close");
  closeButton_->setObjectName("CmdClose");
  top->addWidget(closeButton_, 0, Qt::AlignTop);
  outer->addLayout(top);

  auto* found = new QGroupBox(q("Detected " + instrumentName + "'s"));
  found->setObjectName("frmDetected");
  auto* foundLayout = new QGridLayout(found);
  QFont fixed("Courier New");
  fixed.setStyleHint(QFont::TypeWriter);
  fixed.setPointSizeF(9.75);
  auto* headings = new QHBoxLayout;
  // The widths repeat the columns of HostLine, counted in characters of the list's fixed font: 4
  // for "1.  ", then 18 and 11. Change them together, or the headings no longer stand over their
  // columns. Width 0 leaves the last heading at its natural size.
  for (const auto& [text, width] : {std::pair<const char*, int>{"#", 4}, {"IP address", 18}, {"serial number", 11},
                                    {"controlled by workstation", 0}}) {
    auto* heading = new QLabel(text);
    if (width > 0) heading->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(QString(width, 'x')));
    headings->addWidget(heading);
  }
  headings->addStretch(1);
  foundLayout->addLayout(headings, 0, 0, 1, 2);
  list_ = new QListWidget;
  list_->setObjectName("listInstrum");
  list_->setFont(fixed);
  list_->setStyleSheet("color: blue");
  list_->setMinimumSize(520, 160);
  foundLayout->addWidget(list_, 1, 0, 1, 2);
  findButton_ = new QPushButton(q("&Find " + instrumentName + "'s on the subnet"));
  findButton_->setObjectName("CmdFind");
  foundLayout->addWidget(findButton_, 2, 0);
  cancelFindButton_ = new QPushButton("&Cancel search");
  cancelFindButton_->setObjectName("cmdCancelFind");
  cancelFindButton_->setToolTip("Stop the search now");
  cancelFindButton_->hide();
  foundLayout->addWidget(cancelFindButton_, 3, 0);
  search_ = new QLabel;
  search_->setObjectName("lblSearch");
  foundLayout->addWidget(search_, 2, 1);
  outer->addWidget(found);

  auto* setupRow = new QHBoxLayout;
  setupButton_ = new QPushButton("Setup IP >>");
  setupButton_->setObjectName("btnSetupIP");
  setupRow->addWidget(setupButton_);
  setupRow->addWidget(new QLabel("For Legacy mainboard only !"));
  setupRow->addStretch(1);
  outer->addLayout(setupRow);

  bootpFrame_ = new QGroupBox("Assign new static IP address");
  bootpFrame_->setObjectName("frmAssign");
  auto* grid = new QGridLayout(bootpFrame_);
  mask_ = new QLineEdit("255.255.255.0");
  mask_->setObjectName("txtSubnetMask");
  gateway_ = new QLineEdit("192.168.100.101");
  gateway_->setObjectName("txtGateway");
  hostName_ = new QLineEdit("Osprey");
  hostName_->setObjectName("txtHostName");
  grid->addWidget(new QLabel("Subnet Mask:"), 0, 0);
  grid->addWidget(mask_, 0, 1);
  grid->addWidget(new QLabel("Gateway:"), 1, 0);
  grid->addWidget(gateway_, 1, 1);
  grid->addWidget(new QLabel("Host name:"), 2, 0);
  grid->addWidget(hostName_, 2, 1);
  assignButton_ = new QPushButton("&Assign IP address");
  assignButton_->setObjectName("cmdAssignIP");
  assignButton_->setEnabled(!readOnly_);
  abortButton_ = new QPushButton("Abort IP assignment");
  abortButton_->setObjectName("cmdAbortIPAssignment");
  abortButton_->hide();
  grid->addWidget(assignButton_, 0, 2);
  grid->addWidget(abortButton_, 1, 2);
  assignLabel_ = new QLabel(kAssignHint);
  assignLabel_->setObjectName("lblIPassignment");
  assignLabel_->setStyleSheet("color: green");
  assignLabel_->setWordWrap(true);
  grid->addWidget(assignLabel_, 3, 0, 1, 3);
  outer->addWidget(bootpFrame_);
  bootpFrame_->hide();
  // Ties the window to its layout's size hint, so it grows and shrinks when toggleBootp shows or
  // hides the lower frame.
  outer->setSizeConstraint(QLayout::SetFixedSize);

  connect(findButton_, &QPushButton::clicked, this, [this] { find(); });
  connect(cancelFindButton_, &QPushButton::clicked, this, [this] { cancelSearch(); });
  connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { chooseLine(list_->row(item)); });
  // The clicked signal comes from the user, not from setChecked, so load has to put in the
  // wireless address itself. Unticking leaves the address as it is.
  connect(wifi_, &QCheckBox::clicked, this, [this](bool on) {
    if (on) address_->setText(kWirelessAddress);
  });
  connect(pingButton_, &QPushButton::clicked, this, [this] { ping(); });
  connect(setupButton_, &QPushButton::clicked, this, [this] { toggleBootp(); });
  connect(assignButton_, &QPushButton::clicked, this, [this] { assign(); });
  connect(abortButton_, &QPushButton::clicked, this, [this] { abortAssignment(); });
  connect(closeButton_, &QPushButton::clicked, this, [this] { clickClose(); });
}

IpAssignWindow::~IpAssignWindow() {
  // Both stop requests must precede the join: otherwise the destructor could wait out the whole
  // BOOTP timeout or search. The join itself is needed because destroying a std::thread that is
  // still joinable terminates the program, and because the worker uses members of this object.
  AbortAssignment(ports_.bootp, aborted_, responderSocket_);
  searchCancelled_ = true;
  joinWorker();
}

void IpAssignWindow::load(const IpAssignValues& v) {
  address_->setText(q(v.address));
  wifi_->setChecked(v.wireless);
  // The wireless address replaces the stored one set just above, so this has to come second.
  if (v.wireless) address_->setText(kWirelessAddress);
  gateway_->setText(q(v.gateway));
  mask_->setText(q(v.subnetMask));
  hostName_->setText(q(v.hostName));
}

// Returns the fields as typed, without checks; clickClose is what tests the address before
// accepting.
IpAssignValues IpAssignWindow::values() const {
  IpAssignValues v;
  v.address = s(address_->text());
  v.wireless = wifi_->isChecked();
  v.gateway = s(gateway_->text());
  v.subnetMask = s(mask_->text());
  v.hostName = s(hostName_->text());
  return v;
}

void IpAssignWindow::warn(const std::string& text, const std::string& title) {
  ports_.messages.show(text, MsgButtons::OK, MsgIcon::Exclamation, title);
}

// Callers set their busy flag after this returns true, since a flag set earlier would make busy()
// refuse their own job. That order holds because `done` is queued and cannot run before control is
// back in the event loop.
bool IpAssignWindow::startWorker(std::function<void()> work, std::function<void()> done) {
  if (busy()) return false;
  // Assigning to a std::thread that is still joinable would terminate the program. busy() does not
  // count the worker of a cancelled search, so this may have to wait for it.
  joinWorker();
  worker_ = std::thread([this, work = std::move(work), done = std::move(done)] {
    work();
    // The queued call moves `done` to the thread that owns the window, where widgets may be
    // touched.
    QMetaObject::invokeMethod(this, [this, done] {
      joinWorker();
      done();
    }, Qt::QueuedConnection);
  });
  return true;
}

void IpAssignWindow::joinWorker() {
  // The id check keeps a thread from joining itself, which can never finish.
  if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
}

void IpAssignWindow::find() {
  // Shared ownership keeps the result alive for both callbacks, whichever is destroyed last. The
  // worker fills it before it posts `done`, so the two never use it at the same time and no lock
  // is needed.
  auto lines = std::make_shared<std::vector<std::string>>();
  const auto work = [this, lines] {
    *lines = FindInstruments(ports_.discovery, ports_.serials, ports_.broadcast, instrumentName_, searchStop_);
  };
  const auto done = [this, lines] {
    // Find is given back before the cancel test, because a cancelled search also ends here and
    // nothing else enables the button again.
    findButton_->setEnabled(true);
    cancelFindButton_->hide();
    if (searchCancelled_) return;  // the window said so when it was cancelled
    for (const std::string& line : *lines) list_->addItem(q(line));
    searching_ = false;
    search_->setText("Done!");
  };
  if (busy() || !findButton_->isEnabled()) return;  // a cancelled search's worker may still end
  search_->setText("Searching...");
  findButton_->setEnabled(false);
  list_->clear();
  // The old cancel flag is cleared and the new stop built before the worker starts, since the
  // worker reads both. A flag left over from the last search would end this one at once.
  searchCancelled_ = false;
  searchStop_ = ports_.searchStop ? ports_.searchStop(&searchCancelled_) : SearchStopFromNow(&searchCancelled_);
  cancelFindButton_->setEnabled(true);
  cancelFindButton_->show();
  startWorker(work, done);
  searching_ = true;
}

void IpAssignWindow::cancelSearch() {
  if (!searching_) return;
  // The window is free at once; the worker ends with the probe steps under way and its lines are
  // dropped. Find comes back when it has ended.
  searchCancelled_ = true;
  // From here clickClose and closeEvent let the window go although the worker may still be
  // running; the destructor waits for it.
  searching_ = false;
  cancelFindButton_->setEnabled(false);
  search_->setText("Search cancelled.");
}

void IpAssignWindow::chooseLine(int row) {
  // QListWidget::row gives -1 for an item it does not hold, and the list may be empty.
  if (row < 0 || row >= list_->count()) return;
  const std::string address = AddressOfLine(s(list_->item(row)->text()));
  if (address.empty()) return;
  const MsgAnswer answer =
      ports_.messages.show("Do you want to control " + instrumentName_ + " with IP address " + address + ".",
                           MsgButtons::OKCancelDefaultOK, MsgIcon::Question, "Select IP address");
  if (answer == MsgAnswer::OK) address_->setText(q(address));
}

void IpAssignWindow::ping() {
  const std::string address = s(address_->text());
  std::uint32_t parsed = 0;
  if (!CheckAddress(address) || !ParseDotted(address, &parsed)) {
    warn("Invalid IP address", "Setup IP address");
    return;
  }
  auto result = std::make_shared<long>(0);
  const auto work = [this, address, result] { *result = ports_.ping(address); };
  const auto done = [this, address, result] {
    pinging_ = false;
    pingButton_->setEnabled(true);
    ports_.messages.show(pingText(address, *result), MsgButtons::OK, MsgIcon::Information, "Ping");
  };
  // When another job runs, the ping is dropped silently and the button stays as it was.
  if (!startWorker(work, done)) return;
  pinging_ = true;
  pingButton_->setEnabled(false);
}

void IpAssignWindow::toggleBootp() { bootpFrame_->setVisible(!bootpFrame_->isVisible()); }

void IpAssignWindow::setAssignIdle(const std::string& label) {
  assignLabel_->setText(q(label));
  assignLabel_->setStyleSheet("");
  abortButton_->hide();
  assignButton_->show();
}

void IpAssignWindow::assign() {
  if (readOnly_ || busy()) return;
  // The override cursor is for the whole application and is stacked, so this call needs the one
  // restoreOverrideCursor in `done`.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  assignButton_->hide();
  abortButton_->show();
  // Cleared before the worker starts; an abort left from an earlier run would make RunAssignment
  // skip the responder.
  aborted_ = false;
  const std::string host = BootpHostName(s(hostName_->text()));
  // The cleaned name is written back, so the user sees what is sent: a name without any usable
  // character turns into "FACTORY_DEFAULT".
  hostName_->setText(q(host));
  assignLabel_->setText("Assigning IP address. This takes approximately 2 minutes, please wait!");
  assignLabel_->setStyleSheet("color: rgb(192, 0, 0)");
  // The record is shared with the worker, which hands it to the responder and reads the hardware
  // address from it afterwards. The widgets are read here because the worker must not touch them.
  auto record = std::make_shared<BootpAssignment>();
  const std::string address = s(address_->text());
  FillAssignment(*record, address, s(mask_->text()), s(gateway_->text()), host);
  auto outcome = std::make_shared<AssignOutcome>();
  const auto work = [this, record, outcome] {
    *outcome = RunAssignment(ports_.bootp, *record, aborted_, ports_.bootpWaitMs, &responderSocket_);
  };
  const auto done = [this, outcome, address] {
    assigning_ = false;
    // An abort that came after RunAssignment had copied the flag still counts, so
    // AssignOutcomeText does not report success for it.
    outcome->aborted = outcome->aborted || aborted_;
    QApplication::restoreOverrideCursor();
    warn(AssignOutcomeText(*outcome, address), "");
    setAssignIdle(kAssignDone);
  };
  // The result can be ignored: busy() was false at the top, and the flags change on this thread
  // alone.
  startWorker(work, done);
  assigning_ = true;
}

void IpAssignWindow::abortAssignment() {
  // Does not wait for the worker. Closing the responder's socket is meant to end its wait; the
  // buttons come back when `done` calls setAssignIdle.
  AbortAssignment(ports_.bootp, aborted_, responderSocket_);
  assignLabel_->setText("Aborting ....");
  abortButton_->hide();
}

void IpAssignWindow::clickClose() {
  if (searching_) {
    warn("Busy with detecting Instruments, please wait.", "");
    return;
  }
  // A ping or an assignment blocks closing without a message, unlike a search.
  if (busy()) return;  // the worker still uses the window's values
  if (!CheckAddress(s(address_->text()))) {
    warn("Invalid IP address", "Setup IP address");
    return;
  }
  // Reached only with an address that passed CheckAddress, so values() can be taken over after
  // accepted().
  accept();
}

void IpAssignWindow::closeEvent(QCloseEvent* event) {
  if (searching_) {
    warn("Busy with detecting Instruments, please wait.", "");
    // An ignored close event keeps the window open. The address is not checked on this path,
    // because closing by the title bar does not accept the values.
    event->ignore();
    return;
  }
  if (busy()) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void IpAssignWindow::reject() {
  // Escape reaches reject without a close event, so the busy test is repeated here.
  if (busy()) return;
  QDialog::reject();
}

}  // namespace configurator
