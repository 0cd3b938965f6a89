// The field case: its four LEDs, the firmware update and battery charging over the device channel.
// One mutex serialises the channel between the module's LED task and the two commands.
#include "FieldCase.h"

#include <ace/Log_Msg.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "FieldCaseProtocol.h"
#include "HostEnv.h"
#include "HrpcDevice.h"
#include "IpParams.h"
#include "LocalUserInterfaceServices.h"
#include "ParameterServerServices.h"

// Sends LED states, charge commands and firmware images over one serial session, each message
// answered by one byte. FieldCaseInit opens the session and starts the LED task; updateLEDstate
// only records a state and wakes that task, while the two commands send on the caller's thread.
// Silence or FieldCaseStop clears this flag, which ends the LED task. The session pointer stays
// set after a disconnect, so FieldCaseStop has to run before FieldCaseInit can connect again.
std::atomic<int> iFieldcase_Connected{0};

namespace {

constexpr unsigned kBaud = 9600;
constexpr unsigned kRetries = 5;
constexpr unsigned kLineTimeoutMs = 2000;
constexpr int kReadSize = 100;
constexpr int kWriteSize = static_cast<int>(fieldcase::kBlockMax);
constexpr unsigned kHighestCom = 5;
constexpr char kImageFile[] = "/var/halvex/FIELDCASE.BIN";

enum class Reply { Ack, Refused, Silent };

// Where both mutexes are needed, `channel` is taken before `m`; the reverse order could deadlock
// against FieldCaseStop and the callers of liveSession.
struct FieldCase {
  std::mutex m;  // state below
  std::condition_variable wake;
  HRPC session = nullptr;
  std::uint8_t leds[fieldcase::kLedCount] = {};
  std::uint8_t sent[fieldcase::kLedCount] = {};
  bool ledsDirty = false;
  bool sentKnown = false;
  bool stop = false;
  unsigned silenceMs = 10000;
  // FieldCaseStop has to join this before the program exits, also after a disconnect: destroying a
  // joinable std::thread calls std::terminate.
  std::thread task;
  std::mutex channel;  // one message and its answer at a time
};

FieldCase& fc() {
  static FieldCase f;
  return f;
}

bool connected() { return iFieldcase_Connected.load() != 0; }

// The field case stopped answering: the flag ends the channel's tasks; an empty message wakes the
// send task so it sees the flag now rather than after its queue wait.
void disconnect(HRPC s) {
  if (iFieldcase_Connected.exchange(0) == 0) return;
  ACE_ERROR((LM_ERROR, "%t FieldCase: no answer, field case disconnected\n"));
  const char none = 0;
  HRPCWriteFieldCase(s, &none, 0);
  fc().wake.notify_all();
}

// Sends one message and waits for its one-byte answer. Call with `channel` held.
Reply send(HRPC s, const std::string& message, unsigned silenceMs) {
  // Bytes left over from an earlier exchange must not be taken for the answer to this message.
  HRPCFlushSerialPort(s);
  if (HRPCWriteFieldCase(s, message.data(), message.size()) != 0) return Reply::Refused;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(silenceMs);
  do {
    unsigned char byte = 0;
    if (HRPCReadFieldCaseByte(s, &byte) == 0) {
      if (byte == fieldcase::kAck) return Reply::Ack;
      // A refusal or garbage: the field case is there, the message did not take.
      HRPCFlushSerialPort(s);
      return Reply::Refused;
    }
    // A failed read is repeated until the deadline, and at least one read is made even with a
    // limit of 0. A cleared flag ends the wait early.
    if (!connected()) return Reply::Silent;
  } while (std::chrono::steady_clock::now() < deadline);
  disconnect(s);
  return Reply::Silent;
}

// The session while the field case is connected; null otherwise.
HRPC liveSession(unsigned& silenceMs) {
  // The callers hold `channel`, which FieldCaseStop needs to destroy the session, so the pointer
  // stays valid until they release it.
  std::lock_guard<std::mutex> lock(fc().m);
  silenceMs = fc().silenceMs;
  return connected() ? fc().session : nullptr;
}

std::uint8_t ledCode(SYS_LED_STATE_t state) {
  switch (static_cast<int>(state)) {
    case 0: return fieldcase::kLedOff;
    case 1: return fieldcase::kLedOn;
    case 2: return fieldcase::kLedSlow;
    case 3: return fieldcase::kLedFast;
    default: return fieldcase::kLedOff;
  }
}

void ledTask(FieldCase* f) {
  for (;;) {
    std::uint8_t codes[fieldcase::kLedCount];
    unsigned silenceMs = 0;
    HRPC s = nullptr;
    {
      std::unique_lock<std::mutex> lock(f->m);
      f->wake.wait(lock, [f] { return f->stop || !connected() || f->ledsDirty; });
      if (f->stop || !connected()) break;
      f->ledsDirty = false;
      // sentKnown is false for a new session, so its first state goes out whatever it is. Later,
      // an LED switched off and on again before the task wakes equals `sent` and costs no message.
      if (f->sentKnown && std::memcmp(f->leds, f->sent, sizeof f->leds) == 0) continue;
      // Working on a copy lets the send run without `m`, so updateLEDstate need not wait for the
      // answer.
      std::memcpy(codes, f->leds, sizeof codes);
      silenceMs = f->silenceMs;
      // Stays valid although `channel` is not held yet: FieldCaseStop joins this task before it
      // destroys the session.
      s = f->session;
    }
    Reply r;
    {
      std::lock_guard<std::mutex> channel(f->channel);
      r = send(s, fieldcase::ledsMessage(codes), silenceMs);
    }
    std::lock_guard<std::mutex> lock(f->m);
    // A refused state is sent again with the next change, not at once: a field case that answers
    // garbage must not be flooded.
    if (r == Reply::Ack) {
      // Records what was sent, not `leds`, which may have changed during the send; such a change
      // has set ledsDirty and is compared on the next round.
      std::memcpy(f->sent, codes, sizeof codes);
      f->sentKnown = true;
    }
  }
  ACE_DEBUG((LM_DEBUG, "%t FieldCase LED task quit\n"));
}

bool readImage(std::vector<char>& image) {
  std::ifstream in(FieldCaseImagePath(), std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  if (size <= 0 || static_cast<unsigned long>(size) > kFieldCaseImageMax) return false;
  image.resize(static_cast<std::size_t>(size));
  in.seekg(0);
  return static_cast<bool>(in.read(image.data(), size));
}

}  // namespace

std::string FieldCaseImagePath() { return hostenv::path(kImageFile); }

void FieldCaseInit() {
  FieldCase& f = fc();
  std::lock_guard<std::mutex> lock(f.m);
  if (f.session != nullptr) return;
  const unsigned port = FieldCaseComPortGet();
  if (port < 1 || port > kHighestCom) return;
  // The flag first: the line's field-case tasks run while it is set.
  iFieldcase_Connected = 1;
  f.session = HRPCSerialConstruct(HRPC_CONN_FIELDCASE, port, kBaud, kRetries, false, kLineTimeoutMs, false, kReadSize,
                                  kWriteSize);
  if (f.session == nullptr) {
    iFieldcase_Connected = 0;
    ACE_ERROR((LM_ERROR, "%t FieldCaseInit: cannot open the field case on port %d\n", static_cast<int>(port)));
    return;
  }
  // FieldCaseStop leaves `stop` true, so it is reset before the thread starts. With ledsDirty set,
  // the task sends the current states at once, including those recorded before this call.
  f.stop = false;
  f.sentKnown = false;
  f.ledsDirty = true;
  try {
    f.task = std::thread(ledTask, &f);
  } catch (const std::system_error& e) {
    ACE_ERROR((LM_ERROR, "%t FieldCaseInit: cannot start the field case task, error=%d\n", e.code().value()));
  }
}

void FieldCaseStop() {
  FieldCase& f = fc();
  std::thread task;
  {
    std::lock_guard<std::mutex> lock(f.m);
    f.stop = true;
    // The task locks `m` itself, so the thread is moved out here and joined after the lock is
    // released.
    task.swap(f.task);
  }
  iFieldcase_Connected = 0;
  f.wake.notify_all();
  if (task.joinable()) task.join();
  // Waits for a charge command or firmware update that still uses the session.
  std::lock_guard<std::mutex> channel(f.channel);
  std::lock_guard<std::mutex> lock(f.m);
  if (f.session != nullptr) {
    const char none = 0;
    HRPCWriteFieldCase(f.session, &none, 0);  // the send task sees the flag
    HRPCDestruct(f.session);
  }
  f.session = nullptr;
  std::memset(f.leds, 0, sizeof f.leds);
  f.ledsDirty = false;
}

void FieldCaseSilenceLimitSet(unsigned milliseconds) {
  std::lock_guard<std::mutex> lock(fc().m);
  fc().silenceMs = milliseconds;
}

void updateLEDstate(int position, SYS_LED_STATE_t state) {
  if (position < 0 || position >= static_cast<int>(fieldcase::kLedCount)) return;
  FieldCase& f = fc();
  {
    std::lock_guard<std::mutex> lock(f.m);
    f.leds[position] = ledCode(state);
    f.ledsDirty = true;
  }
  f.wake.notify_one();
}

unsigned long FieldCaseChargeBattery(long battery) {
  if (battery != 1 && battery != 2) return PS_INVALID_CHANNEL;
  FieldCase& f = fc();
  // Taken before the session is read; the other way round, FieldCaseStop could destroy the session
  // in between.
  std::lock_guard<std::mutex> channel(f.channel);
  unsigned silenceMs = 0;
  HRPC s = liveSession(silenceMs);
  if (s == nullptr) return PS_FAILURE;
  const Reply r = send(s, fieldcase::chargeMessage(static_cast<std::uint8_t>(battery)), silenceMs);
  if (r != Reply::Ack) {
    ACE_ERROR((LM_ERROR, "%t FieldCase: charging battery %d not acknowledged\n", static_cast<int>(battery)));
    return PS_FAILURE;
  }
  return 0;
}

unsigned long FieldCaseFirmwareUpdate() {
  std::vector<char> image;
  if (!readImage(image)) {
    ACE_ERROR((LM_ERROR, "%t FieldCase: no usable firmware image %s\n", FieldCaseImagePath().c_str()));
    return PS_FAILURE;
  }
  FieldCase& f = fc();
  // Held from the start message to the last block, so no LED or charge message comes between
  // blocks.
  std::lock_guard<std::mutex> channel(f.channel);
  unsigned silenceMs = 0;
  HRPC s = liveSession(silenceMs);
  if (s == nullptr) {
    ACE_ERROR((LM_ERROR, "%t FieldCase: firmware update without a field case\n"));
    return PS_FAILURE;
  }
  if (send(s, fieldcase::imageStartMessage(static_cast<std::uint32_t>(image.size())), silenceMs) != Reply::Ack) {
    ACE_ERROR((LM_ERROR, "%t FieldCase: firmware update refused\n"));
    return PS_FAILURE;
  }
  std::uint8_t sequence = 0;
  // The 8-bit sequence wraps, so block 256 carries 0 again. An image of 2 * kBlockData + 1 bytes
  // goes out as three blocks, the last with one byte; a block without kAck ends the update and is
  // not repeated.
  for (std::size_t at = 0; at < image.size(); at += fieldcase::kBlockData, ++sequence) {
    const std::size_t n = std::min(fieldcase::kBlockData, image.size() - at);
    if (send(s, fieldcase::imageBlockMessage(sequence, image.data() + at, n), silenceMs) != Reply::Ack) {
      ACE_ERROR((LM_ERROR, "%t FieldCase: firmware block %d not acknowledged\n", static_cast<int>(at / fieldcase::kBlockData)));
      return PS_FAILURE;
    }
  }
  ACE_DEBUG((LM_INFO, "%t FieldCase: firmware image of %d bytes sent\n", static_cast<int>(image.size())));
  return 0;
}
