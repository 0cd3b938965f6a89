#include "HtmlText.h"

#include <cctype>

namespace misc {

namespace {

// Length of the character reference at aText ("&deg;", "&#176;", "&#xB0;"), or 0 when there is none.
size_t referenceLength(const char* aText) {
  size_t i = 1;
  if (aText[i] == '#') {
    ++i;
    const bool lHex = aText[i] == 'x' || aText[i] == 'X';
    if (lHex) ++i;
    const size_t lStart = i;
    while (lHex ? std::isxdigit(static_cast<unsigned char>(aText[i])) : std::isdigit(static_cast<unsigned char>(aText[i]))) {
      if (i - lStart >= 7) return 0;
      ++i;
    }
    if (i == lStart) return 0;
  } else {
    if (!std::isalpha(static_cast<unsigned char>(aText[i]))) return 0;
    while (std::isalnum(static_cast<unsigned char>(aText[i]))) {
      if (i > 32) return 0;
      ++i;
    }
  }
  return aText[i] == ';' ? i + 1 : 0;
}

}  // namespace

std::string htmlEscape(const char* aText) {
  std::string lOut;
  if (aText == nullptr) return lOut;
  for (const char* p = aText; *p != '\0'; ++p) {
    switch (*p) {
      case '<': lOut += "&lt;"; break;
      case '>': lOut += "&gt;"; break;
      case '"': lOut += "&quot;"; break;
      case '\'': lOut += "&#39;"; break;
      case '&': {
        const size_t lLength = referenceLength(p);
        if (lLength > 0) {
          lOut.append(p, lLength);
          p += lLength - 1;
        } else {
          lOut += "&amp;";
        }
        break;
      }
      default: lOut += *p; break;
    }
  }
  return lOut;
}

}  // namespace misc

namespace misc {

namespace {

bool validUtf8(const unsigned char* p) {
  while (*p != 0) {
    if (*p < 0x80) {
      ++p;
      continue;
    }
    int lMore = 0;
    unsigned int lCode = 0;
    if ((*p & 0xE0) == 0xC0) {
      lMore = 1;
      lCode = *p & 0x1Fu;
    } else if ((*p & 0xF0) == 0xE0) {
      lMore = 2;
      lCode = *p & 0x0Fu;
    } else if ((*p & 0xF8) == 0xF0) {
      lMore = 3;
      lCode = *p & 0x07u;
    } else {
      return false;
    }
    ++p;
    for (int i = 0; i < lMore; ++i, ++p) {
      if ((*p & 0xC0) != 0x80) return false;
      lCode = (lCode << 6) | (*p & 0x3Fu);
    }
    static const unsigned int kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (lCode < kSmallest[lMore] || lCode > 0x10FFFF || (lCode >= 0xD800 && lCode <= 0xDFFF)) return false;
  }
  return true;
}

}  // namespace

std::string toUtf8(const char* aText) {
  if (aText == nullptr) return std::string();
  const auto* lBytes = reinterpret_cast<const unsigned char*>(aText);
  if (validUtf8(lBytes)) return std::string(aText);
  std::string lOut;
  for (const unsigned char* p = lBytes; *p != 0; ++p) {
    if (*p < 0x80) {
      lOut += static_cast<char>(*p);
    } else {
      lOut += static_cast<char>(0xC0 | (*p >> 6));
      lOut += static_cast<char>(0x80 | (*p & 0x3F));
    }
  }
  return lOut;
}

}  // namespace misc
