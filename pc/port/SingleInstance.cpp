#include "SingleInstance.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string lockFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime != nullptr && runtime[0] == '/' ? std::string(runtime) : std::string("/tmp");
}

}  // namespace

SingleInstance::SingleInstance(const std::string& name) : path_(lockFolder() + "/" + name) {
  // The holder removes the file when it lets go: a lock taken on a file that was removed (or replaced)
  // meanwhile holds nothing, so the name is opened again.
  for (int attempt = 0; attempt < 5; ++attempt) {
    // O_NOFOLLOW: a link planted under the name in a shared /tmp cannot redirect the open.
    const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    int result;
    do {
      result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
      ::close(fd);
      return;
    }
    struct stat held {}, named {};
    if (::fstat(fd, &held) == 0 && ::lstat(path_.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      fd_ = fd;
      return;
    }
    ::close(fd);
  }
}

SingleInstance::~SingleInstance() {
  if (fd_ >= 0) {
    ::unlink(path_.c_str());  // while still held: nobody else holds this file
    ::close(fd_);
  }
}
