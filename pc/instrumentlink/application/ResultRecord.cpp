#include "ResultRecord.h"

#include "Cp1252.h"
#include "FileNumbers.h"

#include <cstring>

void appResult::put(std::int16_t nFile, const Record& r) { FileNumbers::PutBytes(nFile, r.data(), r.size()); }

void appResult::get(std::int16_t nFile, Record& r) { FileNumbers::GetBytes(nFile, r.data(), r.size()); }

std::string appResult::getPadded(const Record& r, std::size_t offset, std::size_t n) {
  if (offset > r.size() || n > r.size() - offset) return std::string();
  return Cp1252::toUtf8(std::string(reinterpret_cast<const char*>(r.data()) + offset, n));
}

void appResult::letPadded(Record& r, std::size_t offset, std::size_t n, const std::string& utf8) {
  if (offset > r.size() || n > r.size() - offset) return;
  std::string text = Cp1252::fromUtf8(utf8);
  text.resize(n, ' ');
  std::memcpy(r.data() + offset, text.data(), n);
}
