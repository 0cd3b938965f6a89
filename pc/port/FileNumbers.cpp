/*
 * Maps small integer file numbers to open files. A slot of the shared table holds either a
 * descriptor or a byte vector in memory, and both kinds answer to the same calls. OpenBinary or
 * OpenMemory fills a free slot, reads and writes move that slot's own position, and Close or
 * CloseAll empties it. The functions of the FileNumbers namespace take tableLock themselves, so
 * none may be called with it held. Errors reach the caller as RuntimeError.
 */
#include "FileNumbers.h"

#include "RuntimeError.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The sign of fd decides the kind: with a descriptor bytes stays empty, with -1 bytes is the whole
// file.
struct OpenFile {
  int fd = -1;  // -1: memory-backed
  bool writable = true;
  std::string path;
  std::vector<std::uint8_t> bytes;
  // Offset of the next transfer. The descriptor's own offset plays no part, since pread and pwrite
  // are given this value.
  std::int64_t position = 0;

  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
};

// Held for whole transfers, so a slow read on one number delays calls for the others.
std::mutex tableLock;
// Indexed by the file number itself, hence kLast + 1 slots; an empty pointer is a free number.
std::array<std::unique_ptr<OpenFile>, FileNumbers::kLast + 1> table;

bool inRange(std::int16_t n) { return n >= FileNumbers::kFirst && n <= FileNumbers::kLast; }

// The open file of a number, or 52. The caller holds tableLock.
OpenFile& entry(std::int16_t n) {
  if (!inRange(n) || !table[n]) throw RuntimeError(RuntimeError::BadFileNameOrNumber, "file number " + std::to_string(n));
  return *table[n];
}

// A descriptor's length is asked of the system each time, so growth by another process counts. The
// caller holds tableLock.
std::int64_t lengthOf(const OpenFile& f) {
  if (f.fd < 0) return static_cast<std::int64_t>(f.bytes.size());
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) throw RuntimeError::fromErrno(errno, f.path);
  return st.st_size;
}

// ENOENT names a missing file unless the folder it should be in is missing too.
RuntimeError openFailure(int err, const std::string& path) {
  if (err == ENOENT) {
    const std::size_t slash = path.rfind('/');
    // For "/a/b.dat" the folder tested is "/a". A bare name, or a file directly under the root,
    // has no folder that could be missing.
    if (slash != std::string::npos && slash > 0) {
      struct stat st {};
      if (::stat(path.substr(0, slash).c_str(), &st) != 0) return RuntimeError(RuntimeError::PathNotFound, path);
    }
  }
  if (err == EISDIR) return RuntimeError(RuntimeError::PathFileAccessError, path);
  return RuntimeError::fromErrno(err, path);
}

// The detail of run-time error 62: the bytes the file has of those the read needed.
std::string pastEnd(std::size_t length, std::int64_t position, std::size_t n) {
  // With 10 bytes in the file, position 8 and n 4 the text is "10 of 12 bytes".
  return std::to_string(length) + " of " + std::to_string(static_cast<std::size_t>(position) + n) + " bytes";
}

}  // namespace

