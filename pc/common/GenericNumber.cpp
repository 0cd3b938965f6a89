/*
 * Turns cell values into numbers and numbers into text. Reading tries the whole trimmed text in
 * the user's locale first; when that fails, LeadingNumber scans the start of the same text with
 * "." as the point. The narrowing converters give 0 for a value outside their limits, so a caller
 * cannot tell a refused value from a real 0. Writing goes through QLocale, except in
 * AppendGeneral, which lays out the digits itself and takes the separator from its caller.
 */
#include "GenericNumber.h"

#include <QLocale>
#include <QString>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace WorkbenchGeneric {
namespace {

// The value tested against its range: the numeric value, or else the leading number.
double valueOf(const CellValue& cell) {
  double v = 0;
  return IsNumeric(cell, &v) ? v : LeadingNumber(cell);
}

// The text form without its surrounding blanks (every kind: tab, line end, no-break space, ...),
// the same for the locale's reading and for the leading number.
QString trimmedText(const CellValue& cell) {
  if (const auto* s = std::get_if<std::string>(&cell))
    return QString::fromUtf8(s->data(), static_cast<int>(s->size())).trimmed();
  // 17 significant digits are enough for a double to read back unchanged.
  if (const auto* d = std::get_if<double>(&cell)) return QString::number(*d, 'g', 17);
  return {};
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool IsNumeric(const CellValue& cell, double* value) {
  double v = 0;
  // An empty cell matches neither branch below and so counts as numeric 0.
  bool ok = true;
  if (const auto* d = std::get_if<double>(&cell)) {
    v = *d;
  } else if (std::holds_alternative<std::string>(cell)) {
    v = QLocale().toDouble(trimmedText(cell), &ok);
  }
  // On failure the caller's variable keeps its old content.
  if (ok && value != nullptr) *value = v;
  return ok;
}

// Collects the accepted characters in a string of their own and parses that, so "12.5e3 rpm" gives
// 12500.
double LeadingNumber(const CellValue& cell) {
  const std::string t = trimmedText(cell).toStdString();
  std::size_t i = 0;
  std::string number;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
    // A plus sign is skipped but not copied, since from_chars rejects a leading "+".
    if (t[i] == '-') number += '-';
    ++i;
  }
  std::size_t digits = 0;
  for (; i < t.size() && isDigit(t[i]); ++i, ++digits) number += t[i];
  if (i < t.size() && t[i] == '.') {
    number += '.';
    for (++i; i < t.size() && isDigit(t[i]); ++i, ++digits) number += t[i];
  }
  if (digits == 0) return 0;
  // An exponent counts only when digits follow it.
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    // Looks ahead with its own index, so an incomplete exponent adds nothing: "3e+" stays 3.
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < t.size() && (t[j] == '-' || t[j] == '+')) exponent += t[j++];
    if (j < t.size() && isDigit(t[j])) {
      for (; j < t.size() && isDigit(t[j]); ++j) exponent += t[j];
      number += exponent;
    }
  }
  double v = 0;
  const auto r = std::from_chars(number.data(), number.data() + number.size(), v);
  // A number beyond the range of double, such as "1e999", gives 0.
  return r.ec == std::errc() ? v : 0;
}

static_assert(kShortestDigits == QLocale::FloatingPointShortest, "the shortest form's digit count");

std::string GeneralNumber(double value, int significant) {
  QLocale locale;
  locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
  return locale.toString(value, 'g', significant).toStdString();
}

std::string DoubleText(double value) { return GeneralNumber(value, 15); }

std::string SingleText(float value) { return GeneralNumber(static_cast<double>(value), 7); }

std::string FormatNumber(const CellValue& cell, std::int16_t decimals) {
  double v = 0;
  // An empty cell is numeric, so with 2 decimals it shows as a zero with two decimals, not as "-".
  if (!IsNumeric(cell, &v)) return "-";
  QLocale locale;
  locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
  return locale.toString(v, 'f', decimals > 0 ? decimals : 0).toStdString();
}

double ToDouble(const CellValue& cell) { return valueOf(cell); }

double ToPositiveDouble(const CellValue& cell) {
  double v = 0;
  if (!IsNumeric(cell, &v)) return LeadingNumber(cell);
  return v >= 0 ? v : 0;
}

