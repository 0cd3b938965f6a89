// The device channels of the serial link layer: plain bytes to and from the stream selector, the LCD
// and the field case, handed to the device sessions through the line's logical ports.
#include <ace/Log_Msg.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

#include "HserLineInternal.h"
#include "HserLink.h"
#include "IpParams.h"
#include "hrpc.h"

namespace {

using hserline::kReadSliceMs;

constexpr std::size_t kSendBufferSize = 5000;
constexpr char kFlushBuffer[] = "FLUSHBUFFER";
constexpr std::size_t kFlushBufferSize = sizeof kFlushBuffer - 1;

bool alwaysConnected() { return true; }
std::atomic<bool (*)()> gFieldCaseConnected{&alwaysConnected};

bool fieldCaseConnected() { return gFieldCaseConnected.load()(); }

enum class Device { StreamSelector, Lcd, FieldCase };

// One message from the line's send queue (waits up to the queue's 10 s); 0 bytes when none came.
std::size_t takeSendMessage(xHSER* l, std::vector<unsigned char>& buf) {
  unsigned long n = 0;
  if (commIfRead(l->iCommSndQue, buf.data(), buf.size(), &n) != 0) return 0;
  return l->stop ? 0 : n;
}

void deviceSendTask(xHSER* l, Device device) {
  std::vector<unsigned char> buf(kSendBufferSize);
  const char* name = device == Device::StreamSelector ? "HserStreamSelectorSendTask"
                     : device == Device::Lcd          ? "HserLCDSendTask"
                                                      : "HserFieldCaseSendTask";
  while (!l->stop && (device != Device::FieldCase || fieldCaseConnected())) {
    try {
      const std::size_t n = takeSendMessage(l, buf);
      if (n == 0) continue;
      // A host may have taken the field case's port over while the task waited: nothing more goes out.
      if (device == Device::FieldCase && !fieldCaseConnected()) break;
      if (device == Device::StreamSelector && n == kFlushBufferSize &&
          std::memcmp(buf.data(), kFlushBuffer, kFlushBufferSize) == 0) {
        l->iRcvState = 2;  // the receive side flushes the device and starts a new answer
        continue;
      }
      hserline::deviceWrite(l, buf.data(), n);
    } catch (const std::exception& e) {
      hserline::error("%s std::exception: %s\n", name, e.what());
    } catch (...) {
      hserline::error("%s any exception\n", name);
    }
  }
  if (device == Device::FieldCase) {
    std::printf("HserFieldCaseSendTask quit\n");
    std::fflush(stdout);
  }
}

// One byte from the device within one read slice: 1, 0 on a quiet slice, -1 on a failed read.
int readByte(xHSER* l, unsigned char& byte) {
  unsigned long n = 0;
  const unsigned long rc = commIfRead(l->iCommPort, &byte, 1, &n);
  if (rc == 0 && n == 1) return 1;
  if (rc == 0 || rc == COMMIF_ERR_TIMEOUT) return 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(kReadSliceMs));  // a failing device does not spin
  return -1;
}

