// The nine solution slots under /var/halvex/Solutions/slotN: save the image with the slot's name and
// a readable description, load the method part back into the database, and the names in memory.
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DbState.h"
#include "HostEnv.h"
#include "IpParams.h"
#include "PMechFileIo.h"
#include "PlatformStatus.h"
#include "SolutionDetail.h"
#include "osxLog.h"

namespace pmech {
namespace {

// slotFolder builds the folder name from a single digit, so 9 is also the highest slot number it
// can express.
constexpr int kSlots = 9;
// Characters of a name without the terminator; the rows of FileList are one byte longer to hold
// it.
constexpr int kNameChars = 20;
constexpr mode_t kFolderMode = 0755;
// How long a load from the primary file waits for the blocks already committed (a full database is
// 684 blocks of two flushed writes each).
constexpr unsigned long kPendingWritesMs = 120000;

// Names start as "--" before the first start-up; entry 0 belongs to no slot.
char FileList[kSlots + 1][kNameChars + 1] = {"N/A", "--", "--", "--", "--", "--", "--", "--", "--", "--"};

// The trailing slash matters: slotFolder appends the slot's name directly to this path.
const char* const kSolutionsPath = "/var/halvex/Solutions/";

// Replaces the last character with the slot's digit, so slot 3 gives a path ending in "slot3". The
// slot must be a single digit, which callers ensure by checking the range or looping over 1 to
// kSlots.
std::string slotFolder(int slot) {
  std::string name = "slot0";
  name.back() = static_cast<char>('0' + slot);
  return hostenv::path(kSolutionsPath) + name;
}

// A slot counts as unnamed when its name is empty or begins with two dashes, so "--" and "--abc"
// are both refused for saving, while "-" and "-a" are names.
bool nameMissing(const char* name) { return name[0] == 0 || (name[1] != 0 && name[0] == '-' && name[1] == '-'); }

// 0 when the folder opens; otherwise errno.
int folderOpens(const std::string& path) {
  DIR* dir = ::opendir(path.c_str());
  // EIO stands in when errno is 0, because a result of 0 is reserved for a folder that opened.
  if (dir == nullptr) return errno == 0 ? EIO : errno;
  ::closedir(dir);
  return 0;
}

// Creates a missing folder; 0 when it opens afterwards, else the errno that stopped it.
int ensureFolder(const std::string& path) {
  const int err = folderOpens(path);
  // Covers the folder that already opens (0) as well as errors that creating it wouldn't cure,
  // such as missing permission. Only ENOENT goes on to mkdir.
  if (err != ENOENT) return err;
  ::mkdir(path.c_str(), kFolderMode);
  // The second open decides, not the result of mkdir, so a folder that another process created in
  // between is accepted too.
  return folderOpens(path);
}

// Keeps the two stages apart so that a caller can tell a file that couldn't be created from one
// that failed later. At most one of the two is nonzero, because replaceFile returns at once when
// the create fails.
struct WriteResult {
  unsigned long open = 0;  // creating the temporary file
  unsigned long data = 0;  // the write, the flush or the rename
};

// Replaces a file through a temporary name: create, write, flush, close, rename.
WriteResult replaceFile(const std::string& path, const char* descName, const std::uint8_t* bytes, unsigned long n) {
  DbFileIo& io = pmechFileIo();
  // The temporary file sits in the same folder as the target, which keeps the rename within one
  // file system.
  const std::string tmp = path + ".tmp";
  WriteResult r;
  int fd = -1;
  r.open = io.create(tmp, descName, &fd);
  if (r.open != 0) return r;
  // Each step runs only if the one before it succeeded, except the close, which must happen either
  // way to release the descriptor. The flush comes before the rename so that the final name isn't
  // given to data still waiting to be written. Until the rename, an existing file at path is
  // untouched.
  r.data = io.write(fd, bytes, n);
  if (r.data == 0) r.data = io.flush(fd);
  io.close(fd);
  if (r.data == 0) r.data = io.rename(tmp, path);
  // A failed write, flush or rename leaves no temporary file behind.
  if (r.data != 0) ::unlink(tmp.c_str());
  return r;
}

// Makes sure the Solutions folder and the slot's folder exist; 0 or 1.
int prepareFolders(const std::string& slotDir) {
  // The parent folder is handled before the slot's folder, because mkdir creates a single level
  // only. For each, a missing folder is created, while another error ends the preparation with 1.
  const std::string solutions = hostenv::path(kSolutionsPath);
  const int solErr = folderOpens(solutions);
  if (solErr != 0 && solErr != ENOENT) {
    OSX_LOG_DEBUG(5, (LM_DEBUG, "%t PMechSaveSolutionToSlot -5 fail to open %s  (creating new file): \n",
                      solutions.c_str()));
    return 1;
  }
  if (solErr == ENOENT && ensureFolder(solutions) != 0) {
    OSX_LOG_DEBUG(5, (LM_DEBUG, "%t PMechSaveSolutionToSlot -4 fail to open %s  (creating new file): \n",
                      solutions.c_str()));
    return 1;
  }
  const int slotErr = folderOpens(slotDir);
  if (slotErr != 0 && slotErr != ENOENT) {
    OSX_LOG_DEBUG(5, (LM_DEBUG, "%t PMechSaveSolutionToSlot -2 fail to open %s path: \n", slotDir.c_str()));
    return 1;
  }
  if (slotErr == ENOENT && ensureFolder(slotDir) != 0) {
    OSX_LOG_DEBUG(5, (LM_DEBUG, "%t PMechSaveSolutionToSlot -1 fail to create sub folder %s \n", slotDir.c_str()));
    return 1;
  }
  return 0;
}

// Both callers use this as their last step after success and outside dbMutex, so a refused or
// failed save or load leaves the application name as it was.
void setApplicationName(const std::string& name) {
  InstrumentApplicationSet(name.c_str());
  IpParamsFlashUpdate();
}

// Returns a copy made under dbMutex, so the caller can use it after the lock is released. It must
// not be called with that mutex already held, since std::mutex isn't recursive.
std::string slotName(int slot) {
  std::lock_guard<std::mutex> lock(dbMutex());
  return FileList[slot];
}

}  // namespace

// Takes no lock itself: the caller must hold dbMutex, which guards FileList elsewhere. Clearing
// the whole table first removes the tails of longer names, which would otherwise remain readable
// behind the "--" through PMechReadSolutionName.
void resetSolutionNamesLocked() {
  std::memset(FileList, 0, sizeof(FileList));
  std::strcpy(FileList[0], "N/A");
  for (int s = 1; s <= kSlots; ++s) std::strcpy(FileList[s], "--");
}

}  // namespace pmech

