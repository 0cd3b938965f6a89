// Serial device of the client port layer on a socat pseudo-terminal pair, and the link's exit events.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "PtyLink.h"
#include "ClientPort.h"
#include "TempRoot.h"

namespace cp = clientport;
using namespace std::chrono_literals;

namespace {

class ClientPortSerialPair : public ::testing::Test {
 protected:
  void SetUp() override {
    a_ = root_.dir() + "/ttyA";
    b_ = root_.dir() + "/ttyB";
    socat_ = std::make_unique<testsupport::PtyLink>(a_, b_);
    ASSERT_TRUE(socat_->ready()) << socat_->err();
    ::setenv("ANALYZER_COM3", a_.c_str(), 1);
    peer_ = ::open(b_.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(peer_, 0);
  }
  void TearDown() override {
    if (desc_ >= 0) cp::commIfClose(desc_);
    if (peer_ >= 0) ::close(peer_);
    ::unsetenv("ANALYZER_COM3");
  }

  static commIfDevParams_t params(unsigned long timeOut) {
    commIfDevParams_t p{};
    p.devType = eSERIAL;
    auto& s = p.u.serialParams;
    s.portNum = 3;
    s.timeout = timeOut;
    s.BaudRate = 19200;
    s.fBinary = 1;
    s.ByteSize = 8;
    return p;
  }
  unsigned long open(commIfDevParams_t p) { return static_cast<unsigned long>(cp::commIfOpen(&desc_, &p, "com3")); }
  void peerWrite(const std::string& s) { ASSERT_EQ(::write(peer_, s.data(), s.size()), static_cast<ssize_t>(s.size())); }

  testsupport::TempRoot root_;
  std::string a_, b_;
  std::unique_ptr<testsupport::PtyLink> socat_;
  int peer_ = -1;
  int desc_ = -1;
};

TEST(ClientPortSerialPath, PortMap) {
  ::unsetenv("ANALYZER_COM1");
  EXPECT_EQ(cp::serialDevicePath(1), "/dev/ttyS0");
  EXPECT_EQ(cp::serialDevicePath(4), "/dev/ttyS3");
  ::setenv("ANALYZER_COM1", "/tmp/x", 1);
  EXPECT_EQ(cp::serialDevicePath(1), "/tmp/x");
  ::unsetenv("ANALYZER_COM1");
}

TEST_F(ClientPortSerialPair, SettingsReadBack) {
  struct Case {
    const char* what;
    unsigned long baud;
    unsigned char bits, parity, stop;
    bool cts, outX, inX;
    speed_t speed;
    tcflag_t size;
    tcflag_t parityBits;
  } cases[] = {
      {"8N1 19200", 19200, 8, 0, 0, false, false, false, B19200, CS8, 0},
      {"7E2 9600 cts", 9600, 7, 2, 2, true, false, false, B9600, CS7, PARENB},
      {"7O1 115200 xon/xoff", 115200, 7, 1, 0, false, true, true, B115200, CS7, PARENB | PARODD},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    commIfDevParams_t p = params(100);
    auto& s = p.u.serialParams;
    s.BaudRate = c.baud;
    s.ByteSize = c.bits;
    s.Parity = c.parity;
    s.StopBits = c.stop;
    s.fOutxCtsFlow = c.cts;
    s.fOutX = c.outX;
    s.fInX = c.inX;
    s.XonChar = 0x11;
    s.XoffChar = 0x13;
    // Opened before the port: the port takes the line for itself, later openers are refused.
    const int fd = ::open(a_.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(open(p), 0UL);
    termios tio{};
    ASSERT_EQ(::tcgetattr(fd, &tio), 0);
    EXPECT_EQ(::cfgetospeed(&tio), c.speed);
    // A pseudo-terminal keeps 8 bits without parity whatever it is given; the mapping is checked below.
    EXPECT_EQ((tio.c_cflag & CSTOPB) != 0, c.stop != 0);
    EXPECT_EQ((tio.c_cflag & CRTSCTS) != 0, c.cts);
    EXPECT_EQ((tio.c_iflag & IXON) != 0, c.outX);
    EXPECT_EQ((tio.c_iflag & IXOFF) != 0, c.inX);
    EXPECT_EQ(tio.c_cc[VSTART], 0x11);
    EXPECT_EQ(tio.c_cc[VSTOP], 0x13);
    if (::geteuid() != 0) {
      const int second = ::open(a_.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
      EXPECT_LT(second, 0);
      if (second >= 0) ::close(second);
    }
    ::close(fd);
    termios mapped{};
    ASSERT_TRUE(cp::serialTermios(p.u.serialParams, &mapped));
    EXPECT_EQ(mapped.c_cflag & CSIZE, c.size);
    EXPECT_EQ(mapped.c_cflag & (PARENB | PARODD), c.parityBits);
    EXPECT_EQ(::cfgetispeed(&mapped), c.speed);
    EXPECT_EQ(cp::commIfClose(desc_), 0);
    desc_ = -1;
  }
}

TEST_F(ClientPortSerialPair, WriteAndReadResults) {
  ASSERT_EQ(open(params(150)), 0UL);
  unsigned long n = 0;
  EXPECT_EQ(cp::commIfWrite(desc_, reinterpret_cast<const unsigned char*>("ping"), 4, &n), 0UL);
  EXPECT_EQ(n, 4UL);
  char got[8] = {};
  ASSERT_EQ(::read(peer_, got, 4), 4);
  EXPECT_EQ(std::string(got, 4), "ping");

  unsigned char buf[8];
  peerWrite("abcd");
  EXPECT_EQ(cp::commIfRead(desc_, buf, 4, &n), 0UL);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), n), "abcd");
  peerWrite("ab");
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(cp::commIfRead(desc_, buf, 4, &n), 10011UL);  // short
  EXPECT_EQ(n, 2UL);
  EXPECT_EQ(cp::commIfRead(desc_, buf, 4, &n), 1UL);  // nothing: time-out
  EXPECT_EQ(n, 0UL);
  EXPECT_GE(std::chrono::steady_clock::now() - t0, 280ms);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 2s);
}

