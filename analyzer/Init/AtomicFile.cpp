/*
 * Writes the content to a temporary file, flushes it, renames it over the target and then syncs
 * the folder.
 */
#include "AtomicFile.h"

#include "ReplaceFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ipparams {

namespace {

// Makes the rename itself durable. The folder of "a.conf" is ".", of "/a.conf" it is "/", and of
// "/etc/a.conf" it is "/etc". Failures are not reported.
void syncFolderOf(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

AtomicWriteResult writeFileAtomically(const std::string& path, const std::string& tmpPath,
                                      const std::string& content, mode_t mode) {
  ::unlink(tmpPath.c_str());
  // O_EXCL makes the open fail if the name exists again after the unlink.
  const int fd = ::open(tmpPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return AtomicWriteResult::CreateFailed;
  ::fchmod(fd, mode);  // the umask may have taken bits we want; it never adds any
  const bool written = osxfile::writeAll(fd, content.data(), content.size()) && ::fsync(fd) == 0;
  // close and unlink may change errno, so the cause is saved first and restored for the caller.
  const int savedErrno = errno;
  ::close(fd);
  if (!written) {
    ::unlink(tmpPath.c_str());
    errno = savedErrno;
    return AtomicWriteResult::WriteFailed;
  }
  if (::rename(tmpPath.c_str(), path.c_str()) != 0) {
    const int renameErrno = errno;
    ::unlink(tmpPath.c_str());
    errno = renameErrno;
    return AtomicWriteResult::RenameFailed;
  }
  syncFolderOf(path);
  return AtomicWriteResult::Ok;
}

}  // namespace ipparams