using namespace pmech;

// Returns 8 for a slot out of range, 9 for an unnamed slot, 1 when the folders can't be prepared,
// and otherwise the file status that ended the save, or 0. Files are written in the order
// database, name, detail, and the application name is set last.
int PMechSaveSolutionToSlot(int index) {
  if (index < 1 || index > kSlots) {
    // Slot 0 is refused like other invalid numbers, but without a log line; PMechLoadSolution does
    // the same.
    if (index != 0) OSX_LOG_DEBUG(5, (LM_DEBUG, "%t PMechSaveSolutionToSlot invalid slot! \n"));
    return 8;
  }
  std::string name;
  std::vector<std::uint8_t> image(kImageSize);
  {
    // Name and image are copied under one lock, so they belong to the same moment. The file work
    // that follows uses the copies and doesn't hold up other users of the database.
    std::lock_guard<std::mutex> lock(dbMutex());
    if (nameMissing(FileList[index])) return 9;
    name = FileList[index];
    std::memcpy(image.data(), PDbase[0].PDb.data(), kImageSize);
  }
  const std::string folder = slotFolder(index);
  DbFileIo& io = pmechFileIo();
  int fd = -1;
  // A probe that picks the path: a file that opens proves the folders exist, COMMIF_ERR_FILE_OPEN
  // leads to preparing them, and another status ends the save before the existing file is touched.
  unsigned long status = io.openExisting(folder + "/SOLUTIONDB.DAT", "pmech_r", &fd);
  if (status == 0) {
    io.close(fd);
  } else if (status != COMMIF_ERR_FILE_OPEN) {
    OSX_LOG_DEBUG(5, (LM_DEBUG, "%t PMechSaveSolutionToSlot -6 solution db exists but not readable: %s, 0x%x\n",
                      folder.c_str(), static_cast<unsigned>(status)));
    return static_cast<int>(status);
  } else if (prepareFolders(folder) != 0) {
    return 1;
  }

  WriteResult r = replaceFile(folder + "/SOLUTIONDB.DAT", "pmech_r", image.data(), kImageSize);
  if (r.open != 0 || r.data != 0) {
    status = r.open != 0 ? r.open : r.data;
    OSX_LOG_DEBUG(5, (LM_DEBUG, "%t pmechRead_ValidatePDb - can't write to file status (creating new file): %d, 0x%x\n",
                      static_cast<int>(status), static_cast<unsigned>(status)));
    return static_cast<int>(status);
  }
  OSX_LOG_DEBUG(5, (LM_DEBUG, "%t pmechRead_ValidatePDb - write to file successfully(creating new file): %d, %s \n",
                    0, folder.c_str()));

  // The name is cut at its first newline because INFO.DAT holds a single line and
  // PMechLoadSolutionNameList stops reading there. "Gas\nA" is stored as "Gas\n"; without a
  // newline, find returns npos and substr keeps the whole name.
  std::string info = name.substr(0, name.find('\n')) + "\n";
  r = replaceFile(folder + "/INFO.DAT", "pmech_info_r", reinterpret_cast<const std::uint8_t*>(info.data()),
                  static_cast<unsigned long>(info.size()));
  if (r.open != 0) {
    OSX_LOG_DEBUG(5, (LM_DEBUG, "%t Open Solution Info file failed%d, %x\n", static_cast<int>(r.open),
                      static_cast<unsigned>(r.open)));
    return static_cast<int>(r.open);
  }
  if (r.data == 0) {
    OSX_LOG_DEBUG(5, (LM_DEBUG, "%t Write solution info file successfully: %s \n", name.c_str()));
  } else {
    OSX_LOG_DEBUG(5, (LM_DEBUG, "%t Write Solution Info file failed%d, %x\n", static_cast<int>(r.data),
                      static_cast<unsigned>(r.data)));
  }

  const std::string detail = buildSolutionDetail(name);
  r = replaceFile(folder + "/DETAIL.JSON", "pmech_detail_r", reinterpret_cast<const std::uint8_t*>(detail.data()),
                  static_cast<unsigned long>(detail.size()));
  if (r.open != 0) {
    OSX_LOG_DEBUG(5, (LM_DEBUG, "%t Open Solution detail file failed%d, %x\n", static_cast<int>(r.open),
                      static_cast<unsigned>(r.open)));
    return static_cast<int>(r.open);
  }
  if (r.data != 0) {
    OSX_LOG_DEBUG(5, (LM_DEBUG, "%t Write solution detail file failed: %s %d\n", name.c_str(),
                      static_cast<int>(r.data)));
    return static_cast<int>(r.data);
  }
  OSX_LOG_DEBUG(5, (LM_DEBUG, "%t Write solution detail file successfully: %s \n", name.c_str()));
  setApplicationName(name);
  return 0;
}

