/*
 * Copies text while escaping markup characters, asking referenceLength at each & whether it starts
 * a reference to keep.
 */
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
    // The casts keep bytes above 127 from reaching the character tests as negative values, which
    // is undefined behaviour.
    while (lHex ? std::isxdigit(static_cast<unsigned char>(aText[i])) : std::isdigit(static_cast<unsigned char>(aText[i]))) {
      // Seven digits are accepted; an eighth makes the & plain text.
      if (i - lStart >= 7) return 0;
      ++i;
    }
    if (i == lStart) return 0;
  } else {
    if (!std::isalpha(static_cast<unsigned char>(aText[i]))) return 0;
    while (std::isalnum(static_cast<unsigned char>(aText[i]))) {
      // i counts from the &, so names of up to 32 characters pass.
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
          // The loop's own ++p makes the last step: for "&deg;", of length 5, p moves 4 on to the
          // semicolon.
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
