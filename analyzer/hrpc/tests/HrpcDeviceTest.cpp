// Device channels over socat pseudo-terminal pairs: one end linked as the COM device under the test
// root, the other opened by the test, which plays the stream selector, the LCD or the field case.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "CommTestSupport.h"
#include "Elapsed.h"
#include "HrpcDevice.h"
#include "HrpcMemoryTransport.h"
#include "HserLine.h"
#include "Husb.h"
#include "IpParams.h"
#include "OneAdapterTree.h"
#include "SocatLine.h"
#include "TempRoot.h"

using namespace std::chrono_literals;

namespace {

// Ports of the roles and the devices they open: port 1 is com1, any other port n is com(n-1).
constexpr unsigned kStrSelPort = 2;    // /dev/com1
constexpr unsigned kLcdPort = 3;       // /dev/com2
constexpr unsigned kFieldCasePort = 7; // /dev/com6

// Atomic because a test clears it while the line's tasks may be asking for it through
// fieldCaseFlag.
std::atomic<bool> gFieldCase{true};
bool fieldCaseFlag() { return gFieldCase.load(); }

using testsupport::SocatLine;

// Fixture for the device channels: it gives each test an empty device directory under its own
// root, the three role ports and a connected field case. A test links its device with SocatLine
// before it constructs a session, since the port opens during construction.
class DeviceChannel : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::makeDirs(root_.path("/dev"));
    IpParamsStreamSelectorComPortSet(kStrSelPort);
    IpParamsLCDComPortSet(kLcdPort);
    IpParamsFieldCaseComPortSet(kFieldCasePort);
    // The flag is global and one test leaves it false, so it is set again for each test.
    gFieldCase = true;
    HSERFieldCaseConnectedSourceSet(&fieldCaseFlag);
    // The baseline is the count at this moment, not zero, so TearDown judges only the sessions
    // this test opened.
    sessionsBefore_ = HRPCSessionsInUse();
  }
  void TearDown() override {
    // Sessions go first: their tasks may still ask the connected source, which is removed two
    // lines below. The count is checked last, once all kept sessions are freed.
    for (HRPC s : sessions_) HRPCDestruct(s);
    // The queue wait is global; a test that shortened it must not change the timing of the next
    // one.
    HRPCDeviceQueueWaitSet(0);
    HSERFieldCaseConnectedSourceSet(nullptr);
    EXPECT_EQ(HRPCSessionsInUse(), sessionsBefore_);
  }
  // Hands the session to TearDown, which destructs it, so a test must not destruct a kept session
  // itself. A null passes through unrecorded and the caller's assertion sees it.
  HRPC keep(HRPC s) {
    if (s != nullptr) sessions_.push_back(s);
    return s;
  }
  HRPC strsel(unsigned lineTimeoutMs = 300) {
    return keep(HRPCSerialConstruct(HRPC_CONN_STRSEL, kStrSelPort, 9600, 5, false, lineTimeoutMs, false, 20, 20));
  }
  // The write size of 1029 is exactly the largest block these tests send, so that block must pass
  // whole.
  HRPC fieldCase() {
    return keep(HRPCSerialConstruct(HRPC_CONN_FIELDCASE, kFieldCasePort, 9600, 5, false, 2000, false, 100, 1029));
  }
  // One answer as the stream-selector module reads it: rc, text before the NUL, length.
  struct Answer {
    unsigned long rc;
    std::string text;
    unsigned length;
  };
  // Reads one answer. The length starts at 99 so that a call that never sets it is noticed, and
  // the zeroed buffer turns an unwritten text into "". `max` must not exceed the 128 bytes of the
  // buffer.
  static Answer answer(HRPC s, unsigned max = 64) {
    char buf[128] = {};
    unsigned len = 99;
    const unsigned long rc = HRPCReadStreamSelectorResponse(s, max, buf, &len);
    return Answer{rc, std::string(buf), len};
  }
  // Waits until the receive task has started and flushed, so the peer's bytes are not flushed away.
  static void settle() { std::this_thread::sleep_for(300ms); }

  testsupport::TempRoot root_;
  std::vector<HRPC> sessions_;
  int sessionsBefore_ = 0;
};