TEST_F(ClientPortSerialPair, Controls) {
  // A watcher opened before the port's own open sees when socat has relayed the bytes: the flush must find
  // them in the line's input queue, however long the relay takes under load.
  const int watcher = ::open(a_.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(watcher, 0);
  ASSERT_EQ(open(params(3000)), 0UL);
  // Modem lines on a pseudo-terminal answer with the system's error; they are still known commands.
  for (unsigned long cmd : {1UL, 2UL, 3UL, 4UL}) EXPECT_NE(cp::commIfIoctl(desc_, cmd, nullptr), 10012UL) << cmd;
  peerWrite("stale");
  pollfd pending{watcher, POLLIN, 0};
  ASSERT_EQ(::poll(&pending, 1, 5000), 1) << "socat did not relay the bytes";
  EXPECT_EQ(cp::commIfIoctl(desc_, 5, nullptr), 0UL);
  EXPECT_EQ(cp::commIfIoctl(desc_, 6, reinterpret_cast<void*>(std::uintptr_t{10})), 0UL);
  unsigned char buf[4];
  unsigned long n = 0;
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(cp::commIfRead(desc_, buf, 4, &n), 1UL);  // flushed, and the shorter time-out
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 1500ms);
  for (unsigned long cmd : {0UL, 7UL, 50UL}) EXPECT_EQ(cp::commIfIoctl(desc_, cmd, nullptr), 10012UL) << cmd;
  ::close(watcher);
}

