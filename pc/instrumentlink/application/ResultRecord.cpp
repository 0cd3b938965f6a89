/*
 * Moves whole records to and from files and converts fixed-width text fields between their
 * Windows-1252 bytes and UTF-8, checking first that the field lies inside its record.
 */
#include "ResultRecord.h"

#include "Cp1252.h"
#include "FileNumbers.h"

#include <cstring>
#include <stdexcept>

namespace {

// A text field outside its record is a programming error, as in the record kit.
void checkField(const Record& r, std::size_t offset, std::size_t n) {
  // Written as a subtraction because offset + n could wrap around. With size 10, offset 8 and n 4,
  // 4 > 2 throws.
  if (offset > r.size() || n > r.size() - offset)
    throw std::out_of_range("text field at " + std::to_string(offset) + " outside a record of " +
                            std::to_string(r.size()));
}

}  // namespace

void appResult::put(std::int16_t nFile, const Record& r) { FileNumbers::PutBytes(nFile, r.data(), r.size()); }

void appResult::get(std::int16_t nFile, Record& r) { FileNumbers::GetBytes(nFile, r.data(), r.size()); }

std::string appResult::getPadded(const Record& r, std::size_t offset, std::size_t n) {
  checkField(r, offset, n);
  return Cp1252::toUtf8(std::string(reinterpret_cast<const char*>(r.data()) + offset, n));
}

void appResult::letPadded(Record& r, std::size_t offset, std::size_t n, const std::string& utf8) {
  checkField(r, offset, n);
  std::string text = Cp1252::fromUtf8(utf8);
  // Done after the conversion, since n counts Windows-1252 bytes: an é is two bytes in UTF-8 but
  // one here.
  text.resize(n, ' ');
  std::memcpy(r.data() + offset, text.data(), n);
}
