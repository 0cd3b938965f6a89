// The address window on the offscreen platform over scripted hosts and a scripted responder: the
// opening and taking over through the main window, the search, choosing a line, ping, BOOTP and Abort.
#include "BootpResponder.h"
#include "ConfigWindow.h"
#include "DiscoveryClient.h"
#include "ConfigRecords.h"
#include "IInstrConfig.h"
#include "IpAssignWindow.h"
#include "OffscreenQtApp.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>

// LeakSanitizer looks this hook up by its fixed name, so it needs C linkage. Each line of the
// string drops the leaks whose call stack runs through a library matching that name, which keeps
// allocations held by these libraries from failing the run.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}

namespace {

using namespace configurator;
using workbench::MsgAnswer;
using workbench::MsgButtons;
using workbench::MsgIcon;

// The result of ParseDotted is not checked, so pass only well-formed literals.
std::uint32_t ip(const char* text) {
  std::uint32_t v = 0;
  ParseDotted(text, &v);
  return v;
}

class Boxes : public workbench::MessagePort {
 public:
  // Text and title are stored as one string, so a box without a title ends in a bare " | ", as the
  // expected strings below show. Scripted answers are used up front first. Once they run out each
  // box is answered OK, so a test that scripts nothing accepts whatever it is asked.
  MsgAnswer show(const std::string& text, MsgButtons b, MsgIcon, const std::string& title) override {
    std::lock_guard<std::mutex> g(lock);
    shown.push_back(text + " | " + title);
    buttons.push_back(b);
    if (answers.empty()) return MsgAnswer::OK;
    const MsgAnswer a = answers.front();
    answers.pop_front();
    return a;
  }
  std::mutex lock;
  std::vector<std::string> shown;
  std::vector<MsgButtons> buttons;
  std::deque<MsgAnswer> answers;
};

// Two hosts; the first is free with serial 12345, the second held by 192.168.100.7.
class TwoHosts : public DiscoveryPort, public SerialReader {
 public:
  int startSockets() override { return 0; }
  int stopSockets() override { return 0; }
  // Holds the search's worker here until open is true, which lets a test keep a search running for
  // as long as it needs. With open at its default of true the wait returns at once. The address is
  // recorded before the wait.
  std::vector<std::uint32_t> browse(std::uint32_t broadcast, std::uint16_t, std::uint32_t) override {
    browsed = broadcast;
    std::unique_lock<std::mutex> g(lock);
    gate.wait(g, [this] { return open; });
    return {ip("192.168.100.100"), ip("192.168.100.101")};
  }
  bool status(std::uint32_t, RlpServerStatus& s, std::uint32_t) override {
    std::memset(&s, 0, sizeof s);
    s.flags = 0x0F;
    return true;
  }
  // A result of 0 shows as "free" in the list; another address is shown as the holder of the host.
  std::uint32_t controlClient(std::uint32_t address) override {
    return address == ip("192.168.100.101") ? ip("192.168.100.7") : 0;
  }
  Result read(std::uint32_t address, std::int32_t& serial) override {
    serial = address == ip("192.168.100.100") ? 12345 : 6;
    return Result::Read;
  }
  // The flag changes under the lock, so browse() cannot miss the wake-up between testing the flag
  // and going to sleep. It stays true, so later searches are not held.
  void release() {
    std::lock_guard<std::mutex> g(lock);
    open = true;
    gate.notify_all();
  }
  std::mutex lock;
  std::condition_variable gate;
  bool open = true;
  std::uint32_t browsed = 0;
};

// Waits until released, its socket is closed or the limit; replies when told to.
class Responder : public BootpPort {
 public:
  int startSockets() override { return 0; }
  int stopSockets() override { return 0; }
  int createResponder() override { return 7; }
  // The record and the limit are stored before waiting is set, so a test that has seen waiting can
  // rely on both. A closed socket is tested first and wins over a reply. With released false and
  // no close, the wait lasts the full timeoutMs, and replies then decides between success and
  // BOOTP_TIMEOUT.
  bool run(int, BootpAssignment& record, std::uint32_t timeoutMs) override {
    sent = record;
    waitMs = timeoutMs;
    waiting = true;
    std::unique_lock<std::mutex> g(lock);
    gate.wait_for(g, std::chrono::milliseconds(timeoutMs), [this] { return released || closedSocket != -1; });
    if (closedSocket != -1) {
      error = "Socket closed during the wait";
      return false;
    }
    if (!replies) {
      error = "BOOTP_TIMEOUT";
      return false;
    }
    // Three of the bytes are below 0x10 on purpose of the check on the box: they must appear
    // without a leading zero, as 0.A.3F.12.B4.5.
    const std::uint8_t mac[6] = {0x00, 0x0A, 0x3F, 0x12, 0xB4, 0x05};
    std::memcpy(record.clients[0].hardwareAddress, mac, 6);
    return true;
  }
  std::string lastError() override { return error; }
  // Closes nothing real: it keeps the number it was given and wakes run(). A value of -1 means
  // that no close was asked for, so a test can tell whether the window handed back the 7 of
  // createResponder().
  void closeResponder(int socket) override {
    std::lock_guard<std::mutex> g(lock);
    closedSocket = socket;
    gate.notify_all();
  }
  void release() {
    std::lock_guard<std::mutex> g(lock);
    released = true;
    gate.notify_all();
  }
  std::mutex lock;
  std::condition_variable gate;
  // By default the wait is over at once and succeeds; a test that needs a pending or failing
  // assignment clears these before it calls assign().
  bool released = true, replies = true;
  std::string error;
  BootpAssignment sent{};
  std::uint32_t waitMs = 0;
  int closedSocket = -1;
  // Atomic because the test polls it while run() is still in its wait.
  std::atomic<bool> waiting{false};
};

// GoogleTest builds a new fixture for each test, so the scripted state starts afresh there. Within
// one test that loops over cases it carries over, and the loop must reset what it depends on.
class IpWindowFixture : public ::testing::Test {
 public:
  QApplication& app = frametest::offscreenQtApp();
  TwoHosts hosts;
  Responder responder;
  Boxes boxes;
  std::vector<std::string> pinged;
  long pingAnswer = 3;
  // The same hosts object serves as discovery port and as serial reader. The ping stub notes the
  // address through the comma operator and returns pingAnswer as it stands at that moment. Ports
  // is declared after the objects it is built from, and a test that changes it does so before it
  // constructs the window.
  IpAssignPorts ports{hosts, hosts, responder, boxes,
                      [this](const std::string& a) { return pinged.push_back(a), pingAnswer; }, ip("127.0.0.1"), 2000};

