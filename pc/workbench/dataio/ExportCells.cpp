#include "ExportCells.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace dataio {

namespace {

// Appends the general form of a finite, non-negative value with at most `digits` significant digits.
void appendGeneral(std::string& out, double magnitude, int digits, const std::string& separator) {
  if (magnitude == 0.0) {
    out += '0';
    return;
  }
  char buf[64];
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, digits - 1);
  // buf is "d.ddddde±XX": the rounded digits and the decimal exponent after rounding.
  char mantissa[32];
  int n = 0;
  const char* p = buf;
  for (; p < r.ptr && *p != 'e'; ++p)
    if (*p != '.' && n < 32) mantissa[n++] = *p;
  int exponent = 0;
  if (p + 2 < r.ptr) {
    std::from_chars(p + 2, r.ptr, exponent);
    if (p[1] == '-') exponent = -exponent;
  }
  while (n > 1 && mantissa[n - 1] == '0') --n;

  if (exponent > -5 && exponent < digits) {
    if (exponent < 0) {
      out += separator;
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out.append(mantissa, static_cast<std::size_t>(n));
      return;
    }
    const int whole = exponent + 1;
    if (n <= whole) {
      out.append(mantissa, static_cast<std::size_t>(n));
      out.append(static_cast<std::size_t>(whole - n), '0');
      return;
    }
    out.append(mantissa, static_cast<std::size_t>(whole));
    out += separator;
    out.append(mantissa + whole, static_cast<std::size_t>(n - whole));
    return;
  }
  out += mantissa[0];
  if (n > 1) {
    out += separator;
    out.append(mantissa + 1, static_cast<std::size_t>(n - 1));
  }
  char e[16];
  const int len = std::snprintf(e, sizeof e, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  out.append(e, static_cast<std::size_t>(len));
}

std::string plain(double value, int digits, const NumberStyle& style) {
  if (!std::isfinite(value)) return "";
  std::string cell;
  cell.reserve(24);
  cell += value < 0.0 ? '-' : ' ';
  appendGeneral(cell, std::fabs(value), digits, style.decimalSeparator);
  cell += ' ';
  return cell;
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
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  std::string text(buf, r.ec == std::errc() ? r.ptr : buf);
  if (text[0] == '-' && text.find_first_of("123456789") == std::string::npos) text.erase(0, 1);
  const std::size_t point = text.find('.');
  if (point != std::string::npos) text.replace(point, 1, style.decimalSeparator);
  return text;
}

std::string GeneralNumber(double value, bool single, const NumberStyle& style) {
  if (!std::isfinite(value)) return "";
  std::string text = value < 0.0 ? "-" : "";
  const std::size_t digitsAt = text.size();
  appendGeneral(text, std::fabs(value), single ? 7 : 15, style.decimalSeparator);
  if (text.compare(digitsAt, style.decimalSeparator.size(), style.decimalSeparator) == 0) text.insert(digitsAt, "0");
  return text;
}

std::string DayMonthYear(int day, int month, int year) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", day, month, year);
  return buf;
}

std::string HourMinuteSecond(int hour, int minute, int second, char separator) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d%c%02d%c%02d", hour, separator, minute, separator, second);
  return buf;
}

std::string TextCell(const std::string& text) {
  std::string cell = text;
  for (char& c : cell)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return cell;
}

}  // namespace dataio
