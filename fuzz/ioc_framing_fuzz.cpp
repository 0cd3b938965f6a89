// Feeds arbitrary line bytes to the IO-controller link's framing, the way its receive thread reads
// them, and judges every reply for every command. Besides crashes it checks that a frame never
// takes more bytes than its first byte announces and that only checked periodic frames get through.
#include <ace/Log_Msg.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "IocFrames.h"
#include "IocLink.h"

void SetIocError(int) {}

namespace {

struct Checked : iocframe::ReceiveSink {
  void periodic(const iocPeriodicFields& f) override {
    if (f.entry < 0 || f.entry > 127 || f.adc > 0xFFFF || f.dIn > 0xFF) std::abort();
    ++frames;
  }
  void reply(const std::uint8_t* bytes, std::size_t size) override {
    if (size > IOC_MAX_REPLY_SIZE) std::abort();
    if (size > 0 && size > iocframe::lengthOf(bytes[0])) std::abort();
    for (int command = CMD_BEGIN; command < CMD_END; ++command) {
      const auto c = static_cast<std::uint8_t>(command);
      if (iocframe::kindOf(c) == iocframe::Kind::DataReply) {
        ioclink::judgeData("fuzz", bytes, size, c, 2, 3);
      } else {
        ioclink::judgeEcho("fuzz", bytes, size, c, true);
      }
    }
  }
  void fault(unsigned long) override { ++faults; }
  int frames = 0;
  int faults = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    ACE_LOG_MSG->priority_mask(0, ACE_Log_Msg::PROCESS);
    return true;
  }();
  (void)quiet;
  std::size_t at = 0;
  const iocframe::ByteReader read = [&](std::uint8_t* out, unsigned long count, unsigned long* got) -> unsigned long {
    const std::size_t n = count < size - at ? count : size - at;
    if (n > 0) std::memcpy(out, data + at, n);
    at += n;
    *got = static_cast<unsigned long>(n);
    return n == count ? 0 : 10011;
  };
  Checked sink;
  while (at < size) {
    const std::size_t before = at;
    iocframe::receiveOne(read, sink);
    if (at <= before || at - before > IOC_PERIODIC_FRAME_SIZE) std::abort();
  }
  return 0;
}
