// The legacy serial data stream: the A/B server task, the send task and the settings the legacy
// command handlers change.
#include "LegacyDataStream.h"

#include <ace/Log_Msg.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

#include "DsInternal.h"
#include "IpParams.h"
#include "LegacyCommands.h"
#include "LegacySerialLine.h"
#include "ParameterServerServices.h"
#include "osxLog.h"

namespace {

// Single words: written by the command task, read by the send task.
std::atomic<std::uint8_t> g_ucRange[2] = {{0}, {0}};
// Divisors by channel, index 0 being channel 1. The low one serves every range except 10 and 100;
// the medium one serves range 10.
std::atomic<std::uint8_t> g_ucLow[2] = {{64}, {64}};
std::atomic<std::uint8_t> g_ucMedium[2] = {{4}, {4}};
std::atomic<long> g_lRunTime[2] = {{0}, {0}};
std::atomic<unsigned long> g_ulDataProtocol{0};
// Starts at 1, so the first B command stores the method; only a successful store clears it.
std::atomic<std::uint8_t> g_bMethodParamChanged{1};
std::atomic<bool> bDsPloverRunning{false};
// Counts the points passed in the current run. -1 means that no run has started since the reset,
// and the send task then sends nothing.
std::atomic<long> lCounter{-1};

legacy::CommandGatherer gGatherer;
// Set before the tasks are created, so both threads find it in place.
xDS_t* gSession = nullptr;

// Guards only the starting and stopping of the two tasks; the values above are atomics.
std::mutex gTaskLock;
std::thread gServerTask, gSendTask;
std::atomic<bool> gStop{false};

constexpr auto kIdlePoll = std::chrono::milliseconds(100);
constexpr auto kPointPoll = std::chrono::milliseconds(10);
constexpr std::size_t kPointsPerPass = 50;
constexpr auto kStoreWait = std::chrono::seconds(5);

bool validLow(unsigned v) { return v == 32 || v == 64 || v == 128; }
bool validMedium(unsigned v) { return v == 2 || v == 4 || v == 8 || v == 16; }

// Handles the letter A. The order matters: end the run, stop the sending, drop the queued answers,
// let the write task store the chromatogram, and only then empty the run buffer.
void stopCommand() {
  ACE_DEBUG((LM_DEBUG, "%T DS: A command.\n"));
  DataStreamStopRun();
  const unsigned long h = legacy::connectionHandleValue();
  if (ExecuteCommand(h, 0, 1) == 0) {
    DataStreamCollectingStateSet(gSession, false);
  } else {
    std::printf("ExecuteCommand (CMD_STOP_RUN) returned failure.\n");
    std::fflush(stdout);
  }
  // Cleared before the flush, because the send task checks this flag ahead of each point and would
  // otherwise go on refilling the queue.
  bDsPloverRunning = false;
  HserQueueFlush();
  // The stopped run is stored as recorded: the buffer is emptied only once the write task has
  // served the stop.
  if (!dsinternal::waitChromatogramServed(kStoreWait)) {
    // After the five seconds the buffer is emptied all the same, so a write task that does not
    // answer cannot block the stream for good.
    ACE_ERROR((LM_ERROR, "%T DS: the run's chromatogram was not stored in time; run buffer emptied\n"));
  }
  OOAQueueFlush();
}

void startCommand() {
  bDsPloverRunning = true;
  ACE_DEBUG((LM_DEBUG, "%T DS: B command.\n"));
  if (g_bMethodParamChanged) {
    // A failed store leaves the flag set, so the next B command tries again.
    if (legacy::StoreMethodInFlash() == 0) g_bMethodParamChanged = 0;
  } else {
    ACE_DEBUG((LM_DEBUG, "%T DS: StoreMethodInFlash() not needed.\n"));
  }
  const unsigned long h = legacy::connectionHandleValue();
  if (ExecuteCommand(h, 0, 0) == 0) {
    // The session needs both a connection and the collecting state before the send task gets a
    // read index from it.
    dsinternal::sessionConnect(gSession, static_cast<std::uint32_t>(h));
    DataStreamCollectingStateSet(gSession, true);
  } else {
    ACE_DEBUG((LM_DEBUG, "%T ExecuteCommand in DataStreamServer returned failure.\n"));
  }
}

void DataStreamWrenServer() {
  if (getLogLevel() > 1) ACE_DEBUG((LM_DEBUG, "%T ***** Starting the DataStreamServer in Plover mode...\n"));
  for (int c = 0; c < 2; ++c) {
    // A run time of 255 lets 100 * 255 = 25500 points through per run until a command sets another
    // one; range 1 selects the low divisor.
    g_lRunTime[c] = 255;
    g_ucRange[c] = 1;
  }
  // The line hands over letters only once the instrument has started up.
  while (!gStop) {
    std::uint8_t b = 0;
    // The wait ends after 100 ms without a letter, so gStop is noticed soon.
    if (!LegacyStreamLetterTake(b, kIdlePoll)) continue;
    // An exception leaving a thread's function would end the process; caught here, it costs only
    // the one letter.
    try {
      legacyds::receiveLetter(b);
    } catch (const std::exception& e) {
      ACE_ERROR((LM_ERROR, "%t DataStreamWrenServer std::exception: %s\n", e.what()));
    }
  }
}

// One pass over up to 50 points; false when there was nothing to do.
bool sendPass(std::uint8_t& messageCounter) {
  if (!bDsPloverRunning) return false;
  int index = 0;
  if (!dsinternal::activeCollectingIndex(index)) return false;
  const long stored = DataStreamGetNumberRecords();
  const long n = stored - index;
  if (n <= 0 || lCounter < 0) return false;
  // The longer of the two run times decides, at 100 points per unit.
  const long limit = 100 * std::max(g_lRunTime[0].load(), g_lRunTime[1].load());
  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(n), kPointsPerPass);
  for (std::size_t k = 0; k < count && !gStop && bDsPloverRunning; ++k) {
    const int at = index + static_cast<int>(k);
    // Beyond the limit points are no longer posted, but the read index and lCounter still advance,
    // so the session does not fall behind the buffer.
    if (lCounter < limit) {
      chanData_t p{};
      DataStreamPointGet(at, p);
      if (!LegacyAnswerPost(legacyds::buildMessage(p, legacyds::scaling(), g_ulDataProtocol == 1, messageCounter), &gStop)) {
        // The index has not moved yet, so a point whose post failed is taken up again by the next
        // pass.
        return false;
      }
      // One byte wide, so 255 is followed by 0.
      ++messageCounter;
    }
    // A rewind or a flush meanwhile wins: the pass ends there.
    if (!dsinternal::advanceActiveIndex(at, at + 1)) return true;
    ++lCounter;
  }
  return true;
}

