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
        begin_ = end_ = 0;
        unsigned long n = 0;
        const unsigned long rc = commIfReadAvailable(ioclink::gDescriptor, bytes_, sizeof bytes_, &n);
        if (rc != 0) return rc;
        if (n == 0) return COMMIF_ERR_TIMEOUT;
        end_ = static_cast<std::size_t>(n);
      }
      const std::size_t take = std::min<std::size_t>(count - *got, end_ - begin_);
      std::memcpy(out + *got, bytes_ + begin_, take);
      begin_ += take;
      *got += take;
    }
    return 0;
  }
  // After a fault the line is flushed: what was read ahead goes with it.
  void drop() { begin_ = end_ = 0; }
  bool empty() const { return begin_ == end_; }

 private:
  std::uint8_t bytes_[2048];  // room for what gathers on the line during a pause
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};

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

void iocRcvThread(void*) {
  osxBeginningOfTask();
  LineBuffer line;
  const iocframe::ByteReader read = [&line](std::uint8_t* buffer, unsigned long count, unsigned long* got) {
    return line.read(buffer, count, got);
  };
  while (!gStop.load()) {
    try {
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
