/*
 * Drives a CAN adapter over a serial port with short text commands. The constructor opens the
 * port, makes it raw and runs the set-up dialogue; after that sendCANMessage writes encoded frames
 * while MsgRcv feeds received bytes to the receiver and hands out one frame per call. Set-up,
 * closing and sending all write through writeAll, whose lock keeps their texts apart. An eventfd
 * lets interruptReceive end a wait that otherwise has no time limit.
 */
#include "SerialCANConnection.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace {

// Upper bound for a reply that brings neither CR nor BEL, so a chattering adapter cannot hold
// command forever.
constexpr std::size_t kReplySize = 30;
constexpr std::size_t kReadSize = 26;
constexpr int kInterByteMs = 100;

// False covers both a timeout and a poll error. A signal restarts the wait with the full timeout.
bool waitReadable(int fd, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  int rc;
  do {
    rc = ::poll(&p, 1, timeoutMs);
  } while (rc < 0 && errno == EINTR);
  return rc > 0;
}

// Waits without limit until `fd` is readable (true) or `wakeFd` is signalled (false, the signal
// taken).
bool waitReadableOrWoken(int fd, int wakeFd) {
  // Without an eventfd only the first entry is polled, and the second keeps revents 0, so the wake
  // test below stays false.
  pollfd p[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
  int rc;
  do {
    rc = ::poll(p, wakeFd >= 0 ? 2 : 1, -1);
  } while (rc < 0 && errno == EINTR);
  if (rc > 0 && (p[1].revents & POLLIN) != 0) {
    // Reading resets the counter, so several interrupts before this point end one wait only. The
    // wake signal goes before data; bytes that came at the same time stay in the port for the next
    // call.
    eventfd_t taken = 0;
    ::eventfd_read(wakeFd, &taken);
    return false;
  }
  return rc > 0;
}

void backOff() { std::this_thread::sleep_for(std::chrono::milliseconds(can::kFailedReceiveBackoffMs)); }

}  // namespace

SerialCANConnection::SerialCANConnection(const std::string& device, CANErrorHandler* handler, int replyWaitMs)
    : replyWait(replyWaitMs) {
  errorHandler = handler;
  wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  // O_NONBLOCK keeps open from waiting for a carrier signal. The flags are cleared once the port
  // is open, so later reads and writes block.
  fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  speed = B115200;
  if (fd < 0) {
    can::consoleErr("open_port: Unable to open /dev/ttyUSB0 – ");
    handleError(CAN_ERROR_INIT_FAILED);
    return;
  }
  ::fcntl(fd, F_SETFL, 0);
  if (set_interface_attribs(speed) != 0) return;
  setUp();
}

// The closing command reads its reply from the same port as MsgRcv, so the receive task must have
// ended before destruction.
SerialCANConnection::~SerialCANConnection() {
  if (wakeFd >= 0) ::close(wakeFd);
  if (fd < 0) return;
  const std::string reply = command("C");
  if (!reply.empty() && reply[0] == '\r') {
    can::consoleOut("CAN-channel is closed now");
  } else {
    can::consoleErr("Error in closing CAN-channel");
  }
  ::close(fd);
}

int SerialCANConnection::set_interface_attribs(int speedCode) {
  termios tty{};
  if (::tcgetattr(fd, &tty) != 0) {
    can::consoleErr("error on tcgetattr");
    ::close(fd);
    fd = -1;
    return -1;
  }
  ::cfsetospeed(&tty, static_cast<speed_t>(speedCode));
  ::cfsetispeed(&tty, static_cast<speed_t>(speedCode));
  tty.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS | PARENB | PARODD | CSTOPB | CSIZE);
  tty.c_cflag |= CS8 | CREAD | CLOCAL;
  // Fully raw input: the frames end in CR, so no CR/NL translation, stripping or flow control.
  tty.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                                        IXANY);
  tty.c_lflag &= ~static_cast<tcflag_t>(ISIG | ICANON | ECHO | ECHOE | ECHONL | IEXTEN);
  tty.c_oflag = 0;
  // A read returns as soon as one byte is there and may therefore end in the middle of a frame;
  // the receiver carries the rest to the next call.
  tty.c_cc[VMIN] = 1;
  tty.c_cc[VTIME] = 5;
  if (::tcsetattr(fd, TCSANOW, &tty) != 0) {
    can::consoleErr("error on tcsetattr");
    return -1;
  }
  return 0;
}

