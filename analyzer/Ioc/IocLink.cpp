// Opening the device, the reply mailbox, writing frames and the command transaction.
#include "IocLink.h"

#include "PlatformStatus.h"
#include "commIf.h"

#include <ace/Log_Msg.h>

#include <algorithm>
#include <cstring>

namespace ioclink {

namespace {
// Held for the whole of transact() and taken before gWire. The receive thread's recovery takes
// gWire alone, so it can send its frames while a command still waits for its reply.
std::mutex gBusy;  // one command outstanding
std::mutex gWire;  // one frame on the wire
}  // namespace

// -1 while no device is open; iocCommOpen() sets it only on success. The receive thread's file
// reaches it through an extern declaration, so it must keep external linkage.
int gDescriptor = -1;

void ReplyMailbox::post(const std::uint8_t* bytes, std::size_t size) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (replies_.size() >= kCapacity) replies_.pop_front();
    // Copied because the bytes lie in receiveOne()'s local buffer. An empty reply is queued too
    // and still wakes the waiting command.
    replies_.emplace_back(bytes, bytes + size);
  }
  arrived_.notify_one();
}

unsigned long ReplyMailbox::wait(std::uint8_t* out, std::size_t capacity, std::size_t* got,
                                 std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!arrived_.wait_until(lock, std::chrono::steady_clock::now() + timeout, [this] { return !replies_.empty(); })) {
    *got = 0;
    return OSX_ERR_QUEUE_RECEIVE;
  }
  const std::vector<std::uint8_t>& reply = replies_.front();
  *got = std::min(capacity, reply.size());
  // Must come before pop_front(), which destroys what `reply` refers to.
  if (*got > 0) std::memcpy(out, reply.data(), *got);
  replies_.pop_front();
  return 0;
}

std::size_t ReplyMailbox::drain() {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::size_t n = replies_.size();
  replies_.clear();
  return n;
}

void ReceivePace::setGather(unsigned ms) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    gatherMs_ = ms;
  }
  // Only 0 wakes a pause. Another value counts from the next pause, as the one under way has its
  // deadline fixed.
  if (ms == 0) wake_.notify_all();
}

void ReceivePace::pause() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (mustRead()) return;
  // Set under the same lock as the test above, so lend() sees a pause only when the thread really
  // leaves the line alone.
  pausing_ = true;
  wake_.wait_until(lock, std::chrono::steady_clock::now() + std::chrono::milliseconds(gatherMs_),
                   [this] { return mustRead(); });
  // A command reading its reply has the line until it gives it back.
  if (lent_) {
    waitingForLine_ = true;
    // Only giveBack() ends this wait; stop() or a new command does not, since two readers would
    // split a frame between them.
    wake_.wait(lock, [this] { return !lent_; });
    waitingForLine_ = false;
  }
  pausing_ = false;
}

bool ReceivePace::lend() {
  std::lock_guard<std::mutex> lock(mutex_);
  // On false, transact() leaves the reading to the receive thread and waits at the mailbox
  // instead.
  if (!pausing_ || lent_ || mustRead()) return false;
  lent_ = true;
  return true;
}

void ReceivePace::giveBack() {
  bool waiting = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    lent_ = false;
    waiting = waitingForLine_;
  }
  // A pause still under way goes on undisturbed.
  if (waiting) wake_.notify_all();
}

void ReceivePace::commandStarts() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++awaiting_;
  }
  wake_.notify_all();
}

void ReceivePace::commandEnds() {
  std::lock_guard<std::mutex> lock(mutex_);
  // No wake-up is needed: a falling count can only allow a pause, and nobody waits for that.
  --awaiting_;
}

void ReceivePace::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
  }
  wake_.notify_all();
}

void ReceivePace::start() {
  std::lock_guard<std::mutex> lock(mutex_);
  stopped_ = false;
}

ReceivePace& pace() {
  static ReceivePace p;
  return p;
}

// Keeps the newest five times, shifting the oldest out when full. Faults at 0, 30, 60, 90 and 120
// span 120 s, which is not below the limit, so the result is false. One more at 130 drops the 0,
// the span becomes 100, and the result is true.
bool FaultHistory::add(long long seconds, long long* span) {
  if (count_ == 5) {
    std::copy(times_ + 1, times_ + 5, times_);
    count_ = 4;
  }
  times_[count_++] = seconds;
  *span = times_[count_ - 1] - times_[0];
  return count_ == 5 && *span < 120;
}

ReplyMailbox& replies() {
  static ReplyMailbox mailbox;
  return mailbox;
}

unsigned long writeFrame(const std::uint8_t* frame, std::size_t size) {
  std::lock_guard<std::mutex> lock(gWire);
  unsigned long written = 0;
  return commIfWrite(gDescriptor, const_cast<std::uint8_t*>(frame), static_cast<unsigned long>(size), &written);
}

