// The CAN shell's object, its two tasks, the receive dispatch and the board message buffers.
#include "CanShell.h"

#include <ace/Log_Msg.h>
#include <pthread.h>

#include <array>
#include <atomic>
#include <bitset>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "CanMessageSet.h"
#include "CanShellInternal.h"
#include "SerialCANConnection.h"
#include "SocketCANConnection.h"
#include "ThreadSafeCircularBuffer.h"
#include "ThreadSafeQueue.h"

namespace {

// Carries CAN frames between the hardware domain and four channel boards. Requests are packed by
// cansh::send into a queue that the send task empties. The receive task passes each incoming frame
// to dispatch, which picks a path by the started flag: before start-up, replies to fetches go to a
// second queue that fetchSynchronous waits on, and afterwards frames go to the decoders found by
// identifier. UseNoCanLink or UseCanSerialDevice must run before CANSH_DOM_CTRL_InitDomain, which
// reads their choice once. Without a shell object, sends are dropped and fetches give 0.
constexpr int kIdCount = 1024;
constexpr int kHandshakeResponseBase = 436;

// Fills the table entries that have no decoder, so that decode can call through the table without
// testing for null.
void ProcessNothing(int, const unsigned char*) {}

// Three lookups indexed directly by CAN identifier, so a valid index is 0 to 1023.
struct DecoderTables {
  std::array<cansh::pfunction, kIdCount> RecieverMethods;
  std::array<int, kIdCount> RecieverChannelIds;
  std::bitset<kIdCount> filtered;
};

const DecoderTables& tables() {
  // Built once on first use; the language makes this initialisation thread-safe, and afterwards
  // the tables are only read, so no lock is needed.
  static const DecoderTables t = [] {
    DecoderTables d;
    d.RecieverMethods.fill(ProcessNothing);
    d.RecieverChannelIds.fill(0);
    for (std::size_t i = 0; i < cansh::kDecoderCount; ++i) {
      const cansh::DecoderEntry& e = cansh::kDecoders[i];
      for (int c = 1; c <= 4; ++c) {
        // Each message type takes four consecutive identifiers, one per board: with base 436,
        // channel 1 is 436 and channel 4 is 439. A base above 1020 would run past the arrays.
        d.RecieverMethods[e.base + c - 1] = e.decoder;
        d.RecieverChannelIds[e.base + c - 1] = c;
        d.filtered[e.base + c - 1] = e.type->filtered;
      }
    }
    return d;
  }();
  return t;
}

// Linux limits a thread name to 15 characters and refuses longer ones; the longest used here has
// 14.
void nameThread(const char* name) { pthread_setname_np(pthread_self(), name); }

class CANimplementation : public CANErrorHandler {
 public:
  explicit CANimplementation(std::unique_ptr<CANConnection> connection) : myConnection(std::move(connection)) {
    for (int k = 0; k < 4; ++k) {
      StartupCANIdList[kHandshakeResponseBase + k] = true;
      for (std::size_t i = 0; i < cansh::kDecoderCount; ++i) {
        // Handshake responses are left out on purpose of this list: once the system has started,
        // 436 to 439 are logged by dispatch and no longer decoded.
        if (cansh::kDecoders[i].base != kHandshakeResponseBase) ExpectedCANIdList[cansh::kDecoders[i].base + k] = true;
      }
    }
  }
  ~CANimplementation() override {
    // The flag must be set before the two wake-ups, otherwise a woken task could find it still
    // false and go back to waiting, and the join would hang. Both joins come before the members
    // are destroyed, because the tasks use the queues and the connection.
    stop = true;
    SendQueue.wakeWaiters();
    myConnection->interruptReceive();
    if (recvTask.joinable()) recvTask.join();
    if (sendTask.joinable()) sendTask.join();
  }

  void CANError(CAN_ERROR) override {}
  void SendMsg(const CANMessage_t& m) { SendQueue.enqueue(m); }
  void StartThreads() {
    can::consoleOut(
        "start CAN receive thread, ignore received messages (except HandshakeResponses) until IOC periodic data is "
        "started");
    recvTask = std::thread([this] { CANReceiveTASK(); });
    can::consoleOut("start CAN send thread");
    sendTask = std::thread([this] { CANSendTASK(); });
  }
  void SystemStartedUp(bool started) { systemStartedUp = started; }
  bool WaitForSettingValue(int timeoutMs, CANMessage_t& m) { return SettingValueDuringStartup.dequeue(timeoutMs, m); }