TEST_F(DeviceChannel, StreamSelectorAnswersBecomeTextsOfOneLine) {
  SocatLine dev(root_, "com1", "strsel");
  ASSERT_TRUE(dev.ok());
  HRPC s = strsel();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(HRPCIsDeviceSession(s));
  settle();
  // 20 characters and the CR make 21 bytes, exactly HSER_ANSWER_MAX: the longest answer that
  // passes.
  const std::string twentyWithCr = std::string(20, 'x') + "\r";
  const std::string twentyOneNoCr(21, 'y');
  // The length counts the CR while the text lacks it: "12\r" reads as "12" with length 3. With a
  // limit of 4, the six bytes of "12345\r" are consumed and reported as success with length 0, so
  // the following read gives "6" and not a remainder.
  struct Case {
    const char* name;
    std::string wire;
    unsigned max;
    std::vector<Answer> reads;
  } cases[] = {
      {"two digits and CR", "12\r", 64, {{0, "12", 3}}},
      {"21 bytes ending in CR pass", twentyWithCr, 64, {{0, std::string(20, 'x'), 21}}},
      {"21 bytes without CR are dropped, the next byte starts anew", twentyOneNoCr + "7\r", 64, {{0, "7", 2}}},
      {"two answers in one burst are two messages", "1\r2\r", 64, {{0, "1", 2}, {0, "2", 2}}},
      {"an answer above the caller's size is discarded", "12345\r6\r", 4, {{0, "", 0}, {0, "6", 2}}},
      {"a bare CR is an empty text of length 1", "\r", 64, {{0, "", 1}}},
  };
  // The cases share one line, so each must list every read its bytes cause; an answer left over
  // would be taken for the next case's.
  for (const Case& c : cases) {
    dev.write(c.wire);
    for (const Answer& want : c.reads) {
      const Answer got = answer(s, c.max);
      EXPECT_EQ(got.rc, want.rc) << c.name;
      EXPECT_EQ(got.text, want.text) << c.name;
      EXPECT_EQ(got.length, want.length) << c.name;
    }
  }
}

TEST_F(DeviceChannel, StreamSelectorAnswerCutByTheLineTimeOutIsDropped) {
  SocatLine dev(root_, "com1", "strsel");
  ASSERT_TRUE(dev.ok());
  HRPC s = strsel(300);
  ASSERT_NE(s, nullptr);
  settle();
  // No CR follows, so the two bytes stay held until the line goes quiet for 300 ms. Were they kept
  // beyond that, the read below would give "123".
  dev.write("12");
  std::this_thread::sleep_for(700ms);  // beyond the 300 ms line time-out
  dev.write("3\r");
  const Answer a = answer(s);
  EXPECT_EQ(a.rc, 0u);
  EXPECT_EQ(a.text, "3");
}

TEST_F(DeviceChannel, CommandsGoOutWholeAndFlushBufferResynchronises) {
  SocatLine dev(root_, "com1", "strsel");
  ASSERT_TRUE(dev.ok());
  // The long line time-out keeps the half answer below alive: with 300 ms it could be dropped by
  // silence, and the test would pass without FLUSHBUFFER doing anything.
  HRPC s = strsel(5000);
  ASSERT_NE(s, nullptr);
  settle();
  const std::string cmd = "P07\r";
  ASSERT_EQ(HRPCWriteStreamSelectorCommand(s, cmd.data(), cmd.size()), 0u);
  EXPECT_EQ(dev.read(cmd.size(), 2000ms), cmd);

  // Half an answer is held by the receive side; FLUSHBUFFER sends nothing and makes it start anew.
  dev.write("55");
  // Gives the receive side time to take "55" in; otherwise it could arrive after the flush and
  // join the next answer.
  std::this_thread::sleep_for(300ms);
  // The length 11 leaves out the literal's NUL; the match is on exactly these bytes.
  ASSERT_EQ(HRPCWriteStreamSelectorCommand(s, "FLUSHBUFFER", 11), 0u);
  EXPECT_EQ(dev.read(1, 500ms), "");
  dev.write("1\r");
  // "551" here would mean the half answer survived the flush.
  EXPECT_EQ(answer(s).text, "1");

  // Only exactly these 11 bytes are the control message.
  ASSERT_EQ(HRPCWriteStreamSelectorCommand(s, "FLUSHBUFFER\r", 12), 0u);
  EXPECT_EQ(dev.read(12, 2000ms), "FLUSHBUFFER\r");

  // A command that does not fit the session's write buffer is refused whole.
  const std::string tooLong(41, 'c');
  EXPECT_EQ(HRPCWriteStreamSelectorCommand(s, tooLong.data(), tooLong.size()), ERR_HRPC_MESSAGE_TOO_LARGE);
  // Silence shows that no leading part of the refused command was sent either.
  EXPECT_EQ(dev.read(1, 300ms), "");
}

