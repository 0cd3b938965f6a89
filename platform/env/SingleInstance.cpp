#include "SingleInstance.h"

#include "HostEnv.h"

#include <cerrno>
#include <filesystem>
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

std::string SingleInstance::MachineFolder() { return hostenv::path("/var/lock/lumbrel"); }

namespace {

// The machine's lock folder: made sticky and open to every account; an existing one must be a real
// folder (not a link) that is sticky or closed to others.
bool machineFolderReady(const std::string& folder) {
  const std::string parent = folder.substr(0, folder.find_last_of('/'));
  struct stat st {};
  std::error_code error;
  if (!parent.empty() && ::stat(parent.c_str(), &st) != 0 && !std::filesystem::create_directories(parent, error))
    return false;
  if (::lstat(folder.c_str(), &st) != 0) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (::lstat(folder.c_str(), &st) != 0) return false;
    if (st.st_uid == ::geteuid() && ::chmod(folder.c_str(), 01777) == 0) st.st_mode = S_IFDIR | 01777;
  }
  return S_ISDIR(st.st_mode) && ((st.st_mode & S_ISVTX) != 0 || (st.st_mode & 022) == 0);
}

}  // namespace

SingleInstance::SingleInstance(const std::string& name, Scope scope)
    : path_((scope == Scope::Machine ? MachineFolder() : lockFolder()) + "/" + name) {
  if (scope == Scope::Machine && !machineFolderReady(MachineFolder())) return;
  // Another account's lock file is opened for reading: flock needs no more.
  const int access = scope == Scope::Machine ? O_RDONLY : O_RDWR;
  const mode_t mode = scope == Scope::Machine ? 0644 : 0600;
  // The holder removes the file when it lets go: a lock taken on a file that was removed (or replaced)
  // meanwhile holds nothing, so the name is opened again.
  for (int attempt = 0; attempt < 5; ++attempt) {
    // O_NOFOLLOW: a link planted under the name in a shared /tmp cannot redirect the open.
    const int fd = ::open(path_.c_str(), access | O_CREAT | O_NOFOLLOW | O_CLOEXEC, mode);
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
