// The write task: takes block packets from "q_pmech_msg" and writes them to the primary, then the
// secondary file (seek and write each, one flush per file for all packets waiting). Queue messages
// carry the packet's 32-bit index in the pool.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>

#include "DbState.h"
#include "OsifBridge.h"
#include "PMechControl.h"
#include "PMechFileIo.h"
#include "osxLog.h"
#include "osxMessage.h"

namespace pmech {
namespace {

struct pmechPacket_t {
  std::atomic<unsigned char> inUse{0};  // 1 while queued or being written
  std::uint32_t blkNum = 0;
  std::uint8_t data[kBlockSize];
};

constexpr unsigned long kQueueBytes = 2836;
constexpr long kQueueMessages = kBlockCount;
constexpr unsigned long kPoolWaitMs = 20;
// Message that ends the task (only sent by shutdown).
constexpr std::uint32_t kStopMessage = 0xFFFFFFFFu;

pmechPacket_t pmechPackets[kBlockCount];
std::atomic<bool> gRetry[kBlockCount];
osxHANDLE gQueue = nullptr;
osxTaskHandle_t gTask = nullptr;
std::atomic<bool> gRunning{false};
std::atomic<bool> gEnded{false};
// Packets handed to the queue, and packets the task has finished with (written, failed or discarded).
// The queue keeps order, so once `gDone` reaches a count taken from `gSent`, every packet queued
// before that moment is off the queue.
std::atomic<std::uint64_t> gSent{0};
std::atomic<std::uint64_t> gDone{0};

// Commits on their way (PMechCommit and the work announced with PMechBeginCommit), and those of
// this thread, which a wait on this thread must not wait for.
std::atomic<int> gCommits{0};
thread_local int tCommits = 0;
// Woken when packets are done or a commit has queued its blocks.
std::mutex gIdleMutex;
std::condition_variable gIdle;

void markForRetry(std::uint32_t block) { gRetry[block].store(true); }

void notifyIdleWaiters() {
  { std::lock_guard<std::mutex> lock(gIdleMutex); }
  gIdle.notify_all();
}

void keepModified(const pmechPacket_t& packet) {
  markForRetry(packet.blkNum);
  OSX_LOG_ERROR((LM_ERROR, "%t pmechWriteTask - block %d kept modified\n", static_cast<int>(packet.blkNum)));
}

void logIoError(unsigned long status) {
  OSX_LOG_ERROR((LM_ERROR, "%t pmechWriteTask - File IO error: %d, 0x%x\n", static_cast<int>(status),
                 static_cast<unsigned>(status)));
}

// Writes the batch's packets to one file and flushes it once; `ok` says which packets take part and
// is cleared for each that failed (a failed flush fails them all). Logs the first error.
void writeBatchToFile(DbFileIo& io, int fd, pmechPacket_t* const* batch, std::size_t n, bool* ok) {
  unsigned long first = 0;
  bool any = false;
  for (std::size_t i = 0; i < n; ++i) {
    if (!ok[i]) continue;
    unsigned long status = fd < 0 ? static_cast<unsigned long>(COMMIF_ERR_FILE_OPEN)
                                  : io.seek(fd, static_cast<std::int64_t>(batch[i]->blkNum) * kBlockSize);
    if (status == 0) status = io.write(fd, batch[i]->data, kBlockSize);
    if (status != 0) {
      ok[i] = false;
      if (first == 0) first = status;
    } else {
      any = true;
    }
  }
  if (any) {
    if (const unsigned long status = io.flush(fd)) {
      for (std::size_t i = 0; i < n; ++i) ok[i] = false;
      if (first == 0) first = status;
    }
  }
  if (first != 0) logIoError(first);
}

// Writes a batch of packets: all to the primary, one flush, then those written there to the
// secondary, one flush. A block is thus never in flight to both files at once, as with one packet
// at a time, but a full commit costs two flushes instead of two per block.
void handleBatch(pmechPacket_t* const* batch, std::size_t n) {
  bool ok[kBlockCount];
  std::size_t due = 0;
  for (std::size_t i = 0; i < n; ++i) {
    ok[i] = !OSIF_IsPowerFailSeqActive();
    if (!ok[i]) {
      // Nothing may reach the files now; the block stays due for the next commit.
      markForRetry(batch[i]->blkNum);
      OSX_LOG_ERROR((LM_ERROR, "%t pmechWriteTask - power fail, block %d kept modified\n",
                     static_cast<int>(batch[i]->blkNum)));
    } else {
      ++due;
    }
  }
  if (due > 0) {
    DbFileIo& io = pmechFileIo();
    std::lock_guard<std::mutex> files(fileMutex());
    bool wanted[kBlockCount];
    std::copy(ok, ok + n, wanted);
    writeBatchToFile(io, PDbase[0].fileHandle.load(), batch, n, ok);
    writeBatchToFile(io, PDbase[1].fileHandle.load(), batch, n, ok);
    for (std::size_t i = 0; i < n; ++i)
      if (wanted[i] && !ok[i]) keepModified(*batch[i]);
  }
}

void PMechWriteTask(void*) {
  pmechPacket_t* batch[kBlockCount];
  std::uint64_t received = 0;  // packet messages taken off the queue
  bool stop = false;
  while (!stop) {
    std::size_t n = 0;
    // One message, waiting for it; then, without waiting, those already sent (gSent counts a packet
    // once its message is on the queue).
    do {
      std::uint32_t index = 0;
      unsigned long count = 0;
      if (osxMsgRecv(gQueue, &index, sizeof(index), &count, OSX_INFINITE_TIMEOUT) != 0) {
        if (gEnded.load()) stop = true;
        break;
      }
      if (count != sizeof(index)) continue;
      if (index == kStopMessage) {
        stop = true;
        break;
      }
      ++received;
      if (index >= static_cast<std::uint32_t>(kBlockCount)) continue;
      batch[n++] = &pmechPackets[index];
    } while (n < static_cast<std::size_t>(kBlockCount) && gSent.load() > received);
    if (n == 0) continue;
    try {
      handleBatch(batch, n);
    } catch (const std::exception& e) {
      for (std::size_t i = 0; i < n; ++i) markForRetry(batch[i]->blkNum);
      OSX_LOG_ERROR((LM_ERROR, "%t PMechWriteTask std::exception: %s\n", e.what()));
    } catch (...) {
      for (std::size_t i = 0; i < n; ++i) markForRetry(batch[i]->blkNum);
      OSX_LOG_ERROR((LM_ERROR, "%t PMechWriteTask any exception\n"));
    }
    for (std::size_t i = 0; i < n; ++i) batch[i]->inUse.store(0);
    gDone.fetch_add(n);
    notifyIdleWaiters();
  }
}

// Waits until `done` holds or the deadline passes (then false); woken by the write task and commits.
template <class Done>
bool waitUntil(std::chrono::steady_clock::time_point deadline, Done done) {
  std::unique_lock<std::mutex> lock(gIdleMutex);
  return gIdle.wait_until(lock, deadline, [&] { return !gRunning.load() || done(); });
}

}  // namespace

unsigned long queueBlock(int blkNum, int dbIndex) {
  if (!gRunning.load()) return SYS_PDB_CODE_FILESYS_FAIL_e;  // nobody would ever free a packet
  std::uint32_t slot = 0;
  for (;;) {
    for (slot = 0; slot < static_cast<std::uint32_t>(kBlockCount); ++slot) {
      unsigned char expected = 0;
      if (pmechPackets[slot].inUse.compare_exchange_strong(expected, 1)) break;
    }
    if (slot < static_cast<std::uint32_t>(kBlockCount)) break;
    osxSleep(kPoolWaitMs);
  }
  pmechPacket_t& packet = pmechPackets[slot];
  std::memcpy(packet.data, blockOf(PDbase[dbIndex], blkNum), kBlockSize);
  packet.blkNum = static_cast<std::uint32_t>(blkNum);
  unsigned long status = osxMsgSend(gQueue, &slot, sizeof(slot), nullptr);
  if (status != 0) {
    packet.inUse.store(0);
  } else {
    gSent.fetch_add(1);
  }
  return status;
}

std::uint64_t packetsQueued() { return gSent.load(); }

bool waitPacketsDone(std::uint64_t count, unsigned long timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  return waitUntil(deadline, [&] { return gDone.load() >= count; });
}

std::mutex& fileMutex() {
  static std::mutex m;
  return m;
}

bool takeRetry(int block) { return gRetry[block].exchange(false); }

bool writeTaskRunning() { return gRunning.load(); }

void stopWriteTask() {
  if (!gRunning.load()) return;
  std::uint32_t stop = kStopMessage;
  osxMsgSend(gQueue, &stop, sizeof(stop), nullptr);
  osxEndOtherTask(gTask);
  gEnded.store(true);
  osxMsgQueueDelete(gQueue);
  gQueue = nullptr;
  gTask = nullptr;
  gRunning.store(false);
  for (auto& p : pmechPackets) p.inUse.store(0);
  for (auto& r : gRetry) r.store(false);
  notifyIdleWaiters();
}

bool waitWriterIdle(unsigned long timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // First the commits on their way queue their blocks (those of this thread cannot go on meanwhile),
  // then every packet queued up to then is written.
  if (!waitUntil(deadline, [] { return gCommits.load() - tCommits <= 0; })) return false;
  std::uint64_t queued = 0;
  {
    std::lock_guard<std::mutex> lock(dbMutex());
    queued = gSent.load();
  }
  return waitPacketsDone(queued,
                         static_cast<unsigned long>(std::max<long long>(
                             0, std::chrono::duration_cast<std::chrono::milliseconds>(
                                    deadline - std::chrono::steady_clock::now()).count())));
}

void beginCommit() {
  ++tCommits;
  gCommits.fetch_add(1);
}

void endCommit() {
  --tCommits;
  gCommits.fetch_sub(1);
  notifyIdleWaiters();
}

}  // namespace pmech