  template <class T>
  static T* child(QWidget& w, const char* name) {
    // The search is by object name and widget type, so renaming a widget in the window breaks
    // these tests. EXPECT is used because the ASSERT macros cannot stand in a function that
    // returns a value.
    T* c = w.findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  template <class Pred>
  static bool waitFor(Pred done) {
    // Runs the event loop instead of sleeping, since the window's own work is delivered through
    // it. The condition is evaluated once more after the loop, so one that comes true in the last
    // pass still counts when the 5 seconds are over.
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
  }
  static IpAssignValues someValues() {
    IpAssignValues v;
    v.address = "10.0.0.9";
    v.gateway = "10.0.0.1";
    v.subnetMask = "255.255.255.0";
    // The blanks and the # are there to be stripped: an assignment turns this name into LabGC2.
    v.hostName = "Lab GC #2";
    return v;
  }
};

TEST_F(IpWindowFixture, OpensWithTheWirelessAddressAndReadOnlyCannotAssign) {
  IpAssignValues v = someValues();
  v.wireless = true;
  IpAssignWindow window(ports, "Lindra", true);
  window.load(v);
  EXPECT_EQ(window.windowTitle(), "Setup Ethernet Connection");
  EXPECT_EQ(child<QLineEdit>(window, "txtIPAddress")->text(), "192.168.0.2");
  EXPECT_TRUE(child<QCheckBox>(window, "chkWIFI")->isChecked());
  EXPECT_EQ(child<QLineEdit>(window, "txtGateway")->text(), "10.0.0.1");
  EXPECT_EQ(child<QPushButton>(window, "CmdFind")->text(), "&Find Lindra's on the subnet");
  EXPECT_FALSE(child<QPushButton>(window, "cmdAssignIP")->isEnabled());
  // Called directly, past the disabled button: the method itself must refuse too, and without a
  // box.
  window.assign();
  EXPECT_FALSE(window.assigning());
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(IpWindowFixture, FoundHostsListedAndALineChosen) {
  IpAssignWindow window(ports, "Lindra", false);
  window.load(someValues());
  window.show();
  // Closed before find(), so that the worker stops in browse() and the searching state can be
  // examined without a race against its end.
  hosts.open = false;
  window.find();
  EXPECT_EQ(child<QLabel>(window, "lblSearch")->text(), "Searching...");
  // The window is still served while the search runs; Close is refused with the busy box.
  QCoreApplication::processEvents();
  // Two ways out, the Close button and the title bar. Each is refused with its own box, hence the
  // two equal entries expected further down.
  window.clickClose();
  window.close();
  EXPECT_TRUE(window.isVisible());
  hosts.release();
  // The list is read only after the search has ended; a failure here stops the test before it
  // examines an incomplete list.
  ASSERT_TRUE(waitFor([&] { return !window.searching(); }));
  EXPECT_EQ(boxes.shown, (std::vector<std::string>{"Busy with detecting Instruments, please wait. | ",
                                                    "Busy with detecting Instruments, please wait. | "}));
  EXPECT_EQ(hosts.browsed, ip("127.0.0.1"));
  auto* list = child<QListWidget>(window, "listInstrum");
  ASSERT_EQ(list->count(), 2);
  // The columns are padded to line up: the address with its blanks takes 18 characters and the
  // serial 11, so 12345 is followed by six blanks and 6 by ten.
  EXPECT_EQ(list->item(0)->text(), "1.  192.168.100.100   12345      free");
  EXPECT_EQ(list->item(1)->text(), "2.  192.168.100.101   6          192.168.100.7");
  EXPECT_EQ(child<QLabel>(window, "lblSearch")->text(), "Done!");

  boxes.shown.clear();
  boxes.answers = {MsgAnswer::Cancel, MsgAnswer::OK};
  window.chooseLine(0);
  EXPECT_EQ(child<QLineEdit>(window, "txtIPAddress")->text(), "10.0.0.9");
  window.chooseLine(0);
  EXPECT_EQ(child<QLineEdit>(window, "txtIPAddress")->text(), "192.168.100.100");
  EXPECT_EQ(boxes.shown.back(), "Do you want to control Lindra with IP address 192.168.100.100. | Select IP address");
  // The question only fills the field: Enter takes the found address.
  EXPECT_EQ(boxes.buttons.back(), MsgButtons::OKCancelDefaultOK);
}

// Cancel frees the window at once, while the search's worker is still held by a silent network:
// Close then closes without the busy box, and the lines of the cancelled search never show.
TEST_F(IpWindowFixture, CancelFreesTheWindowAtOnce) {
  IpAssignWindow window(ports, "Lindra", false);
  window.load(someValues());
  window.show();
  hosts.open = false;
  window.find();
  auto* cancel = child<QPushButton>(window, "cmdCancelFind");
  auto* find = child<QPushButton>(window, "CmdFind");
  // The button need not be visible as soon as find() returns, so events are processed until it is.
  ASSERT_TRUE(waitFor([&] { return cancel->isVisible(); }));
  QElapsedTimer t;
  t.start();
  cancel->click();
  // The worker is still blocked in browse() here, as open is false. A Cancel that waited for the
  // worker would hang instead of returning within the 200 ms.
  EXPECT_LT(t.elapsed(), 200);
  EXPECT_FALSE(window.searching());
  EXPECT_EQ(child<QLabel>(window, "lblSearch")->text(), "Search cancelled.");
  EXPECT_FALSE(find->isEnabled()) << "not before the cancelled worker has ended";
  window.find();  // refused meanwhile
  window.clickClose();
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(boxes.shown.empty());
  // Released only after the window was closed, so the worker's two hosts come in late. Find being
  // enabled again is the sign that the worker has ended; only then does the empty list prove that
  // its result was dropped.
  hosts.release();
  ASSERT_TRUE(waitFor([&] { return find->isEnabled(); }));
  EXPECT_EQ(child<QListWidget>(window, "listInstrum")->count(), 0);
  EXPECT_FALSE(cancel->isVisible());
  EXPECT_EQ(child<QLabel>(window, "lblSearch")->text(), "Search cancelled.");
}

// Once the search's time is over, the hosts not probed yet are listed by their address only.
TEST_F(IpWindowFixture, SearchOverItsTimeListsTheHostsFound) {
  // The second member reports the time as over from the first question on, so no host gets probed,
  // yet the two addresses that browse() returned must still be listed. The cancel flag is passed
  // through unchanged.
  ports.searchStop = [](const std::atomic<bool>* cancelled) { return SearchStop{cancelled, [] { return true; }}; };
  IpAssignWindow window(ports, "Lindra", false);
  window.load(someValues());
  window.find();
  ASSERT_TRUE(waitFor([&] { return !window.searching(); }));
  auto* list = child<QListWidget>(window, "listInstrum");
  ASSERT_EQ(list->count(), 2);
  // Serial and holder stay blank, unlike the "free" that a probed host without a client would
  // show.
  EXPECT_EQ(list->item(0)->text(), "1.  192.168.100.100              ");
  EXPECT_EQ(list->item(1)->text(), "2.  192.168.100.101              ");
  EXPECT_EQ(child<QLabel>(window, "lblSearch")->text(), "Done!");
}

TEST_F(IpWindowFixture, PingOnlyForACheckedAddress) {
  IpAssignWindow window(ports, "Lindra", false);
  window.load(someValues());
  // The first two texts are no addresses: one has more text behind it, the other a last byte above
  // 255. For the others the answer selects the box: a positive number is the time in milliseconds,
  // 0 means no reply, and -3 that no socket could be opened.
  const struct {
    const char* typed;
    long answer;
    const char* box;
  } cases[] = {
      {"10.0.0.9; reboot", 3, "Invalid IP address | Setup IP address"},
      {"192.168.1.256", 3, "Invalid IP address | Setup IP address"},
      {"10.0.0.9", 3, "Reply from 10.0.0.9: time=3 ms | Ping"},
      {"10.0.0.9", 0, "No reply from 10.0.0.9. | Ping"},
      {"10.0.0.9", -3, "Cannot ping: neither a datagram nor a raw ICMP socket may be opened. | Ping"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Cleared for each case, since the wait below ends on the first box and would otherwise be
    // satisfied by the previous one.
    boxes.shown.clear();
    pingAnswer = c.answer;
    child<QLineEdit>(window, "txtIPAddress")->setText(c.typed);
    window.ping();
    ASSERT_TRUE(waitFor([&] { return !boxes.shown.empty(); }));
    EXPECT_EQ(boxes.shown.back(), c.box);
  }
  // Three entries for five cases: the two refused texts never reached the ping function.
  EXPECT_EQ(pinged, (std::vector<std::string>{"10.0.0.9", "10.0.0.9", "10.0.0.9"}));
}

TEST_F(IpWindowFixture, AssignmentSendsTheCleanedHostNameAndReportsTheHardwareAddress) {
  IpAssignWindow window(ports, "Lindra", false);
  window.load(someValues());
  window.toggleBootp();
  window.assign();
  // The cleaned name is already in the field when assign() returns, before the answer has been
  // waited for.
  EXPECT_EQ(child<QLineEdit>(window, "txtHostName")->text(), "LabGC2");
  ASSERT_TRUE(waitFor([&] { return !window.assigning(); }));
  EXPECT_STREQ(responder.sent.clients[0].hostName, "LabGC2");
  EXPECT_EQ(responder.sent.clients[0].address, ip("10.0.0.9"));
  EXPECT_EQ(responder.sent.netmask, ip("255.255.255.0"));
  EXPECT_EQ(boxes.shown, (std::vector<std::string>{"Succesfully assigned IP address 10.0.0.9 to ethernet address 0.A.3F.12.B4.5 | "}));
  // The window is never shown in this test, so isVisible() would be false for both buttons.
  // isVisibleTo() tells whether they would appear if it were.
  EXPECT_TRUE(child<QPushButton>(window, "cmdAssignIP")->isVisibleTo(&window));
  EXPECT_FALSE(child<QPushButton>(window, "cmdAbortIPAssignment")->isVisibleTo(&window));
}

TEST_F(IpWindowFixture, TimeOutAndAbortDuringTheWait) {
  const struct {
    const char* name;
    bool abort;
    const char* box;
  } cases[] = {
      {"time-out", false, "IP address assigment failed.\nError: BOOTP_TIMEOUT | "},
      {"abort", true, "IP address assigment failed.\nError: Socket closed during the wait | "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.shown.clear();
    // One responder serves both cases, so its state is set anew each time. A closedSocket left
    // over from an abort would end the next wait at once.
    responder.released = false;
    responder.replies = false;
    responder.closedSocket = -1;
    responder.waiting = false;
    // The time-out case must run into its limit, so that is short. The abort case gets 30 seconds,
    // far beyond the 5 seconds of waitFor(), so only the Abort button can end it in time.
    ports.bootpWaitMs = c.abort ? 30000 : 200;
    IpAssignWindow window(ports, "Lindra", false);
    window.load(someValues());
    window.show();
    window.toggleBootp();
    QElapsedTimer took;
    took.start();
    window.assign();
    EXPECT_TRUE(child<QPushButton>(window, "cmdAbortIPAssignment")->isVisible());
    if (c.abort) {
      // The window answers during the wait: Abort is taken at once.
      ASSERT_TRUE(waitFor([&] { return responder.waiting.load(); }));
      child<QPushButton>(window, "cmdAbortIPAssignment")->click();
      // Read directly after the click, before more events are processed, because the end of the
      // assignment puts the service-mode text back into this label.
      EXPECT_EQ(child<QLabel>(window, "lblIPassignment")->text(), "Aborting ....");
    }
    // Abort closes the responder's socket, which alone ends its wait.
    ASSERT_TRUE(waitFor([&] { return !window.assigning(); }));
    EXPECT_LT(took.elapsed(), 5000);
    // Abort must hand back the 7 of createResponder(). After a time-out the window must not close
    // the socket: RunBootpResponder() closes its own before it returns, and the number may belong
    // to something else by then.
    EXPECT_EQ(responder.closedSocket, c.abort ? 7 : -1);
    EXPECT_EQ(boxes.shown, std::vector<std::string>{c.box});
    EXPECT_EQ(child<QLabel>(window, "lblIPassignment")->text(),
              "To assign a new IP address, make sure the instrument is started in service mode.");
  }
}

// Through the main window: Close takes the typed values over, the title bar takes nothing.
class MainWindowFixture : public IpWindowFixture {
 public:
  // The settings are overwritten after Load(), so the tests start from known values whatever was
  // loaded. Four labels of "10" make the address 10.10.10.10. The main window gets a pointer to
  // ports, which lives in the base fixture and so outlasts it.
  MainWindowFixture() {
    form = std::make_unique<ConfigPresenter>(ConfigPresenter::Parts{root, boxes, "Lindra", "Lumbrel", "op"}, 0, 4711, [] {});
    form->Load(1.02);
    for (auto& label : form->controls().ipAddress) label.text = "10";
    CConfig& r = form->config();
    r.UseWIFI(false);
    r.Gateway("10.10.10.1");
    r.SubnetMask("255.0.0.0");
    r.HostNameOsprey("gc");
    window = std::make_unique<ConfigWindow>(*form, "Lumbrel", "Lindra");
    window->setIpAssignPorts(&ports);
  }
  IInstrConfig root;
  std::unique_ptr<ConfigPresenter> form;
  // Members are destroyed in reverse order: the window goes before the form it was built on, and
  // the form before root.
  std::unique_ptr<ConfigWindow> window;
};

TEST_F(MainWindowFixture, CloseTakesTheValuesOverTheTitleBarNothing) {
  const struct {
    const char* name;
    bool viaClose;
    const char* label0;
    const char* label3;
    const char* gateway;
  } cases[] = {
      {"title bar", false, "10", "10", "10.10.10.1"},
      {"Close", true, "172", "5", "172.16.0.1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Registered before openIpAssignment(), which returns only when the modal window has closed.
    // The action must therefore close the window itself, and the lines after the call already see
    // the final values.
    frametest::whenModal<IpAssignWindow>([&](IpAssignWindow* w) {
      EXPECT_EQ(child<QLineEdit>(*w, "txtIPAddress")->text(), "10.10.10.10");
      EXPECT_EQ(child<QLineEdit>(*w, "txtGateway")->text(), "10.10.10.1");
      child<QLineEdit>(*w, "txtIPAddress")->setText("172.16.0.5");
      child<QLineEdit>(*w, "txtGateway")->setText("172.16.0.1");
      if (c.viaClose)
        w->clickClose();
      else
        w->close();
    });
    window->openIpAssignment();
    EXPECT_EQ(form->controls().ipAddress[0].text, c.label0);
    EXPECT_EQ(form->controls().ipAddress[3].text, c.label3);
    EXPECT_EQ(form->config().Gateway(), c.gateway);
  }
}

// A configuration without an address opens an empty field: the typed address is the whole text
// and Close takes it.
TEST_F(MainWindowFixture, NoAddressOpensAnEmptyFieldThatTakesATypedOne) {
  // Joining four empty texts with dots would give "...", which is what the empty field is checked
  // against.
  for (auto& label : form->controls().ipAddress) label.text.clear();
  frametest::whenModal<IpAssignWindow>([&](IpAssignWindow* w) {
    auto* field = child<QLineEdit>(*w, "txtIPAddress");
    EXPECT_EQ(field->text(), "");
    // insert() keeps what is already in the field, where setText() would replace it, so leftover
    // dots would spoil the address and be noticed.
    field->insert("127.0.0.1");
    w->clickClose();
    // A refused address keeps the window: leave it from the title bar, so that the test goes on.
    if (w->isVisible()) w->close();
  });
  window->openIpAssignment();
  // GoogleTest evaluates the streamed message only when the check fails, that is when a box
  // exists, so front() is never called on an empty list.
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
  const char* bytes[] = {"127", "0", "0", "1"};
  for (int b = 0; b < 4; ++b) EXPECT_EQ(form->controls().ipAddress[b].text, bytes[b]);
}

TEST_F(MainWindowFixture, CloseRefusesABadAddress) {
  InstrumentOps ops({*form, root, boxes, "Lindra", {}, {}});
  window->setOps(&ops);
  frametest::whenModal<IpAssignWindow>([&](IpAssignWindow* w) {
    // Three numbers and a trailing dot: the fourth byte is absent, so Close must refuse and leave
    // the window open.
    child<QLineEdit>(*w, "txtIPAddress")->setText("1.2.3.");
    w->clickClose();
    EXPECT_TRUE(w->isVisible());
    w->close();
  });
  window->openIpAssignment();
  EXPECT_EQ(boxes.shown, std::vector<std::string>{"Invalid IP address | Setup IP address"});
  EXPECT_EQ(form->controls().ipAddress[0].text, "10");
  EXPECT_EQ(ops.helpContext, 120);
  // ops is local to this test while the window belongs to the fixture and lives longer, so the
  // pointer is taken back before ops goes away.
  window->setOps(nullptr);
}

// Each box of the address window shows its own setting of the main window and the record, and Close
// writes each back into its own place: the address into the main window's four labels, the rest into
// the record. Every value differs from the others, so a box read from or written to its neighbour's
// setting fails.
TEST_F(MainWindowFixture, EveryBoxShowsAndWritesBackItsOwnSetting) {
  const char* opened[] = {"10", "20", "30", "44"};
  for (int b = 0; b < 4; ++b) form->controls().ipAddress[b].text = opened[b];
  CConfig& r = form->config();
  r.Gateway("10.20.30.1");
  r.SubnetMask("255.255.240.0");
  r.HostNameOsprey("gc-east");
  struct Row {
    const char* box;
    const char* shown;
    const char* typed;
    std::function<std::string()> stored;
  };
  // The labels and the record are held by reference, so each stored() call reads the value at the
  // time of the call, after the window has written it back.
  const auto& labels = form->controls().ipAddress;
  const std::vector<Row> rows = {
      {"txtIPAddress", "10.20.30.44", "172.16.8.5",
       [&labels] { return labels[0].text + "." + labels[1].text + "." + labels[2].text + "." + labels[3].text; }},
      {"txtGateway", "10.20.30.1", "172.16.8.1", [&r] { return r.Gateway(); }},
      {"txtSubnetMask", "255.255.240.0", "255.255.252.0", [&r] { return r.SubnetMask(); }},
      {"txtHostName", "gc-east", "gc-north", [&r] { return r.HostNameOsprey(); }},
  };
  // Starts as true, the opposite of what is expected, so the check below also fails if the modal
  // action never ran.
  bool wirelessShown = true;
  frametest::whenModal<IpAssignWindow>([&](IpAssignWindow* w) {
    wirelessShown = child<QCheckBox>(*w, "chkWIFI")->isChecked();
    for (const Row& row : rows) EXPECT_EQ(child<QLineEdit>(*w, row.box)->text().toStdString(), row.shown) << row.box;
    // Wireless first: it sets the address, which is typed afterwards.
    child<QCheckBox>(*w, "chkWIFI")->click();
    for (const Row& row : rows) child<QLineEdit>(*w, row.box)->setText(row.typed);
    w->clickClose();
    // A refused value would leave the modal window open and openIpAssignment() would not return;
    // closing it here lets the checks below report the failure.
    if (w->isVisible()) w->close();
  });
  window->openIpAssignment();
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
  EXPECT_FALSE(wirelessShown);
  // The fixture set wireless to false, so the single click must have turned it on in the record.
  EXPECT_TRUE(r.UseWIFI());
  for (const Row& row : rows) EXPECT_EQ(row.stored(), row.typed) << row.box;
}

}  // namespace