  void dispatch(const CANMessage_t& m) {
    // Keeps the identifier within the tables and bit sets, which are indexed without further
    // checks.
    if (m.canid < 1 || m.canid >= kIdCount) return;
    const DecoderTables& t = tables();
    const int id = m.canid;
    if (systemStartedUp) {
      if (ExpectedCANIdList[id]) return decode(t, id, m.msg);
      char line[80];
      // The longest line is 13 characters for a four-digit identifier plus 8 times 3 for the
      // bytes, 37 in total, so the 80 are never exceeded.
      int n = std::snprintf(line, sizeof line, "CANID %d : ", id);
      for (int i = 0; i < 8; ++i) n += std::snprintf(line + n, sizeof line - n, "%x ", m.msg[i]);
      can::consoleOut(line);
      return;
    }
    if (StartupCANIdList[id]) return decode(t, id, m.msg);
    // Replies to the two synchronous fetches, setting values (452 to 455) and data-sheet values
    // (460 to 463), one identifier per board. They are queued for the waiting caller instead of
    // decoded. Other frames that arrive before start-up are dropped silently.
    if ((id >= 452 && id <= 455) || (id >= 460 && id <= 463)) SettingValueDuringStartup.enqueue(m);
  }

  // Consecutive failed fetches, indexed by channel 1 to 4; entry 0 is unused.
  std::array<std::atomic<int>, 5> failedFetches{};

 private:
  void decode(const DecoderTables& t, int id, const std::uint8_t* data) {
    // The filter memory is per identifier, that is per message type and board.
    if (t.filtered[id]) {
      // A filtered message that repeats its previous 8 bytes is not passed on, so the hardware
      // domain hears of it again only when the content changes.
      if (std::memcmp(lastPayload[id].data(), data, 8) == 0) return;
      t.RecieverMethods[id](t.RecieverChannelIds[id], data);
      std::memcpy(lastPayload[id].data(), data, 8);
      return;
    }
    t.RecieverMethods[id](t.RecieverChannelIds[id], data);
  }

  void CANSendTASK() {
    nameThread("CANSendTASK");
    CANMessage_t m;
    // Sleeps until a message is to be sent or the shell ends.
    while (SendQueue.dequeueUnless(stop, m)) myConnection->sendCANMessage(m);
  }

  void CANReceiveTASK() {
    nameThread("CANReceiveTASK");
    while (!stop) dispatch(myConnection->MsgRcv());
  }

  std::unique_ptr<CANConnection> myConnection;
  ThreadSafeQueue<CANMessage_t> SendQueue;
  ThreadSafeQueue<CANMessage_t> SettingValueDuringStartup;
  std::thread recvTask;
  std::thread sendTask;
  // Written by the caller of CANSH_SystemStartedUp and read on the receive task, hence atomic.
  std::atomic<bool> systemStartedUp{false};
  std::atomic<bool> stop{false};
  std::bitset<kIdCount> StartupCANIdList;
  std::bitset<kIdCount> ExpectedCANIdList;
  std::array<std::array<std::uint8_t, 8>, kIdCount> lastPayload{};  // receive task only
};

std::unique_ptr<CANimplementation> CanImpl;
bool UseCanSerial = false;
bool NoCanLink = false;  // a build without channel boards on CAN: no connection, no tasks
std::string CanSerialDevice;
std::array<ThreadSafeCircularBuffer<SYS_MSG_t>, 4> MessagesCircularBuffer = {
    ThreadSafeCircularBuffer<SYS_MSG_t>(cansh::kMessageBufferSize),
    ThreadSafeCircularBuffer<SYS_MSG_t>(cansh::kMessageBufferSize),
    ThreadSafeCircularBuffer<SYS_MSG_t>(cansh::kMessageBufferSize),
    ThreadSafeCircularBuffer<SYS_MSG_t>(cansh::kMessageBufferSize)};

bool validChannel(i_t channel) { return channel >= 1 && channel <= 4; }

// One synchronous fetch: `request` queues the request, `matches` picks the reply.
template <typename Request, typename Matches>
i_t fetchSynchronous(const char* what, i_t channel, i_t item, Request request, Matches matches) {
  if (!CanImpl) return 0;
  // An invalid channel maps to slot 0, which keeps the index in range and leaves the counts
  // untouched.
  const i_t slot = validChannel(channel) ? channel : 0;
  if (slot != 0 && CanImpl->failedFetches[slot] >= cansh::kFailedFetchLimit) return 0;
  for (int attempt = 0; attempt < cansh::kFetchTries; ++attempt) {
    request();
    // A fixed deadline per try: replies that do not match are discarded without extending the
    // wait. A late answer to an earlier try still counts, since matching looks at the content and
    // not at the try.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(cansh::kFetchWaitMs);
    while (true) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      CANMessage_t reply;
      if (left <= 0 || !CanImpl->WaitForSettingValue(static_cast<int>(left), reply)) break;
      i_t v[3];
      if (matches(reply, v)) {
        if (slot != 0) CanImpl->failedFetches[slot] = 0;
        return v[0];
      }
    }
  }
  if (slot != 0) ++CanImpl->failedFetches[slot];
  ACE_ERROR((LM_ERROR, "%t Channel board %d did not answer the %s fetch of item %d: using 0\n", channel, what, item));
  return 0;
}

}  // namespace

