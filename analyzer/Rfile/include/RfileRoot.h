#pragma once
// The data root of the remote-file service: one directory descriptor opened once, and every file
// operation of a host relative to it. A host's name is one path component; nothing a host sends can
// reach outside the root (no separators, no "." or "..", symbolic links never followed).
#include <cstddef>
#include <string>

namespace rfile {

// Platform statuses the service answers.
constexpr unsigned long kFileCannotOpen = 10101;
constexpr unsigned long kFileOpFailed = 10108;
constexpr unsigned long kDirEnd = 10116;
constexpr unsigned long kBadDescriptor = 10006;

// A name field of `field` bytes (256 on the wire) names a file in the root: NUL inside the field, 1-255
// bytes, no '/', not "." or "..", no control character.
bool nameValid(const char* field, std::size_t size);
// The field's text with non-printable bytes as \xNN (up to its NUL or the field's end), for log lines.
std::string nameEscaped(const char* field, std::size_t size);

class Root {
 public:
  Root() = default;
  ~Root();
  Root(const Root&) = delete;
  Root& operator=(const Root&) = delete;

  // Opens the directory (once); false when it cannot be opened (later operations then fail).
  bool open(const std::string& directory);
  void close();
  bool isOpen() const { return fd_ >= 0; }

  // Opens a regular file for reading, or for reading and writing (created 0644, truncated). The
  // descriptor, or -1 with *status set (10101).
  int openFile(const char* name, bool write, unsigned long* status) const;
  // 0; 10101 missing; 10108 other failure.
  unsigned long remove(const char* name) const;
  // 0 or 10108.
  unsigned long rename(const char* from, const char* to) const;
  // A listing of the root (null when it cannot be opened); entry names without "." and "..".
  void* listOpen() const;

 private:
  int fd_ = -1;
};

// Next entry name of a listing into a buffer of 256 bytes: 0, or 10116 at the end.
unsigned long listNext(void* listing, char* entry);
void listClose(void* listing);

}  // namespace rfile