namespace FileNumbers {

// Gives the lowest free number without reserving it: until an open call fills the slot, a second
// FreeFile returns the same one.
std::int16_t FreeFile() {
  std::lock_guard<std::mutex> lock(tableLock);
  for (std::int16_t n = kFirst; n <= kLast; ++n)
    if (!table[n]) return n;
  throw RuntimeError(RuntimeError::TooManyFiles);
}

// Read needs an existing file, ReadWrite creates a missing one and keeps present content, Create
// empties it. The slot is filled last, so a failed open leaves the number free.
void OpenBinary(std::int16_t nFile, const std::string& path, Access access) {
  std::lock_guard<std::mutex> lock(tableLock);
  if (!inRange(nFile) || table[nFile]) throw RuntimeError(RuntimeError::BadFileNameOrNumber, "file number " + std::to_string(nFile));
  if (path.empty()) throw RuntimeError(RuntimeError::BadFileNameOrNumber, "empty file name");
  int flags = O_CLOEXEC;
  switch (access) {
    case Access::Read: flags |= O_RDONLY; break;
    case Access::ReadWrite: flags |= O_RDWR | O_CREAT; break;
    case Access::Create: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
  }
  int fd;
  do {
    fd = ::open(path.c_str(), flags, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw openFailure(errno, path);
  struct stat st {};
  // A folder opens for reading without an error, so its type has to be checked on the descriptor.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    throw RuntimeError(RuntimeError::PathFileAccessError, path);
  }
  auto file = std::make_unique<OpenFile>();
  file->fd = fd;
  file->writable = access != Access::Read;
  file->path = path;
  table[nFile] = std::move(file);
}

void OpenMemory(std::int16_t nFile, std::vector<std::uint8_t> bytes) {
  std::lock_guard<std::mutex> lock(tableLock);
  if (!inRange(nFile) || table[nFile]) throw RuntimeError(RuntimeError::BadFileNameOrNumber, "file number " + std::to_string(nFile));
  auto file = std::make_unique<OpenFile>();
  file->bytes = std::move(bytes);
  file->path = "memory";
  table[nFile] = std::move(file);
}

// The copy is made under the lock, so later writes to the number do not alter it.
std::vector<std::uint8_t> MemoryImage(std::int16_t nFile) {
  std::lock_guard<std::mutex> lock(tableLock);
  const OpenFile& f = entry(nFile);
  if (f.fd >= 0) throw RuntimeError(RuntimeError::BadFileNameOrNumber, f.path + " is not held in memory");
  return f.bytes;
}

void Close(std::int16_t nFile) {
  // Declared outside the locked block so that the close runs after tableLock is released. The
  // number is free again by then, even if the close fails.
  std::unique_ptr<OpenFile> closing;
  {
    std::lock_guard<std::mutex> lock(tableLock);
    entry(nFile);
    closing = std::move(table[nFile]);
  }
  if (closing->fd >= 0) {
    const int fd = closing->fd;
    // Cleared first, so the destructor does not close the same descriptor again, also when the
    // next line throws.
    closing->fd = -1;
    if (::close(fd) != 0 && errno != EINTR) throw RuntimeError::fromErrno(errno, closing->path);
  }
}

void CloseAll() {
  std::lock_guard<std::mutex> lock(tableLock);
  for (auto& f : table) f.reset();
}

bool IsOpen(std::int16_t nFile) {
  std::lock_guard<std::mutex> lock(tableLock);
  return inRange(nFile) && table[nFile] != nullptr;
}

std::int64_t Position(std::int16_t nFile) {
  std::lock_guard<std::mutex> lock(tableLock);
  return entry(nFile).position;
}

// A position past the end is accepted: Eof is then true, a read fails, and a write leaves a gap
// that reads as zeros.
void Seek(std::int16_t nFile, std::int64_t position) {
  std::lock_guard<std::mutex> lock(tableLock);
  OpenFile& f = entry(nFile);
  if (position < 0) throw RuntimeError(RuntimeError::InvalidProcedureCall, "negative file position");
  f.position = position;
}

std::int64_t Length(std::int16_t nFile) {
  std::lock_guard<std::mutex> lock(tableLock);
  return lengthOf(entry(nFile));
}

bool Eof(std::int16_t nFile) {
  std::lock_guard<std::mutex> lock(tableLock);
  const OpenFile& f = entry(nFile);
  return f.position >= lengthOf(f);
}

std::int64_t Remaining(std::int16_t nFile) {
  std::lock_guard<std::mutex> lock(tableLock);
  const OpenFile& f = entry(nFile);
  const std::int64_t left = lengthOf(f) - f.position;
  // After a seek to 12 in a file of 10 bytes left is -2, returned as 0.
  return left > 0 ? left : 0;
}

// The position advances once all n bytes are written. A failure midway can leave some of them in
// the file with the position unchanged.
void PutBytes(std::int16_t nFile, const void* data, std::size_t n) {
  std::lock_guard<std::mutex> lock(tableLock);
  OpenFile& f = entry(nFile);
  if (n == 0) return;
  if (f.fd < 0) {
    const auto end = static_cast<std::size_t>(f.position) + n;
    // With 10 bytes, position 12 and n 4 the size becomes 16, and bytes 10 and 11 are 0. A write
    // inside the file keeps its length.
    if (f.bytes.size() < end) f.bytes.resize(end);
    std::memcpy(f.bytes.data() + f.position, data, n);
    f.position += static_cast<std::int64_t>(n);
    return;
  }
  if (!f.writable) throw RuntimeError(RuntimeError::PathFileAccessError, f.path + " is open for reading");
  const auto* p = static_cast<const std::uint8_t*>(data);
  std::size_t done = 0;
  while (done < n) {
    const ssize_t w = ::pwrite(f.fd, p + done, n - done, f.position + static_cast<std::int64_t>(done));
    if (w < 0) {
      if (errno == EINTR) continue;
      throw RuntimeError::fromErrno(errno, f.path);
    }
    if (w == 0) throw RuntimeError(RuntimeError::DiskFull, f.path);
    done += static_cast<std::size_t>(w);
  }
  f.position += static_cast<std::int64_t>(n);
}

void GetBytes(std::int16_t nFile, void* data, std::size_t n) {
  std::lock_guard<std::mutex> lock(tableLock);
  OpenFile& f = entry(nFile);
  if (n == 0) return;
  if (f.fd < 0) {
    // The position is compared first, because the unsigned subtraction would wrap round for one
    // past the end.
    if (f.position > static_cast<std::int64_t>(f.bytes.size()) ||
        f.bytes.size() - static_cast<std::size_t>(f.position) < n)
      throw RuntimeError(RuntimeError::InputPastEndOfFile, pastEnd(f.bytes.size(), f.position, n));
    std::memcpy(data, f.bytes.data() + f.position, n);
    f.position += static_cast<std::int64_t>(n);
    return;
  }
  // Read into a buffer first: a short file leaves the caller's bytes as they were.
  std::vector<std::uint8_t> buffer(n);
  std::size_t done = 0;
  while (done < n) {
    const ssize_t r = ::pread(f.fd, buffer.data() + done, n - done, f.position + static_cast<std::int64_t>(done));
    if (r < 0) {
      if (errno == EINTR) continue;
      throw RuntimeError::fromErrno(errno, f.path);
    }
    if (r == 0)
      throw RuntimeError(RuntimeError::InputPastEndOfFile,
                         pastEnd(static_cast<std::size_t>(f.position) + done, f.position, n));
    done += static_cast<std::size_t>(r);
  }
  std::memcpy(data, buffer.data(), n);
  f.position += static_cast<std::int64_t>(n);
}

}  // namespace FileNumbers