unsigned long transact(const char* name, const std::uint8_t* frame, std::size_t size, std::uint8_t* reply,
                       std::size_t* got) {
  *got = 0;
  std::lock_guard<std::mutex> busy(gBusy);
  // A reply that came after its command gave up must not be taken for this command's.
  const std::size_t stale = replies().drain();
  if (stale > 0) ACE_DEBUG((LM_DEBUG, "%t %s discards %d late replies\n", name, static_cast<int>(stale)));
  // The receive thread pauses: this command reads its own reply and the receive thread sleeps on.
  if (pace().lend()) {
    // Gives the line back on each return below. Without it the receive thread would stay in
    // pause() for good.
    struct GiveBack {
      ~GiveBack() { pace().giveBack(); }
    } giveBack;
    // Late replies may still lie unread on the line, where drain() does not reach. They must go
    // before the frame is written, or readOwnReply() could take one for the answer.
    dropStaleReplies(name);
    unsigned long rc = writeFrame(frame, size);
    if (rc != 0) {
      ACE_ERROR((LM_ERROR, "%t %s detects error from iocCommCmdSend: 0x%X\n", name, static_cast<unsigned>(rc)));
      return rc;
    }
    rc = readOwnReply(reply, IOC_MAX_REPLY_SIZE, got, kReplyWait);
    if (rc != 0) ACE_ERROR((LM_ERROR, "%t %s detects error from iocRespWait: 0x%x\n", name, static_cast<unsigned>(rc)));
    return rc;
  }
  // The receive thread reads the line at once until the reply came or the wait gave up.
  pace().commandStarts();
  // The count goes up before the write, so the receive thread is called back to the line before a
  // reply can come. The destructor lowers it on both returns.
  struct Ended {
    ~Ended() { pace().commandEnds(); }
  } ended;
  unsigned long rc = writeFrame(frame, size);
  if (rc != 0) {
    ACE_ERROR((LM_ERROR, "%t %s detects error from iocCommCmdSend: 0x%X\n", name, static_cast<unsigned>(rc)));
    return rc;
  }
  rc = replies().wait(reply, IOC_MAX_REPLY_SIZE, got, kReplyWait);
  if (rc != 0) ACE_ERROR((LM_ERROR, "%t %s detects error from iocRespWait: 0x%x\n", name, static_cast<unsigned>(rc)));
  return rc;
}

unsigned long judgeData(const char* name, const std::uint8_t* reply, std::size_t got, std::uint8_t command,
                        unsigned long countError, unsigned long crcError) {
  const std::size_t expected = iocframe::lengthOf(command);
  // No whole data reply is this short, so the byte is an error code or a reply cut off after its
  // first byte.
  if (got == 1) {
    ACE_ERROR((LM_ERROR, "%t %s receives error %d (0x%x)\n", name, reply[0], reply[0]));
    return 1;
  }
  if (got != expected || reply[0] != command) {
    ACE_ERROR((LM_ERROR, "%t %s count error: calc #=%d, received #=%d\n", name, static_cast<int>(expected),
               static_cast<int>(got)));
    return countError;
  }
  if (!iocframe::checksumOk(reply, got)) {
    ACE_ERROR((LM_ERROR, "%t %s CRC error:calc: 0x%x, recvd: 0x%x\n", name, iocCRCCalc(reply, got - 2),
               iocframe::get16(reply + got - 2)));
    return crcError;
  }
  return 0;
}

unsigned long judgeEcho(const char* name, const std::uint8_t* reply, std::size_t got, std::uint8_t command,
                        bool logControllerError) {
  if (got == 1 && reply[0] >= ERR_BEGIN && reply[0] < ERR_END) {
    if (logControllerError) ACE_ERROR((LM_ERROR, "%t %s detects error from the IOC: 0x%X\n", name, reply[0]));
    return reply[0];
  }
  if (got == 1 && reply[0] == command) return 0;
  // Also reached with no bytes, as when receiveOne() posts an empty reply, so reply[0] is printed
  // only when got is above 0.
  ACE_ERROR((LM_ERROR, "%t %s receives no echo: %d bytes, first 0x%X\n", name, static_cast<int>(got),
             got > 0 ? reply[0] : 0u));
  return 2;
}

}  // namespace ioclink

unsigned long iocCommOpen(const char* devicePath, std::uint32_t baudRate) {
  commIfDevParams_t params{};
  params.devType = eSERIAL;
  commIfSerialParams_t& s = params.u.serialParams;
  s.portNum = COMMIF_PORT_BY_PATH;
  s.timeout = ioclink::kReadTimeoutMs;
  s.BaudRate = baudRate;
  s.fBinary = 1;
  s.ByteSize = 8;
  s.Parity = 0;
  s.StopBits = 0;
  s.PortType = 0;
  std::snprintf(s.path, sizeof s.path, "%s", devicePath);
  int desc = -1;
  const int rc = commIfOpen(&desc, &params, "ioc_comm");
  if (rc == 0) ioclink::gDescriptor = desc;
  return static_cast<unsigned long>(rc);
}

unsigned long iocCommRcv(std::uint8_t* buffer, unsigned long count) {
  unsigned long got = 0;
  return commIfRead(ioclink::gDescriptor, buffer, count, &got);
}

// The recovery calls this between its stop and restart commands, so that leftovers of a broken
// frame are not read as the start of the next.
void iocCommReset() { commIfIoctl(ioclink::gDescriptor, COMMIF_SERIAL_FLUSH_INPUT, nullptr); }
