// The write task: takes block packets from "q_pmech_msg" and writes each to the primary, then the
// secondary file (seek, write, flush). Queue messages carry the packet's 32-bit index in the pool.
#include <chrono>
#include <exception>
#include <thread>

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

void markForRetry(std::uint32_t block) { gRetry[block].store(true); }

// Writes one packet to one file; 0 or the failing step's status.
unsigned long writeToFile(DbFileIo& io, int fd, const pmechPacket_t& packet) {
  if (fd < 0) return COMMIF_ERR_FILE_OPEN;
  unsigned long status = io.seek(fd, static_cast<std::int64_t>(packet.blkNum) * kBlockSize);
  if (status == 0) status = io.write(fd, packet.data, kBlockSize);
  if (status == 0) status = io.flush(fd);
  return status;
}

void handlePacket(pmechPacket_t& packet) {
  if (OSIF_IsPowerFailSeqActive()) {
    // Nothing may reach the files now; the block stays due for the next commit.
    markForRetry(packet.blkNum);
    OSX_LOG_ERROR((LM_ERROR, "%t pmechWriteTask - power fail, block %d kept modified\n",
                   static_cast<int>(packet.blkNum)));
    packet.inUse.store(0);
    return;
  }
  DbFileIo& io = pmechFileIo();
  std::lock_guard<std::mutex> files(fileMutex());
  unsigned long status = writeToFile(io, PDbase[0].fileHandle.load(), packet);
  if (status == 0) status = writeToFile(io, PDbase[1].fileHandle.load(), packet);
  if (status != 0) {
    markForRetry(packet.blkNum);
    OSX_LOG_ERROR((LM_ERROR, "%t pmechWriteTask - File IO error: %d, 0x%x\n", static_cast<int>(status),
                   static_cast<unsigned>(status)));
    OSX_LOG_ERROR((LM_ERROR, "%t pmechWriteTask - block %d kept modified\n", static_cast<int>(packet.blkNum)));
  }
  packet.inUse.store(0);
}

void PMechWriteTask(void*) {
  for (;;) {
    std::uint32_t index = 0;
    unsigned long count = 0;
    if (osxMsgRecv(gQueue, &index, sizeof(index), &count, OSX_INFINITE_TIMEOUT) != 0) {
      if (gEnded.load()) break;
      continue;
    }
    if (count != sizeof(index)) continue;
    if (index == kStopMessage) break;
    if (index >= static_cast<std::uint32_t>(kBlockCount)) continue;
    pmechPacket_t& packet = pmechPackets[index];
    try {
      handlePacket(packet);
    } catch (const std::exception& e) {
      markForRetry(packet.blkNum);
      OSX_LOG_ERROR((LM_ERROR, "%t PMechWriteTask std::exception: %s\n", e.what()));
      packet.inUse.store(0);
    } catch (...) {
      markForRetry(packet.blkNum);
      OSX_LOG_ERROR((LM_ERROR, "%t PMechWriteTask any exception\n"));
      packet.inUse.store(0);
    }
    gDone.fetch_add(1);
  }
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
  while (gRunning.load() && gDone.load() < count) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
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
}

bool waitWriterIdle(unsigned long timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    bool busy = false;
    for (const auto& p : pmechPackets) {
      if (p.inUse.load()) {
        busy = true;
        break;
      }
    }
    if (!busy) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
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