bool PMechWaitQueuedWrites(unsigned long timeoutMs) {
  std::uint64_t queued = 0;
  {
    std::lock_guard<std::mutex> lock(dbMutex());
    // The count is taken once under the lock, so the wait aims at what was queued at this moment
    // and not at packets added later.
    queued = packetsQueued();
  }
  // Waits without dbMutex, so that other threads can use the database for the duration, which may
  // be as long as the timeout.
  return waitPacketsDone(queued, timeoutMs);
}

// Picks the slot's file or the primary file, reads it into a local buffer, then under one lock
// refreshes PDBase_Persistence, copies the method's parts into PDbase[0] and commits the blocks.
// Returns 8 for a slot out of range, 0 on success, and otherwise the status that stopped it.
int PMechLoadSolution(int index) {
  if (index < 1 || index > kSlots) {
    if (index != 0) OSX_LOG_DEBUG(5, (LM_DEBUG, "%t PMechLoadSolution invalid slot %d! \n", index));
    return 8;
  }
  DbFileIo& io = pmechFileIo();
  int fd = -1;
  unsigned long status = io.openExisting(slotFolder(index) + "/SOLUTIONDB.DAT", "pmech_r", &fd);
  if (status == COMMIF_ERR_FILE_OPEN) {
    // An empty slot restores the method from the last committed primary file. Blocks committed but
    // still on their way to it would otherwise be read stale and then written back over the commit.
    if (!PMechWaitQueuedWrites(kPendingWritesMs)) {
      OSX_LOG_ERROR((LM_ERROR, "%t PMechLoadSolution - committed blocks not yet written, load refused\n"));
      return static_cast<int>(COMMIF_ERR_FILE_OPERATION);
    }
    status = io.openExisting(hostenv::path("/var/halvex/PDBASE.DAT"), "pmech_file", &fd);
  }
  // Tests the slot's open and the fallback's open alike, since the fallback replaced status.
  if (status != 0) {
    OSX_LOG_DEBUG(0, (LM_DEBUG, "%t PMechLoadSolution - open file status (creating new file): %d, 0x%x\n",
                      static_cast<int>(status), static_cast<unsigned>(status)));
    return static_cast<int>(status);
  }
  std::vector<std::uint8_t> bytes(kImageSize);
  unsigned long got = 0;
  // Reading into a local buffer keeps slow file work outside the lock, and a failed read returns
  // before a database image is touched.
  status = io.read(fd, bytes.data(), static_cast<unsigned long>(kImageSize), &got);
  io.close(fd);
  // A file shorter than the image is accepted; got then tells how many bytes are valid.
  if (status != 0 && status != COMMIF_ERR_SHORT_READ) return static_cast<int>(status);
  got = std::min<unsigned long>(got, kImageSize);

  {
    std::lock_guard<std::mutex> lock(dbMutex());
    // Past the bytes read the slot image keeps what it held.
    std::memcpy(PDBase_Persistence.PDb.data(), bytes.data(), got);
    for (int b = 0; b < kBlockCount; ++b) {
      // A block counts only if its last byte was read. If got ends inside block 5, blocks 0 to 4
      // are checked with blockValid, while block 5 and those after it become eBlkStatUninit.
      const bool whole = static_cast<unsigned long>(b + 1) * kBlockSize <= got;
      PDBase_Persistence.blkStat[b] =
          !whole ? eBlkStatUninit : blockValid(blockOf(PDBase_Persistence, b)) ? eBlkStatUptodate : eBlkStatInvalid;
    }
    // Only the listed ranges and regions go from the loaded image to the live one. Other live
    // bytes keep their current values, so a new part of the method must appear in one of these
    // tables to be restored.
    std::uint8_t* target = PDbase[0].PDb.data();
    const std::uint8_t* source = PDBase_Persistence.PDb.data();
    for (int i = 0; i < kSolutionSystemRangeCount; ++i) {
      const PdbByteRange& r = kSolutionSystemRanges[i];
      // r.end is exclusive: a range from 10 to 14 copies the four bytes 10 to 13.
      std::memcpy(target + r.begin, source + r.begin, static_cast<std::size_t>(r.end - r.begin));
    }
    // Whole regions, data bytes of every block: each record of the slot comes back.
    for (int i = 0; i < kSolutionWholeRegionCount; ++i) {
      const PdbBlockRange& region = kSolutionWholeRegions[i];
      for (int b = region.first; b < region.first + region.count; ++b) {
        // Goes block by block because only the first kDataBytes of a block come from the loaded
        // image; one copy over the region would also overwrite what follows them in the live
        // blocks.
        std::memcpy(target + b * kBlockSize, source + b * kBlockSize, kDataBytes);
      }
    }
    foldRetriesLocked();
    // Runs over the whole image, not just the copied regions, still under the lock taken before
    // the copy. The first commit that fails ends the load with its status.
    for (int b = 0; b < kBlockCount; ++b) {
      status = commitBlockLocked(b);
      if (status != 0) return static_cast<int>(status);
    }
  }
  OSX_LOG_DEBUG(2, (LM_DEBUG, "%t PMechLoadSolution - read Solution file successed : %d, \n", index));
  // Must stay after the locked scope, because slotName takes dbMutex itself.
  setApplicationName(slotName(index));
  return 0;
}

