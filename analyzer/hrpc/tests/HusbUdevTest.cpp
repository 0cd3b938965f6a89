// The USB-serial adapters over libudev, inside a umockdev testbed (the program runs under
// umockdev-wrapper): the testbed's sysfs holds the USB devices and their ttys, its hot-plug events
// reach the udev monitor, and each adapter's device node is a link to a pseudo-terminal.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <umockdev.h>

#include <memory>
#include <string>

#include "CapturedLog.h"
#include "CommTestSupport.h"
#include "Husb.h"
#include "commIf.h"

namespace {

class HusbUdevTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tb_ = umockdev_testbed_new();
    ASSERT_TRUE(umockdev_in_mock_environment()) << "run under umockdev-wrapper";
    root_ = umockdev_testbed_get_root_dir(tb_);
    ::mkdir((root_ + "/dev").c_str(), 0755);
    HusbTimings t;
    t.pollMs = 20;
    t.hotplugReadTimeoutMs = 100;
    HUSBTimingsSet(t);
    HUSBDeviceSourceSet(nullptr);  // libudev
  }
  void TearDown() override {
    while (HUSBUsers() > 0) HUSBDestruct(husb_);
    HUSBTimingsSet(HusbTimings{});
    if (tb_ != nullptr) g_object_unref(tb_);
  }
  // A USB device with its tty; the tty's node is a link to a fresh pseudo-terminal. Returns the tty's
  // sysfs path.
  std::string addAdapter(const std::string& name, const char* vendor, const char* product, const char* serial,
                         PtyPair* pty) {
    const std::string usbName = "usb-" + name;
    gchar* usb = serial != nullptr
                     ? umockdev_testbed_add_device(tb_, "usb", usbName.c_str(), nullptr, "idVendor", vendor, "idProduct",
                                                   product, "serial", serial, nullptr, "DEVTYPE", "usb_device", nullptr)
                     : umockdev_testbed_add_device(tb_, "usb", usbName.c_str(), nullptr, "idVendor", vendor, "idProduct",
                                                   product, nullptr, "DEVTYPE", "usb_device", nullptr);
    if (pty != nullptr) ::symlink(pty->path().c_str(), (root_ + "/dev/" + name).c_str());
    gchar* tty = umockdev_testbed_add_device(tb_, "tty", name.c_str(), usb, nullptr, "DEVNAME",
                                             ("/dev/" + name).c_str(), nullptr);
    std::string out = tty;
    g_free(usb);
    g_free(tty);
    return out;
  }
  std::string devicePath(unsigned slot) {
    char out[HUSB_DEVNAME_SIZE] = {};
    ReadUSBSerialDevicePath(slot, out);
    return out;
  }
  std::string serialOf(unsigned slot) {
    std::string s;
    for (unsigned i = 0; i < HUSB_SERIAL_SIZE && ReadUSBSerialSerialNr(slot, i) != 0; ++i) {
      s += ReadUSBSerialSerialNr(slot, i);
    }
    return s;
  }
  // The adapter's answer through the object (the first receive pass may flush what came before it).
  std::string answer(PtyPair& pty, const std::string& line) {
    for (int i = 0; i < 20; ++i) {
      pty.write(line);
      unsigned char buf[64] = {};
      unsigned long got = 0;
      if (HUSBInRead(husb_, buf, sizeof buf, &got, 300) == 0 && got > 0) {
        return std::string(reinterpret_cast<char*>(buf), got);
      }
    }
    return std::string();
  }

  UMockdevTestbed* tb_ = nullptr;
  std::string root_;
  xHUSB* husb_ = nullptr;
};

TEST_F(HusbUdevTest, ScanTakesAcceptedAdaptersAndTheirLinesFlow) {
  PtyPair a, b, c;
  ASSERT_TRUE(a.ok() && b.ok() && c.ok());
  addAdapter("ttyUSB0", "0403", "6001", "AB12CD34", &a);
  addAdapter("ttyUSB1", "1234", "5678", "OTHER", &c);
  addAdapter("ttyUSB2", "067b", "2303", nullptr, &b);
  gchar* plain = umockdev_testbed_add_device(tb_, "tty", "ttyS0", nullptr, nullptr, "DEVNAME", "/dev/ttyS0", nullptr);
  g_free(plain);

  husb_ = HUSBConstructMultiple(6, 5, 100, false);
  ASSERT_NE(nullptr, husb_);
  ASSERT_EQ(2u, ReadUSBSerialListSize());
  // Scan order is the device tree's: find each adapter's slot by its node.
  const unsigned ftdi = devicePath(0) == "/dev/ttyUSB0" ? 0 : 1;
  EXPECT_EQ("/dev/ttyUSB0", devicePath(ftdi));
  EXPECT_EQ("04036001AB12CD34", serialOf(ftdi));
  EXPECT_EQ("/dev/ttyUSB2", devicePath(1 - ftdi));
  EXPECT_EQ("067b2303", serialOf(1 - ftdi));

  int out = -1;
  HUSBOutDescGet(husb_, &out);
  unsigned char cmd[] = {'S', '1', '\r'};
  unsigned long sent = 0;
  commIfWrite(out, cmd, sizeof cmd, &sent);
  EXPECT_EQ("S1\r", a.read(3));
  EXPECT_EQ("S1\r", b.read(3));
  EXPECT_EQ("", c.read(1, 200));
  EXPECT_EQ("33\r", answer(b, "33\r"));
}

TEST_F(HusbUdevTest, HotPlugEventsAddAndRemoveAdapters) {
  PtyPair a, b;
  ASSERT_TRUE(a.ok() && b.ok());
  const std::string first = addAdapter("ttyUSB0", "0403", "6001", "FIRST", &a);
  testsupport::ProcessLogCapture log;
  husb_ = HUSBConstructMultiple(6, 5, 100, false);
  ASSERT_NE(nullptr, husb_);
  ASSERT_EQ(1u, ReadUSBSerialListSize());
  // Give the detecting task its monitor before the events come.
  ASSERT_TRUE(eventually([&] { return log.count("HUSBDetectingTask : Beginning task") == 1; }, 3000));
  osxSleep(100);

  addAdapter("ttyUSB7", "abcd", "0001", "NOPE", nullptr);
  EXPECT_TRUE(eventually([&] { return log.count("is not a supported VID/PID") == 1; }, 3000));
  addAdapter("ttyUSB1", "067b", "2303", "SECOND", &b);
  EXPECT_TRUE(eventually([] { return ReadUSBSerialIsActive(1); }, 3000));
  EXPECT_EQ("/dev/ttyUSB1", devicePath(1));
  EXPECT_EQ("067b2303SECOND", serialOf(1));
  EXPECT_EQ("9\r", answer(b, "9\r"));

  umockdev_testbed_uevent(tb_, first.c_str(), "remove");
  EXPECT_TRUE(eventually([] { return !ReadUSBSerialIsActive(0); }, 3000));
  EXPECT_TRUE(ReadUSBSerialIsActive(1));
  EXPECT_EQ(1u, ReadUSBSerialListSize());
}

}  // namespace
