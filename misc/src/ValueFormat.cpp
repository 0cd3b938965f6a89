/*
 * Turns one value into text under a format that is parsed first and then rebuilt. renderFormatted
 * picks the formatter by the value's kind; that formatter splits the format into prefix,
 * conversion and suffix, lets snprintf see the conversion alone, and joins the three. When parsing
 * refuses the format, the parts are dropped and a default conversion is used.
 */
#include "ValueFormat.h"

#include <cstdio>
#include <cstring>

#include "FlexVar.h"

namespace misc {

namespace {

enum ConversionKind { eFloating, eDecimal };

// Width and precision beyond the text's own size would only be cut away again.
const int kMaxFieldSize = static_cast<int>(kMaxRenderedText) - 1;

struct ParsedFormat {
  std::string mPrefix;
  std::string mSpec;  // built here, never copied from the peer
  std::string mSuffix;
};

// Reads up to three digits and leaves p behind them; no digits give 0 and true. The digit limit
// keeps the sum from overflowing, and a value above 127, such as 999, is refused.
bool readNumber(const char*& p, int& aValue) {
  aValue = 0;
  int lDigits = 0;
  while (*p >= '0' && *p <= '9') {
    if (++lDigits > 3) return false;
    aValue = aValue * 10 + (*p - '0');
    ++p;
  }
  return aValue <= kMaxFieldSize;
}

// Literal text with "%%" for a percent sign around exactly one conversion of aKind.
bool parseSingleConversion(const char* aFormat, ConversionKind aKind, ParsedFormat& aOut) {
  bool lHaveConversion = false;
  std::string* lLiteral = &aOut.mPrefix;
  for (const char* p = aFormat; *p != '\0';) {
    if (*p != '%') {
      *lLiteral += *p++;
      continue;
    }
    ++p;
    if (*p == '%') {
      *lLiteral += '%';
      ++p;
      continue;
    }
    // snprintf gets one value, so a second conversion would read an argument that was never
    // passed.
    if (lHaveConversion) return false;
    std::string lSpec = "%";
    while (*p != '\0' && std::strchr("-+ 0#", *p) != nullptr) {
      if (*p == '#' && aKind == eDecimal) return false;
      if (lSpec.size() > 8) return false;
      lSpec += *p++;
    }
    int lWidth = 0;
    const char* lWidthStart = p;
    if (!readNumber(p, lWidth)) return false;
    if (p != lWidthStart) lSpec += std::to_string(lWidth);
    if (*p == '.') {
      ++p;
      int lPrecision = 0;
      if (!readNumber(p, lPrecision)) return false;
      lSpec += "." + std::to_string(lPrecision);
    }
    // One l is skipped and, for longs, put back below to match the argument, so %d and %ld both
    // become %ld; in %lld the second l is then refused.
    if (*p == 'l') ++p;
    if (aKind == eFloating) {
      if (*p == '\0' || std::strchr("fFeEgGaA", *p) == nullptr) return false;
      lSpec += *p++;
    } else {
      if (*p != 'd' && *p != 'i') return false;
      lSpec += 'l';
      lSpec += *p++;
    }
    aOut.mSpec = lSpec;
    lHaveConversion = true;
    lLiteral = &aOut.mSuffix;
  }
  return lHaveConversion;
}

std::string formatDouble(const char* aFormat, double aValue) {
  ParsedFormat lParsed;
  const bool lOwn = aFormat != nullptr && parseSingleConversion(aFormat, eFloating, lParsed);
  // A refused format may have filled some parts already: "%f %f" leaves a conversion and a blank
  // suffix.
  if (!lOwn) lParsed = ParsedFormat();
  char lNumber[kMaxRenderedText];
  const int lResult = std::snprintf(lNumber, sizeof lNumber, lOwn ? lParsed.mSpec.c_str() : "%1.4f", aValue);
  if (lResult < 0) lNumber[0] = '\0';
  return lParsed.mPrefix + lNumber + lParsed.mSuffix;
}

std::string formatLong(const char* aFormat, long aValue) {
  ParsedFormat lParsed;
  const bool lOwn = aFormat != nullptr && parseSingleConversion(aFormat, eDecimal, lParsed);
  if (!lOwn) lParsed = ParsedFormat();
  char lNumber[kMaxRenderedText];
  const int lResult = std::snprintf(lNumber, sizeof lNumber, lOwn ? lParsed.mSpec.c_str() : "%ld", aValue);
  if (lResult < 0) lNumber[0] = '\0';
  return lParsed.mPrefix + lNumber + lParsed.mSuffix;
}

}  // namespace

std::string renderFormatted(const char* aFormat, const FlexVar& aValue) {
  std::string lText;
  switch (aValue.getType()) {
    case FlexVar::FlexVar_Long: lText = formatLong(aFormat, aValue.getLong()); break;
    case FlexVar::FlexVar_Float: lText = formatDouble(aFormat, static_cast<double>(aValue.getFloat())); break;
    case FlexVar::FlexVar_Double: lText = formatDouble(aFormat, aValue.getDouble()); break;
    case FlexVar::FlexVar_CString: lText = aValue.getCString().c_str(); break;
    default: break;
  }
  // The number alone fits the limit, but prefix and suffix can push the joined text past it, and a
  // text value has had no limit so far.
  if (lText.size() > kMaxRenderedText - 1) {
    lText.resize(kMaxRenderedText - 1);
  }
  return lText;
}

}  // namespace misc