void PMechLoadSolutionNameList() {
  DbFileIo& io = pmechFileIo();
  for (int slot = 1; slot <= kSlots; ++slot) {
    int fd = -1;
    const std::string info = slotFolder(slot) + "/INFO.DAT";
    // A slot never saved has no INFO.DAT: its empty name is its normal state, not a failed open.
    struct stat st {};
    // Only ENOENT skips the open; after another stat failure openExisting is still tried and its
    // status decides.
    const unsigned long status = ::stat(info.c_str(), &st) != 0 && errno == ENOENT
                                     ? static_cast<unsigned long>(COMMIF_ERR_FILE_OPEN)
                                     : io.openExisting(info, "pmech_info_r", &fd);
    if (status != 0) {
      OSX_LOG_DEBUG(5, (LM_DEBUG, "%t PMechLoadSolutionNameList no name for slot %d: %d\n", slot,
                        static_cast<int>(status)));
      // The slot keeps the name it had in memory, which is "--" after a reset.
      continue;
    }
    // One byte more than the longest name and zeroed, so the result is terminated even after 20
    // characters. Copying the full array later also wipes what a longer previous name left behind.
    char name[kNameChars + 1] = {0};
    int n = 0;
    unsigned long readStatus = 0;
    // Stops at 20 characters, a read error, the end of the file, a zero or a newline. The line
    // "Gas\n" gives n = 3, and the newline isn't stored.
    while (n < kNameChars) {
      std::uint8_t c = 0;
      unsigned long got = 0;
      readStatus = io.read(fd, &c, 1, &got);
      if (readStatus != 0 || got != 1 || c == 0 || c == '\n') break;
      name[n++] = static_cast<char>(c);
    }
    io.close(fd);
    {
      // The lock covers just the copy, not the file reads before it.
      std::lock_guard<std::mutex> lock(dbMutex());
      std::memcpy(FileList[slot], name, sizeof(name));
    }
    OSX_LOG_DEBUG(5, (LM_DEBUG, "%t PMechLoadSolutionNameList fread file. Get name %s status: %d\n", name,
                      static_cast<int>(readStatus)));
  }
}

