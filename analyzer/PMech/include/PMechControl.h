#pragma once
// Views into the database's state and its orderly end, for the program's shutdown, tests and benchmarks.
#include <cstdint>

#include "PMech.h"

namespace pmech {

// Status of one block of one copy (0 primary, 1 secondary) as the next commit sees it.
blockStat_t blockStatus(int copy, int block);
// Copies the 512 bytes of one block of one copy.
void copyBlock(int copy, int block, std::uint8_t* out512);
// Waits until every commit on its way has queued its blocks and every packet queued then has been
// written (or discarded); false when the deadline passed. Commits of the calling thread are not
// waited for.
bool waitWriterIdle(unsigned long timeoutMs);

// Held around work that ends in a commit (the commit command stores every domain's data first):
// waitWriterIdle counts it as a commit on its way, so a shutdown that starts meanwhile keeps it.
void beginCommit();
void endCommit();
struct CommitOnItsWay {
  CommitOnItsWay() { beginCommit(); }
  ~CommitOnItsWay() { endCommit(); }
  CommitOnItsWay(const CommitOnItsWay&) = delete;
  CommitOnItsWay& operator=(const CommitOnItsWay&) = delete;
};
// Stops the write task after the packets already queued, closes the files and forgets the image,
// the statuses and the slot names, so that a later PMechStartup starts afresh.
void shutdown();

}  // namespace pmech
