#include "SharedMemory.h"

#include "RuntimeNames.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pcport {
namespace {

// Byte 0 of the lock file serialises opening and closing; byte 1 is read-locked by every process
// that has the segment mapped, so a write lock on it succeeds only for the sole user.
constexpr off_t kGateByte = 0;
constexpr off_t kUsersByte = 1;

bool rangeLock(int fd, short type, off_t byte, bool wait) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = byte;
  fl.l_len = 1;
  int result;
  do {
    result = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

std::size_t lockOffset(std::size_t size) { return (size + 63) / 64 * 64; }

}  // namespace

SharedMemory::SharedMemory(const std::string& name, std::size_t size, std::size_t lockCount)
    : name_(name), size_(size), lockCount_(lockCount) {
  if (!validObjectName(name)) {
    error_ = "invalid shared memory name \"" + name + "\"";
    return;
  }
  if (size == 0) {
    error_ = "shared memory \"" + name + "\" of size 0";
    return;
  }
  // The segment is scoped like its lock file, by the runtime folder: an opener with another folder
  // has an object of its own and never takes another's for one a crash left behind.
  segment_ = "/" + perUserName(name) + "." + runtimeScope();
  lockPath_ = runtimeFolder() + "/" + perUserName(name) + ".lock";
  open();
}

SharedMemory::~SharedMemory() { close(); }

void SharedMemory::fail(const std::string& what) {
  error_ = what + " (" + segment_ + "): " + std::strerror(errno);
}

bool SharedMemory::open() {
  lockFd_ = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (lockFd_ < 0) {
    fail("cannot open lock file " + lockPath_);
    return false;
  }
  if (!ownedPrivately(lockFd_)) {
    errno = EPERM;
    fail("lock file " + lockPath_ + " belongs to another user or is open to others");
    ::close(lockFd_);
    lockFd_ = -1;
    return false;
  }
  rangeLock(lockFd_, F_WRLCK, kGateByte, true);

  const std::size_t offset = lockOffset(size_);
  mappedLength_ = offset + lockCount_ * sizeof(pthread_mutex_t);
  int fd = -1;
  const bool sole = rangeLock(lockFd_, F_WRLCK, kUsersByte, false);
  if (sole) {
    // Nobody has it mapped: whatever a crashed user left behind goes, and a fresh one starts at zero.
    ::shm_unlink(segment_.c_str());
    fd = ::shm_open(segment_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      fail("cannot create shared memory");
    } else if (::fchmod(fd, 0600) != 0 || ::ftruncate(fd, static_cast<off_t>(mappedLength_)) != 0) {
      fail("cannot size shared memory");
      ::close(fd);
      ::shm_unlink(segment_.c_str());
      fd = -1;
    }
  } else {
    fd = ::shm_open(segment_.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0);
    struct stat st {};
    if (fd < 0) {
      fail("cannot open shared memory");
    } else if (!ownedPrivately(fd) || ::fstat(fd, &st) != 0 ||
               static_cast<std::size_t>(st.st_size) < mappedLength_) {
      errno = EPERM;
      fail("shared memory belongs to another user or has another size");
      ::close(fd);
      fd = -1;
    }
  }
  void* map = fd < 0 ? MAP_FAILED : ::mmap(nullptr, mappedLength_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (fd >= 0 && map == MAP_FAILED) fail("cannot map shared memory");
  if (fd >= 0) ::close(fd);
  if (map == MAP_FAILED) {
    if (sole) ::shm_unlink(segment_.c_str());
    ::close(lockFd_);  // drops the gate and any lock taken above
    lockFd_ = -1;
    return false;
  }
  data_ = static_cast<unsigned char*>(map);
  locks_ = reinterpret_cast<pthread_mutex_t*>(data_ + offset);
  if (sole) {
    created_ = true;
    pthread_mutexattr_t attr;
    ::pthread_mutexattr_init(&attr);
    ::pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
    ::pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
    for (std::size_t i = 0; i < lockCount_; ++i) ::pthread_mutex_init(&locks_[i], &attr);
    ::pthread_mutexattr_destroy(&attr);
  }
  // A write lock turns into a read lock in place; an opener that is not the first takes its own.
  rangeLock(lockFd_, F_RDLCK, kUsersByte, false);
  rangeLock(lockFd_, F_UNLCK, kGateByte, false);
  return true;
}

void SharedMemory::close() {
  if (lockFd_ < 0) return;
  rangeLock(lockFd_, F_WRLCK, kGateByte, true);
  if (data_ != nullptr) ::munmap(data_, mappedLength_);
  data_ = nullptr;
  locks_ = nullptr;
  if (rangeLock(lockFd_, F_WRLCK, kUsersByte, false)) ::shm_unlink(segment_.c_str());
  ::close(lockFd_);
  lockFd_ = -1;
}

void SharedMemory::lock(std::size_t record) {
  if (locks_ == nullptr || record >= lockCount_) return;
  // The previous holder died inside its operation: the record is taken over as it is.
  if (::pthread_mutex_lock(&locks_[record]) == EOWNERDEAD) ::pthread_mutex_consistent(&locks_[record]);
}

void SharedMemory::unlock(std::size_t record) {
  if (locks_ == nullptr || record >= lockCount_) return;
  ::pthread_mutex_unlock(&locks_[record]);
}

}  // namespace pcport
