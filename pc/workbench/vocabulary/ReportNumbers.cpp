/*
 * Builds report cell texts, each call on its own. The fixed and general forms are handed on to
 * WorkbenchGeneric::FormatNumber and GeneralNumber, while the scientific form is printed by
 * snprintf and then taken apart, because its exponent must lose the plus sign.
 */
#include "ReportNumbers.h"

#include "GenericNumber.h"
#include "NumberForms.h"

#include <QLocale>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace workbench::vocabulary {

std::string ReportNumber(double value, std::int16_t decimals) {
  if (!std::isfinite(value)) return "";
  return WorkbenchGeneric::FormatNumber(value, decimals);
}

std::string GeneralSingleNumber(float value) {
  return GeneralNumber(value, true, UserNumberStyle());
}

std::string ScientificNumber(double value) {
  if (!std::isfinite(value)) return "";
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.5E", value);  // "-1.23000E-04", exponent sign always given
  std::string text(buffer);
  const std::size_t e = text.find('E');
  if (e == std::string::npos) return text;
  std::string mantissa = text.substr(0, e);
  // 1500 prints as "1.50000E+03"; atoi reads "+03" as 3, which goes back as "03", giving
  // "1.50000E03".
  const int exponent = std::atoi(text.c_str() + e + 1);
  const std::size_t point = mantissa.find('.');
  if (point != std::string::npos) mantissa.replace(point, 1, QLocale().decimalPoint().toStdString());
  char digits[16];
  std::snprintf(digits, sizeof digits, "%s%02d", exponent < 0 ? "-" : "", std::abs(exponent));
  return mantissa + "E" + digits;
}

std::string SeparationCodeText(std::int16_t code) {
  static const char* const kCodes[] = {"BB", "BV", "VB", "VV"};
  // The range check keeps the index inside the four entries.
  return code >= 0 && code <= 3 ? kCodes[code] : "";
}

}  // namespace workbench::vocabulary
