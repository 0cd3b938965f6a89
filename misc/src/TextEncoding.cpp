/*
 * Turns text of unknown encoding into UTF-8 by copying each well-formed sequence and converting
 * any other byte as ISO-8859-1.
 */
#include "TextEncoding.h"

namespace misc {

namespace {

// Length of the well-formed UTF-8 sequence at s[i] (no overlongs, no surrogates, at most U+10FFFF), or 0.
std::size_t sequenceLength(const std::string& s, std::size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return 1;
  std::size_t n = 0;
  // Bounds for the second byte only; they shut out overlong forms after E0 and F0, surrogates
  // after ED and values past U+10FFFF after F4.
  unsigned char low = 0x80, high = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const unsigned char t = static_cast<unsigned char>(s[i + k]);
    if (t < (k == 1 ? low : 0x80) || t > (k == 1 ? high : 0xBF)) return 0;
  }
  return n;
}

}  // namespace

std::string toUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = sequenceLength(text, i);
    if (n > 0) {
      out.append(text, i, n);
      i += n;
      continue;
    }
    // Only this byte is consumed, so the next one is tested afresh. B0 becomes C2 B0: 0xC0 | 2,
    // then 0x80 | 0x30.
    const unsigned char c = static_cast<unsigned char>(text[i++]);
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
  return out;
}

}  // namespace misc