// The lock is held until the last byte, because a short write would otherwise let another task's
// text into the middle of a frame. On false, part of the data may already have been sent.
bool SerialCANConnection::writeAll(const char* data, std::size_t size) {
  std::lock_guard<std::mutex> guard(writeLock);
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

std::string SerialCANConnection::command(const char* letters) {
  const std::string text = std::string(letters) + "\r";
  if (!writeAll(text.data(), text.size())) return {};
  // The reply is read up to its CR or BEL; a silent adapter fails the step after kReplyWaitMs.
  std::string reply;
  // Only the first byte gets the long wait; once the adapter answers, a gap of more than 100 ms
  // ends the reply. Bytes are read singly so that nothing after the terminator is taken.
  int waitMs = replyWait;
  while (reply.size() < kReplySize && waitReadable(fd, waitMs)) {
    char c = 0;
    if (::read(fd, &c, 1) != 1) break;
    reply.push_back(c);
    if (c == '\r' || c == '\a') break;
    waitMs = kInterByteMs;
  }
  return reply;
}

// The channel is closed before the bit rate is set and opened last. A failed close is only logged,
// whereas failures of S6 and O are also reported, and the sequence goes on after each of them.
void SerialCANConnection::setUp() {
  std::string reply = command("C");
  if (!reply.empty() && reply[0] == '\r') {
    can::consoleOut("CAN-channel is closed now");
  } else {
    can::consoleOut("Error in closing CAN-channel");
  }
  can::consoleOut("CANUSB device version: " + command("V"));
  can::consoleOut("Serial Number: " + command("N"));
  reply = command("S6");
  if (!reply.empty() && reply[0] == '\r') {
    can::consoleOut("Setting up CAN bit rate success full");
  } else {
    can::consoleErr("Error in setting up CAN bit rate");
    handleError(CAN_ERROR_INIT_FAILED);
  }
  reply = command("O");
  if (!reply.empty() && reply[0] == '\r') {
    can::consoleOut("CAN-channel is open now");
  } else {
    can::consoleErr("Error in opening CAN-channel");
    handleError(CAN_ERROR_INIT_FAILED);
  }
}

void SerialCANConnection::sendCANMessage(CANMessage_t m) {
  const auto frame = can::encodeAsciiFrame(m);
  if (fd < 0 || !writeAll(frame.data(), frame.size())) handleError(CAN_ERROR_SEND_FAILED);
}

// The eventfd keeps the signal, so an interrupt sent before MsgRcv starts to wait is not lost: the
// next wait ends at once.
void SerialCANConnection::interruptReceive() {
  if (wakeFd >= 0) ::eventfd_write(wakeFd, 1);
}

CANMessage_t SerialCANConnection::MsgRcv() {
  CANMessage_t result;
  if (fd < 0) {
    backOff();
    return result;
  }
  // A whole item already carried is decoded without waiting for more bytes.
  if (!receiver.hasCompleteItem()) {
    if (!waitReadableOrWoken(fd, wakeFd)) return result;
    char buffer[kReadSize];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) {
      backOff();
      return result;
    }
    receiver.append(buffer, static_cast<std::size_t>(n));
  }
  int sendFailures = 0;
  const bool got = receiver.next(result, sendFailures);
  // One read can bring several failure notices, and each is reported separately, even when the
  // same call also returns a frame.
  for (int i = 0; i < sendFailures; ++i) handleError(CAN_ERROR_SEND_FAILED);
  if (!got) result.canid = 0;
  return result;
}
