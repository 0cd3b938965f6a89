// File operations of the remote-file service, each relative to the root's own descriptor.
#include "RfileRoot.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace rfile {

// Checks file names and carries out file operations inside one folder. The folder is held open as
// a descriptor, and names are resolved against it with the *at calls, so the process's working
// directory plays no part. The operations do not check names themselves: callers run this check
// first, which wants a terminator within the field, 1 to 255 bytes, no slash, no control character
// and neither of the dot entries. A listing has a descriptor of its own and lives from listOpen to
// listClose.
bool nameValid(const char* field, std::size_t size) {
  if (field == nullptr) return false;
  const void* nul = std::memchr(field, '\0', size);
  if (nul == nullptr) return false;
  const std::size_t n = static_cast<std::size_t>(static_cast<const char*>(nul) - field);
  if (n == 0 || n > 255) return false;
  if (std::strcmp(field, ".") == 0 || std::strcmp(field, "..") == 0) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(field[i]);
    if (c == '/' || c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

std::string nameEscaped(const char* field, std::size_t size) {
  std::string out;
  if (field == nullptr) return out;
  for (std::size_t i = 0; i < size && field[i] != '\0'; ++i) {
    const unsigned char c = static_cast<unsigned char>(field[i]);
    // The backslash is escaped too, so that an escape in the output can't be confused with the
    // same characters in a name. A line feed comes out as \x0a.
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

Root::~Root() { close(); }

bool Root::open(const std::string& directory) {
  close();
  fd_ = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return fd_ >= 0;
}

void Root::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

int Root::openFile(const char* name, bool write, unsigned long* status) const {
  *status = kFileCannotOpen;
  if (fd_ < 0) return -1;
  // Non-blocking so that a FIFO in the folder cannot hold the server; only regular files are served.
  const int flags = write ? (O_RDWR | O_CREAT | O_TRUNC) : O_RDONLY;
  const int fd = ::openat(fd_, name, flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) return -1;
  struct stat st {};
  // The type is checked on the open descriptor, so it is the type of the very file that will be
  // served.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  const int fl = ::fcntl(fd, F_GETFL);
  if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  *status = 0;
  return fd;
}

unsigned long Root::remove(const char* name) const {
  if (fd_ < 0) return kFileOpFailed;
  if (::unlinkat(fd_, name, 0) == 0) return 0;
  // Only a missing file gets the cannot-open code; every other failure is a failed operation.
  return errno == ENOENT ? kFileCannotOpen : kFileOpFailed;
}

unsigned long Root::rename(const char* from, const char* to) const {
  if (fd_ < 0) return kFileOpFailed;
  // An existing target is replaced, as rename does on POSIX systems.
  return ::renameat(fd_, from, fd_, to) == 0 ? 0 : kFileOpFailed;
}

void* Root::listOpen() const {
  if (fd_ < 0) return nullptr;
  // Opened afresh and not duplicated: a duplicate would share its read position with fd_ and with
  // other listings.
  const int dfd = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return nullptr;
  DIR* dir = ::fdopendir(dfd);
  // On success the stream owns dfd and closedir closes it; only on failure is it closed here.
  if (dir == nullptr) ::close(dfd);
  return dir;
}

unsigned long listNext(void* listing, char* entry) {
  std::memset(entry, 0, 256);
  DIR* dir = static_cast<DIR*>(listing);
  if (dir == nullptr) return kFileOpFailed;
  while (const dirent* e = ::readdir(dir)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    // At most 255 bytes go into the 256 cleared above, so the entry stays terminated.
    std::memcpy(entry, e->d_name, ::strnlen(e->d_name, 255));
    return 0;
  }
  return kDirEnd;
}

void listClose(void* listing) {
  if (listing != nullptr) ::closedir(static_cast<DIR*>(listing));
}

}  // namespace rfile
