/*
 * Gives typed access to a record's raw bytes, stored little-endian whatever the machine's own
 * order. Every getter and setter passes its offset and width through check before touching a byte,
 * so a field outside the record throws std::out_of_range. Text is Windows-1252 in the record and
 * UTF-8 outside it. For repeated fields, element turns an index into the offset that the accessors
 * then take.
 */
#include "Record.h"

#include "Cp1252.h"
#include "Generic.h"
#include "LittleEndian.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

std::uint16_t getLe16(const std::uint8_t* p) {
  // The bytes widen to int before the shift, so the high one is not lost: 0x34, 0x12 gives 0x1234.
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
void putLe16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

}  // namespace

void Record::check(std::size_t offset, std::size_t width) const {
  // Subtracting rather than adding offset and width avoids unsigned wrap-around. In a 10-byte
  // record, offset 8 with width 4 fails because 4 is more than the 2 bytes left.
  if (offset > bytes_.size() || width > bytes_.size() - offset)
    throw std::out_of_range("record field at " + std::to_string(offset) + " (" + std::to_string(width) +
                            " bytes) outside a record of " + std::to_string(bytes_.size()));
}

void Record::clear() { std::fill(bytes_.begin(), bytes_.end(), 0); }

bool Record::sameAs(const Record& other) const {
  // Sizes are compared first, so the byte comparison stays within both records.
  return bytes_.size() == other.bytes_.size() && Generic::CompareMemory(bytes_.data(), other.bytes_.data(), bytes_.size());
}

std::int16_t Record::getInt16(std::size_t offset) const {
  check(offset, 2);
  return static_cast<std::int16_t>(getLe16(&bytes_[offset]));
}
void Record::letInt16(std::size_t offset, std::int16_t value) {
  check(offset, 2);
  putLe16(&bytes_[offset], static_cast<std::uint16_t>(value));
}
std::int32_t Record::getInt32(std::size_t offset) const {
  check(offset, 4);
  return static_cast<std::int32_t>(osxbytes::getLe32(&bytes_[offset]));
}
void Record::letInt32(std::size_t offset, std::int32_t value) {
  check(offset, 4);
  osxbytes::putLe32(&bytes_[offset], static_cast<std::uint32_t>(value));
}
float Record::getSingle(std::size_t offset) const {
  check(offset, 4);
  const std::uint32_t bits = osxbytes::getLe32(&bytes_[offset]);
  float value;
  // Copies the bit pattern instead of converting the number, so the stored bits are the float's
  // own representation.
  std::memcpy(&value, &bits, sizeof value);
  return value;
}
void Record::letSingle(std::size_t offset, float value) {
  check(offset, 4);
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  osxbytes::putLe32(&bytes_[offset], bits);
}
double Record::getDouble(std::size_t offset) const {
  check(offset, 8);
  const std::uint64_t bits = osxbytes::getLe64(&bytes_[offset]);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}
void Record::letDouble(std::size_t offset, double value) {
  check(offset, 8);
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  osxbytes::putLe64(&bytes_[offset], bits);
}
std::uint8_t Record::getByte(std::size_t offset) const {
  check(offset, 1);
  return bytes_[offset];
}
void Record::letByte(std::size_t offset, std::uint8_t value) {
  check(offset, 1);
  bytes_[offset] = value;
}
// A Boolean takes two bytes, as a 16-bit raw value, so the next field starts at offset + 2 or
// later.
VariantBool Record::getBoolean(std::size_t offset) const { return VariantBool::FromRaw(getInt16(offset)); }
void Record::letBoolean(std::size_t offset, VariantBool value) { letInt16(offset, value.raw()); }

std::string Record::getText(std::size_t offset, std::size_t n) const {
  check(offset, n);
  const std::string field(reinterpret_cast<const char*>(&bytes_[offset]), n);
  return Cp1252::toUtf8(Generic::CStringToString(field, n));
}

void Record::letText(std::size_t offset, std::size_t n, const std::string& utf8) {
  check(offset, n);
  const std::string fixed = Generic::ToFixedCString(Cp1252::fromUtf8(utf8), n);
  std::memcpy(&bytes_[offset], fixed.data(), fixed.size());
  // Overwrites the rest of the field with spaces, so nothing of a longer earlier text remains. The
  // fixed text must not exceed n bytes, because the subtraction is unsigned.
  std::memset(&bytes_[offset + fixed.size()], ' ', n - fixed.size());
}

bool Record::element(std::size_t offset, std::size_t width, long long index, long long lowest, long long count,
                     std::size_t& elementOffset) {
  // An index out of range gives false and leaves elementOffset as it was. With offset 10, width
  // 129, lowest 1 and count 50, index 3 gives 10 + 2 * 129 = 268, while index 51 is refused. The
  // record's own size is not consulted here; the accessors check that.
  if (index < lowest || index - lowest >= count) return false;
  elementOffset = offset + static_cast<std::size_t>(index - lowest) * width;
  return true;
}
