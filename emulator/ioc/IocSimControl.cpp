/*
 * Lets a test steer the simulated controller through a Unix socket that carries one text command
 * per line and returns one line of answer for each. A background thread accepts one client at a
 * time, cuts its input into lines and hands each to the command handler. The handler checks the
 * arguments and then calls the model, which does its own locking, or writes raw bytes to the
 * serial front end. The model and the front end are held by reference and pointer, so they must
 * outlive the socket object. A pipe wakes the thread when the object is destroyed.
 */
#include "IocSimControl.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace iocsim {

namespace {
// Base 0 accepts decimal, 0x hexadecimal and octal with a leading zero, so "010" is 8. Trailing
// characters and values that overflow a long are refused.
bool toInt(const std::string& text, long* value) {
  // strtol would take an empty string as a complete 0, so it is refused first.
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  *value = std::strtol(text.c_str(), &end, 0);
  return errno == 0 && end != nullptr && *end == '\0';
}
}  // namespace

// Returns the answer without its newline. A known verb with the wrong number of arguments falls
// through all the branches and gets the "unknown command" answer.
std::string handleControlLine(Model& model, PtyFrontEnd* line, const std::string& text) {
  std::istringstream in(text);
  std::string verb;
  in >> verb;
  std::vector<std::string> args;
  for (std::string a; in >> a;) args.push_back(a);
  long a0 = 0, a1 = 0;
  if (verb == "fault" && args.size() >= 2) {
    int key = kPeriodicKey;
    if (args[0] != "periodic") {
      // Keys are command codes, which start at 128; "periodic" selects the frames the controller
      // sends by itself.
      if (!toInt(args[0], &a0) || a0 < 128 || a0 > 255) return "error: bad command code";
      key = static_cast<int>(a0);
    }
    FaultOrder order;
    if (!parseFault(args[1], &order.fault)) return "error: unknown fault";
    // Without a count the fault strikes once. A count of 0 is accepted and cancels an earlier
    // order for the same key, because inject replaces that order.
    order.count = 1;
    if (args.size() >= 3 && (!toInt(args[2], &a1) || a1 < 0 || a1 > 1000000)) return "error: bad count";
    if (args.size() >= 3) order.count = static_cast<int>(a1);
    if (args.size() >= 4) {
      // The argument depends on the fault: a byte to send for error and stray, or milliseconds for
      // silence, where the limit is one hour.
      if (!toInt(args[3], &a1) || a1 < 0 || a1 > 3600000) return "error: bad argument";
      order.arg = static_cast<int>(a1);
    }
    model.inject(key, order);
    return "ok";
  }
  if (verb == "adc" && args.size() == 2) {
    if (!toInt(args[0], &a0) || a0 < 0 || a0 >= Model::kSlots || !toInt(args[1], &a1) || a1 < 0 || a1 > 0xFFFF)
      return "error: bad slot or code";
    model.setAdc(static_cast<int>(a0), static_cast<std::uint32_t>(a1));
    return "ok";
  }
  if (verb == "fit" && args.size() == 1) {
    // Bit 0 stands for channel 1, so a mask of 5 fits channels 1 and 3.
    if (!toInt(args[0], &a0) || a0 < 0 || a0 > 15) return "error: bad mask";
    model.setFittedChannels(static_cast<std::uint8_t>(a0));
    return "ok";
  }
  if (verb == "discrete" && args.size() == 1) {
    if (!toInt(args[0], &a0) || a0 < 0 || a0 > 255) return "error: bad block";
    return std::to_string(model.discrete(static_cast<std::uint8_t>(a0)));
  }
  if (verb == "board" && args.size() == 2) {
    // The model call stands last in the condition, so it runs only once both numbers have been
    // parsed; its own refusal gives the same error text.
    if (!toInt(args[0], &a0) || !toInt(args[1], &a1) || !model.setBoard(static_cast<int>(a0), static_cast<int>(a1)))
      return "error: bad slot or type";
    return "ok";
  }
  if (verb == "inputs" && args.size() == 2) {
    if (!toInt(args[0], &a0) || !toInt(args[1], &a1) || a1 < 0 || a1 > 255 ||
        !model.setBoardInputs(static_cast<int>(a0), static_cast<std::uint8_t>(a1)))
      return "error: bad slot or levels";
    return "ok";
  }
  if (verb == "edges" && args.size() == 3) {
    long a2 = 0;
    if (!toInt(args[0], &a0) || !toInt(args[1], &a1) || !toInt(args[2], &a2) || a1 < 0 || a1 > 255 || a2 < 0 ||
        a2 > 255 ||
        !model.setBoardEdges(static_cast<int>(a0), static_cast<std::uint8_t>(a1), static_cast<std::uint8_t>(a2)))
      return "error: bad slot or edges";
    return "ok";
  }
  if (verb == "bus" && args.size() == 1) {
    if (!toInt(args[0], &a0) || a0 < 0 || a0 > 255) return "error: bad address";
    // This looks at the register without clearing an edge latch, unlike a read over the serial
    // line.
    return std::to_string(model.busRegister(static_cast<std::uint8_t>(a0)));
  }
  if (verb == "log" && args.empty()) {
    std::string out;
    // Codes are listed in decimal, oldest first. An empty log gives an empty line.
    for (std::uint8_t c : model.commandLog()) out += (out.empty() ? "" : " ") + std::to_string(c);
    return out;
  }
  if (verb == "raw" && !args.empty() && line != nullptr) {
    std::vector<std::uint8_t> bytes;
    for (const std::string& a : args) {
      // Bytes are written in hexadecimal without a prefix, as in "raw 81 00". They are all checked
      // before sending, so a bad one means nothing goes out.
      if (!toInt("0x" + a, &a0) || a0 < 0 || a0 > 255) return "error: bad byte";
      bytes.push_back(static_cast<std::uint8_t>(a0));
    }
    line->sendRaw(bytes.data(), bytes.size());
    return "ok";
  }
  return "error: unknown command";
}

