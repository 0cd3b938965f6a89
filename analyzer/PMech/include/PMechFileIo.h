#pragma once
// The one seam between the parameter database and the file system. The default goes through the comm
// interface's file device; tests put a wrapper in front of it to make single operations fail.
#include <cstdint>
#include <string>

namespace pmech {

class DbFileIo {
 public:
  virtual ~DbFileIo() = default;
  // Opens an existing file for reading and writing (no creation): 0, 10101 when it cannot be opened.
  virtual unsigned long openExisting(const std::string& path, const char* descName, int* fd) = 0;
  // Creates or truncates a file for reading and writing.
  virtual unsigned long create(const std::string& path, const char* descName, int* fd) = 0;
  // 0 when all n bytes came; 10117 when fewer (then *got says how many).
  virtual unsigned long read(int fd, std::uint8_t* buf, unsigned long n, unsigned long* got) = 0;
  virtual unsigned long write(int fd, const std::uint8_t* buf, unsigned long n) = 0;
  virtual unsigned long seek(int fd, std::int64_t offsetFromStart) = 0;
  virtual unsigned long flush(int fd) = 0;  // to the medium
  virtual unsigned long close(int fd) = 0;
  virtual unsigned long rename(const std::string& from, const std::string& to) = 0;
};

// The comm-interface implementation.
DbFileIo& commIfFileIo();
// The one in use; pmechSetFileIo(nullptr) goes back to the comm interface.
DbFileIo& pmechFileIo();
void pmechSetFileIo(DbFileIo* io);

}  // namespace pmech
