#include "ExportCells.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace dataio {

namespace {

// The general form of a finite value with at most `digits` significant digits, without sign.
std::string general(double magnitude, int digits, const std::string& separator) {
  if (magnitude == 0.0) return "0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", digits - 1, magnitude);
  // buf is "d.ddddde±XX": the rounded digits and the decimal exponent after rounding.
  std::string mantissa;
  const char* p = buf;
  for (; *p != 'e'; ++p)
    if (*p != '.') mantissa += *p;
  const int exponent = std::atoi(p + 1);
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();

  if (exponent > -5 && exponent < digits) {
    if (exponent < 0) return separator + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
    const auto whole = static_cast<std::size_t>(exponent) + 1;
    if (mantissa.size() <= whole) return mantissa + std::string(whole - mantissa.size(), '0');
    return mantissa.substr(0, whole) + separator + mantissa.substr(whole);
  }
  std::string text = mantissa.substr(0, 1);
  if (mantissa.size() > 1) text += separator + mantissa.substr(1);
  char e[16];
  std::snprintf(e, sizeof e, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return text + e;
}

std::string plain(double value, int digits, const NumberStyle& style) {
  if (!std::isfinite(value)) return "";
  const bool negative = value < 0.0;
  return (negative ? "-" : " ") + general(std::fabs(value), digits, style.decimalSeparator) + " ";
}

}  // namespace

std::string PlainInteger(std::int64_t value) {
  return (value < 0 ? "" : " ") + std::to_string(value) + " ";
}

std::string PlainSingle(float value, const NumberStyle& style) { return plain(value, 7, style); }

std::string PlainDouble(double value, const NumberStyle& style) { return plain(value, 15, style); }

std::string Formatted(double value, int decimals, const NumberStyle& style) {
  if (!std::isfinite(value)) return "";
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  std::string text = buf;
  if (text[0] == '-' && text.find_first_of("123456789") == std::string::npos) text.erase(0, 1);
  const std::size_t point = text.find('.');
  if (point != std::string::npos) text.replace(point, 1, style.decimalSeparator);
  return text;
}

std::string TextCell(const std::string& text) {
  std::string cell = text;
  for (char& c : cell)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return cell;
}

}  // namespace dataio