TEST_F(DeviceChannel, TruncateDiscardsWaitingAnswers) {
  SocatLine dev(root_, "com1", "strsel");
  ASSERT_TRUE(dev.ok());
  HRPC s = strsel();
  ASSERT_NE(s, nullptr);
  settle();
  dev.write("1\r2\r");
  // Both answers must be waiting before the truncation, or they would arrive after it and "1"
  // would be read below.
  std::this_thread::sleep_for(400ms);
  HRPCTrancateStreamSelectorReceiveIO(s);
  dev.write("3\r");
  EXPECT_EQ(answer(s).text, "3");
}

TEST_F(DeviceChannel, LcdLinesGoOutAsTheyAre) {
  SocatLine dev(root_, "com2", "lcd");
  ASSERT_TRUE(dev.ok());
  HRPC s = keep(HRPCSerialConstruct(HRPC_CONN_LCD, kLcdPort, 19200, 5, false, COMMIF_WAIT_FOREVER, false, 100, 100));
  ASSERT_NE(s, nullptr);
  // Explicit lengths keep the NUL inside the third line. That line also holds 0xC0, which the
  // framed serial protocol would escape, so reading it back unchanged shows that no escaping is
  // applied here.
  const std::string lines[] = {std::string("\x1b[2J", 4), "CH1  12.345 %", std::string("\xC0\x00\x0D", 3)};
  for (const std::string& line : lines) {
    ASSERT_EQ(HRPCWriteLCDLine(s, line.data(), line.size()), 0u);
    EXPECT_EQ(dev.read(line.size(), 2000ms), line);
  }
}

TEST_F(DeviceChannel, FieldCaseBytesArriveOneByOneAndBlocksGoOutWhole) {
  SocatLine dev(root_, "com6", "fieldcase");
  ASSERT_TRUE(dev.ok());
  HRPC s = fieldCase();
  ASSERT_NE(s, nullptr);
  settle();
  // Holds a NUL and 0xC6, the escape code of the framed protocol; both must come through as plain
  // data, one byte per read.
  const std::string in("\x06\xC6\x00\x15", 4);
  dev.write(in);
  std::string got;
  for (std::size_t i = 0; i < in.size(); ++i) {
    unsigned char b = 0;
    ASSERT_EQ(HRPCReadFieldCaseByte(s, &b), 0u);
    got.push_back(static_cast<char>(b));
  }
  EXPECT_EQ(got, in);

  std::string block(1029, '\0');
  // 7 is odd, so the low byte of i * 7 runs through all 256 values before repeating: i = 37 gives
  // 259, stored as 3. The block therefore contains every control code of the framed protocol.
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 7);
  ASSERT_EQ(HRPCWriteFieldCase(s, block.data(), block.size()), 0u);
  EXPECT_EQ(dev.read(block.size(), 3000ms), block);

  // Stale bytes are flushed before a new exchange.
  dev.write("ab");
  // The stale bytes must have been received before the flush, or they would survive it and 'a'
  // would be read instead of 'c'.
  std::this_thread::sleep_for(300ms);
  HRPCFlushSerialPort(s);
  dev.write("c");
  unsigned char b = 0;
  ASSERT_EQ(HRPCReadFieldCaseByte(s, &b), 0u);
  EXPECT_EQ(b, 'c');
}

TEST_F(DeviceChannel, EmptyFieldCaseQueueGivesNothingReadAfterSixSeconds) {
  SocatLine dev(root_, "com6", "fieldcase");
  ASSERT_TRUE(dev.ok());
  HRPC s = fieldCase();
  ASSERT_NE(s, nullptr);
  testsupport::Elapsed t;
  // A marker value: a failed read must leave the caller's byte as it was, which is checked at the
  // end.
  unsigned char b = 0x55;
  EXPECT_EQ(HRPCReadFieldCaseByte(s, &b), ERR_HRPC_NOTHING_READ);
  // The lower bound leaves 100 ms for timer rounding; the upper one leaves room for a loaded
  // machine.
  EXPECT_GE(t.ms(), 5900);
  EXPECT_LT(t.ms(), 8000);
  EXPECT_EQ(b, 0x55);
}

