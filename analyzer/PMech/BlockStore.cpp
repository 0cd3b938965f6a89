// The two database copies: reading and validating the files, the block-by-block repair at start-up,
// the version stamp and the commit that hands modified blocks to the write task.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <string>

#include "DbState.h"
#include "HostEnv.h"
#include "PMechControl.h"
#include "PMechFileIo.h"
#include "ParameterServerServices.h"
#include "PlatformStatus.h"
#include "osxLog.h"

namespace pmech {

DbControl PDbase[2];
DbControl PDBase_Persistence;

std::mutex& dbMutex() {
  static std::mutex m;
  return m;
}

namespace {

const char* const kPrimaryFile = "/var/halvex/PDBASE.DAT";
const char* const kSecondaryFile = "/var/halvex/SDBASE.DAT";

bool sameBlock(int block) {
  return std::memcmp(blockOf(PDbase[0], block), blockOf(PDbase[1], block), kBlockSize) == 0;
}

// Copies block b of copy `from` over copy `to`, updates and queues it; status up to date when queued.
unsigned long mirrorBlock(int block, int from, int to) {
  std::memcpy(blockOf(PDbase[to], block), blockOf(PDbase[from], block), kBlockSize);
  blockUpdate(blockOf(PDbase[to], block));
  unsigned long status = queueBlock(block, to);
  if (status == 0) PDbase[to].blkStat[block] = eBlkStatUptodate;
  return status;
}

// Drops a block invalid in both copies: zeros (checksum 0, write count 1) in both images and files.
unsigned long pmechBlockInit(int block, int copy) {
  std::uint8_t* b = blockOf(PDbase[copy], block);
  std::memset(b, 0, kBlockSize);
  blockUpdate(b);
  unsigned long status = queueBlock(block, copy);
  if (status == 0) PDbase[copy].blkStat[block] = eBlkStatUninit;
  return status;
}

// Step 3 of start-up; returns the start-up result (0 or 1).
// A fresh database has every block uninitialised: one line tells of them all, not one per block. In a
// database made at this start that is its normal state, said once plainly before: the line is then
// a debug line.
void logUninitialised(int count, int first, int last, bool madeNow) {
  if (madeNow) {
    if (count > 0) {
      OSX_LOG_DEBUG(4, (LM_DEBUG,
                        "Uninitialized blocks found, both primary and secondary db are not up to date for %d blocks "
                        "from block [%d] to [%d]\n",
                        count, first, last));
    }
  } else if (count == 1) {
    OSX_LOG_ERROR((LM_ERROR,
                   "Uninitialized blocks found, both primary and secondary db are not up to date for block [%d]\n",
                   first));
  } else if (count > 1) {
    OSX_LOG_ERROR((LM_ERROR,
                   "Uninitialized blocks found, both primary and secondary db are not up to date for %d blocks "
                   "from block [%d] to [%d]\n",
                   count, first, last));
  }
}

SYS_PDB_CODE_t repairLocked(bool madeNow) {
  SYS_PDB_CODE_t result = SYS_PDB_CODE_SUCCESS_e;
  int uninitialised = 0, firstUninitialised = -1, lastUninitialised = -1;
  for (int b = 0; b < kBlockCount; ++b) {
    blockStat_t& P = PDbase[0].blkStat[b];
    blockStat_t& S = PDbase[1].blkStat[b];
    unsigned long status = 0;
    if (P == eBlkStatUptodate) {
      if (!sameBlock(b)) status = mirrorBlock(b, 0, 1);
    } else if (S == eBlkStatUptodate) {
      status = mirrorBlock(b, 1, 0);
      if (status == 0) OSX_LOG_ERROR((LM_ERROR, "Secondary db used for block[%d]\n", b));
    } else if (P == eBlkStatUninit) {
      P = eBlkStatModified;
      if (uninitialised++ == 0) firstUninitialised = b;
      lastUninitialised = b;
      if (!sameBlock(b)) status = mirrorBlock(b, 0, 1);
    } else {
      OSX_LOG_ERROR((LM_ERROR, "Primary and secondary invalid, dropped!\n"));
      status = pmechBlockInit(b, 0);
      if (status == 0) status = pmechBlockInit(b, 1);
      result = SYS_PDB_CODE_NODB_INITIALIZED_e;
    }
    if (status != 0) break;
  }
  logUninitialised(uninitialised, firstUninitialised, lastUninitialised, madeNow);
  return result;
}

// The version as two bytes: the integer part and the two decimals, rounded (4.03 is stored as 4, 3).
void versionBytes(double version, unsigned char* major, unsigned char* minor) {
  const double whole = std::floor(version);
  *major = static_cast<unsigned char>(static_cast<unsigned>(whole) & 0xFFu);
  *minor = static_cast<unsigned char>(static_cast<unsigned>(std::lround((version - whole) * 100.0)) & 0xFFu);
}

void stampVersion() {
  unsigned char major = 0, minor = 0;
  versionBytes(GetSoftwareVersion(), &major, &minor);
  unsigned char storedMajor = 0, storedMinor = 0;
  PMechReadUc(SYS_PDB_INDEX_PEKR_FIRMWAREVERSION_MAJOR_e, 0, &storedMajor);
  PMechReadUc(SYS_PDB_INDEX_PEKR_FIRMWAREVERSION_MINOR_e, 0, &storedMinor);
  if (storedMajor != major || storedMinor != minor) {
    SetFirmwareVersionMajor(major);
    SetFirmwareVersionMinor(minor);
    PMechCommit();
  }
}

void closeFilesLocked() {
  std::lock_guard<std::mutex> files(fileMutex());
  for (DbControl& db : PDbase) {
    const int fd = db.fileHandle.exchange(-1);
    if (fd >= 0) pmechFileIo().close(fd);
  }
}

}  // namespace

void foldRetriesLocked() {
  for (int b = 0; b < kBlockCount; ++b) {
    if (takeRetry(b)) PDbase[0].blkStat[b] = eBlkStatModified;
  }
}

unsigned long commitBlockLocked(int block) {
  blockUpdate(blockOf(PDbase[0], block));
  unsigned long status = queueBlock(block, 0);
  if (status == 0) PDbase[0].blkStat[block] = eBlkStatUptodate;
  return status;
}

int commitLocked() {
  foldRetriesLocked();
  for (int b = 0; b < kBlockCount; ++b) {
    if (PDbase[0].blkStat[b] != eBlkStatModified) continue;
    const unsigned long status = commitBlockLocked(b);
    if (status != 0) return static_cast<int>(status);
  }
  return 0;
}

blockStat_t blockStatus(int copy, int block) {
  if (copy < 0 || copy > 1 || block < 0 || block >= kBlockCount) return eBlkStatUninit;
  std::lock_guard<std::mutex> lock(dbMutex());
  foldRetriesLocked();
  return PDbase[copy].blkStat[block];
}

void copyBlock(int copy, int block, std::uint8_t* out512) {
  if (copy < 0 || copy > 1 || block < 0 || block >= kBlockCount) return;
  std::lock_guard<std::mutex> lock(dbMutex());
  std::memcpy(out512, blockOf(PDbase[copy], block), kBlockSize);
}

void shutdown() {
  stopWriteTask();
  std::lock_guard<std::mutex> lock(dbMutex());
  closeFilesLocked();
  for (DbControl* db : {&PDbase[0], &PDbase[1], &PDBase_Persistence}) {
    db->PDb.fill(0);
    db->blkStat.fill(eBlkStatUninit);
  }
  resetSolutionNamesLocked();
}

}  // namespace pmech

