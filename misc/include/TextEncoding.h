#pragma once
// Analyser texts (site information, descriptions, peak names) may carry ISO-8859-1 bytes such as
// 0xB0 for the degree sign; documents for other programs must be valid UTF-8.
#include <string>

namespace misc {

// The text as valid UTF-8: well-formed UTF-8 sequences are kept, every other byte is taken as
// ISO-8859-1 and written as its two-byte UTF-8 form.
std::string toUtf8(const std::string& text);

}  // namespace misc
