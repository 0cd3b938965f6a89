// The running periodic record, the queue of its copies and the model thread's side of it.
#include "EscherThreads.h"
#include "IocShell.h"
#include "ThreadSafeQueue.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace {
sPeriodicData periodicData{};  // written only by the receive thread
ThreadSafeQueue<sPeriodicData> PdrQueue;
std::atomic<unsigned> PdrQueueMaxSize{0};

// Between runs the model thread collects the records itself once per hold instead of waking for
// each (one every 10 ms). Records are still taken in order, one per loop pass; only the moment
// they are handed over moves, by less than the hold.
constexpr unsigned kBetweenRunsHoldMs = 100;
// Meanwhile the receive thread lets them gather on the line as long (a command's reply, or a change of
// the hold, still reads at once): the model takes them no more often, so a shorter gathering only
// wakes the receive thread for nothing. A changed digital input reaches the model at most this much
// later.
constexpr unsigned kBetweenRunsGatherMs = kBetweenRunsHoldMs;
constexpr long long kNever = -(1LL << 62);
std::atomic<unsigned> gHoldMs{0};
// Set while the model thread sleeps at most the hold because records are flowing.
std::atomic<bool> gTakerDueBack{false};
std::atomic<long long> gLastRecordMs{kNever};
// The digital byte of the last record of each word (bit 7 selects the status or the extended
// word); a record that changes it is handed over at once. Only the receive thread uses these.
int lastDigital[2] = {-1, -1};

long long nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool digitalChanged(std::uint16_t digData) {
  int& last = lastDigital[(digData >> 7) & 1u];
  const bool changed = last != static_cast<int>(digData & 0xFFu);
  last = static_cast<int>(digData & 0xFFu);
  return changed;
}

bool bit(unsigned value, int n) { return ((value >> n) & 1u) != 0; }
int nibble(unsigned value, int shift) { return static_cast<int>((value >> shift) & 0xFu); }
}  // namespace

int IocPeriodicDataReport(int id, std::uint32_t dataX, std::uint32_t dataA, std::uint32_t dataB, std::uint32_t dataC,
                          std::uint32_t dataD, std::uint16_t detRanges, std::uint16_t digData) {
  if (id < 0 || id >= 128) return 0;  // the link delivers 0-127 only
  periodicData.slotData[id] = dataX;
  ++periodicData.slotHits[id];
  ++periodicData.dTotalHits;
  periodicData.dDetectorA = dataA;
  periodicData.dDetectorB = dataB;
  periodicData.dDetectorC = dataC;
  periodicData.dDetectorD = dataD;
  periodicData.wDetRanges = detRanges;
  periodicData.dDigData = digData;
  periodicData.dId = static_cast<std::uint32_t>(id);
  const bool changed = digitalChanged(digData);
  PdrQueue.enqueue(periodicData);
  gLastRecordMs.store(nowMs());
  // The model thread sleeps on this, not on the queue. After the enqueue: a taker that has just
  // decided to sleep long either finds the record or is seen here as not due back.
  if (changed || gHoldMs.load() == 0 || !gTakerDueBack.load()) Escher_nonbusy_wake(0);
  return 0;
}

void SetPeriodicRecordHold(unsigned ms) {
  if (gHoldMs.exchange(ms) != ms) iocPaceReceive(ms != 0 ? kBetweenRunsGatherMs : 0);
}

unsigned PeriodicRecordSleepBound(unsigned wantedMs) {
  const unsigned hold = gHoldMs.load();
  // Flowing: a record came within the hold, so the next one is due before the hold ends. Once the
  // controller falls silent the taker sleeps its own time again and the next record wakes it.
  const bool flowing = hold != 0 && nowMs() - gLastRecordMs.load() < static_cast<long long>(hold);
  gTakerDueBack.store(flowing);
  return flowing ? std::min(wantedMs, hold) : wantedMs;
}

unsigned PeriodicRecordHoldFor(SYS_RUNMODE_STATE_t runMode) {
  return runMode == SYS_RUNMODE_STATE_IDLE_e ? kBetweenRunsHoldMs : 0;
}

bool GetLastPeriodicData(int timeoutMs, sPeriodicData* out) {
  const unsigned waiting = static_cast<unsigned>(PdrQueue.size());
  if (waiting > PdrQueueMaxSize.load()) PdrQueueMaxSize = waiting;
  return PdrQueue.dequeue(timeoutMs, *out);
}

void ProcessPeriodicData(sPeriodicData* data) {
  const unsigned dig = data->dDigData;
  const unsigned ranges = data->wDetRanges;
  HDW_BRIDGE_ReceivePeriodicData(static_cast<int>(data->slotData[data->dId & 127u]), static_cast<int>(data->dId),
                                 bit(dig, 0), bit(dig, 1), bit(dig, 2), bit(dig, 3), bit(dig, 4), bit(dig, 5),
                                 bit(dig, 6), bit(dig, 7), static_cast<int>(data->dDetectorA), nibble(ranges, 4),
                                 static_cast<int>(data->dDetectorB), nibble(ranges, 0),
                                 static_cast<int>(data->dDetectorC), nibble(ranges, 12),
                                 static_cast<int>(data->dDetectorD), nibble(ranges, 8));
}

unsigned GetExternalEventCount() { return static_cast<unsigned>(PdrQueue.size()); }
unsigned GetMaxExternalEvents() { return PdrQueueMaxSize.load(); }
void ResetMaxExternalEvents() { PdrQueueMaxSize = 0; }
