// The database's file access through the comm interface's file device.
#include "PMechFileIo.h"

#include <atomic>
#include <cstring>

#include "PlatformStatus.h"
#include "commIf.h"

namespace pmech {
namespace {

// File flags as the analyser passes them (binary mode 0x8000 plus the access bits).
constexpr unsigned kOpenExistingFlags = 0x8002;
constexpr unsigned kCreateFlags = 0x8302;

// A path that does not fit with its closing zero byte gets the open error without reaching the
// device. pmechRead_ValidatePDb answers that code by trying to create the file, which then fails
// the same way.
unsigned long openFile(const std::string& path, const char* descName, unsigned flags, int* fd) {
  if (path.size() >= COMMIF_PATH_SIZE) return COMMIF_ERR_FILE_OPEN;
  commIfDevParams_t params;
  std::memset(&params, 0, sizeof(params));
  params.devType = eFILE;
  std::memcpy(params.u.fileParams.fname, path.c_str(), path.size() + 1);
  params.u.fileParams.openFlags = flags;
  // Read and write for the owner only.
  params.u.fileParams.createFlags = 0600;
  return static_cast<unsigned long>(commIfOpen(fd, &params, descName));
}

class CommIfFileIo : public DbFileIo {
 public:
  unsigned long openExisting(const std::string& path, const char* descName, int* fd) override {
    return openFile(path, descName, kOpenExistingFlags, fd);
  }
  unsigned long create(const std::string& path, const char* descName, int* fd) override {
    return openFile(path, descName, kCreateFlags, fd);
  }
  // The count is cleared first because pmechRead_ValidatePDb uses it even after a failed read, to
  // work out how many whole blocks arrived.
  unsigned long read(int fd, std::uint8_t* buf, unsigned long n, unsigned long* got) override {
    *got = 0;
    return commIfRead(fd, buf, n, got);
  }
  unsigned long write(int fd, const std::uint8_t* buf, unsigned long n) override {
    unsigned long done = 0;
    return commIfWrite(fd, const_cast<std::uint8_t*>(buf), n, &done);
  }
  unsigned long seek(int fd, std::int64_t offsetFromStart) override {
    commIfFileIoctlSeek_t where{0, offsetFromStart};
    return commIfIoctl(fd, COMMIF_FILE_SEEK, &where);
  }
  unsigned long flush(int fd) override { return commIfIoctl(fd, COMMIF_FILE_FLUSH, nullptr); }
  unsigned long close(int fd) override { return static_cast<unsigned long>(commIfClose(fd)); }
  unsigned long rename(const std::string& from, const std::string& to) override {
    return commIfFileRename(from.c_str(), to.c_str());
  }
};

// Null selects the comm interface implementation.
std::atomic<DbFileIo*> gInUse{nullptr};

}  // namespace

DbFileIo& commIfFileIo() {
  static CommIfFileIo io;
  return io;
}

// The pointer is loaded once, so a replacement between the test and the use cannot turn it into
// null.
DbFileIo& pmechFileIo() {
  DbFileIo* io = gInUse.load();
  return io ? *io : commIfFileIo();
}

// Ownership stays with the caller: the object must live until another one, or null, is set and
// calls in progress have ended.
void pmechSetFileIo(DbFileIo* io) { gInUse.store(io); }

}  // namespace pmech