using namespace pmech;

unsigned long pmechWriteTaskInit() {
  if (gRunning.load()) return 0;
  osxHANDLE queue = nullptr;
  if (osxMsgQueueInit(kQueueBytes, kQueueMessages, &queue, "q_pmech_msg") != 0 || queue == nullptr) {
    OSX_LOG_ERROR((LM_ERROR, "%t pmechWriteTaskInit - unable to create queue\n"));
    return SYS_PDB_CODE_FILESYS_FAIL_e;
  }
  gQueue = queue;
  for (auto& p : pmechPackets) p.inUse.store(0);
  for (auto& r : gRetry) r.store(false);
  gSent.store(0);
  gDone.store(0);
  gEnded.store(false);
  osxTaskHandle_t task = nullptr;
  unsigned long status = osxBeginTask(PMechWriteTask, 0, 2, nullptr, &task, "task_pmechwrite");
  if (status != 0 || task == nullptr) {
    OSX_LOG_ERROR((LM_ERROR, "%t pmechWriteTaskInit - unable to create task: %d, 0x%x\n", static_cast<int>(status),
                   static_cast<unsigned>(status)));
    osxMsgQueueDelete(queue);
    gQueue = nullptr;
    return SYS_PDB_CODE_FILESYS_FAIL_e;
  }
  gTask = task;
  gRunning.store(true);
  return 0;
}