void streamSelectorReceiveTask(xHSER* l) {
  HserAnswerReader reader;
  unsigned long quietMs = 0;
  while (!l->stop) {
    try {
      if (l->iRcvState.exchange(0) == 2) {
        if (const unsigned long rc = hserline::flushInput(l)) {
          hserline::error("HserStreamSelectorReceiveTask Unable to flush receive buffer. error 0x%x\n",
                          static_cast<unsigned>(rc));
        }
        reader.cut();
        quietMs = 0;
      }
      unsigned char byte = 0;
      const int got = readByte(l, byte);
      if (got <= 0) {
        if (reader.empty()) continue;  // waiting for the first byte of an answer is normal
        quietMs += kReadSliceMs;
        if (got == 0 && quietMs < l->timeoutMs) continue;
        hserline::error("HserStreamSelectorReceiveTask:error while loop ulReturn=%d, ulTotalBytesRead=%d \n",
                        got < 0 ? 1 : static_cast<int>(COMMIF_ERR_TIMEOUT), static_cast<int>(reader.size()));
        reader.cut();
        quietMs = 0;
        continue;
      }
      quietMs = 0;
      switch (reader.feed(byte)) {
        case HserAnswerReader::Result::Line: {
          unsigned long status = 0;
          if (!hserline::forwardTo(l, HRPC_CONN_STRSEL, reader.line(), reader.size(), &status) && status != 0) {
            hserline::error("HserStreamSelectorReceiveTask HSER Receive: commIfWrite() failed error=0x%x\n",
                            static_cast<unsigned>(status));
          }
          break;
        }
        case HserAnswerReader::Result::Overflow:
          hserline::error("HserStreamSelectorReceiveTask:error while loop ulReturn=%d, ulTotalBytesRead=%d \n",
                          0, static_cast<int>(HSER_ANSWER_MAX));
          break;
        case HserAnswerReader::Result::None:
          break;
      }
    } catch (const std::exception& e) {
      hserline::error("HserStreamSelectorReceiveTask std::exception: %s\n", e.what());
    } catch (...) {
      hserline::error("HserStreamSelectorReceiveTask any exception\n");
    }
  }
}

void fieldCaseReceiveTask(xHSER* l) {
  while (!l->stop && fieldCaseConnected()) {
    try {
      if (l->iRcvState.exchange(0) == 2) {
        hserline::flushInput(l);
        continue;  // the flag is read again before the first byte
      }
      unsigned char byte = 0;
      if (readByte(l, byte) != 1) continue;
      unsigned long status = 0;
      if (!hserline::forwardTo(l, HRPC_CONN_FIELDCASE, &byte, 1, &status) && status != 0) {
        hserline::error("HserFieldCaseReceiveTask HSER Receive: commIfWrite() failed error=0x%x\n",
                        static_cast<unsigned>(status));
      }
    } catch (const std::exception& e) {
      hserline::error("HserFieldCaseReceiveTask std::exception: %s\n", e.what());
    } catch (...) {
      hserline::error("HserFieldCaseReceiveTask any exception\n");
    }
  }
  std::printf("HserFieldCaseReceiveTask quit\n");
  std::fflush(stdout);
}

template <class F, class... A>
bool startTask(std::thread& t, const char* failure, F f, A... args) {
  try {
    t = std::thread(f, args...);
    return true;
  } catch (const std::system_error& e) {
    hserline::errorPlain(failure, e.code().value());
    return false;
  }
}

}  // namespace

void HSERFieldCaseConnectedSourceSet(bool (*source)()) {
  gFieldCaseConnected = source != nullptr ? source : &alwaysConnected;
}

namespace hserline {

bool startDeviceTasks(xHSER* l) {
  const unsigned port = l->port;
  // The start-up flush of the device, here before any task runs: left to the receive task, on a busy
  // board it could come after the module's first message was answered and drop the answer.
  hserline::flushInput(l);
  l->iRcvState = 0;
  if (port == IpParamsStreamSelectorComPortGet()) {
    startTask(l->sndTask, "Failed to start serial port Stream Selector send task, error=%d\n", deviceSendTask, l,
              Device::StreamSelector);
    return startTask(l->rcvTask, "Failed to start serial port Stream Selector recv task, error=%d\n",
                     streamSelectorReceiveTask, l);
  }
  if (port == IpParamsLCDComPortGet()) {
    startTask(l->sndTask, "Failed to start serial port LCD send task, error=%d\n", deviceSendTask, l, Device::Lcd);
    return true;
  }
  // The field case sits on COM3 unless another role took it (then on its configured port).
  if (port == IpParamsFieldCaseComPortGet() || port == FieldCaseComPortGet()) {
    startTask(l->sndTask, "Failed to start serial port Field Case send task, error=%d\n", deviceSendTask, l,
              Device::FieldCase);
    return startTask(l->rcvTask, "Failed to start serial port Field Case recv task, error=%d\n", fieldCaseReceiveTask,
                     l);
  }
  ACE_DEBUG((LM_DEBUG, "%t HSERConstruct: port %d has no device role\n", static_cast<int>(port)));
  return true;
}

}  // namespace hserline
