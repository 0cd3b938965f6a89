// USB-serial adapters: a fake device tree hands out pseudo-terminals as the adapters' tty nodes; the
// test plays the stream selectors on the masters.
#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <fstream>
#include <thread>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CapturedLog.h"
#include "CommTestSupport.h"
#include "Husb.h"
#include "commIf.h"

namespace {

HusbDevice usbTty(const std::string& node, const std::string& vendor, const std::string& product,
                  const std::string& serial) {
  HusbDevice d;
  d.devNode = node;
  d.usbParent = true;
  d.idVendor = vendor;
  d.idProduct = product;
  d.serial = serial;
  return d;
}

class FakeTree : public HusbDeviceSource {
 public:
  bool scan(std::vector<HusbDevice>& out) override {
    out = present;
    return readable;
  }
  bool watch() override { return watchable; }
  bool nextEvent(std::string& action, HusbDevice& device) override {
    watcher = static_cast<pid_t>(::syscall(SYS_gettid));
    std::lock_guard<std::mutex> lock(m_);
    if (events_.empty()) return false;
    action = events_.front().first;
    device = events_.front().second;
    events_.pop_front();
    return true;
  }
  void unwatch() override {}
  void post(const std::string& action, const HusbDevice& d) {
    std::lock_guard<std::mutex> lock(m_);
    events_.emplace_back(action, d);
  }
  std::vector<HusbDevice> present;
  bool readable = true;
  bool watchable = true;
  std::atomic<pid_t> watcher{0};  // the thread that asks for events

 private:
  std::mutex m_;
  std::deque<std::pair<std::string, HusbDevice>> events_;
};

class HusbFixture : public ::testing::Test {
 protected:
  // How long the test waits for something that must happen; generous, it ends when it happens.
  static constexpr int kEventMs = 10000;
  void SetUp() override {
    HusbTimings t;
    t.pollMs = 20;
    t.flushPauseMs = 100;
    t.hotplugReadTimeoutMs = 100;
    HUSBTimingsSet(t);
    HUSBDeviceSourceSet(&tree_);
    for (auto& p : ptys_) {
      p = std::make_unique<PtyPair>();
      ASSERT_TRUE(p->ok());
    }
  }
  void TearDown() override {
    while (HUSBUsers() > 0) HUSBDestruct(husb_);
    HUSBDeviceSourceSet(nullptr);
    HUSBTimingsSet(HusbTimings{});
  }
  xHUSB* construct() {
    husb_ = HUSBConstructMultiple(6, 5, 100, false);
    return husb_;
  }
  // An adapter's receiver flushes its input when it (re)synchronises, at a time the test cannot see.
  // Numbered lines go out from the adapter until one is handed on: the receiver is then past its flush
  // and keeps what comes next. An end mark follows and every line up to it is taken, so nothing waits
  // inbound afterwards. Returns the lines taken that are not the test's own marks.
  std::vector<std::string> settle(PtyPair& pty) {
    std::vector<std::string> foreign;
    const auto isMark = [](const std::string& l) { return l.size() >= 3 && l[0] == 'M' && l.back() == '\r'; };
    bool through = false;
    for (int i = 0; i < 100 && !through; ++i) {
      pty.write("M" + std::to_string(i) + "\r");
      for (std::string l = inbound(300); !l.empty(); l = inbound(1)) {
        through = through || isMark(l);
        if (!isMark(l)) foreign.push_back(l);
      }
    }
    EXPECT_TRUE(through) << "no line from the adapter was handed on";
    pty.write("END\r");
    for (std::string l = inbound(kEventMs); l != "END\r"; l = inbound(kEventMs)) {
      if (l.empty()) {
        ADD_FAILURE() << "the end mark was not handed on";
        break;
      }
      if (!isMark(l)) foreign.push_back(l);
    }
    return foreign;
  }
  // Writes the line from a settled adapter: what the object hands on.
  std::string answer(PtyPair& pty, const std::string& line) {
    EXPECT_TRUE(settle(pty).empty());
    pty.write(line);
    return inbound(kEventMs);
  }
  std::string inbound(unsigned long waitMs) {
    unsigned char buf[64] = {};
    unsigned long got = 0;
    if (HUSBInRead(husb_, buf, sizeof buf, &got, waitMs) != 0) return std::string();
    return std::string(reinterpret_cast<char*>(buf), got);
  }
  std::string devicePath(unsigned slot) {
    char out[HUSB_DEVNAME_SIZE] = {};
    EXPECT_TRUE(ReadUSBSerialDevicePath(slot, out));
    return out;
  }