// Slot and character position both count from 1. A result of 0 can mean the end of the name or a
// refused argument; only the latter is logged. A negative number passed in becomes a huge unsigned
// value and is refused by the upper bound.
char PMechReadSolutionName(unsigned slot, unsigned indexName) {
  if (slot < 1 || slot > kSlots || indexName < 1 || indexName > kNameChars) {
    OSX_LOG_ERROR((LM_ERROR, "%t ReadSolutionName: slot number %d or index %d is out of size \n",
                   static_cast<int>(slot), static_cast<int>(indexName)));
    return 0;
  }
  std::lock_guard<std::mutex> lock(dbMutex());
  return FileList[slot][indexName - 1];
}

// Changes one character in memory only; INFO.DAT follows when PMechSaveSolutionToSlot writes it.
// Returns 0, or 1 for a refused position.
int PMechWriteSolutionName(unsigned slot, unsigned indexName, char intvalue) {
  if (slot < 1 || slot > kSlots || indexName < 1 || indexName > kNameChars) {
    OSX_LOG_ERROR((LM_ERROR, "%t WriteSolutionName: slot number %d or index %d is out of size \n",
                   static_cast<int>(slot), static_cast<int>(indexName)));
    return 1;
  }
  std::lock_guard<std::mutex> lock(dbMutex());
  // Position 20 is the highest accepted and lands at index 19, so the terminator at index 20 is
  // never overwritten and the name stays a valid C string.
  FileList[slot][indexName - 1] = intvalue;
  return 0;
}
