// The platform's comm interface as the ring layer's file device.
#include <atomic>
#include <cstring>
#include <mutex>

#include "FrxFile.h"
#include "commIf.h"

namespace frx {
namespace {

// The comm interface's descriptor table has no lock of its own; the archive's tasks open and
// close files at the same time, so their opens and closes take turns here.
std::mutex& tableMutex() {
  // Built on first use, so the lock exists even when a file is opened during static
  // initialisation.
  static std::mutex m;
  return m;
}

class PlatformFileDevice : public FileDevice {
 public:
  std::uint32_t open(const char* path, int& handle) override {
    commIfDevParams_t params;
    // The zeroed struct supplies the zero byte after a name cut to COMMIF_PATH_SIZE - 1
    // characters, which strncpy alone would not write.
    std::memset(&params, 0, sizeof params);
    params.devType = eFILE;
    std::strncpy(params.u.fileParams.fname, path, COMMIF_PATH_SIZE - 1);
    params.u.fileParams.openFlags = COMMIF_O_RDWR | COMMIF_O_CREAT;
    int desc = -1;
    // Held until the return. seek, read, write and size work on a descriptor that is already open
    // and take no lock.
    std::lock_guard<std::mutex> lock(tableMutex());
    const int status = commIfOpen(&desc, &params, "frx_file");
    if (status != 0) return static_cast<std::uint32_t>(status);
    // handle is set on success alone; after an error the caller's variable keeps its old value.
    handle = desc;
    return 0;
  }
  std::uint32_t close(int handle) override {
    std::lock_guard<std::mutex> lock(tableMutex());
    return static_cast<std::uint32_t>(commIfClose(handle));
  }
  std::uint32_t seek(int handle, std::uint64_t offset) override {
    commIfFileIoctlSeek_t s{0, static_cast<std::int64_t>(offset)};
    return static_cast<std::uint32_t>(commIfIoctl(handle, COMMIF_FILE_SEEK, &s));
  }
  std::uint32_t read(int handle, void* buffer, std::uint32_t length, std::uint32_t& got) override {
    unsigned long n = 0;
    const unsigned long status = commIfRead(handle, static_cast<unsigned char*>(buffer), length, &n);
    got = static_cast<std::uint32_t>(n);
    return static_cast<std::uint32_t>(status);
  }
  std::uint32_t write(int handle, const void* buffer, std::uint32_t length, std::uint32_t& put) override {
    unsigned long n = 0;
    // commIfWrite takes a pointer to non-const bytes, hence the cast.
    const unsigned long status =
        commIfWrite(handle, static_cast<unsigned char*>(const_cast<void*>(buffer)), length, &n);
    put = static_cast<std::uint32_t>(n);
    return static_cast<std::uint32_t>(status);
  }
  std::uint32_t size(int handle, std::uint64_t& size) override {
    unsigned long n = 0;
    const unsigned long status = commIfIoctl(handle, COMMIF_FILE_SIZE, &n);
    // read and write set their count even on failure; here the caller's value changes only when
    // the call succeeded.
    if (status == 0) size = n;
    return static_cast<std::uint32_t>(status);
  }
};

// Null stands for the platform device. The pointer is borrowed, so a device set here must outlive
// its use.
std::atomic<FileDevice*> current{nullptr};

}  // namespace

FileDevice& platformFileDevice() {
  static PlatformFileDevice device;
  return device;
}

FileDevice& fileDevice() {
  FileDevice* d = current.load();
  return d != nullptr ? *d : platformFileDevice();
}

FileDevice* setFileDevice(FileDevice* device) {
  // The caller gets the device that was in effect, never null, and can pass it back later to
  // restore it. Setting null returns to the platform device.
  FileDevice* previous = current.exchange(device);
  return previous != nullptr ? previous : &platformFileDevice();
}

}  // namespace frx