  FakeTree tree_;
  std::unique_ptr<PtyPair> ptys_[5];
  xHUSB* husb_ = nullptr;
};

TEST(HusbIdentifier, BuildsAndAcceptsByVendorAndProduct) {
  struct Case {
    HusbDevice dev;
    std::string id;
    bool accepted;
  } cases[] = {
      {usbTty("/dev/ttyUSB0", "0403", "6001", "A1B2C3D4"), "04036001A1B2C3D4", true},
      {usbTty("/dev/ttyUSB1", "067b", "2303", ""), "067b2303", true},
      {usbTty("/dev/ttyUSB2", "1234", "5678", "X"), "12345678X", false},
      {usbTty("/dev/ttyUSB3", "0403", "6010", "X"), "04036010X", false},
      // Fields from the device tree are cut to their widths: the text never passes 16 characters.
      {usbTty("/dev/ttyUSB4", "0403abcd", "6001efgh", "0123456789ABCDEF"), "0403600101234567", true},
      {HusbDevice{"/dev/ttyS0", false, "", "", ""}, "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.id, HusbIdentifier(c.dev)) << c.dev.devNode;
    EXPECT_EQ(c.accepted, HusbAccepted(HusbIdentifier(c.dev))) << c.dev.devNode;
  }
}

TEST_F(HusbFixture, OnlyPortSixAndUsersShareTheObject) {
  EXPECT_EQ(nullptr, HUSBConstructMultiple(5, 5, 100, false));
  EXPECT_EQ(nullptr, HUSBConstructMultiple(0, 5, 100, false));
  xHUSB* a = construct();
  ASSERT_NE(nullptr, a);
  EXPECT_EQ(a, HUSBConstructMultiple(6, 5, 100, false));
  EXPECT_EQ(2, HUSBUsers());
  int in = -1, out = -1;
  EXPECT_EQ(0u, HUSBInDescGet(a, &in));
  EXPECT_EQ(0u, HUSBOutDescGet(a, &out));
  EXPECT_GE(in, 3);
  EXPECT_GE(out, 3);
  EXPECT_EQ(ERR_HUSB_NULL_OBJECT, HUSBInDescGet(nullptr, &in));
  EXPECT_EQ(ERR_HUSB_NULL_OBJECT, HUSBOutDescGet(nullptr, &out));
  EXPECT_EQ(0u, HUSBDestruct(a));
  EXPECT_EQ(1, HUSBUsers());
  EXPECT_EQ(0u, HUSBDestruct(a));
  EXPECT_EQ(0, HUSBUsers());
  EXPECT_EQ(0u, HUSBDestruct(nullptr));
  // Every descriptor the object held is back.
  EXPECT_EQ(0, getNrOfActiveDescriptors());
}

TEST_F(HusbFixture, ScanKeepsAcceptedAdaptersUpToThree) {
  tree_.present = {
      HusbDevice{"/dev/ttyS0", false, "", "", ""},
      usbTty(ptys_[0]->path(), "0403", "6001", "SERIAL01"),
      usbTty(ptys_[1]->path(), "1234", "5678", "NOPE"),
      usbTty(ptys_[2]->path(), "067b", "2303", ""),
      usbTty(ptys_[3]->path(), "0403", "6001", "THIRD"),
      usbTty(ptys_[4]->path(), "0403", "6001", "FOURTH"),
  };
  ASSERT_NE(nullptr, construct());
  EXPECT_EQ(3u, ReadUSBSerialListSize());
  EXPECT_EQ(3u, ReadUSBSerialMaxListSize());
  EXPECT_TRUE(ReadUSBSerialIsActive(0) && ReadUSBSerialIsActive(1) && ReadUSBSerialIsActive(2));
  EXPECT_FALSE(ReadUSBSerialIsActive(3));
  EXPECT_EQ(ptys_[0]->path(), devicePath(0));
  EXPECT_EQ(ptys_[2]->path(), devicePath(1));
  EXPECT_EQ(ptys_[3]->path(), devicePath(2));
  char out[HUSB_DEVNAME_SIZE];
  EXPECT_FALSE(ReadUSBSerialDevicePath(3, out));
  struct Nr {
    unsigned slot, pos;
    char c;
  } nrs[] = {{0, 0, '0'}, {0, 15, '1'}, {0, 16, 0}, {0, 17, 0}, {1, 7, '3'}, {1, 8, 0}, {3, 0, 0}};
  for (const Nr& n : nrs) EXPECT_EQ(n.c, ReadUSBSerialSerialNr(n.slot, n.pos)) << n.slot << "," << n.pos;
}

TEST_F(HusbFixture, AdapterThatFailsToOpenStaysInactive) {
  tree_.present = {usbTty("/nonexistent/tty0", "0403", "6001", "GONE"),
                   usbTty(ptys_[0]->path(), "067b", "2303", "HERE")};
  ASSERT_NE(nullptr, construct());
  EXPECT_FALSE(ReadUSBSerialIsActive(0));
  EXPECT_TRUE(ReadUSBSerialIsActive(1));
  EXPECT_EQ(1u, ReadUSBSerialListSize());
  // A hot-plug event for it later takes the free slot.
  tree_.post("add", usbTty(ptys_[1]->path(), "0403", "6001", "GONE"));
  EXPECT_TRUE(eventually([] { return ReadUSBSerialIsActive(0); }, kEventMs));
  EXPECT_EQ(ptys_[1]->path(), devicePath(0));
}

TEST_F(HusbFixture, CommandsGoToEveryAdapterAndLinesComeBackWhole) {
  tree_.present = {usbTty(ptys_[0]->path(), "0403", "6001", "A"), usbTty(ptys_[1]->path(), "067b", "2303", "B")};
  ASSERT_NE(nullptr, construct());
  ASSERT_EQ(2u, ReadUSBSerialListSize());
  int out = -1;
  HUSBOutDescGet(husb_, &out);
  unsigned char cmd[] = {'S', '0', '3', '\r'};
  unsigned long sent = 0;
  ASSERT_EQ(0u, commIfWrite(out, cmd, sizeof cmd, &sent));
  EXPECT_EQ("S03\r", ptys_[0]->read(4, kEventMs));
  EXPECT_EQ("S03\r", ptys_[1]->read(4, kEventMs));

  EXPECT_EQ("12\r", answer(*ptys_[1], "12\r"));
  // A line of 20 bytes and its CR (21) passes; 21 bytes without CR are dropped, nothing of them is
  // handed on, and the rest resynchronises on the next line.
  const std::string longest = std::string(20, 'x') + "\r";
  EXPECT_EQ(longest, answer(*ptys_[0], longest));
  ptys_[0]->write(std::string(21, 'y') + "\r");
  EXPECT_EQ("", inbound(500));
  EXPECT_EQ(std::vector<std::string>{}, settle(*ptys_[0]));
  ptys_[0]->write("7\r");
  EXPECT_EQ("7\r", inbound(kEventMs));
}

TEST_F(HusbFixture, FlushBufferSendsNothing) {
  tree_.present = {usbTty(ptys_[0]->path(), "0403", "6001", "A")};
  ASSERT_NE(nullptr, construct());
  int out = -1;
  HUSBOutDescGet(husb_, &out);
  unsigned char flush[] = {'F', 'L', 'U', 'S', 'H', 'B', 'U', 'F', 'F', 'E', 'R'};
  unsigned long sent = 0;
  commIfWrite(out, flush, sizeof flush, &sent);
  EXPECT_EQ("", ptys_[0]->read(1, 300));
  unsigned char cmd[] = {'Q', '\r'};
  commIfWrite(out, cmd, sizeof cmd, &sent);
  EXPECT_EQ("Q\r", ptys_[0]->read(2, kEventMs));
}

TEST_F(HusbFixture, HotPlugFillsFreeSlotsAndRefusesAFourth) {
  tree_.present = {usbTty(ptys_[0]->path(), "0403", "6001", "A"), usbTty(ptys_[1]->path(), "0403", "6001", "B"),
                   usbTty(ptys_[2]->path(), "0403", "6001", "C")};
  testsupport::ProcessLogCapture log;
  ASSERT_NE(nullptr, construct());
  ASSERT_EQ(3u, ReadUSBSerialListSize());

  tree_.post("add", usbTty(ptys_[3]->path(), "0403", "6001", "D"));
  EXPECT_TRUE(eventually([&] { return log.count("Maximum USB serials are already attached") == 1; }, kEventMs));
  tree_.post("add", usbTty(ptys_[4]->path(), "aaaa", "bbbb", "E"));
  EXPECT_TRUE(eventually([&] { return log.count("is not a supported VID/PID") == 1; }, kEventMs));

  HusbDevice gone;
  gone.devNode = ptys_[1]->path();
  tree_.post("remove", gone);
  EXPECT_TRUE(eventually([] { return !ReadUSBSerialIsActive(1); }, kEventMs));
  EXPECT_TRUE(ReadUSBSerialIsActive(0));
  EXPECT_TRUE(ReadUSBSerialIsActive(2));
  EXPECT_EQ(2u, ReadUSBSerialListSize());
  HusbDevice unknown;
  unknown.devNode = "/dev/ttyUSB9";
  tree_.post("remove", unknown);
  EXPECT_TRUE(eventually([&] { return log.count("Can't find port path in port list") == 1; }, kEventMs));

  tree_.post("add", usbTty(ptys_[3]->path(), "067b", "2303", "D"));
  EXPECT_TRUE(eventually([] { return ReadUSBSerialIsActive(1); }, kEventMs));
  EXPECT_EQ(ptys_[3]->path(), devicePath(1));
  EXPECT_EQ("5\r", answer(*ptys_[3], "5\r"));
}

TEST_F(HusbFixture, NoDeviceTreeBuildsTheObjectWithoutAdapters) {
  tree_.readable = false;
  tree_.present = {usbTty(ptys_[0]->path(), "0403", "6001", "A")};
  ASSERT_NE(nullptr, construct());
  EXPECT_EQ(0u, ReadUSBSerialListSize());
  tree_.post("add", usbTty(ptys_[0]->path(), "0403", "6001", "A"));
  EXPECT_TRUE(eventually([] { return ReadUSBSerialIsActive(0); }, kEventMs));
}

TEST_F(HusbFixture, LongDeviceNodeIsCutToFit) {
  tree_.present = {usbTty("/dev/serial/by-id/usb-adapter-0001", "0403", "6001", "A")};
  ASSERT_NE(nullptr, construct());
  EXPECT_EQ("/dev/serial/by-id/", devicePath(0).substr(0, 18));
  EXPECT_EQ(19u, devicePath(0).size());
}

// Context switches of one thread of this process so far.
long switchesOf(pid_t tid) {
  std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
  long total = 0;
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
      total += std::stol(line.substr(line.find(':') + 1));
    }
  }
  return total;
}

// The device tree is checked every poll interval and the detecting thread sleeps in between: it
// wakes for each check, not for short steps, and still ends at once when the object goes.
TEST_F(HusbFixture, DetectionWakesOncePerCheckAndStopsAtOnce) {
  HusbTimings t;
  t.pollMs = 250;
  HUSBTimingsSet(t);
  ASSERT_NE(nullptr, construct());
  for (int i = 0; i < 200 && tree_.watcher.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const pid_t watcher = tree_.watcher.load();
  ASSERT_NE(0, watcher);
  const long before = switchesOf(watcher);
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  const long wakes = switchesOf(watcher) - before;
  EXPECT_LE(wakes, 10) << "four checks in a second";

  t.pollMs = 5000;
  HUSBTimingsSet(t);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // now inside a long pause
  const auto start = std::chrono::steady_clock::now();
  while (HUSBUsers() > 0) HUSBDestruct(husb_);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
}

}  // namespace