namespace cansh {

void initWith(std::unique_ptr<CANConnection> connection) {
  // The old shell is ended first, so its tasks are joined before the new ones start.
  CanImpl.reset();
  CanImpl = std::make_unique<CANimplementation>(std::move(connection));
  // Started only after CanImpl is set, so that code running on the new tasks already finds the
  // shell.
  CanImpl->StartThreads();
}

void destroy() {
  // Ending the tasks first means that the receive task cannot add messages while the buffers are
  // being emptied.
  CanImpl.reset();
  for (auto& b : MessagesCircularBuffer) {
    while (b.size() > 0) b.pop_front();
  }
  UseCanSerial = false;
  NoCanLink = false;
  CanSerialDevice.clear();
}

void dispatch(const CANMessage_t& frame) {
  if (CanImpl) CanImpl->dispatch(frame);
}

bool fetchesSuspended(i_t channel) {
  return CanImpl && validChannel(channel) && CanImpl->failedFetches[channel] >= kFailedFetchLimit;
}

void send(const CanMessageType& type, const i_t* values) {
  CANMessage_t m;
  m.canid = type.id;
  pack(type, values, m.msg);
  if (CanImpl) CanImpl->SendMsg(m);
}

}  // namespace cansh

void CANSH_DOM_CTRL_InitDomain() {
  (void)tables();
  // Takes precedence over a serial device that was also chosen.
  if (NoCanLink) return;
  std::unique_ptr<CANConnection> connection;
  if (UseCanSerial) {
    connection = std::make_unique<SerialCANConnection>(CanSerialDevice);
  } else {
    connection = std::make_unique<SocketCANConnection>();
  }
  cansh::initWith(std::move(connection));
}

void CANSH_DOM_CTRL_DestroyDomain() {}

void CANSH_SystemStartedUp(bool started) {
  if (CanImpl) CanImpl->SystemStartedUp(started);
}

void UseNoCanLink() { NoCanLink = true; }

void UseCanSerialDevice(const char* deviceName) {
  UseCanSerial = true;
  CanSerialDevice = deviceName != nullptr ? deviceName : "";
}

i_t CANSH_BRIDGE_GetSettingSynchronous(i_t p_ChannelId, i_t p_Setting, i_t p_Zone) {
  return fetchSynchronous(
      "setting", p_ChannelId, p_Setting, [&] { CANSH_BRIDGE_GetSetting(p_ChannelId, p_Setting, p_Zone); },
      [&](const CANMessage_t& r, i_t* v) {
        cansh::unpack(cansh::kInSettingValue, r.msg, v);  // Value, Setting, Zone
        // Identifier 451 plus the channel gives 452 for board 1 and 455 for board 4. Setting and
        // zone are compared too, so that an answer to another request is not taken for this one.
        return r.canid == 451 + p_ChannelId && v[1] == p_Setting && v[2] == p_Zone;
      });
}

i_t CANSH_BRIDGE_GetEDScontentSynchronous(i_t p_ChannelId, i_t p_EDS, i_t p_Setting) {
  return fetchSynchronous(
      "data-sheet", p_ChannelId, p_Setting, [&] { CANSH_BRIDGE_GetEDSContent(p_ChannelId, p_EDS, p_Setting); },
      [&](const CANMessage_t& r, i_t* v) {
        cansh::unpack(cansh::kInEDSContentValue, r.msg, v);  // Value, Setting, EDS
        // The same scheme from 459: board 1 answers on 460 and board 4 on 463.
        return r.canid == 459 + p_ChannelId && v[1] == p_Setting && v[2] == p_EDS;
      });
}

void CANSH_BRIDGE_Message(i_t p_ChannelId, i_t p_Domain, i_t p_Message, i_t p_Value, i_t p_Zone) {
  if (!validChannel(p_ChannelId)) return;
  i_t message = p_Message;
  if (!SYS_MSG_isDefined(message)) {
    // A number the instrument does not know becomes the channel's general error.
    ACE_ERROR((LM_ERROR, "%t Channel board %d reported unknown message %d\n", p_ChannelId, p_Message));
    message = SYS_MSG_PROXY_CHANNEL_IN_ERROR_e;
  }
  // The replacement number, not the reported one, is both buffered and passed on; the original
  // appears only in the log.
  MessagesCircularBuffer[p_ChannelId - 1].push_back(static_cast<SYS_MSG_t>(message));
  HDW_CAN_Message(p_ChannelId, p_Domain, message, p_Value, p_Zone);
}

// The list must have room for kMessageBufferSize entries, because each of them is written. Reading
// removes the messages, so a second call returns only what has arrived since.
void CANSH_BRIDGE_GetMessageList(i_t p_ChannelId, SYS_MSG_t* p_ListReference) {
  if (!validChannel(p_ChannelId) || p_ListReference == nullptr) return;
  auto& buffer = MessagesCircularBuffer[p_ChannelId - 1];
  int i = 0;
  while (i < cansh::kMessageBufferSize && buffer.size() > 0) p_ListReference[i++] = buffer.pop_front();
  for (; i < cansh::kMessageBufferSize; ++i) p_ListReference[i] = SYS_MSG_NO_MESSAGE_e;
}
