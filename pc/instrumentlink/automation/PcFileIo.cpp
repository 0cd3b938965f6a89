/*
 * Moves whole files between disk and memory, so that decoding and encoding never work on the disk
 * file itself. Read loads a file into a LoadedFile and passes its file number to the decoder; Save
 * lets the writer fill an empty one, takes its image and has SaveImage replace the target.
 * Failures of the system calls become RuntimeErrors that carry the path.
 */
#include "PcFileIo.h"

#include "FileNumbers.h"
#include "ReplaceFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool folderMissing(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // A bare name lies in the current folder, which is taken to exist. For "/data/a.cfg" the folder
  // tested is "/data", and for "/a.cfg" it is "/".
  if (slash == std::string::npos) return false;
  struct stat st {};
  const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  return ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode);
}

RuntimeError openError(int err, const std::string& path) {
  // ENOENT alone does not tell a missing file from a missing folder, so the folder is looked at
  // separately.
  if ((err == ENOENT || err == ENOTDIR) && folderMissing(path)) return RuntimeError(RuntimeError::PathNotFound, path);
  if (err == EISDIR) return RuntimeError(RuntimeError::PathFileAccessError, path);
  return RuntimeError::fromErrno(err, path);
}

// Closes the descriptor on every way out of ReadWhole, including its throws. A copy would close it
// twice.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

namespace PcFileIo {

bool FileExists(const std::string& path) {
  struct stat st {};
  // stat follows symbolic links, so a link to a regular file counts. A folder does not, nor does a
  // path that stat cannot examine.
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::uint8_t> ReadWhole(const std::string& path, std::size_t largestLayout) {
  if (path.empty()) throw RuntimeError(RuntimeError::BadFileNameOrNumber, "empty file name");
  Fd file{-1};
  do {
    file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (file.fd < 0 && errno == EINTR);
  if (file.fd < 0) throw openError(errno, path);
  struct stat st {};
  // Asks the open descriptor, not the path, so the size belongs to the file being read even if the
  // path is replaced meanwhile.
  if (::fstat(file.fd, &st) != 0) throw RuntimeError::fromErrno(errno, path);
  if (!S_ISREG(st.st_mode)) throw RuntimeError(RuntimeError::PathFileAccessError, path + " is no file");
  const std::size_t limit = largestLayout + kReadSlack;
  // Tested before the buffer is allocated, so an oversized file costs no memory. The sign is
  // tested first because a negative size would turn huge in the cast.
  if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > limit)
    throw RuntimeError(RuntimeError::PathFileAccessError,
                       path + ": " + std::to_string(st.st_size) + " bytes, more than a file of its kind holds");
  // One byte more than the size: a file that grew since fstat shows in the same read.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size) + 1);
  std::size_t done = 0;
  // With a size of 100 the buffer has 101 bytes: 100 read ends the loop, 101 means the file grew.
  // An empty file ends at the first read, which returns 0.
  while (done < bytes.size()) {
    const ssize_t r = ::read(file.fd, bytes.data() + done, bytes.size() - done);
    if (r < 0) {
      if (errno == EINTR) continue;
      throw RuntimeError::fromErrno(errno, path);
    }
    if (r == 0) break;
    done += static_cast<std::size_t>(r);
    // A short read that reaches the size seen is the end: no second read just to meet it.
    if (done == static_cast<std::size_t>(st.st_size)) break;
  }
  // A file that grew while it was read is refused, not cut.
  if (done > static_cast<std::size_t>(st.st_size))
    throw RuntimeError(RuntimeError::PathFileAccessError, path + " changed while it was read");
  bytes.resize(done);
  return bytes;
}

// The file is read before a number is taken, so a failed read uses none up.
LoadedFile::LoadedFile(const std::string& path, std::size_t largestLayout) : LoadedFile(ReadWhole(path, largestLayout)) {}

LoadedFile::LoadedFile(std::vector<std::uint8_t> bytes) : number_(FileNumbers::FreeFile()) {
  FileNumbers::OpenMemory(number_, std::move(bytes));
}

LoadedFile::~LoadedFile() {
  try {
    FileNumbers::Close(number_);
  } catch (...) {
  }
}

void Read(const std::string& path, std::size_t largestLayout, const std::function<void(std::int16_t)>& decode) {
  // The number is valid only while decode runs; it is closed afterwards even if decode throws.
  LoadedFile file(path, largestLayout);
  decode(file.number());
}

void SaveImage(const std::string& path, const std::vector<std::uint8_t>& image, mode_t mode) {
  if (path.empty()) throw RuntimeError(RuntimeError::BadFileNameOrNumber, "empty file name");
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    throw RuntimeError(RuntimeError::PathFileAccessError, path + " is a folder");
  const osxfile::ReplaceResult result = osxfile::replaceFile(
      path.c_str(), mode, [&image](int fd) { return osxfile::writeAll(fd, image.data(), image.size()); });
  if (result == osxfile::ReplaceResult::Ok) return;
  // Saved at once, because later calls may change errno.
  const int err = errno;
  if (result == osxfile::ReplaceResult::CreateFailed && (err == ENOENT || err == ENOTDIR))
    throw RuntimeError(RuntimeError::PathNotFound, path);
  // The same codes from a later stage than creating the file are reported as an access error, not
  // as a missing path.
  if (err == ENOENT || err == ENOTDIR || err == EISDIR || err == EXDEV)
    throw RuntimeError(RuntimeError::PathFileAccessError, path);
  throw RuntimeError::fromErrno(err, path);
}

void Save(const std::string& path, const std::function<void(std::int16_t)>& write, mode_t mode) {
  std::vector<std::uint8_t> image;
  {
    // The writer fills memory only, so if it throws, the file on disk is untouched. The image is
    // taken before the block's end closes the number.
    LoadedFile memory(std::vector<std::uint8_t>{});
    write(memory.number());
    image = FileNumbers::MemoryImage(memory.number());
  }
  SaveImage(path, image, mode);
}

std::string RuntimeErrorMessage(const std::string& operation, const RuntimeError& error) {
  // Error 53 with context "log.txt" in MyEvent gives "MyEvent: Runtime error nr 53", a line break,
  // then the description and " (log.txt)".
  std::string message = operation + ": Runtime error nr " + std::to_string(error.number()) + "\r\n" + error.description();
  if (!error.context().empty()) message += " (" + error.context() + ")";
  return message;
}

}  // namespace PcFileIo
