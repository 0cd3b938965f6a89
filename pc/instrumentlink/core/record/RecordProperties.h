/*
 * Generates overloaded accessor pairs for data classes: the call without an argument reads the
 * field, the call with one writes it. Both go through a Record member that the using class must
 * have under the name record_. Offsets count bytes from the start of the record.
 */
#pragma once
// Get/let pairs of record fields for the data classes, one line per property: each reads and
// writes its field at a fixed offset of record_ with no range check.
#include "Record.h"

#include <cstdint>
#include <string>

// A Boolean takes 2 bytes, so one at 280 ends before 282. Passing VariantBool both ways keeps a
// raw value such as 1 from turning into -1.
#define IL_PROPERTY_BOOLEAN(Name, offset)                             \
  VariantBool Name() const { return record_.getBoolean(offset); }     \
  void Name(VariantBool value) { record_.letBoolean(offset, value); }
#define IL_PROPERTY_INT16(Name, offset)                               \
  std::int16_t Name() const { return record_.getInt16(offset); }      \
  void Name(std::int16_t value) { record_.letInt16(offset, value); }
#define IL_PROPERTY_INT32(Name, offset)                               \
  std::int32_t Name() const { return record_.getInt32(offset); }      \
  void Name(std::int32_t value) { record_.letInt32(offset, value); }
#define IL_PROPERTY_DOUBLE(Name, offset)                              \
  double Name() const { return record_.getDouble(offset); }           \
  void Name(double value) { record_.letDouble(offset, value); }
#define IL_PROPERTY_SINGLE(Name, offset)                              \
  float Name() const { return record_.getSingle(offset); }            \
  void Name(float value) { record_.letSingle(offset, value); }
#define IL_PROPERTY_BYTE(Name, offset)                                \
  std::uint8_t Name() const { return record_.getByte(offset); }       \
  void Name(std::uint8_t value) { record_.letByte(offset, value); }
// n is the field's width in bytes: offset 16 with n 256 fills bytes 16 to 271.
#define IL_PROPERTY_TEXT(Name, offset, n)                             \
  std::string Name() const { return record_.getText(offset, n); }     \
  void Name(const std::string& value) { record_.letText(offset, n, value); }
