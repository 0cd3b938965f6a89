#pragma once
// State shared by the database's source files: the images, their block statuses and the lock.
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "LittleEndian.h"
#include "PMech.h"

namespace pmech {

struct DbControl {
  std::array<std::uint8_t, kImageSize> PDb{};
  std::array<blockStat_t, kBlockCount> blkStat{};
  std::atomic<int> fileHandle{-1};
};

// PDbase[0] primary (PDBASE.DAT), PDbase[1] secondary (SDBASE.DAT); PDBase_Persistence holds a slot's image.
extern DbControl PDbase[2];
extern DbControl PDBase_Persistence;

// Guards the images, the block statuses and the slot names. Taken after the data lock, never before it.
std::mutex& dbMutex();

// ---- Block format ---------------------------------------------------------------------------------
using osxbytes::getLe32;
using osxbytes::getLe64;
using osxbytes::putLe32;
using osxbytes::putLe64;

constexpr int kChecksumOffset = 504;
constexpr int kWriteCountOffset = 508;

inline std::uint8_t* blockOf(DbControl& db, int block) { return db.PDb.data() + block * kBlockSize; }

// Sum of the 504 data bytes, each unsigned.
std::uint32_t blockChecksum(const std::uint8_t* block);
inline bool blockValid(const std::uint8_t* block) {
  return blockChecksum(block) == getLe32(block + kChecksumOffset);
}
// Stores the checksum; adds one to the write count when countWrite.
void blockUpdate(std::uint8_t* block, bool countWrite = true);

// ---- Write task (WriteTask.cpp) -------------------------------------------------------------------
// Copies block blkNum of copy dbIndex into a free packet and queues it; 0 or the send status.
// Waits in 20 ms steps while all packets are in flight.
unsigned long queueBlock(int blkNum, int dbIndex);
// Packets queued so far (take it with dbMutex held to cover every commit before it), and a wait until
// the write task has finished with that many; false when the deadline passed first.
std::uint64_t packetsQueued();
bool waitPacketsDone(std::uint64_t count, unsigned long timeoutMs);
// Blocks whose last write failed or was discarded; each is reported once.
bool takeRetry(int block);
// Held by the write task while it writes one packet, and by whoever closes the files.
std::mutex& fileMutex();
void stopWriteTask();
bool writeTaskRunning();

// ---- Store (BlockStore.cpp), with dbMutex held ----------------------------------------------------
// Update (checksum, write count + 1) and queue a primary block; status up to date when queued.
unsigned long commitBlockLocked(int block);
void foldRetriesLocked();
int commitLocked();
// Slot names back to their start values (SolutionSlots.cpp).
void resetSolutionNamesLocked();

}  // namespace pmech
