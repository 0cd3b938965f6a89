// The serial CAN adapter over a pseudo-terminal: set-up dialogue, frames out, frames in.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "CanTestSupport.h"
#include "SerialCANConnection.h"

using cantest::ConsoleCapture;
using cantest::ErrorRecorder;
using cantest::PtyPair;

namespace {

// The adapter's reply to each set-up command, in the order the commands arrive. The defaults are a
// set-up that succeeds; a test puts "\a" in a field to refuse that step, and an empty string
// leaves the command unanswered.
struct AdapterAnswers {
  std::string close = "\r", version = "V1011\r", serial = "NA123\r", bitrate = "\r", open = "\r";
};

// Plays the adapter's side of the set-up; returns the commands it saw.
std::vector<std::string> answerSetUp(PtyPair& pty, const AdapterAnswers& a) {
  std::vector<std::string> seen;
  const std::string replies[] = {a.close, a.version, a.serial, a.bitrate, a.open};
  // One command is read before each reply, so a reply never gets ahead of the command it belongs
  // to.
  for (const std::string& reply : replies) {
    seen.push_back(pty.readCommand(2000));
    if (!reply.empty()) pty.write(reply);
  }
  return seen;
}

// Builds a connection while a second thread answers its set-up. The constructor runs the whole
// dialogue itself, so the answering thread has to be started before it. The join comes before the
// return, so the caller can read seen without a race and the references held by the lambda stay
// valid.
std::unique_ptr<SerialCANConnection> openWith(PtyPair& pty, const AdapterAnswers& a, std::vector<std::string>* seen,
                                              CANErrorHandler* handler = nullptr, int replyWaitMs = 300) {
  std::thread adapter([&] { *seen = answerSetUp(pty, a); });
  auto c = std::make_unique<SerialCANConnection>(pty.device(), handler, replyWaitMs);
  adapter.join();
  return c;
}

TEST(SerialCanConnection, SetUpSendsTheCommandsInOrderAndPrintsTheirLines) {
  ConsoleCapture console;
  PtyPair pty;
  std::vector<std::string> seen;
  auto c = openWith(pty, {}, &seen);
  EXPECT_EQ(seen, (std::vector<std::string>{"C\r", "V\r", "N\r", "S6\r", "O\r"}));
  // The version and serial lines end in "\r" because the reply is printed with its terminator.
  EXPECT_EQ(console.texts(), (std::vector<std::string>{"CAN-channel is closed now", "CANUSB device version: V1011\r",
                                                       "Serial Number: NA123\r", "Setting up CAN bit rate success full",
                                                       "CAN-channel is open now"}));
}

// A refused close is only printed as ordinary output, while a refused bit rate and a refused open
// go to the error output and are reported. That makes two reports for three refusals, and all five
// commands are still sent.
TEST(SerialCanConnection, FailedStepsReportInitFailureAndTheSequenceGoesOn) {
  ConsoleCapture console;
  ErrorRecorder errors;
  PtyPair pty;
  std::vector<std::string> seen;
  AdapterAnswers a;
  a.close = "\a";
  a.bitrate = "\a";
  a.open = "\a";
  auto c = openWith(pty, a, &seen, &errors);
  EXPECT_EQ(5u, seen.size());
  const auto lines = console.lines();
  ASSERT_EQ(5u, lines.size());
  EXPECT_EQ((cantest::ConsoleLine{false, "Error in closing CAN-channel"}), lines[0]);
  EXPECT_EQ((cantest::ConsoleLine{true, "Error in setting up CAN bit rate"}), lines[3]);
  EXPECT_EQ((cantest::ConsoleLine{true, "Error in opening CAN-channel"}), lines[4]);
  EXPECT_EQ(2, errors.count(CAN_ERROR_INIT_FAILED));
}

TEST(SerialCanConnection, SilentAdapterFailsTheSetUpInBoundedTime) {
  ConsoleCapture console;
  ErrorRecorder errors;
  PtyPair pty;
  const auto start = std::chrono::steady_clock::now();
  // No thread answers here. With a reply wait of 100 ms, five unanswered commands add up to about
  // half a second, well within the 3 s limit.
  SerialCANConnection c(pty.device(), &errors, 100);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  EXPECT_EQ(2, errors.count(CAN_ERROR_INIT_FAILED));
  // Without a reply the version line is still printed, with nothing after its label.
  EXPECT_EQ("CANUSB device version: ", console.texts().at(1));
}

// The constructor must not throw when the device cannot be opened. The object stays usable:
// receiving gives a message with identifier 0, and sending reports a failure.
TEST(SerialCanConnection, UnopenableDeviceReportsAndReceivesNothing) {
  ConsoleCapture console;
  ErrorRecorder errors;
  SerialCANConnection c("/nonexistent/ttyCAN", &errors);
  EXPECT_EQ((std::vector<std::string>{"open_port: Unable to open /dev/ttyUSB0 – "}), console.texts());
  EXPECT_TRUE(console.lines()[0].err);
  EXPECT_EQ(1, errors.count(CAN_ERROR_INIT_FAILED));
  // The lower bound checked below is 5 ms under the back-off, which leaves room for clock
  // granularity.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(0, c.MsgRcv().canid);
  // A dead link backs off instead of letting the receive task spin.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(can::kFailedReceiveBackoffMs - 5));
  c.sendCANMessage({});
  EXPECT_EQ(1, errors.count(CAN_ERROR_SEND_FAILED));
}

// The frame is 't', three hex digits of identifier, one digit of length, sixteen hex digits of
// data and a CR: 1 + 3 + 1 + 16 + 1 = 22 bytes. Identifier 0x123 with the bytes 1 to 8 gives the
// text expected below.
TEST(SerialCanConnection, FrameLeavesAsTwentyTwoBytes) {
  PtyPair pty;
  std::vector<std::string> seen;
  ConsoleCapture console;
  auto c = openWith(pty, {}, &seen);
  CANMessage_t m;
  m.canid = 0x123;
  for (int i = 0; i < 8; ++i) m.msg[i] = static_cast<std::uint8_t>(i + 1);
  c->sendCANMessage(m);
  EXPECT_EQ("t12380102030405060708\r", pty.readFor(200));
}

TEST(SerialCanConnection, ReceivesOverARawLine) {
  // The terminal's CR-to-NL translation would turn every frame end into NL: the line must be raw.
  PtyPair pty;
  std::vector<std::string> seen;
  ConsoleCapture console;
  ErrorRecorder errors;
  auto c = openWith(pty, {}, &seen, &errors);
  // The first write ends in the middle of a frame. The call that reads it returns empty but has to
  // keep "t1A58", because the next write brings only the data bytes and the CR.
  pty.write("z\rt1A58");
  EXPECT_EQ(0, c->MsgRcv().canid);
  pty.write("0011223344556677\rt0C080000000000000001\r\a");
  CANMessage_t m = c->MsgRcv();
  EXPECT_EQ(0x1A5, m.canid);
  EXPECT_EQ(0x77, m.msg[7]);
  m = c->MsgRcv();
  EXPECT_EQ(0x0C0, m.canid);
  EXPECT_EQ(0x01, m.msg[7]);
  EXPECT_EQ(0, c->MsgRcv().canid);  // the BEL
  // The BEL counts as a failed send, and neither the "z" line nor the two frames add a report.
  EXPECT_EQ(1, errors.count(CAN_ERROR_SEND_FAILED));
  c.reset();
}

TEST(SerialCanConnection, SecondFrameOfOneReadNeedsNoNewBytes) {
  PtyPair pty;
  std::vector<std::string> seen;
  ConsoleCapture console;
  auto c = openWith(pty, {}, &seen);
  pty.write("t001800\r");  // short frame: dropped, logged
  pty.write("t1008AABBCCDDEEFF0011\r");
  pty.write("t101800000000000000FF\r");
  std::vector<int> ids;
  // A call may come back empty, for example for the dropped frame, so up to six calls are allowed
  // for two frames. The frames must come out in the order they were written.
  for (int i = 0; i < 6 && ids.size() < 2; ++i) {
    const CANMessage_t m = c->MsgRcv();
    if (m.canid != 0) ids.push_back(m.canid);
  }
  EXPECT_EQ((std::vector<int>{0x100, 0x101}), ids);
  // Nothing is left waiting: an interrupted call comes back empty.
  c->interruptReceive();
  // The interrupt comes before the call, so the request has to be remembered until the next
  // receive. If it were lost, this call would sleep on the quiet line.
  EXPECT_EQ(0, c->MsgRcv().canid);
}

TEST(SerialCanConnection, AQuietLineSleepsUntilAFrameOrAnInterrupt) {
  using namespace std::chrono_literals;
  using Clock = std::chrono::steady_clock;
  PtyPair pty;
  std::vector<std::string> seen;
  ConsoleCapture console;
  auto c = openWith(pty, {}, &seen);
  // A frame that comes after a long quiet spell is the call's answer, taken as it arrives.
  std::thread board([&] {
    std::this_thread::sleep_for(300ms);  // longer than the 250-ms limit a receive once had
    pty.write("t1008AABBCCDDEEFF0011\r");
  });
  auto start = Clock::now();
  EXPECT_EQ(0x100, c->MsgRcv().canid);
  // The frame is written about 300 ms after the start; the other 300 ms are allowance for delivery
  // and scheduling.
  EXPECT_LT(Clock::now() - start, 300ms + 300ms);
  board.join();
  // A stop from another thread ends the wait on a quiet line. Should it not, a frame 2 s later
  // ends the wait, so the test fails instead of hanging.
  std::atomic<bool> returned{false};
  // Interrupts after 100 ms and then watches the flag. If the receive has not returned within 2 s,
  // the frame 0x101 wakes it, and both the identifier check and the 1 s limit fail.
  std::thread stopper([&] {
    std::this_thread::sleep_for(100ms);
    c->interruptReceive();
    const auto giveUp = Clock::now() + 2s;
    while (!returned && Clock::now() < giveUp) std::this_thread::sleep_for(10ms);
    if (!returned) pty.write("t1018AABBCCDDEEFF0011\r");
  });
  start = Clock::now();
  EXPECT_EQ(0, c->MsgRcv().canid);
  // Set before the join, so the stopper leaves its loop within about 10 ms and does not write the
  // rescue frame.
  returned = true;
  EXPECT_LT(Clock::now() - start, 1s);
  stopper.join();
}

TEST(SerialCanConnection, CloseSendsCAndPrintsTheResult) {
  PtyPair pty;
  std::vector<std::string> seen;
  ConsoleCapture console;
  auto c = openWith(pty, {}, &seen);
  // The destructor sends the close command and waits for its reply, so another thread has to
  // answer while reset() runs.
  std::thread adapter([&] {
    if (pty.readCommand(2000) == "C\r") pty.write("\r");
  });
  c.reset();
  adapter.join();
  // Set-up prints this same line first and ends with the line for the open channel, so only the
  // last line proves the result of the closing.
  EXPECT_EQ("CAN-channel is closed now", console.texts().back());
}

}  // namespace
