// Byte-order functions of the data-sheet shell and the conversions every field shares.
#include "EdsFieldAccess.h"

#include "IocShell.h"

#include <atomic>
#include <cmath>
#include <limits>

namespace {
// Counts bytes, not fields: a four-byte field on a dead bank adds 4. It grows until the reset
// function is called.
std::atomic<int> gFailedByteReads{0};
// Overwritten by each readRaw, so it must be queried before the next read. An index refused by
// readIndexed leaves the previous answer standing.
std::atomic<bool> gLastFieldFailed{false};
}  // namespace

int EDSSH_GetFailedByteReads() { return gFailedByteReads.load(); }
void EDSSH_ResetFailedByteReads() { gFailedByteReads.store(0); }
bool EDSSH_LastFieldReadFailed() { return gLastFieldFailed.load(); }

namespace eds {

bool scaleRounded(double value, double scale, std::int32_t* out) {
  const double scaled = std::round(value * scale);  // halves away from zero
  // The range is tested on the double, since casting an out-of-range double is undefined. With
  // scale 1e9 the limit is about 2.147: 3.0 gives 3e9 and is refused, leaving *out untouched.
  if (!std::isfinite(scaled) || scaled < std::numeric_limits<std::int32_t>::min() ||
      scaled > std::numeric_limits<std::int32_t>::max()) {
    return false;
  }
  *out = static_cast<std::int32_t>(scaled);
  return true;
}

std::int32_t readRaw(int bank, int offset, int width) {
  std::uint32_t value = 0;
  bool failed = false;
  for (int k = 0; k < width; ++k) {
    int status = 0;
    const int byte = IOCSH_BRIDGE_MemReadByteStatus(offset + k, bank, &status);
    if (status != 0) {
      failed = true;
      ++gFailedByteReads;
    }
    // The lowest offset holds the lowest byte: 0x34 then 0x12 gives 0x1234, or 4660. One- and
    // two-byte fields are not sign-extended, so a stored 0xFF reads as 255, not -1.
    value |= static_cast<std::uint32_t>(byte & 0xFF) << (8 * k);
  }
  gLastFieldFailed.store(failed);
  return static_cast<std::int32_t>(value);
}

i_t writeRaw(int bank, int offset, int width, std::int32_t raw) {
  const auto value = static_cast<std::uint32_t>(raw);
  for (int k = 0; k < width; ++k) {
    const int rc = IOCSH_BRIDGE_MemWriteByte(offset + k, bank, static_cast<int>((value >> (8 * k)) & 0xFF));
    // Bytes already written stay, so a failure in a wider field can leave old and new bytes mixed.
    if (rc != 0) return rc;
  }
  return 0;
}

int readDatePart(int bank, int offset, int part) { return readRaw(bank, offset + part, 1); }

i_t writeDate(int bank, int offset, int day, int month, int year) {
  // Each part is cut to its low byte without a range check; the first failure skips the parts
  // after it.
  if (const i_t rc = writeRaw(bank, offset + 1, 1, day)) return rc;
  if (const i_t rc = writeRaw(bank, offset, 1, month)) return rc;
  return writeRaw(bank, offset + 2, 1, year);
}

int readIndexed(int bank, int base, int count, int index) {
  if (index < 0 || index >= count) return 0;
  return readRaw(bank, base + index, 1);
}

i_t writeIndexed(int bank, int base, int count, int index, int value) {
  if (index < 0 || index >= count) return -1;
  return writeRaw(bank, base + index, 1, value);
}

}  // namespace eds

// These wrappers take the offset first and the bank second, the reverse of the eds functions they
// call.
int ReadAByte(int offset, int bank) { return eds::readRaw(bank, offset, 1); }
int Read2Bytes(int offset, int bank) { return eds::readRaw(bank, offset, 2); }
int Read4Bytes(int offset, int bank) { return eds::readRaw(bank, offset, 4); }
i_t WriteAByte(int offset, int bank, std::int32_t value) { return eds::writeRaw(bank, offset, 1, value); }
i_t Write2Bytes(int offset, int bank, std::int32_t value) { return eds::writeRaw(bank, offset, 2, value); }
i_t Write4Bytes(int offset, int bank, std::int32_t value) { return eds::writeRaw(bank, offset, 4, value); }
