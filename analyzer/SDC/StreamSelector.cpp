// The serial stream selector: one task moves the selector for one request at a time and tells the
// hardware domain the position the selector reports.
#include "StreamSelector.h"

#include <ace/Log_Msg.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "DataLock.h"
#include "HardwareServices.h"
#include "HrpcDevice.h"
#include "IpParams.h"
#include "LocalUserInterfaceServices.h"
#include "StreamSelectorCommands.h"

namespace {

constexpr unsigned kUsbPort = 6;
constexpr unsigned kBaud = 9600;
constexpr unsigned kRetries = 5;
constexpr unsigned kLineTimeoutMs = 2000;
constexpr int kChannelSize = 20;
constexpr int kBusyOrAbsent = 3;
constexpr int kOutOfRange = 2;

// Lock order: the data lock before `m`. Requests arrive with the data lock held.
struct Selector {
  std::mutex m;
  std::condition_variable wake;
  HRPC session = nullptr;
  unsigned maximum = 0;
  unsigned tries = kRetries;
  unsigned pending = 0;  // the position asked for; 0 when none waits
  unsigned asked = 0;     // the last position a request asked for
  unsigned reported = 0;  // the position the selector last reported; 0 when it did not answer
  bool busy = false;
  bool stop = false;
  std::thread task;
};

Selector& selector() {
  static Selector s;
  return s;
}

void sendAccept(int error, int stream) {
  ACE_DEBUG((LM_INFO, "SendAcceptCurrentStream: Error = %d Stream = %d\n", error, stream));
  HDW_BRIDGE_AcceptCurrentStream(error, stream);
}

// One command and its answer's text (CR removed); false when nothing usable came back.
bool ask(HRPC s, const std::string& command, std::string& text) {
  if (HRPCWriteStreamSelectorCommand(s, command.data(), command.size()) != 0) return false;
  char buf[strsel::kAnswerMax + 1] = {};
  unsigned length = 0;
  if (HRPCReadStreamSelectorResponse(s, strsel::kAnswerMax, buf, &length) != 0 || length == 0) return false;
  buf[strsel::kAnswerMax] = '\0';
  text.assign(buf);
  return true;
}

// Moves the selector and reads its position back: the position, or 0 when the selector did not answer.
unsigned exchange(HRPC s, unsigned position, unsigned maximum, unsigned tries) {
  for (unsigned attempt = 0; attempt < tries; ++attempt) {
    // Stale or unusable answers go; a half line left by the device is cut by the receive side's
    // 21-byte limit or its time-out, and the next try starts clean.
    HRPCTrancateStreamSelectorReceiveIO(s);
    std::string text;
    if (!ask(s, strsel::commandText(strsel::Command::Move, position), text) || text != strsel::kMoveAccepted) {
      continue;
    }
    if (!ask(s, strsel::commandText(strsel::Command::Position), text)) continue;
    const unsigned read = strsel::parsePosition(text.c_str(), maximum);
    if (read != 0) return read;
    ACE_DEBUG((LM_DEBUG, "%t StreamSelector: unusable position answer\n"));
  }
  return 0;
}

void selectorTask(Selector* sel) {
  for (;;) {
    unsigned position = 0;
    unsigned maximum = 0;
    unsigned tries = 0;
    HRPC session = nullptr;
    {
      std::unique_lock<std::mutex> lock(sel->m);
      sel->wake.wait(lock, [sel] { return sel->stop || sel->pending != 0; });
      if (sel->stop) return;
      position = sel->pending;
      maximum = sel->maximum;
      tries = sel->tries;
      session = sel->session;
    }
    const unsigned read = exchange(session, position, maximum, tries);
    // The answer and the end of the request go together under the data lock, so a request made while
    // the hardware domain handles this answer is not refused as busy.
    DataLockGuard data;
    {
      std::lock_guard<std::mutex> lock(sel->m);
      sel->pending = 0;
      sel->busy = false;
      sel->reported = read;
      if (sel->stop) return;
    }
    if (read != 0) {
      sendAccept(0, static_cast<int>(read));
    } else {
      sendAccept(kBusyOrAbsent, 0);
    }
  }
}

}  // namespace

void STRSELInit() {
  Selector& sel = selector();
  std::lock_guard<std::mutex> lock(sel.m);
  if (sel.session != nullptr) return;
  const unsigned port = IpParamsStreamSelectorComPortGet();
  if (port == 0) return;
  sel.session = port == kUsbPort
                    ? HRPCUSBConstruct(HRPC_CONN_STRSEL, port, kRetries, kLineTimeoutMs, false, kChannelSize,
                                       kChannelSize)
                    : HRPCSerialConstruct(HRPC_CONN_STRSEL, port, kBaud, kRetries, false, kLineTimeoutMs, false,
                                          kChannelSize, kChannelSize);
  if (sel.session == nullptr) {
    ACE_ERROR((LM_ERROR, "%t STRSELInit: cannot open the stream selector on port %d\n", static_cast<int>(port)));
    return;
  }
  sel.stop = false;
  sel.pending = 0;
  sel.asked = 0;
  sel.reported = 0;
  sel.busy = false;
  try {
    sel.task = std::thread(selectorTask, &sel);
  } catch (const std::system_error& e) {
    ACE_ERROR((LM_ERROR, "%t STRSELInit: cannot start the stream selector task, error=%d\n", e.code().value()));
    HRPCDestruct(sel.session);
    sel.session = nullptr;
  }
}

void StreamSelectorStop() {
  Selector& sel = selector();
  std::thread task;
  {
    std::lock_guard<std::mutex> lock(sel.m);
    sel.stop = true;
    task.swap(sel.task);
  }
  sel.wake.notify_all();
  if (task.joinable()) task.join();
  std::lock_guard<std::mutex> lock(sel.m);
  if (sel.session != nullptr) HRPCDestruct(sel.session);
  sel.session = nullptr;
  sel.pending = 0;
  sel.busy = false;
}

void StreamSelectorTriesSet(unsigned tries) {
  std::lock_guard<std::mutex> lock(selector().m);
  selector().tries = tries == 0 ? 1 : tries;
}

unsigned StreamSelectorMaximum() {
  std::lock_guard<std::mutex> lock(selector().m);
  return selector().maximum;
}

unsigned StreamSelectorNewPosition() {
  std::lock_guard<std::mutex> lock(selector().m);
  return selector().asked;
}

unsigned StreamSelectorCurrentPosition() {
  std::lock_guard<std::mutex> lock(selector().m);
  return selector().reported;
}

bool OOABridgeInitStreamer(unsigned long maxPositions) {
  if (IpParamsStreamSelectorComPortGet() == 0) return false;
  std::lock_guard<std::mutex> lock(selector().m);
  if (maxPositions < strsel::kPositionLimit) selector().maximum = static_cast<unsigned>(maxPositions);
  return true;
}

// Called with the data lock held: refusals are answered at once on the caller's thread.
void NewPositionSet(unsigned long position) {
  Selector& sel = selector();
  int refusal = 0;
  {
    std::lock_guard<std::mutex> lock(sel.m);
    if (sel.session == nullptr || sel.busy || !sel.task.joinable()) {
      refusal = kBusyOrAbsent;
    } else if (position < 1 || position > sel.maximum) {
      refusal = kOutOfRange;
    } else {
      sel.pending = static_cast<unsigned>(position);
      sel.asked = sel.pending;
      sel.busy = true;
    }
  }
  if (refusal != 0) {
    sendAccept(refusal, 0);
    return;
  }
  sel.wake.notify_one();
}
