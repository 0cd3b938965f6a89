/*
 * Turns numbers into text, with the caller's decimal separator wherever there is a fraction.
 * Single and double cells share one helper that puts the magnitude from
 * WorkbenchGeneric::AppendGeneral behind a sign position; the general text form builds on the same
 * call, while the fixed form goes through std::to_chars. Nothing is kept between calls.
 */
#include "NumberForms.h"

#include "GenericNumber.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace workbench::vocabulary {

namespace {

std::string plain(double value, int digits, const NumberStyle& style) {
  if (!std::isfinite(value)) return "";
  std::string cell;
  cell.reserve(24);
  cell += value < 0.0 ? '-' : ' ';
  WorkbenchGeneric::AppendGeneral(cell, std::fabs(value), digits, style.decimalSeparator);
  cell += ' ';
  return cell;
}

}  // namespace

std::string PlainInteger(std::int64_t value) {
  // to_string brings its own minus, so only values from zero up need the blank.
  return (value < 0 ? "" : " ") + std::to_string(value) + " ";
}

std::string PlainSingle(float value, const NumberStyle& style) { return plain(value, 7, style); }

std::string PlainDouble(double value, const NumberStyle& style) { return plain(value, 15, style); }

std::string Formatted(double value, int decimals, const NumberStyle& style) {
  if (!std::isfinite(value)) return "";
  char buf[512];
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  std::string text(buf, r.ec == std::errc() ? r.ptr : buf);
  // -0.001 with 2 decimals arrives as "-0.00"; with no digit above zero left, the sign goes.
  if (text[0] == '-' && text.find_first_of("123456789") == std::string::npos) text.erase(0, 1);
  const std::size_t point = text.find('.');
  if (point != std::string::npos) text.replace(point, 1, style.decimalSeparator);
  return text;
}

std::string GeneralNumber(double value, bool single, const NumberStyle& style, bool decimalsWithinDigits) {
  if (!std::isfinite(value)) return "";
  std::string text = value < 0.0 ? "-" : "";
  const std::size_t digitsAt = text.size();
  WorkbenchGeneric::AppendGeneral(text, std::fabs(value), single ? 7 : 15, style.decimalSeparator,
                                  decimalsWithinDigits);
  // AppendGeneral starts a value below 1 with the separator, so "-.5" becomes "-0.5"; digitsAt
  // skips the sign.
  if (text.compare(digitsAt, style.decimalSeparator.size(), style.decimalSeparator) == 0) text.insert(digitsAt, "0");
  return text;
}

}  // namespace workbench::vocabulary
