// Opening the link, the receive thread and its fault recovery.
#include "IocLink.h"

#include "PlatformStatus.h"
#include "commIf.h"
#include "osxTask.h"

#include <ace/Log_Msg.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <exception>

namespace ioclink {
extern int gDescriptor;
}

namespace {

using ioclink::FaultHistory;

iocPeriodicCallback_t gCallback = nullptr;
osxTaskHandle_t gReceiver = nullptr;
std::atomic<bool> gStop{false};
FaultHistory gFaults;

long long nowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The recovery's own commands go out without waiting: their echoes come back on this thread.
void sendUnanswered(std::uint8_t command) {
  std::uint8_t frame[3] = {command};
  ioclink::writeFrame(frame, iocframe::seal(frame, 1));
}

void recover() {
  sendUnanswered(STOP_ADC_CMD);
  osxSleep(50);
  iocCommReset();
  osxSleep(50);
  sendUnanswered(RESTART_CMD);
  long long span = 0;
  if (gFaults.add(nowSeconds(), &span)) {
    sendUnanswered(STOP_ADC_CMD);
    sendUnanswered(STOP_IOC_CMD);
    ACE_ERROR((LM_ERROR, "%t Iocrcv Error: Got 5 failures in %d seconds. Reboot...\n", static_cast<int>(span)));
    gFaults.clear();
    SetIocError(2);
  }
}

// What the line brought in one read, handed out as the frame parser asks for it: a frame that
// arrives whole costs one wake-up and one read, not one for its first byte and one for the rest.
// The thread waits only with the buffer empty, so nothing is held back while the line is idle.
class LineBuffer {
 public:
  unsigned long read(std::uint8_t* out, unsigned long count, unsigned long* got) {
    *got = 0;
    while (*got < count) {
      if (begin_ == end_) {
        const unsigned long rc = fill();
        if (rc != 0) return rc;
      }
      const std::size_t take = std::min<std::size_t>(count - *got, end_ - begin_);
      std::memcpy(out + *got, bytes_ + begin_, take);
      begin_ += take;
      *got += take;
    }
    return 0;
  }
  // One read of what the line brings, waiting up to the line's read time-out, or `waitMs` when given
  // (0: what is there now). Only with the buffer empty.
  unsigned long fill(long waitMs = -1) {
    begin_ = end_ = 0;
    if (waitMs >= 0) setWait(static_cast<unsigned long>(waitMs));
    unsigned long n = 0;
    unsigned long rc = commIfReadAvailable(ioclink::gDescriptor, bytes_, sizeof bytes_, &n);
    if (waitMs >= 0) setWait(ioclink::kReadTimeoutMs);
    if (rc == 0 && n == 0) rc = COMMIF_ERR_TIMEOUT;
    if (rc == 0 || n > 0) end_ = static_cast<std::size_t>(n);
    return rc;
  }
  // After a fault the line is flushed: what was read ahead goes with it.
  void drop() { begin_ = end_ = 0; }
  bool empty() const { return begin_ == end_; }

