#pragma once
// The record kit: one fixed-size little-endian record, written and read field by field (never by
// casting a struct). Integers are signed 16 and 32 bits, doubles IEEE-754, a Boolean is a 16-bit
// VariantBool, a text field holds n single-byte (Windows-1252) characters by the fixed-text rule, and
// an array holds its elements from its lowest index. A field outside the record is a programming
// error (std::out_of_range), never an access outside it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

// An automation Boolean: 16 bits, True -1 and False 0 when made from a bool, but a client or a file
// may hand over any other 16-bit value, and a Boolean field keeps it as given (any non-zero value
// counts as True). Only a bool converts implicitly; a raw value is asked for by name (FromRaw), so
// an integer is never taken for a Boolean by accident.
class VariantBool {
 public:
  constexpr VariantBool() = default;
  template <class B, std::enable_if_t<std::is_same_v<B, bool>, int> = 0>
  constexpr VariantBool(B value) : raw_(value ? -1 : 0) {}  // NOLINT: a bool is a Boolean
  static constexpr VariantBool FromRaw(std::int16_t raw) {
    VariantBool b;
    b.raw_ = raw;
    return b;
  }
  constexpr operator bool() const { return raw_ != 0; }  // NOLINT: tested as a bool everywhere
  constexpr std::int16_t raw() const { return raw_; }

 private:
  std::int16_t raw_ = 0;
};

class Record {
 public:
  explicit Record(std::size_t size) : bytes_(size, 0) {}

  std::size_t size() const { return bytes_.size(); }
  const std::uint8_t* data() const { return bytes_.data(); }
  std::uint8_t* data() { return bytes_.data(); }
  // Every byte 0: numbers 0, Booleans False, texts "".
  void clear();
  // Byte-for-byte equal (Generic::CompareMemory over the whole record).
  bool sameAs(const Record& other) const;

  std::int16_t getInt16(std::size_t offset) const;
  void letInt16(std::size_t offset, std::int16_t value);
  std::int32_t getInt32(std::size_t offset) const;
  void letInt32(std::size_t offset, std::int32_t value);
  double getDouble(std::size_t offset) const;
  void letDouble(std::size_t offset, double value);
  float getSingle(std::size_t offset) const;
  void letSingle(std::size_t offset, float value);
  std::uint8_t getByte(std::size_t offset) const;
  void letByte(std::size_t offset, std::uint8_t value);
  // The field's 16 bits as stored; a let stores the value's 16 bits (-1 for true, 0 for false).
  VariantBool getBoolean(std::size_t offset) const;
  void letBoolean(std::size_t offset, VariantBool value);
  // Fixed text of n characters: a let stores Generic::ToFixedCString of the value in Windows-1252
  // (a character outside it becomes "?") and fills the rest with blanks; a get returns
  // Generic::CStringToString of the field, as UTF-8.
  std::string getText(std::size_t offset, std::size_t n) const;
  void letText(std::size_t offset, std::size_t n, const std::string& utf8);

  // Offset of element `index` of an array at `offset` whose `count` elements of `width` bytes start
  // at index `lowest`; false (and nothing addressed) for an index outside the array.
  static bool element(std::size_t offset, std::size_t width, long long index, long long lowest,
                      long long count, std::size_t& elementOffset);

 private:
  void check(std::size_t offset, std::size_t width) const;

  std::vector<std::uint8_t> bytes_;
};
