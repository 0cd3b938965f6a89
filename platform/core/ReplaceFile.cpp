/*
 * Replaces a file's content in one step: the caller's function fills a temporary file, which then
 * gets its mode, is flushed on request, closed and renamed over the target. A failure at any step
 * removes the temporary file and leaves the target as it was.
 */
#include "ReplaceFile.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace osxfile {

bool writeAll(int fd, const void* data, std::size_t len) {
  const char* p = static_cast<const char*>(data);
  while (len > 0) {
    const ssize_t n = ::write(fd, p, len);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    len -= static_cast<std::size_t>(n);
  }
  return true;
}

ReplaceResult replaceFile(const char* target, mode_t mode, const std::function<bool(int fd)>& fill, Flush flush) {
  // Beside the target, so both names are on one file system: rename cannot cross to another.
  std::string tmp = std::string(target) + ".XXXXXX";
  const int fd = ::mkstemp(&tmp[0]);
  if (fd < 0) return ReplaceResult::CreateFailed;
  ReplaceResult result = ReplaceResult::Ok;
  if (!fill(fd)) {
    result = ReplaceResult::FillFailed;
  } else if (::fchmod(fd, mode) != 0 || (flush == Flush::Yes && ::fsync(fd) != 0)) {
    result = ReplaceResult::CommitFailed;
  }
  // Saved before close and unlink, which can change errno.
  int why = errno;
  if (::close(fd) != 0 && result == ReplaceResult::Ok) {
    result = ReplaceResult::CommitFailed;
    why = errno;
  }
  if (result == ReplaceResult::Ok) {
    if (::rename(tmp.c_str(), target) == 0) return ReplaceResult::Ok;
    result = ReplaceResult::CommitFailed;
    why = errno;
  }
  ::unlink(tmp.c_str());
  errno = why;  // the clean-up must not hide the cause
  return result;
}

}  // namespace osxfile