ControlSocket::ControlSocket(const std::string& path, Model& model, PtyFrontEnd* line)
    : path_(path), model_(model), line_(line) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // Strictly shorter than the field, because the terminating zero is copied too. Nothing has been
  // opened yet, so there is nothing to close here.
  if (path.size() >= sizeof addr.sun_path) throw std::runtime_error("control socket path too long");
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) throw std::runtime_error("cannot create the control socket");
  ::unlink(path.c_str());
  // The umask belongs to the whole process, so it is restored straight after bind.
  const mode_t old = ::umask(0077);  // owner only from the moment it exists
  const int bound = ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::umask(old);
  // The destructor does not run when a constructor throws, so each failure from here on closes the
  // listener by hand.
  if (bound != 0 || ::chmod(path.c_str(), 0600) != 0 || ::listen(listener_, 4) != 0) {
    ::close(listener_);
    throw std::runtime_error("cannot listen on " + path);
  }
  int wake[2];
  if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    ::close(listener_);
    throw std::runtime_error("cannot create the control socket's pipe");
  }
  wakeRead_ = wake[0];
  wakeWrite_ = wake[1];
  // The thread starts last because serve() uses the listener and the pipe at once.
  thread_ = std::thread([this] { serve(); });
}

ControlSocket::~ControlSocket() {
  // The flag is set before the wake byte is written, so the thread finds it set when poll returns.
  // The byte is not read back, which keeps the pipe readable for whichever of the two polls comes
  // next.
  stop_ = true;
  const char stop = 's';
  while (::write(wakeWrite_, &stop, 1) < 0 && errno == EINTR) {
  }
  // The thread still uses the descriptors until it has ended, so they are closed after the join.
  if (thread_.joinable()) thread_.join();
  ::close(wakeRead_);
  ::close(wakeWrite_);
  ::close(listener_);
  ::unlink(path_.c_str());
}

void ControlSocket::serve() {
  // Woken by a connection, a control line or the destructor, never on a timer.
  while (!stop_) {
    pollfd p[2] = {{listener_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    // An interrupted poll or a wake-up returns to the loop condition, which tests the stop flag.
    if (::poll(p, 2, -1) <= 0 || p[1].revents != 0) continue;
    const int peer = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0) continue;
    // Holds input that has no newline yet, since a read may end in the middle of a line. A last
    // line without a newline is dropped when the client leaves.
    std::string pending;
    char buffer[512];
    while (!stop_) {
      pollfd q[2] = {{peer, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
      if (::poll(q, 2, -1) <= 0 || q[1].revents != 0) continue;
      const ssize_t n = ::read(peer, buffer, sizeof buffer);
      if (n <= 0) break;
      pending.append(buffer, static_cast<std::size_t>(n));
      if (pending.size() > 4096) break;  // no line is that long
      std::size_t eol;
      // One read can bring several lines; they are answered in order.
      while ((eol = pending.find('\n')) != std::string::npos) {
        const std::string answer = handleControlLine(model_, line_, pending.substr(0, eol)) + "\n";
        pending.erase(0, eol + 1);
        // MSG_NOSIGNAL turns a vanished client into an error return, where a plain write would
        // raise SIGPIPE and end the process.
        if (::send(peer, answer.data(), answer.size(), MSG_NOSIGNAL) < 0) break;
      }
    }
    ::close(peer);
  }
}

}  // namespace iocsim
