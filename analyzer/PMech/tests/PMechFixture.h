#pragma once
// Shared set-up of the database tests: a sandbox root with /var/halvex, a log capture, reset doubles,
// a file layer that can be made to fail, and helpers that build and inspect database files.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "CapturedLog.h"
#include "NeighbourDoubles.h"
#include "OsifBridge.h"
#include "PMech.h"
#include "PMechControl.h"
#include "PMechFileIo.h"
#include "TempRoot.h"

namespace pmechtest {

constexpr int kBlock = 512;
constexpr int kBlocks = 684;
constexpr std::size_t kFileSize = 350208;

using Bytes = std::vector<std::uint8_t>;

inline std::uint32_t le32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline void setLe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
// Stores the sum of the 504 data bytes and the given write count.
inline void seal(std::uint8_t* block, std::uint32_t writeCount) {
  std::uint32_t sum = 0;
  for (int i = 0; i < 504; ++i) sum += block[i];
  setLe32(block + 504, sum);
  setLe32(block + 508, writeCount);
}

// A valid database image: block b holds the byte pattern (b + i) & 0x7F, the version bytes match
// 4.03 so that start-up commits nothing of its own, and every block has write count `count`.
inline Bytes patternImage(std::uint32_t count = 5) {
  Bytes img(kFileSize, 0);
  for (int b = 0; b < kBlocks; ++b) {
    for (int i = 0; i < 504; ++i) img[b * kBlock + i] = static_cast<std::uint8_t>((b + i) & 0x7F);
  }
  img[349] = 4;
  img[350] = 3;
  for (int b = 0; b < kBlocks; ++b) seal(&img[b * kBlock], count);
  return img;
}

// Zero data with the current version bytes, every block valid: start-up commits nothing.
inline Bytes quietImage() {
  Bytes img(kFileSize, 0);
  img[349] = 4;
  img[350] = 3;
  for (int b = 0; b < kBlocks; ++b) seal(&img[b * kBlock], 1);
  return img;
}

inline Bytes readBytes(const std::string& path) {
  const std::string s = testsupport::readFile(path);
  return Bytes(s.begin(), s.end());
}
inline void writeBytes(const testsupport::TempRoot& root, const std::string& fixedPath, const Bytes& b) {
  root.writeFile(fixedPath, std::string(b.begin(), b.end()));
}
// Both database files valid and empty under the root's data folder, then the database started on them
// (its start writes nothing); returns the start's code.
inline SYS_PDB_CODE_t startQuietDatabase(const testsupport::TempRoot& root) {
  testsupport::makeDirs(root.path("/var/halvex"));
  writeBytes(root, "/var/halvex/PDBASE.DAT", quietImage());
  writeBytes(root, "/var/halvex/SDBASE.DAT", quietImage());
  return PMechStartup();
}
inline Bytes block(const Bytes& file, int b) {
  return Bytes(file.begin() + b * kBlock, file.begin() + (b + 1) * kBlock);
}

// Passes everything to the comm interface unless `fault` names a status for this operation.
class FaultyFileIo : public pmech::DbFileIo {
 public:
  // op is "read", "write", "seek" or "flush"; pos is the file position the operation starts at.
  using Fault = std::function<unsigned long(const std::string& path, const std::string& op, std::int64_t pos)>;

  void setFault(Fault f) {
    std::lock_guard<std::mutex> lock(mutex_);
    fault_ = std::move(f);
  }

  unsigned long openExisting(const std::string& path, const char* name, int* fd) override {
    const unsigned long s = real().openExisting(path, name, fd);
    if (s == 0) track(*fd, path);
    return s;
  }
  unsigned long create(const std::string& path, const char* name, int* fd) override {
    const unsigned long s = real().create(path, name, fd);
    if (s == 0) track(*fd, path);
    return s;
  }
  unsigned long read(int fd, std::uint8_t* buf, unsigned long n, unsigned long* got) override {
    if (unsigned long s = injected(fd, "read")) {
      *got = 0;
      return s;
    }
    const unsigned long s = real().read(fd, buf, n, got);
    advance(fd, *got);
    return s;
  }
  unsigned long write(int fd, const std::uint8_t* buf, unsigned long n) override {
    if (unsigned long s = injected(fd, "write")) return s;
    const unsigned long s = real().write(fd, buf, n);
    if (s == 0) advance(fd, n);
    return s;
  }
  unsigned long seek(int fd, std::int64_t pos) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      pos_[fd] = pos;
    }
    if (unsigned long s = injected(fd, "seek")) return s;
    return real().seek(fd, pos);
  }
  unsigned long flush(int fd) override {
    if (unsigned long s = injected(fd, "flush")) return s;
    return real().flush(fd);
  }
  unsigned long close(int fd) override { return real().close(fd); }
  unsigned long rename(const std::string& from, const std::string& to) override { return real().rename(from, to); }

 private:
  static pmech::DbFileIo& real() { return pmech::commIfFileIo(); }
  void track(int fd, const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    path_[fd] = path;
    pos_[fd] = 0;
  }
  void advance(int fd, unsigned long n) {
    std::lock_guard<std::mutex> lock(mutex_);
    pos_[fd] += static_cast<std::int64_t>(n);
  }
  // The fault runs outside the lock, so that a fault that stalls one file does not stall the others.
  unsigned long injected(int fd, const std::string& op) {
    Fault fault;
    std::string path;
    std::int64_t pos = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      fault = fault_;
      path = path_[fd];
      pos = pos_[fd];
    }
    return fault ? fault(path, op, pos) : 0;
  }

  std::mutex mutex_;
  Fault fault_;
  std::map<int, std::string> path_;
  std::map<int, std::int64_t> pos_;
};

inline bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class PMechTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doubles::reset();
    doubles::setResult("GetSoftwareVersion", 4.03);
    testsupport::makeDirs(root.path("/var/halvex"));
    pmech::pmechSetFileIo(&faulty);
  }
  void TearDown() override {
    pmech::shutdown();
    pmech::pmechSetFileIo(nullptr);
    OSIF_SetPowerFailSeq(false);
  }

  std::string primaryPath() const { return root.path("/var/halvex/PDBASE.DAT"); }
  std::string secondaryPath() const { return root.path("/var/halvex/SDBASE.DAT"); }
  Bytes primary() const { return readBytes(primaryPath()); }
  Bytes secondary() const { return readBytes(secondaryPath()); }
  void drain() { ASSERT_TRUE(pmech::waitWriterIdle(10000)); }
  // A database whose both files hold `img`, started.
  SYS_PDB_CODE_t startWith(const Bytes& img) {
    writeBytes(root, "/var/halvex/PDBASE.DAT", img);
    writeBytes(root, "/var/halvex/SDBASE.DAT", img);
    return PMechStartup();
  }
  // Ends the database and starts it again on the same files (a power cycle).
  SYS_PDB_CODE_t restart() {
    pmech::shutdown();
    return PMechStartup();
  }

  testsupport::TempRoot root;
  testsupport::ProcessLogCapture log;
  FaultyFileIo faulty;
};

}  // namespace pmechtest
