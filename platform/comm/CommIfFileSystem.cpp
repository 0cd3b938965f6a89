// Rename, delete, copy and upper-casing of file names.
#include "commIf.h"
#include "FileFlags.h"

#include "ReplaceFile.h"
#include "osxLog.h"

#include <ace/OS_NS_stdio.h>
#include <ace/OS_NS_unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Closes a file handle when it leaves scope.
class FdGuard {
 public:
  // Takes over the descriptor: whoever builds the guard must not close it as well.
  explicit FdGuard(int fd) : fd_(fd) {}
  ~FdGuard() {
    // A failed open gives a negative value, which owns nothing and must not reach close.
    if (fd_ >= 0) ::close(fd_);
  }
  // Not copyable, since two guards with one descriptor would close it twice, and the second close
  // could hit a file opened in between.
  FdGuard(const FdGuard&) = delete;
  FdGuard& operator=(const FdGuard&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

unsigned long commIfFileRename(const char* pcCurrentName, const char* pcNewName) {
  // The null tests come first, so rename is reached only with two real names. A null name and a
  // failed rename give the same status.
  if (pcCurrentName == nullptr || pcNewName == nullptr || ACE_OS::rename(pcCurrentName, pcNewName) != 0) {
    ACE_DEBUG((LM_DEBUG, "%t commIfFileRename: pcCurrentName [%s] pcNewName[%s]  \n",
               pcCurrentName ? pcCurrentName : "", pcNewName ? pcNewName : ""));
    return COMMIF_ERR_FILE_OPERATION;
  }
  return OSX_OK;
}

unsigned long commIfFileDelete(const char* pcFilename) {
  if (pcFilename == nullptr) return COMMIF_ERR_FILE_OPEN;
  // The open is a probe: a file that is missing or cannot be read gives COMMIF_ERR_FILE_OPEN and
  // is not unlinked.
  int fd = ::open(pcFilename, O_RDONLY);
  if (fd < 0) return COMMIF_ERR_FILE_OPEN;
  ::close(fd);
  ACE_OS::unlink(pcFilename);
  return OSX_OK;
}

// The copy goes to a temporary name beside the destination, is flushed and then renamed over it,
// so the destination is either the old file or an exact copy, never a mix or a stump.
unsigned long commIfFileCopy(const char* pcExistingFileName, const char* pcNewFileName) {
  if (pcExistingFileName == nullptr || pcNewFileName == nullptr) return COMMIF_ERR_FILE_OPEN;
  FdGuard src(::open(pcExistingFileName, O_RDONLY));
  if (src.get() < 0) {
    ACE_DEBUG((LM_DEBUG, "%t commIfFileCopy: Unable to find file [%s] \n", pcExistingFileName));
    return COMMIF_ERR_FILE_OPEN;
  }
  // An existing destination keeps its mode; a new one gets the comm interface's.
  struct stat old {};
  // The mask keeps the permission bits and drops the file type: st_mode 0100755 becomes 0755.
  const mode_t mode = ::stat(pcNewFileName, &old) == 0 ? (old.st_mode & 07777) : kCommIfFileMode;
  // Carries the precise cause out of the lambda, because replaceFile reports just FillFailed when
  // the callback returns false.
  unsigned long fillStatus = OSX_OK;
  auto copy = [&](int dst) {
    unsigned long size = 0;
    if (!commIfFileSize(src.get(), size)) {
      fillStatus = COMMIF_ERR_DEVICE_FAILURE;
      return false;
    }
    std::vector<char> buf(64 * 1024);
    for (;;) {
      // A regular file of 150000 bytes typically arrives as 65536, 65536 and 18928 bytes, then a
      // read of 0 ends the loop. An empty source gives 0 at once and counts as a successful copy.
      ssize_t n = ::read(src.get(), buf.data(), buf.size());
      if (n < 0) {
        // A signal interrupted the read before any data came, so the same read is repeated.
        if (errno == EINTR) continue;
        ACE_DEBUG((LM_DEBUG, "%t commIfFileCopy: read of [%s] failed errno[%d] \n", pcExistingFileName, errno));
        fillStatus = COMMIF_ERR_FILE_OPERATION;
        return false;
      }
      if (n == 0) return true;
      if (!osxfile::writeAll(dst, buf.data(), static_cast<std::size_t>(n))) {
        ACE_DEBUG((LM_DEBUG, "%t commIfFileCopy: write of [%s] failed errno[%d] \n", pcNewFileName, errno));
        fillStatus = COMMIF_ERR_FILE_OPERATION;
        return false;
      }
    }
  };
  switch (osxfile::replaceFile(pcNewFileName, mode, copy)) {
    case osxfile::ReplaceResult::Ok:
      return OSX_OK;
    case osxfile::ReplaceResult::CreateFailed:
      ACE_DEBUG((LM_DEBUG, "%t commIfFileCopy: Unable to open file [%s] \n", pcNewFileName));
      return COMMIF_ERR_FILE_OPEN;
    case osxfile::ReplaceResult::FillFailed:
      return fillStatus;
    case osxfile::ReplaceResult::CommitFailed:
      break;
  }
  ACE_DEBUG((LM_DEBUG, "%t commIfFileCopy: Unable to write file [%s] errno[%d] \n", pcNewFileName, errno));
  return COMMIF_ERR_FILE_OPERATION;
}

// The result buffer needs room for the name and its terminator. Converting in place works, as each
// character is read before its position is written.
void commIfFilenameToUpper(const char* pcFilename, char* pcConverted) {
  if (pcFilename == nullptr || pcConverted == nullptr) return;
  std::size_t i = 0;
  for (; pcFilename[i] != '\0'; ++i) {
    // toupper is undefined for negative values other than EOF, so bytes above 127 must pass
    // through unsigned char first.
    pcConverted[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(pcFilename[i])));
  }
  pcConverted[i] = '\0';
}
