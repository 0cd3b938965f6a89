// Opening the link, the receive thread and its fault recovery.
#include "IocLink.h"

#include "commIf.h"
#include "osxTask.h"

#include <ace/Log_Msg.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

class LinkSink : public iocframe::ReceiveSink {
 public:
  void periodic(const iocPeriodicFields& f) override {
    if (gCallback != nullptr) gCallback(f.entry, f.adc, f.det[0], f.det[1], f.det[2], f.det[3], f.detRange, f.dIn);
  }
  void reply(const std::uint8_t* bytes, std::size_t size) override { ioclink::replies().post(bytes, size); }
  void fault(unsigned long) override { faulted = true; }
  bool faulted = false;
};

void iocRcvThread(void*) {
  osxBeginningOfTask();
  const iocframe::ByteReader read = [](std::uint8_t* buffer, unsigned long count, unsigned long* got) {
    return commIfRead(ioclink::gDescriptor, buffer, count, got);
  };
  while (!gStop.load()) {
    try {
      LinkSink sink;
      iocframe::receiveOne(read, sink);
      if (sink.faulted && !gStop.load()) recover();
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
  osxBeginTask(iocRcvThread, 0, 0, nullptr, &gReceiver, "IocReceiveThread");
  return 0;
}

void iocProtoShutdown() {
  gStop = true;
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

unsigned long iocReset() { return 0; }