using namespace pmech;

unsigned long pmechRead_ValidatePDb(int index, const char* fileName) {
  if (index < 0 || index > 1 || fileName == nullptr) return COMMIF_ERR_FILE_OPEN;
  DbControl& db = PDbase[index];
  db.blkStat.fill(eBlkStatUninit);
  DbFileIo& io = pmechFileIo();
  int fd = -1;
  // A file that is not there is made at once: trying to open it first only logs a failure that is none.
  struct stat st {};
  unsigned long status = ::stat(fileName, &st) != 0 && errno == ENOENT ? static_cast<unsigned long>(COMMIF_ERR_FILE_OPEN)
                                                                     : io.openExisting(fileName, "pmech_r", &fd);
  if (status != 0) {
    OSX_LOG_DEBUG(4, (LM_DEBUG, "%t pmechRead_ValidatePDb - open file status (creating new file): %d, 0x%x\n",
                      static_cast<int>(status), static_cast<unsigned>(status)));
    if (status != COMMIF_ERR_FILE_OPEN) return status;
    status = io.create(fileName, "pmech_file", &fd);
    if (status == 0) db.fileHandle.store(fd);
    return status;
  }
  db.fileHandle.store(fd);
  unsigned long got = 0;
  status = io.read(fd, db.PDb.data(), static_cast<unsigned long>(kImageSize), &got);
  const int whole = status == 0 ? kBlockCount : static_cast<int>(std::min<unsigned long>(got, kImageSize) / kBlockSize);
  for (int b = 0; b < whole; ++b) {
    db.blkStat[b] = blockValid(blockOf(db, b)) ? eBlkStatUptodate : eBlkStatInvalid;
  }
  // A short or failed read keeps the file. The rest is tried block by block, so that an unreadable
  // spot costs only its own blocks; what cannot be read stays uninitialised and the repair rewrites
  // it in place.
  for (int b = whole; b < kBlockCount; ++b) {
    // An unread block is zeros, never the torn rest of the whole-file read.
    std::uint8_t* dst = blockOf(db, b);
    std::memset(dst, 0, kBlockSize);
    unsigned long n = 0;
    if (io.seek(fd, static_cast<std::int64_t>(b) * kBlockSize) != 0) continue;
    if (io.read(fd, dst, kBlockSize, &n) == 0 && n == kBlockSize) {
      db.blkStat[b] = blockValid(dst) ? eBlkStatUptodate : eBlkStatInvalid;
    } else {
      std::memset(dst, 0, kBlockSize);
    }
  }
  return 0;
}

