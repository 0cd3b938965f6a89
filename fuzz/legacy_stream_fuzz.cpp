// The legacy data stream: the first 13 bytes choose two stored values, the ranges, the divisors and
// the message form for the point encoder; the rest go through the A/B gatherer with the stand-in
// parameter server behind.
#include <ace/Log_Msg.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "DataStream.h"
#include "LegacyCommands.h"
#include "LegacyDataStream.h"
#include "NeighbourDoubles.h"
#include "ParameterServerServices.h"
#include "ParameterServerStandIn.h"

namespace {

// Runs once per process, through the static in the entry point. The 0 passed to setenv keeps an
// ANALYZER_ROOT that is already set.
bool quiet() {
  ACE_LOG_MSG->priority_mask(0, ACE_Log_Msg::PROCESS);
  setenv("ANALYZER_ROOT", "/tmp/legacy-stream-fuzz-root", 0);
  std::freopen("/dev/null", "w", stdout);
  InitConnectionPool();
  return true;
}

// Copying avoids an unaligned read; the bytes are taken in the host's own order.
std::int32_t le32(const uint8_t* p) {
  std::uint32_t v = 0;
  std::memcpy(&v, p, 4);
  return static_cast<std::int32_t>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = quiet();
  (void)ready;
  // Two 4-byte values and five setting bytes must be present before anything is indexed.
  if (size < 13) return 0;
  legacyds::reset();
  chanData_t p{};
  p.ichan1data = le32(data);
  p.ichan2data = le32(data + 4);
  SetDSWrenRange(1, data[8]);
  SetDSWrenRange(2, data[9]);
  // The divisors are raw input bytes, so unsupported ones occur often; the loop below checks that
  // none of them took effect.
  SetDSDividingParams(data[10] & 1, data[11], data[12]);
  const legacyds::Scaling s = legacyds::scaling();
  for (int c = 0; c < 2; ++c) {
    const bool lowOk = s.low[c] == 32 || s.low[c] == 64 || s.low[c] == 128;
    const bool mediumOk = s.medium[c] == 2 || s.medium[c] == 4 || s.medium[c] == 8 || s.medium[c] == 16;
    if (!lowOk || !mediumOk) abort();  // a refused divisor reached the encoder
  }
  const bool sync = (data[10] & 2) != 0;
  const auto m = legacyds::buildMessage(p, s, sync, data[10]);
  // Two points of three bytes make 6; the sync form adds one byte before them and one after.
  if (m.size() != (sync ? 8u : 6u)) abort();
  const std::size_t at = sync ? 1 : 0;
  for (int c = 0; c < 2; ++c) {
    const std::int32_t v = c == 0 ? p.ichan1data : p.ichan2data;
    // The top bit is the sign and must survive scaling, even where a small negative value shrinks
    // to magnitude 0.
    if (((m[at + 3 * c] & 0x80) != 0) != (v < 0)) abort();
    // The other 23 bits are the magnitude, high byte first: 81 00 02 is negative with magnitude
    // 65538.
    const std::int64_t mag = (static_cast<std::int64_t>(m[at + 3 * c] & 0x7F) << 16) | (m[at + 3 * c + 1] << 8) | m[at + 3 * c + 2];
    // Widened first, because negating the smallest 32-bit value would overflow.
    const std::int64_t abs = v < 0 ? -static_cast<std::int64_t>(v) : v;
    if (mag > abs) abort();
  }

  psstandin::reset();
  doubles::reset();
  for (size_t i = 13; i < size; ++i) legacyds::receiveLetter(data[i]);
  // A temporary server is enough to drop the connection before the pool is checked for leaks.
  legacy::LegacyCommandServer(legacy::LegacyOptions{}, {}, nullptr).BreakPloverConnection();
  if (psstandin::connectionsInUse() != 0) abort();
  return 0;
}