 private:
  static void setWait(unsigned long ms) {
    commIfIoctl(ioclink::gDescriptor, COMMIF_SERIAL_SET_TIMEOUT, reinterpret_cast<void*>(static_cast<std::uintptr_t>(ms)));
  }
  std::uint8_t bytes_[2048];  // room for what gathers on the line during a pause
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};

// The line's read-ahead: the receive thread's, and a lent line's command's while it pauses.
LineBuffer gLine;
// A lent line's command met a fault: the receive thread recovers when it reads again.
std::atomic<bool> gRecoverPending{false};

class LinkSink : public iocframe::ReceiveSink {
 public:
  void periodic(const iocPeriodicFields& f) override {
    sawPeriodic = true;
    if (gCallback != nullptr) gCallback(f.entry, f.adc, f.det[0], f.det[1], f.det[2], f.det[3], f.detRange, f.dIn);
  }
  void reply(const std::uint8_t* bytes, std::size_t size) override { ioclink::replies().post(bytes, size); }
  void fault(unsigned long) override { faulted = true; }
  bool faulted = false;
  bool sawPeriodic = false;
};

const iocframe::ByteReader gReadLine = [](std::uint8_t* buffer, unsigned long count, unsigned long* got) {
  return gLine.read(buffer, count, got);
};

// A lent line's command: its reply kept, the periodic frames handed on as the receive thread does.
class OwnReplySink : public LinkSink {
 public:
  void reply(const std::uint8_t* bytes, std::size_t size) override {
    replied = true;
    size_ = std::min(size, sizeof bytes_);
    if (size_ > 0) std::memcpy(bytes_, bytes, size_);
  }
  bool replied = false;
  std::uint8_t bytes_[IOC_PERIODIC_FRAME_SIZE] = {};
  std::size_t size_ = 0;
};

void iocRcvThread(void*) {
  osxBeginningOfTask();
  LineBuffer& line = gLine;
  const iocframe::ByteReader& read = gReadLine;
  while (!gStop.load()) {
    try {
      if (gRecoverPending.exchange(false) && !gStop.load()) recover();
      LinkSink sink;
      iocframe::receiveOne(read, sink);
      if (sink.faulted) line.drop();
      if (sink.faulted && !gStop.load()) recover();
      // Only after a periodic frame: after a reply the next command often follows at once.
      if (sink.sawPeriodic && line.empty() && !gStop.load()) ioclink::pace().pause();
    } catch (const std::exception& e) {
      ACE_ERROR((LM_ERROR, "%t iocRcvThread exception: %s\n", e.what()));
    } catch (...) {
      ACE_ERROR((LM_ERROR, "%t iocRcvThread unknown exception\n"));
    }
  }
  osxEndTask();
}

}  // namespace

unsigned long ioclink::readOwnReply(std::uint8_t* out, std::size_t capacity, std::size_t* got,
                                    std::chrono::milliseconds timeout) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + timeout;
  *got = 0;
  OwnReplySink sink;
  while (!sink.replied && !sink.faulted) {
    if (gLine.empty()) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0 || gLine.fill(static_cast<long>(left)) != 0 || gLine.empty()) break;
    }
    iocframe::receiveOne(gReadLine, sink);
  }
  if (sink.faulted) {
    gLine.drop();
    gRecoverPending = true;
  }
  if (!sink.replied) return OSX_ERR_QUEUE_RECEIVE;
  *got = std::min(capacity, sink.size_);
  if (*got > 0) std::memcpy(out, sink.bytes_, *got);
  return 0;
}

void ioclink::dropStaleReplies(const char* name) {
  OwnReplySink sink;
  int stale = 0;
  while (!sink.faulted) {
    if (gLine.empty() && (gLine.fill(0) != 0 || gLine.empty())) break;
    iocframe::receiveOne(gReadLine, sink);
    stale += sink.replied ? 1 : 0;
    sink.replied = false;
  }
  if (sink.faulted) {
    gLine.drop();
    gRecoverPending = true;
  }
  if (stale > 0) ACE_DEBUG((LM_DEBUG, "%t %s discards %d late replies\n", name, stale));
}

unsigned long iocProtoInit(const char* devicePath, std::uint32_t baudRate, iocPeriodicCallback_t callback) {
  ioclink::replies().drain();
  if (iocCommOpen(devicePath, baudRate) != 0) {
    std::fprintf(stderr, "IOCapi iocProtoInit: iocCommOpen failed \n");
    // Ends here, with the program's threads still running: no static destructors.
    std::fflush(nullptr);
    std::_Exit(1);
  }
  iocReset();
  iocCommReset();
  gCallback = callback;
  gFaults.clear();
  gLine.drop();
  gRecoverPending = false;
  gStop = false;
  ioclink::pace().start();
  osxBeginTask(iocRcvThread, 0, 0, nullptr, &gReceiver, "IocReceiveThread");
  return 0;
}

void iocProtoShutdown() {
  gStop = true;
  ioclink::pace().stop();
  if (gReceiver != nullptr) {
    osxEndOtherTask(gReceiver);
    gReceiver = nullptr;
  }
  if (ioclink::gDescriptor >= 0) {
    commIfClose(ioclink::gDescriptor);
    ioclink::gDescriptor = -1;
  }
  gCallback = nullptr;
}

void iocPaceReceive(unsigned ms) { ioclink::pace().setGather(ms); }

unsigned long iocReset() { return 0; }