SYS_PDB_CODE_t PMechStartup() {
  SYS_PDB_CODE_t result = SYS_PDB_CODE_SUCCESS_e;
  if (pmechWriteTaskInit() != 0) {
    result = SYS_PDB_CODE_FILESYS_FAIL_e;
  } else {
    std::lock_guard<std::mutex> lock(dbMutex());
    // Neither file there: a new folder, or a database removed to start afresh.
    bool madeNow = true;
    for (const char* file : {kPrimaryFile, kSecondaryFile}) {
      struct stat st {};
      if (::stat(hostenv::path(file).c_str(), &st) == 0 || errno != ENOENT) madeNow = false;
    }
    if (madeNow) {
      ACE_DEBUG((LM_INFO, "%T Parameter database not found: starting from defaults (normal in a new folder; "
                             "%s and %s are made now)\n",
                    hostenv::path(kPrimaryFile).c_str(), hostenv::path(kSecondaryFile).c_str()));
    }
    int copy = 0;
    for (const char* file : {kPrimaryFile, kSecondaryFile}) {
      const std::string path = hostenv::path(file);
      const unsigned long status = pmechRead_ValidatePDb(copy++, path.c_str());
      if (status != 0) {
        // Said once and plainly: everything after this runs on defaults and keeps no setting.
        OSX_LOG_ERROR((LM_ERROR, "%T The parameter database cannot be written: %s cannot be opened or created, status[%d]\n",
                       path.c_str(), static_cast<int>(status)));
        return SYS_PDB_CODE_FILESYS_FAIL_e;
      }
    }
    result = repairLocked(madeNow);
  }
  if (result != SYS_PDB_CODE_FILESYS_FAIL_e) stampVersion();
  PMechLoadSolutionNameList();
  return result;
}

int PMechCommit() {
  const CommitOnItsWay onItsWay;
  OSX_LOG_ERROR((LM_ERROR, "\n%T WriteToPersistent\n"));
  std::lock_guard<std::mutex> lock(dbMutex());
  return commitLocked();
}

void PMechClose() {
  std::lock_guard<std::mutex> lock(dbMutex());
  closeFilesLocked();
}
