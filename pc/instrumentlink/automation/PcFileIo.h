#pragma once
// The one file layer of the PC files. A file is read whole with one read and decoded through a
// memory-backed file number, so the data classes' DataGet(nFile) reads it as they read any file; a
// file is saved by building its image on a memory-backed number and replacing the old file with it
// in one step (temporary file beside it, flushed, renamed over it), so a failed save leaves the old
// file as it was. Failures are RuntimeError with the numbers the programs report.
#include "RuntimeError.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace PcFileIo {

// Slack above a kind's largest layout that a read still takes; anything larger is no file of
// that kind and is refused before anything is allocated.
constexpr std::size_t kReadSlack = 64 * 1024;
// Mode of a saved file; files holding a secret use kSecretMode.
constexpr mode_t kFileMode = 0644;
constexpr mode_t kSecretMode = 0600;

// A regular file exists at `path` (dot files included; folders and devices are no file).
bool FileExists(const std::string& path);

// The bytes of a file, read whole: 53 (missing file), 76 (missing folder), 70 (permission), 75
// (a folder, or a file larger than `largestLayout` + kReadSlack).
std::vector<std::uint8_t> ReadWhole(const std::string& path, std::size_t largestLayout);

// A file read whole and opened on a free memory-backed file number, closed when this ends.
class LoadedFile {
 public:
  LoadedFile(const std::string& path, std::size_t largestLayout);
  // The bytes of a file already in memory (tests, the fuzz target).
  explicit LoadedFile(std::vector<std::uint8_t> bytes);
  ~LoadedFile();
  LoadedFile(const LoadedFile&) = delete;
  LoadedFile& operator=(const LoadedFile&) = delete;

  std::int16_t number() const { return number_; }

 private:
  std::int16_t number_;
};

// Reads `path` whole and hands its file number to `decode`, which fills scratch objects; the
// caller takes them over only when this returns.
void Read(const std::string& path, std::size_t largestLayout, const std::function<void(std::int16_t nFile)>& decode);

// Replaces `path` with `image`: 76 (missing folder), 70, 61 (disk full), 75 on other failures;
// the old file is unchanged on every failure and no temporary file is left.
void SaveImage(const std::string& path, const std::vector<std::uint8_t>& image, mode_t mode = kFileMode);
// Lets `write(nFile)` build the image on a memory-backed number, then saves it as SaveImage does.
// When `write` fails nothing is written.
void Save(const std::string& path, const std::function<void(std::int16_t nFile)>& write, mode_t mode = kFileMode);

// "<operation>: Runtime error nr <number>" CR LF, then the description, with the error's detail in
// brackets when it has one ("Input past end of file (100 of 272 bytes)").
std::string RuntimeErrorMessage(const std::string& operation, const RuntimeError& error);

}  // namespace PcFileIo
