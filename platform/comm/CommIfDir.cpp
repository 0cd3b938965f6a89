// Working directory and a simple directory listing.
#include "commIf.h"

#include "osxLog.h"

#include <ace/Dirent.h>
#include <ace/OS_NS_unistd.h>

#include <cstring>
#include <new>

namespace {

// Allocated by commIfDirOpen and handed out as the opaque COMM_DIR. The flag is needed because the
// holder outlives a failed open, and reading or closing the stream is allowed only after a
// successful one.
struct DirHolder {
  ACE_Dirent stream;
  bool open = false;
};

// The entry's name, cut to the caller's COMMIF_NAME_SIZE bytes.
void copyName(const char* name, char* out) {
  // The search stops one byte before the limit, which leaves room for the terminator.
  const std::size_t len = ::strnlen(name, COMMIF_NAME_SIZE - 1);
  std::memcpy(out, name, len);
  out[len] = '\0';
}

}  // namespace

// Changes the directory of the whole process, so relative paths used by other tasks move too.
unsigned long commIfDirDefaultSet(const char* pcPathname) {
  const char* path = pcPathname ? pcPathname : "C:\\";
  if (ACE_OS::chdir(path) != 0) {
    ACE_DEBUG((LM_DEBUG, "%t commIfDirDefaultSet: Unable chdir to  [%s] \n", path));
    return COMMIF_ERR_FILE_OPERATION;
  }
  return OSX_OK;
}

// Opens the directory and delivers its first entry in one call; later entries come from
// commIfDirEntryGet. Once *pobj is set the caller owns the holder, even when an error is returned,
// and must pass it to commIfDirClose.
unsigned long commIfDirOpen(const char* aDirectory, char* pcFilename, COMM_DIR* pobj) {
  const char* dir = aDirectory ? aDirectory : "/";
  auto* holder = new (std::nothrow) DirHolder;
  if (holder == nullptr || pobj == nullptr) {
    delete holder;
    ACE_DEBUG((LM_DEBUG, "%t commIfDirOpen: lDirent == 0 aDirectory [%s] \n", dir));
    return COMMIF_ERR_FILE_OPERATION;
  }
  *pobj = holder;
  if (holder->stream.open(dir) == -1) {
    ACE_DEBUG((LM_DEBUG, "%t commIfDirOpen: Unable to open directory [%s] \n", dir));
    return COMMIF_ERR_DIRECTORY;
  }
  holder->open = true;
  return commIfDirEntryGet(holder, pcFilename);
}

// Steps to the next entry; a null pcFilename skips its name. COMMIF_ERR_DIRECTORY marks the end of
// the listing as well as a directory that never opened.
unsigned long commIfDirEntryGet(COMM_DIR obj, char* pcFilename) {
  auto* holder = static_cast<DirHolder*>(obj);
  if (holder == nullptr) {
    ACE_DEBUG((LM_DEBUG, "%t commIfDirEntryGet: lDirent == 0 \n"));
    return COMMIF_ERR_FILE_OPERATION;
  }
  if (!holder->open) return COMMIF_ERR_DIRECTORY;
  ACE_DIRENT* entry = holder->stream.read();
  if (entry == nullptr) return COMMIF_ERR_DIRECTORY;
  if (pcFilename) copyName(entry->d_name, pcFilename);
  return OSX_OK;
}

void commIfDirClose(COMM_DIR obj) {
  auto* holder = static_cast<DirHolder*>(obj);
  if (holder == nullptr) {
    ACE_DEBUG((LM_DEBUG, "%t commIfDirClose: lDirent == 0 \n"));
    return;
  }
  if (holder->open) holder->stream.close();
  // The caller's COMM_DIR is dangling from here on and must not be used again.
  delete holder;
}