TEST_F(DeviceChannel, FieldCaseTasksEndWhenTheCaseIsDisconnected) {
  SocatLine dev(root_, "com6", "fieldcase");
  ASSERT_TRUE(dev.ok());
  // The queue's own wait is the test above; here nothing may arrive at all.
  HRPCDeviceQueueWaitSet(500);
  HRPC s = fieldCase();
  ASSERT_NE(s, nullptr);
  settle();
  // Cleared only after settle, so the test covers tasks that are already running and have to end.
  gFieldCase = false;
  std::this_thread::sleep_for(400ms);  // the receive task notices within a read slice
  dev.write("z");
  const std::string block = "not sent";
  // The write still returns 0, so success does not tell that the bytes reached the wire; the
  // silent read below shows they did not.
  ASSERT_EQ(HRPCWriteFieldCase(s, block.data(), block.size()), 0u);
  EXPECT_EQ(dev.read(1, 1000ms), "");  // the send task stops before writing: the port is no longer the case's
  unsigned char b = 0;
  EXPECT_EQ(HRPCReadFieldCaseByte(s, &b), ERR_HRPC_NOTHING_READ);
}

TEST_F(DeviceChannel, TheLastSessionClosesTheLineAndItsTasks) {
  SocatLine dev(root_, "com1", "strsel");
  ASSERT_TRUE(dev.ok());
  // Not passed to keep, because this test destructs the session itself and TearDown would do it a
  // second time.
  HRPC a = HRPCSerialConstruct(HRPC_CONN_STRSEL, kStrSelPort, 9600, 5, false, 300, false, 20, 20);
  ASSERT_NE(a, nullptr);
  // Same port and settings, so this call joins the line the session already opened: two users, one
  // of them this direct one.
  xHSER* line = HSERConstructMultiple(kStrSelPort, 9600, 5, false, 300, false);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(HSERUsers(line), 2);
  HSERDestruct(line);
  HRPCDestruct(a);
  // The line object must stay readable with no users left, as the pointer is still used here and
  // after the port is opened again.
  EXPECT_EQ(HSERUsers(line), 0);
  // The port opens again with fresh tasks that deliver.
  HRPC b = strsel();
  ASSERT_NE(b, nullptr);
  // The old pointer counts the new session, so reopening the port takes the same line object back
  // into use.
  EXPECT_EQ(HSERUsers(line), 1);
  settle();
  dev.write("4\r");
  const Answer got = answer(b);
  EXPECT_EQ(got.rc, 0u);
  EXPECT_EQ(got.text, "4");
}

TEST_F(DeviceChannel, MissingDeviceOrPortGivesNoSession) {
  // No device linked as com1.
  EXPECT_EQ(HRPCSerialConstruct(HRPC_CONN_STRSEL, kStrSelPort, 9600, 5, false, 300, false, 20, 20), nullptr);
  // 0 and 256 lie on either side of the accepted port numbers.
  EXPECT_EQ(HRPCSerialConstruct(HRPC_CONN_STRSEL, 0, 9600, 5, false, 300, false, 20, 20), nullptr);
  EXPECT_EQ(HRPCSerialConstruct(HRPC_CONN_STRSEL, 256, 9600, 5, false, 300, false, 20, 20), nullptr);
  // The adapters answer to HUSB_PORT_NUMBER, 6, alone; 5 must give no session.
  EXPECT_EQ(HRPCUSBConstruct(HRPC_CONN_STRSEL, 5, 5, 2000, false, 20, 20), nullptr);
}

