// Bytes as an archive file: the header check, the last-record search and frxdump's parser.
// The first byte picks the file's kind; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "FrxDump.h"
#include "FrxFile.h"
#include "FrxFileTable.h"

namespace {

// One file in memory, served as the ring layer's file device.
class MemoryDevice : public frx::FileDevice {
 public:
  explicit MemoryDevice(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  std::uint32_t open(const char*, int& handle) override {
    handle = 7;
    pos_ = 0;
    return 0;
  }
  std::uint32_t close(int) override { return 0; }
  // Any offset is accepted, even one past the end; the next read then finds nothing left and
  // reports it.
  std::uint32_t seek(int, std::uint64_t offset) override {
    pos_ = offset;
    return 0;
  }
  // A short read still hands over what is left but returns 10117. With 10 bytes, offset 8 and
  // length 4, got becomes 2 and the position 10.
  std::uint32_t read(int, void* buffer, std::uint32_t length, std::uint32_t& got) override {
    got = pos_ >= bytes_.size() ? 0 : static_cast<std::uint32_t>(std::min<std::uint64_t>(length, bytes_.size() - pos_));
    if (got > 0) std::memcpy(buffer, bytes_.data() + pos_, got);
    pos_ += got;
    return got == length ? 0 : 10117;
  }
  // Refusing every write keeps the input bytes unchanged for the whole run.
  std::uint32_t write(int, const void*, std::uint32_t, std::uint32_t& put) override {
    put = 0;
    return 10108;
  }
  std::uint32_t size(int, std::uint64_t& size) override {
    size = bytes_.size();
    return 0;
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::uint64_t pos_ = 0;
};

// A firstNumber of 0 means the name carries no number; base "X" gives "X.DAT" with 0 and "X3.DAT"
// with 3.
std::string nameOf(const frx::FileKind& kind) {
  return std::string(kind.base) + (kind.firstNumber == 0 ? "" : std::to_string(kind.firstNumber)) + ".DAT";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const auto& table = frx::archiveFiles();
  const frx::FileKind& kind = table[data[0] % table.size()];
  std::vector<std::uint8_t> bytes(data + 1, data + size);

  std::ostringstream out;
  std::string reason;
  frx::dumpFile(nameOf(kind), bytes, out, reason);

  // Kinds with shorter records get only the dump above.
  if (kind.recordLength < kFrxDateTimeSize) return 0;
  MemoryDevice device(bytes);
  // The device lives on this stack frame, so the previous one must be put back before returning.
  frx::FileDevice* previous = frx::setFileDevice(&device);
  xBufferFile bf{};
  frx::initDescriptor(bf, "/fuzz/FILE.DAT", kind.header == frx::HeaderKind::None ? 0 : kFrxHeaderLength,
                      kind.recordLength, kind.nrOfRecords);
  if (ApiOpenFile(&bf) == 0) {
    // The result is ignored on purpose of coverage: the last-record search also runs over a file
    // whose header was refused.
    ApiCheckFileHeader(&bf);
    ApiFileGetLastWrittenRec(&bf, 0);
    // Whatever the bytes say, the record found must lie within the descriptor's count; equality is
    // allowed.
    if (bf.ulLastWrittenRec > bf.ulNrOfRecords) __builtin_trap();
    ApiCloseFile(&bf);
  }
  frx::setFileDevice(previous == &frx::platformFileDevice() ? nullptr : previous);
  return 0;
}
