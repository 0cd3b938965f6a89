// The SocketCAN connection: this kernel refuses CAN sockets, so the real failure path runs here and
// the traffic paths run against a fake socket source.
#include <gtest/gtest.h>

#include <cerrno>
#include <deque>

#include "CanTestSupport.h"
#include "SocketCANConnection.h"

using cantest::ConsoleCapture;
using cantest::ErrorRecorder;

namespace {

// Uses the real socket source and needs a kernel that refuses CAN sockets. Two failing receives
// may print only one line, which with the creation failure makes two lines in all.
TEST(SocketCanConnection, KernelWithoutCanFailsOnceAndKeepsTheObject) {
  ConsoleCapture console;
  ErrorRecorder errors;
  SocketCANConnection c(can::kernelSockets(), &errors);
  EXPECT_FALSE(c.isOpen());
  EXPECT_EQ(1, errors.count(CAN_ERROR_INIT_FAILED));
  EXPECT_EQ(0, c.MsgRcv().canid);
  EXPECT_EQ(0, c.MsgRcv().canid);
  const auto texts = console.texts();
  ASSERT_EQ(2u, texts.size());
  EXPECT_EQ("creation of can-socket did not succeed", texts[0]);
  // Only the start of the line is compared, since the text after the colon may differ between
  // systems.
  EXPECT_EQ(0u, texts[1].find("read from can-socket was not successful: ")) << texts[1];
  c.sendCANMessage({});
  EXPECT_EQ(1, errors.count(CAN_ERROR_SEND_FAILED));
}

struct FakeSockets : can::SocketSource {
  int openResult = 5, indexResult = 3, bindResult = 0;
  std::deque<can::RawFrame> incoming;
  std::deque<int> writeErrors;  // errno per write; 0 succeeds
  std::vector<can::RawFrame> written;
  std::uint32_t errorFilter = 0;
  int closed = 0;
  can::RawAddress bound;

