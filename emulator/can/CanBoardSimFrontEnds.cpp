/*
 * Puts the simulated bus within a host's reach in two ways: as a serial CAN adapter on a
 * pseudo-terminal, and as a connection object called inside the same process. Host frames enter
 * through Bus::fromHost, and board frames leave through Bus::toHost. The clock thread makes time
 * pass on the bus by ticking it and then sleeping until something is due. The adapter runs a
 * reader and a writer thread, which share the open flag and a write lock.
 */
#include "CanBoardSimFrontEnds.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace canboardsim {

namespace {
const char kDigits[] = "0123456789ABCDEF";

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
}  // namespace

Clock::Clock(Bus& bus) : bus_(bus) {
  thread_ = std::thread([this] {
    while (!stop_) {
      bus_.tick(nowMs());
      bus_.waitUntilDue();
    }
  });
}

Clock::~Clock() {
  // The flag must be set before the wake. The wake is remembered by the bus, so a thread that is
  // not yet asleep skips its wait and then sees the flag.
  stop_ = true;
  bus_.wake();
  thread_.join();
}

AdapterPty::AdapterPty(Bus& bus, bool timeStamps) : bus_(bus), timeStamps_(timeStamps) {
  char name[128] = {};
  // Raw mode keeps the terminal from echoing our replies back into readLoop as commands and from
  // turning carriage returns into newlines for the client.
  termios raw{};
  ::cfmakeraw(&raw);
  ::cfsetispeed(&raw, B115200);
  ::cfsetospeed(&raw, B115200);
  if (::openpty(&master_, &slave_, name, &raw, nullptr) != 0) {
    throw std::runtime_error(std::string("cannot open a pseudo-terminal: ") + std::strerror(errno));
  }
  slaveName_ = name;
  int wake[2];
  if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    ::close(master_);
    ::close(slave_);
    throw std::runtime_error(std::string("cannot open a pipe: ") + std::strerror(errno));
  }
  wakeRead_ = wake[0];
  wakeWrite_ = wake[1];
  reader_ = std::thread([this] { readLoop(); });
  writer_ = std::thread([this] { writeLoop(); });
}

AdapterPty::~AdapterPty() {
  stop();
  if (!link_.empty()) ::unlink(link_.c_str());
  ::close(master_);
  ::close(slave_);
  ::close(wakeRead_);
  ::close(wakeWrite_);
}

void AdapterPty::stop() {
  stop_ = true;
  // The writer may be blocked in toHost and the reader in poll, so each needs its own wake-up
  // before the joins.
  bus_.wake();
  if (wakeWrite_ >= 0) {
    const char stop = 's';
    while (::write(wakeWrite_, &stop, 1) < 0 && errno == EINTR) {
    }
  }
  if (reader_.joinable()) reader_.join();
  if (writer_.joinable()) writer_.join();
}

bool AdapterPty::linkAs(const std::string& linkPath) {
  ::unlink(linkPath.c_str());
  if (::symlink(slaveName_.c_str(), linkPath.c_str()) != 0) return false;
  // Remembered only on success, so the destructor removes no link that was not made here.
  link_ = linkPath;
  return true;
}

void AdapterPty::write(const std::string& text) {
  // Replies from the reader and frames from the writer share the master side; the lock keeps a
  // line whole even when it takes several partial writes.
  std::lock_guard<std::mutex> g(writeLock_);
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(master_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

void AdapterPty::sendRaw(const std::string& bytes) { write(bytes); }

void AdapterPty::handleLine(const std::string& line) {
  if (line.empty()) return;
  if (line[0] == 't') {
    if (!open_) return write("\a");
    // Only full frames pass: 't', three id digits, the length '8' and 16 data digits make 21
    // characters. "t0148..." gives id 0x014, which is 20.
    if (line.size() != 21 || line[4] != '8') return write("\a");
    Frame f;
    int id = 0;
    for (int i = 1; i <= 3; ++i) id = id << 4 | (hexValue(line[static_cast<std::size_t>(i)]) & 0xF);
    f.id = id;
    for (int i = 0; i < 8; ++i) {
      const int hi = hexValue(line[static_cast<std::size_t>(5 + 2 * i)]);
      const int lo = hexValue(line[static_cast<std::size_t>(6 + 2 * i)]);
      f.data[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(((hi & 0xF) << 4) | (lo & 0xF));
    }
    if (failSends_ > 0) {
      --failSends_;
      return write("\a");
    }
    // The boards answer inside this call, so the writer thread may send a reply before the
    // acknowledgement below.
    bus_.fromHost(f, nowMs());
    return write("z\r");
  }
  if (line == "C") {
    open_ = false;
    return write("\r");
  }
  if (line == "O") {
    open_ = true;
    return write("\r");
  }
  if (line == "V") return write("V1013\r");
  if (line == "N") return write("NSIM1\r");
  if (line.size() == 2 && line[0] == 'S' && line[1] >= '0' && line[1] <= '8') return write("\r");
  write("\a");
}

void AdapterPty::readLoop() {
  std::string pending;
  while (!stop_) {
    // Woken by the line or by stop(), never on a timer.
    pollfd p[2] = {{master_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    if (::poll(p, 2, -1) <= 0 || p[1].revents != 0) continue;
    char buffer[256];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) {
      // The slave side is closed until the analyser opens it: wait instead of spinning.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    pending.append(buffer, static_cast<std::size_t>(n));
    std::size_t cr;
    while ((cr = pending.find('\r')) != std::string::npos) {
      handleLine(pending.substr(0, cr));
      pending.erase(0, cr + 1);
    }
    // What remains here is an unterminated line; the longest accepted command has 21 characters,
    // so longer garbage is dropped to bound the buffer.
    if (pending.size() > 64) pending.clear();
  }
}

void AdapterPty::writeLoop() {
  while (!stop_) {
    Frame f;
    if (!bus_.toHost(f, kIdleWaitMs, &stop_)) continue;
    // The frame has already left the bus queue, so opening the channel later brings no backlog.
    if (!open_) continue;  // a closed channel forwards nothing
    std::string text = "t";
    text += kDigits[(f.id >> 8) & 0xF];
    text += kDigits[(f.id >> 4) & 0xF];
    text += kDigits[f.id & 0xF];
    text += '8';
    for (std::uint8_t b : f.data) {
      text += kDigits[b >> 4];
      text += kDigits[b & 0xF];
    }
    if (timeStamps_) {
      char stamp[8];
      // Milliseconds within the minute, from 0000 to EA5F (59999), then starting again at 0.
      std::snprintf(stamp, sizeof stamp, "%04X", static_cast<unsigned>(nowMs() % 60000));
      text += stamp;
    }
    text += '\r';
    write(text);
  }
}

void InProcessConnection::sendCANMessage(CANMessage_t m) {
  Frame f;
  f.id = m.canid;
  std::memcpy(f.data.data(), m.msg, 8);
  bus_.fromHost(f, nowMs());
}

CANMessage_t InProcessConnection::MsgRcv() {
  CANMessage_t m;
  Frame f;
  // On a timeout the caller gets the message just as it was constructed.
  if (!bus_.toHost(f, kReceiveWaitMs)) return m;
  m.canid = f.id;
  std::memcpy(m.msg, f.data.data(), 8);
  return m;
}

}  // namespace canboardsim