// A line closed right after its last write and opened again flushes its input: what the first one wrote
// (a link's last acknowledgement) still reaches the far end, every time. Losing it happens in a short
// window only, so the cycle runs many times on a bare pseudo-terminal pair.
TEST(ClientPortSerialFlush, ANewOpenKeepsWhatTheLastOneWrote) {
  const int far = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(far, 0);
  ASSERT_EQ(::grantpt(far), 0);
  ASSERT_EQ(::unlockpt(far), 0);
  ::setenv("ANALYZER_COM3", ::ptsname(far), 1);
  commIfDevParams_t p{};
  p.devType = eSERIAL;
  p.u.serialParams.portNum = 3;
  p.u.serialParams.timeout = 20;
  p.u.serialParams.BaudRate = 115200;
  p.u.serialParams.ByteSize = 8;
  int lost = 0, staleKept = 0;
  for (int cycle = 0; cycle < 2000; ++cycle) {
    int first = -1, second = -1;
    ASSERT_EQ(cp::commIfOpen(&first, &p, "com3"), 0UL);
    unsigned char ack[2] = {0xC0, static_cast<unsigned char>(cycle % 0x40)};
    unsigned long n = 0;
    ASSERT_EQ(cp::commIfWrite(first, ack, 2, &n), 0UL);
    ASSERT_EQ(cp::commIfClose(first), 0UL);
    ASSERT_EQ(cp::commIfOpen(&second, &p, "com3"), 0UL);
    if (cycle % 200 == 0) {  // stale input from the far end is still dropped
      ASSERT_EQ(::write(far, "stale", 5), 5);
      EXPECT_EQ(cp::commIfIoctl(second, 5, nullptr), 0UL);
      unsigned char buf[8];
      if (cp::commIfRead(second, buf, 1, &n) != 1UL) ++staleKept;
    } else {
      EXPECT_EQ(cp::commIfIoctl(second, 5, nullptr), 0UL);
    }
    unsigned char got[4] = {};
    std::size_t have = 0;
    for (int wait = 0; wait < 100 && have < 2; ++wait) {
      pollfd pf{far, POLLIN, 0};
      if (::poll(&pf, 1, 10) == 1) {
        const ssize_t r = ::read(far, got + have, sizeof got - have);
        if (r > 0) have += static_cast<std::size_t>(r);
      }
    }
    if (have != 2 || got[0] != ack[0] || got[1] != ack[1]) ++lost;
    cp::commIfClose(second);
  }
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(staleKept, 0);
  ::close(far);
  ::unsetenv("ANALYZER_COM3");
}

TEST(ClientPortSerialSettings, UnknownBaudRateIsRefused) {
  commIfSerialParams_t s{};
  s.BaudRate = 12345;
  termios tio{};
  EXPECT_FALSE(cp::serialTermios(s, &tio));
  s.BaudRate = 9600;
  s.Parity = 4;
  EXPECT_TRUE(cp::serialTermios(s, &tio));
  EXPECT_EQ(tio.c_cflag & (PARENB | CMSPAR | PARODD), static_cast<tcflag_t>(PARENB | CMSPAR));  // space
}

TEST_F(ClientPortSerialPair, MissingPortIsTheSystemError) {
  ::setenv("ANALYZER_COM3", (root_.dir() + "/none").c_str(), 1);
  EXPECT_EQ(open(params(50)), static_cast<unsigned long>(ENOENT));
  EXPECT_EQ(desc_, -1);
}

struct LinkTasks {
  int desc;
  osxHANDLE queue;
  std::atomic<unsigned long> sendResult{99};
  std::atomic<unsigned long> recvResult{99};
};

// Closing a link sets both exit events: the send task waiting on its queue and the receive task
// waiting on the line both end at once and are joined.
TEST_F(ClientPortSerialPair, ExitEventsEndBothLinkTasks) {
  ASSERT_EQ(open(params(0xFFFFFFFFUL)), 0UL);
  LinkTasks link;
  link.desc = desc_;
  ASSERT_EQ(cp::osxMsgQueueInit(1000, 10, &link.queue, "sendq"), 0UL);
  cp::linkExitEventsCreate();
  osxTaskHandle_t sender = nullptr;
  osxTaskHandle_t receiver = nullptr;
  ASSERT_EQ(cp::osxBeginTask(
                [](void* p) {
                  auto* l = static_cast<LinkTasks*>(p);
                  unsigned char buf[16];
                  unsigned long n = 0;
                  l->sendResult = cp::osxMsgRecv(l->queue, buf, sizeof buf, &n, 0xFFFFFFFFUL);
                },
                0, 7, &link, &sender, "send"),
            0UL);
  ASSERT_EQ(cp::osxBeginTask(
                [](void* p) {
                  auto* l = static_cast<LinkTasks*>(p);
                  unsigned char buf[16];
                  unsigned long n = 0;
                  l->recvResult = cp::commIfRead(l->desc, buf, sizeof buf, &n);
                },
                0, 8, &link, &receiver, "receive"),
            0UL);
  std::this_thread::sleep_for(50ms);
  const auto t0 = std::chrono::steady_clock::now();
  cp::linkExitEventsSet();
  EXPECT_EQ(cp::osxEndTaskHandle(sender), 0UL);
  EXPECT_EQ(cp::osxEndTaskHandle(receiver), 0UL);
  // Both end within 100 ms on an idle host; the margin is for loaded CI machines.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 400ms);
  EXPECT_EQ(link.sendResult.load(), 0UL);
  EXPECT_EQ(link.recvResult.load(), 0UL);
  cp::linkExitEventsClose();
  cp::osxMsgQueueDelete(link.queue);
}

}  // namespace