float ToSingle(const CellValue& cell) {
  const double v = valueOf(cell);
  const double magnitude = std::fabs(v);
  // NaN fails both comparisons and gives 0.
  return magnitude >= 1.401298e-45 && magnitude <= 3.402823e38 ? static_cast<float>(v) : 0.0f;
}

float ToSingleInRange(const CellValue& cell, float low, float high) {
  const auto f = static_cast<float>(valueOf(cell));
  // Both limits are excluded: with 0 and 10, a value of 10 gives 0.
  return low < f && f < high ? f : 0.0f;
}

float ToPositiveSingle(const CellValue& cell) {
  const double v = valueOf(cell);
  return v > 1.401298e-45 && v < 3.402823e38 ? static_cast<float>(v) : 0.0f;
}

std::int16_t ToInteger(const CellValue& cell) {
  const double v = valueOf(cell);
  // The strict test before rounding keeps the result inside 16 bits: 32766.6 becomes 32767, while
  // 32767 itself gives 0. Halves go to the even neighbour, 2.5 to 2 and 3.5 to 4.
  return v > -32768.0 && v < 32767.0 ? static_cast<std::int16_t>(std::nearbyint(v)) : 0;
}

std::int16_t ToPositiveInteger(const CellValue& cell) {
  const double v = valueOf(cell);
  return v >= 0 && v < 32767.0 ? static_cast<std::int16_t>(std::nearbyint(v)) : 0;
}

std::int32_t ToPositiveLong(const CellValue& cell) {
  const double v = valueOf(cell);
  return v >= 0 && v < 2147483647.0 ? static_cast<std::int32_t>(std::nearbyint(v)) : 0;
}

std::int32_t ToLong(const CellValue& cell) {
  const double v = valueOf(cell);
  return v > -2147483648.0 && v < 2147483647.0 ? static_cast<std::int32_t>(std::nearbyint(v)) : 0;
}

std::uint8_t ToByte(const CellValue& cell) {
  const double v = valueOf(cell);
  // 255 is included, but 255.4 fails the test and gives 0 instead of rounding down.
  return v >= 0 && v <= 255.0 ? static_cast<std::uint8_t>(std::nearbyint(v)) : 0;
}

std::uint8_t ToUnsignedByte(const CellValue& cell) { return ToByte(cell); }

void AppendGeneral(std::string& out, double magnitude, int digits, const std::string& separator,
                   bool decimalsWithinDigits) {
  if (magnitude == 0.0) {
    out += '0';
    return;
  }
  char buf[64];
  // Rounding comes before the choice of form, so a carry counts: 999.96 at 4 digits becomes
  // 1.000e+03 and prints as 1000, while at 3 digits exponent 3 reaches the limit and it prints as
  // 1E+03.
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, digits - 1);
  // buf is "d.ddddde±XX": the rounded digits and the decimal exponent after rounding.
  char mantissa[32];
  int n = 0;
  const char* p = buf;
  for (; p < r.ptr && *p != 'e'; ++p)
    if (*p != '.' && n < 32) mantissa[n++] = *p;
  int exponent = 0;
  if (p + 2 < r.ptr) {
    // The sign is read separately because from_chars does not accept the "+".
    std::from_chars(p + 2, r.ptr, exponent);
    if (p[1] == '-') exponent = -exponent;
  }
  while (n > 1 && mantissa[n - 1] == '0') --n;

  // Below 1 the decimals are the leading zeros plus the n digits. 0.00123 has exponent -3 and n 3,
  // so 2 + 3 = 5 decimals: with decimalsWithinDigits it stays fixed at 5 digits but turns to
  // 1.23E-03 at 4.
  const bool fixed = exponent >= 0 ? exponent < digits
                                    : exponent > -5 && (!decimalsWithinDigits || -exponent - 1 + n <= digits);
  if (fixed) {
    if (exponent < 0) {
      out += separator;
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out.append(mantissa, static_cast<std::size_t>(n));
      return;
    }
    const int whole = exponent + 1;
    // Zeros trimmed from the mantissa are put back up to the units place: 1500 has digits "15" and
    // whole 4, so two zeros follow.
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

}  // namespace WorkbenchGeneric
