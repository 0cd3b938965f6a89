#pragma once
// Texts between the C++ interface (UTF-8) and the single-byte records and files (Windows-1252).
#include <string>

namespace Cp1252 {

// UTF-8 to Windows-1252: a character the code page lacks, or a broken UTF-8 sequence, becomes "?".
// The result has one byte per character, so its length counts characters.
std::string fromUtf8(const std::string& utf8);
// Windows-1252 to UTF-8. The five bytes the code page leaves unassigned map to the control
// characters of the same number, so every byte survives a round trip.
std::string toUtf8(const std::string& cp1252);

}  // namespace Cp1252