TEST_F(DeviceChannel, NullArgumentsAndOtherSessionKinds) {
  HrpcMemoryCarrier carrier;
  // A session over a caller's carrier is valid but has no device behind it, so the device calls
  // must return 0 without doing anything.
  HRPC other = keep(HRPCTransportConstruct(HRPC_CONN_STRSEL, &HrpcMemoryCarrier::kTransport, &carrier, 20, 20));
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(HRPCIsDeviceSession(other));
  char buf[32] = {};
  // Starts non-zero so that the check after the loop shows the response calls, which run while the
  // table is filled, set the length to 0 even without an answer.
  unsigned len = 7;
  unsigned char b = 0;
  struct Case {
    const char* name;
    unsigned long got;
    unsigned long want;
  } cases[] = {
      {"command, null session", HRPCWriteStreamSelectorCommand(nullptr, "x", 1), ERR_HRPC_NULL_ARGUMENT},
      {"command, null bytes", HRPCWriteStreamSelectorCommand(other, nullptr, 1), ERR_HRPC_NULL_ARGUMENT},
      {"command, socket-like session", HRPCWriteStreamSelectorCommand(other, "x", 1), 0},
      {"response, null session", HRPCReadStreamSelectorResponse(nullptr, 32, buf, &len), 0},
      {"response, other session", HRPCReadStreamSelectorResponse(other, 32, buf, &len), 0},
      {"lcd, null", HRPCWriteLCDLine(nullptr, "x", 1), ERR_HRPC_NULL_ARGUMENT},
      {"lcd, other session", HRPCWriteLCDLine(other, "x", 1), 0},
      {"field case write, null", HRPCWriteFieldCase(other, nullptr, 1), ERR_HRPC_NULL_ARGUMENT},
      {"field case write, other session", HRPCWriteFieldCase(other, "x", 1), 0},
      {"field case read, null byte", HRPCReadFieldCaseByte(other, nullptr), 0},
      {"field case read, other session", HRPCReadFieldCaseByte(other, &b), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
  EXPECT_EQ(len, 0u);
  HRPCTrancateStreamSelectorReceiveIO(nullptr);
  HRPCTrancateStreamSelectorReceiveIO(other);
}

// USB-serial adapters as the stream selector's carrier: a fake device tree with one adapter.
TEST_F(DeviceChannel, StreamSelectorOnTheUsbAdapters) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  OneAdapterTree tree(pty.path());
  HusbTimings t;
  t.pollMs = 20;
  t.flushPauseMs = 100;
  t.hotplugReadTimeoutMs = 100;
  // Timings and device source are set before the construction, because the adapters are looked for
  // while the object is built.
  HUSBTimingsSet(t);
  HUSBDeviceSourceSet(&tree);
  HRPC s = HRPCUSBConstruct(HRPC_CONN_STRSEL, HUSB_PORT_NUMBER, 5, 2000, false, 20, 20);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(HRPCIsDeviceSession(s));
  EXPECT_TRUE(HRPCLinkDownCheck(s));
  // The link counts as down for framed traffic, so HRPCMsgWrite is refused although the adapter
  // works; stream-selector commands take their own way and still go out.
  int sent = 0;
  EXPECT_EQ(HRPCMsgWrite(s, "x", 1, &sent), ERR_HRPC_LINK_DOWN);

  const std::string cmd = "S03\r";
  ASSERT_EQ(HRPCWriteStreamSelectorCommand(s, cmd.data(), cmd.size()), 0u);
  EXPECT_EQ(pty.read(cmd.size(), 2000), cmd);
  // The adapter may flush its first bytes while it starts: answer until one arrives.
  Answer got{ERR_HRPC_NOTHING_READ, "", 0};
  for (int i = 0; i < 10 && got.rc != 0; ++i) {
    pty.write("12\r");
    char buf[32] = {};
    unsigned len = 0;
    got.rc = HRPCReadStreamSelectorResponse(s, sizeof buf, buf, &len);
    got.text = buf;
    got.length = len;
  }
  EXPECT_EQ(got.rc, 0u);
  EXPECT_EQ(got.text, "12");
  EXPECT_EQ(got.length, 3u);
  // The display and the field case never use the adapters.
  EXPECT_EQ(HRPCWriteLCDLine(s, "x", 1), 0u);
  EXPECT_EQ(pty.read(1, 300), "");
  // Destructed here and not in TearDown: the fake tree and the terminal pair are locals of this
  // test, and the tasks that use them must have ended before they go.
  HRPCDestruct(s);
  EXPECT_EQ(HUSBUsers(), 0);
  HUSBDeviceSourceSet(nullptr);
  HUSBTimingsSet(HusbTimings{});
}

}  // namespace
