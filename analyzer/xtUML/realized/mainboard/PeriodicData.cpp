// The running periodic record, the queue of its copies and the model thread's side of it.
#include "EscherThreads.h"
#include "IocShell.h"
#include "ThreadSafeQueue.h"

#include <atomic>

namespace {
sPeriodicData periodicData{};  // written only by the receive thread
ThreadSafeQueue<sPeriodicData> PdrQueue;
std::atomic<unsigned> PdrQueueMaxSize{0};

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
  PdrQueue.enqueue(periodicData);
  Escher_nonbusy_wake(0);  // the model thread sleeps on this, not on the queue
  return 0;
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
