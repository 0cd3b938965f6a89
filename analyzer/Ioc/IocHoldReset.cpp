// Holding the IO controller in reset through its programming driver's sysfs node.
#include "IocApi.h"

#include "HostEnv.h"

#include <ace/Log_Msg.h>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Must end in a slash, because firstLinkedEntry() appends each entry name directly.
const char* const kDriverDir = "/sys/bus/platform/drivers/mc_icsp/";

// The driver's first entry that is a symbolic link, or "".
std::string firstLinkedEntry(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return {};
  std::string found;
  while (dirent* e = ::readdir(d)) {
    struct stat st {};
    // lstat() looks at the link itself; stat() would follow it, and S_ISLNK would not hold.
    if (::lstat((dir + e->d_name).c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

// True when the node's text begins with `word`; false also when it cannot be read.
bool nodeBeginsWith(int fd, const char* word, const char* failure) {
  // One byte more than pread() may fill, so the text ends in a zero for strncmp(). Reading at
  // offset 0 lets both checks in iocHoldReset() use the same descriptor.
  char text[33] = {};
  const ssize_t n = ::pread(fd, text, 32, 0);
  if (n < 0) {
    ACE_ERROR((LM_ERROR, "%s", failure));
    return false;
  }
  return std::strncmp(text, word, std::strlen(word)) == 0;
}

}  // namespace

// Returns 1 only when the node cannot be found or opened. After that the result is 0 in each case,
// and programming mode or a failed write shows in the log alone.
unsigned long iocHoldReset() {
  const std::string dir = hostenv::path(kDriverDir);
  const std::string entry = firstLinkedEntry(dir);
  if (entry.empty()) {
    ACE_ERROR((LM_ERROR, "icsp_sysfs_open: Unable to find path!\n"));
    ACE_ERROR((LM_ERROR, "iocHoldReset: Unable to open node!\n"));
    return 1;
  }
  char path[1024];
  std::snprintf(path, sizeof path, "%s/%s/mode", dir.c_str(), entry.c_str());
  ACE_DEBUG((LM_INFO, "icsp_sysfs_open: Using path [%s]\n", path));
  const int fd = ::open(path, O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    ACE_ERROR((LM_ERROR, "icsp_sysfs_open: Unable to open node [%s]! errno = %d\n", path, errno));
    ACE_ERROR((LM_ERROR, "iocHoldReset: Unable to open node!\n"));
    return 1;
  }
  if (nodeBeginsWith(fd, "halt", "icsp_sysfs_in_halt_mode: Unable to read data!\n")) {
    ::close(fd);
    return 0;
  }
  // In this mode the node is left as it is and no halt is written.
  if (nodeBeginsWith(fd, "lvp", "icsp_sysfs_in_lvp_mode: Unable to read data!\n")) {
    ACE_ERROR((LM_ERROR, "icsp_sysfs_halt: icsp is in programming mode!\n"));
    ::close(fd);
    return 0;
  }
  // The 5 counts the four letters and the closing zero, so a lower result means an incomplete
  // write.
  const ssize_t written = ::pwrite(fd, "halt", 5, 0);
  if (written < 5) {
    ACE_ERROR((LM_ERROR, "icsp_sysfs_halt: unable to write string!\n"));
  } else {
    ACE_DEBUG((LM_INFO, "icsp_sysfs_halt: ioc halted!\n"));
  }
  ::close(fd);
  return 0;
}