  int openSocket() override { return openResult; }
  // Any interface name other than can0 fails, so a successful set-up also proves that the right
  // name was asked for.
  int interfaceIndex(int, const char* name) override { return std::string(name) == "can0" ? indexResult : -1; }
  int bindTo(int, const can::RawAddress& a) override {
    bound = a;
    return bindResult;
  }
  int setErrorFilter(int, std::uint32_t mask) override {
    errorFilter = mask;
    return 0;
  }
  ssize_t readFrame(int, can::RawFrame& f) override {
    // An empty queue behaves like a read that found nothing in time: -1 with errno EAGAIN.
    if (incoming.empty()) {
      errno = EAGAIN;
      return -1;
    }
    f = incoming.front();
    incoming.pop_front();
    return sizeof f;
  }
  ssize_t writeFrame(int, const can::RawFrame& f) override {
    // Recorded before the result is chosen, so failed attempts count too; the retry test relies on
    // this.
    written.push_back(f);
    const int e = writeErrors.empty() ? 0 : writeErrors.front();
    if (!writeErrors.empty()) writeErrors.pop_front();
    if (e != 0) {
      errno = e;
      return -1;
    }
    return sizeof f;
  }
  void closeSocket(int) override { ++closed; }
};

// Builds an incoming frame. The flags for extended, error and remote frames are passed as part of
// id, as they are in a raw CAN identifier.
can::RawFrame frame(std::uint32_t id, std::uint8_t dlc = 8, std::uint8_t first = 0xAB) {
  can::RawFrame f;
  f.can_id = id;
  f.can_dlc = dlc;
  f.data[0] = first;
  return f;
}

TEST(SocketCanConnection, SetUpBindsCan0AndAsksForTimeoutAndBusOff) {
  FakeSockets s;
  SocketCANConnection c(s);
  EXPECT_TRUE(c.isOpen());
  EXPECT_EQ(can::kPfCan, s.bound.can_family);
  EXPECT_EQ(3, s.bound.can_ifindex);
  // 0x41 is 0x40 for bus-off plus 0x01 for the transmit time-out, the two error classes that the
  // receive test expects to be reported.
  EXPECT_EQ(0x41u, s.errorFilter);
}

// The results of the three set-up steps, the line the failing step prints, and how often the
// socket must be closed. When the socket was never created there is nothing to close, hence 0 in
// the first case.
struct SetUpFailure {
  int open, index, bind;
  const char* line;
  int closes;
};

TEST(SocketCanConnection, EachSetUpStepFailsWithItsLine) {
  const SetUpFailure cases[] = {{-1, 3, 0, "creation of can-socket did not succeed", 0},
                                {5, -1, 0, "ioctl on can-socket did not succeed", 1},
                                {5, 3, -1, "binding can-socket did not succeed", 1}};
  for (const auto& f : cases) {
    ConsoleCapture console;
    ErrorRecorder errors;
    FakeSockets s;
    s.openResult = f.open;
    s.indexResult = f.index;
    s.bindResult = f.bind;
    {
      // The inner scope runs the destructor before the close count is checked, so both a socket
      // left open and one closed twice are caught.
      SocketCANConnection c(s, &errors);
      EXPECT_FALSE(c.isOpen());
    }
    EXPECT_EQ((std::vector<std::string>{f.line}), console.texts());
    EXPECT_EQ(1, errors.count(CAN_ERROR_INIT_FAILED));
    EXPECT_EQ(f.closes, s.closed) << f.line;
  }
}

struct SocketReceiveCase {
  const char* name;
  can::RawFrame in;
  int id;
  // Compared only when reports is true; in the other rows the value is a filler.
  CAN_ERROR reported;
  bool reports;
};

// Standard identifiers keep their low 11 bits, so 0x1FFF becomes 0x7FF, while extended ones stay
// whole without their flag. Error, remote and short frames all give identifier 0. An error frame
// with both bits set (0x41) matches neither reported class and is dropped without a report.
TEST(SocketCanConnection, ReceiveMapsIdentifiersAndErrorFrames) {
  const SocketReceiveCase cases[] = {
      {"standard", frame(0x1B8), 0x1B8, CAN_ERROR_BUS_ERROR, false},
      {"standard cut to 11 bits", frame(0x1FFF), 0x7FF, CAN_ERROR_BUS_ERROR, false},
      {"extended 1", frame(can::kEffFlag | 1), 1, CAN_ERROR_BUS_ERROR, false},
      {"extended 1023", frame(can::kEffFlag | 1023), 1023, CAN_ERROR_BUS_ERROR, false},
      {"extended large", frame(can::kEffFlag | 0x1ABCDEF), 0x1ABCDEF, CAN_ERROR_BUS_ERROR, false},
      {"bus-off", frame(can::kErrFlag | 0x40), 0, CAN_ERROR_BUS_ERROR, true},
      {"transmit time-out", frame(can::kErrFlag | 0x01), 0, CAN_ERROR_SEND_FAILED, true},
      {"other error class", frame(can::kErrFlag | 0x41), 0, CAN_ERROR_BUS_ERROR, false},
      {"remote request", frame(can::kRtrFlag | 0x100, 0), 0, CAN_ERROR_BUS_ERROR, false},
      {"short frame", frame(0x100, 4), 0, CAN_ERROR_BUS_ERROR, false},
  };
  for (const auto& rc : cases) {
    FakeSockets s;
    ErrorRecorder errors;
    SocketCANConnection c(s, &errors);
    s.incoming.push_back(rc.in);
    const CANMessage_t m = c.MsgRcv();
    EXPECT_EQ(rc.id, m.canid) << rc.name;
    if (rc.id != 0) {
      EXPECT_EQ(0xAB, m.msg[0]) << rc.name;
    }
    EXPECT_EQ(rc.reports ? 1u : 0u, errors.errors.size()) << rc.name;
    if (rc.reports && !errors.errors.empty()) {
      EXPECT_EQ(rc.reported, errors.errors[0]) << rc.name;
    }
  }
}

// The length is 8 even though only the last data byte was set, and the largest standard identifier
// passes without any flag added.
TEST(SocketCanConnection, SendWritesEightBytesUnchanged) {
  FakeSockets s;
  SocketCANConnection c(s);
  CANMessage_t m;
  m.canid = 0x7FF;
  m.msg[7] = 9;
  c.sendCANMessage(m);
  ASSERT_EQ(1u, s.written.size());
  EXPECT_EQ(0x7FFu, s.written[0].can_id);
  EXPECT_EQ(8, s.written[0].can_dlc);
  EXPECT_EQ(9, s.written[0].data[7]);
}

// The errno of each write in turn, then the writes and failure reports expected from one send.
struct SendCase {
  std::deque<int> errors;
  std::size_t writes;
  int reports;
};

// Only ENOBUFS earns a second attempt, and only one. Two in a row give two writes and one report;
// one followed by success gives two writes and none. EIO is reported after a single write.
TEST(SocketCanConnection, FullTransmitQueueIsRetriedOnce) {
  const SendCase cases[] = {{{ENOBUFS, ENOBUFS}, 2, 1}, {{ENOBUFS, 0}, 2, 0}, {{EIO}, 1, 1}, {{}, 1, 0}};
  for (const auto& sc : cases) {
    FakeSockets s;
    ErrorRecorder errors;
    SocketCANConnection c(s, &errors);
    s.writeErrors = sc.errors;
    c.sendCANMessage({});
    EXPECT_EQ(sc.writes, s.written.size());
    EXPECT_EQ(sc.reports, errors.count(CAN_ERROR_SEND_FAILED));
  }
}

TEST(SocketCanConnection, ReadFailureIsPrintedOnce) {
  ConsoleCapture console;
  FakeSockets s;
  SocketCANConnection c(s);
  EXPECT_EQ(0, c.MsgRcv().canid);
  EXPECT_EQ(0, c.MsgRcv().canid);
  s.incoming.push_back(frame(0x78));
  EXPECT_EQ(0x78, c.MsgRcv().canid);
  // Still one line after two failed reads and a good one. Set-up itself prints nothing when it
  // succeeds.
  EXPECT_EQ(1u, console.texts().size());
}

}  // namespace