// Sleeps only after a pass that found nothing to do: 10 ms during a run, 100 ms otherwise. The
// message counter belongs to the task and runs on from one run to the next.
void DataStreamWrenSendTask() {
  std::uint8_t messageCounter = 0;
  while (!gStop) {
    try {
      if (!sendPass(messageCounter)) std::this_thread::sleep_for(bDsPloverRunning ? kPointPoll : kIdlePoll);
    } catch (const std::exception& e) {
      ACE_ERROR((LM_ERROR, "%t DataStreamWrenSendTask std::exception: %s\n", e.what()));
      std::this_thread::sleep_for(kPointPoll);
    }
  }
}

}  // namespace

namespace legacyds {

// Encodes a value as sign and magnitude in three bytes, high byte first, the top bit being the
// sign. With range 1 and low divisor 64, -1000 becomes 1000 / 64 = 15 and gives 0x80 0x00 0x0F.
// Range 100 leaves the value undivided.
std::array<std::uint8_t, 3> encodeValue(std::int32_t v, const Scaling& s, int c) {
  // In 64 bits: the magnitude of the lowest int32 does not fit in 32.
  std::int64_t m = v < 0 ? -static_cast<std::int64_t>(v) : static_cast<std::int64_t>(v);
  const unsigned range = s.range[c];
  if (range == 10) {
    m /= std::max<unsigned>(s.medium[c], 1);
  } else if (range != 100) {
    // A divisor of 0 counts as 1, which avoids a division by zero.
    m /= std::max<unsigned>(s.low[c], 1);
  }
  // Only 23 bits remain beside the sign. Without the limit 10000000 would lose its top bit; it is
  // sent as 0x7F 0xFF 0xFF instead.
  m = std::min<std::int64_t>(m, 0x7FFFFF);
  return {static_cast<std::uint8_t>((v < 0 ? 0x80 : 0) | ((m >> 16) & 0x7F)), static_cast<std::uint8_t>((m >> 8) & 0xFF),
          static_cast<std::uint8_t>(m & 0xFF)};
}

// Gives six bytes, three per channel, or eight when synchronised, with 0x16 in front and the
// counter at the end.
std::vector<std::uint8_t> buildMessage(const chanData_t& p, const Scaling& s, bool synchronised, std::uint8_t counter) {
  std::vector<std::uint8_t> out;
  out.reserve(8);
  if (synchronised) out.push_back(0x16);
  for (int c = 0; c < 2; ++c) {
    const auto v = encodeValue(c == 0 ? p.ichan1data : p.ichan2data, s, c);
    out.insert(out.end(), v.begin(), v.end());
  }
  if (synchronised) out.push_back(counter);
  return out;
}

// Taken anew for every point, so a changed range or divisor acts from the next message on.
Scaling scaling() {
  Scaling s;
  for (int c = 0; c < 2; ++c) {
    s.range[c] = g_ucRange[c];
    s.low[c] = g_ucLow[c];
    s.medium[c] = g_ucMedium[c];
  }
  return s;
}

// Runs on the server task. Any letter the gatherer does not drop opens the connection if there is
// none yet, but only a completed command is carried out.
void receiveLetter(std::uint8_t byte) {
  const legacy::CommandGatherer::Result r = gGatherer.take(byte);
  if (r == legacy::CommandGatherer::Result::Dropped) return;
  if (legacy::connectionHandleValue() == 0 && legacy::openConnection() != 0) {
    ACE_DEBUG((LM_DEBUG, "%T Initializing Plover connection failed in datastreamserver.\n"));
    return;
  }
  if (r != legacy::CommandGatherer::Result::Complete) return;
  switch (gGatherer.letter()) {
    case 'A': stopCommand(); break;
    case 'B': startCommand(); break;
    default: break;  // the command server's letters
  }
}

// Restores the values the variables start with; the session and the tasks stay as they are.
void reset() {
  for (int c = 0; c < 2; ++c) {
    g_ucRange[c] = 0;
    g_ucLow[c] = 64;
    g_ucMedium[c] = 4;
    g_lRunTime[c] = 0;
  }
  g_ulDataProtocol = 0;
  g_bMethodParamChanged = 1;
  bDsPloverRunning = false;
  lCounter = -1;
  gGatherer = legacy::CommandGatherer();
}

long counter() { return lCounter; }
bool running() { return bDsPloverRunning; }

}  // namespace legacyds

namespace dsinternal {

void legacyRunStart() {
  const eSerialProtocol_t p = IpParamsGetSerialProtocol();
  if (p != eWren && p != eFinch && p != eHeron) return;
  for (int c = 1; c <= 2; ++c) {
    // Channels count from 1 in the settings and from 0 in SetDSDividingParams. Refused divisors
    // leave the previous ones in force.
    if (SetDSDividingParams(c - 1, GetDSDivisorFactor(c, 0), GetDSDivisorFactor(c, 1)) != 0) {
      ACE_ERROR((LM_ERROR, "%T DataStream: divisors of channel %d in the settings refused\n", c));
    }
  }
  lCounter = 0;
}

}  // namespace dsinternal

// Channels count from 1 here; any other number reads as 0, and the setter below ignores it.
unsigned char GetDSWrenRange(unsigned long ulChannel) {
  return ulChannel == 1 || ulChannel == 2 ? g_ucRange[ulChannel - 1].load() : 0;
}

void SetDSWrenRange(unsigned long ulChannel, unsigned char ucRange) {
  if (ulChannel == 1 || ulChannel == 2) g_ucRange[ulChannel - 1] = ucRange;
}

void SetDSWrenDataProtocol(unsigned long ulDataProtocol) { g_ulDataProtocol = ulDataProtocol; }
unsigned long GetDSWrenDataProtocol() { return g_ulDataProtocol; }

void SetDSRunTime(unsigned long ulChannel, long lRunTime) {
  if (ulChannel == 1 || ulChannel == 2) g_lRunTime[ulChannel - 1] = lRunTime;
}

void SetDSMethodChanged(unsigned char bMethodParamChanged) { g_bMethodParamChanged = bMethodParamChanged; }

// Checks everything before storing, so a refused call (result 1) changes neither divisor. The
// channel counts from 0 here, unlike in the functions around it.
unsigned char SetDSDividingParams(int iChannel, unsigned char ucLow, unsigned char ucMedium) {
  if ((iChannel != 0 && iChannel != 1) || !validLow(ucLow) || !validMedium(ucMedium)) return 1;
  g_ucLow[iChannel] = ucLow;
  g_ucMedium[iChannel] = ucMedium;
  return 0;
}

unsigned long DataStreamLegacyStart(xDS_t* session) {
  std::lock_guard<std::mutex> lock(gTaskLock);
  if (gServerTask.joinable()) return 0;  // started once
  gSession = session;
  legacy::DataStreamHooks hooks;
  hooks.setMethodChanged = [](int v) { SetDSMethodChanged(static_cast<unsigned char>(v)); };
  hooks.setWrenRange = [](int c, int r) { SetDSWrenRange(static_cast<unsigned long>(c), static_cast<unsigned char>(r)); };
  hooks.getWrenRange = [](int c) { return static_cast<int>(GetDSWrenRange(static_cast<unsigned long>(c))); };
  hooks.setWrenDataProtocol = [](int v) { SetDSWrenDataProtocol(static_cast<unsigned long>(v)); };
  hooks.setRunTime = [](int c, int t) { SetDSRunTime(static_cast<unsigned long>(c), t); };
  InstLegacySetDataStreamHooks(hooks);
  // Cleared before the threads start, or both would leave their loops at once.
  gStop = false;
  try {
    gSendTask = std::thread(DataStreamWrenSendTask);
    gServerTask = std::thread(DataStreamWrenServer);
  } catch (const std::system_error& e) {
    // When the second thread cannot be created, the first is stopped and joined, so that no single
    // task is left running.
    gStop = true;
    if (gSendTask.joinable()) gSendTask.join();
    return static_cast<unsigned long>(e.code().value());
  }
  return 0;
}

// Joins both tasks before taking the hooks away. It can wait for a stop command in progress, which
// allows five seconds for storing, and must not be called from either task, as a thread cannot
// join itself.
void DataStreamLegacyStop() {
  std::lock_guard<std::mutex> lock(gTaskLock);
  gStop = true;
  if (gServerTask.joinable()) gServerTask.join();
  if (gSendTask.joinable()) gSendTask.join();
  InstLegacySetDataStreamHooks(legacy::DataStreamHooks{});
}
