#pragma once
// The number forms of the export files, the reports and the printouts: a number with a fixed count
// of decimals ("#0.00"), the plain form of an export cell (sign position, general number, one
// trailing blank) and the general text form, all with the decimal separator the caller gives.
// The form of the editing windows (the user's locale through Qt) is GenericNumber's.
#include <cstdint>
#include <string>

namespace workbench::vocabulary {

// The user's number format as the forms need it.
struct NumberStyle {
  std::string decimalSeparator = ".";
};

// The decimal separator of the user's locale (QLocale's default).
NumberStyle UserNumberStyle();

// A blank or "-", the whole number in decimal, a blank: 7 -> " 7 ", -3 -> "-3 ".
std::string PlainInteger(std::int64_t value);
// A blank or "-", the general form with at most 7 (single) or 15 (double) significant digits, a
// blank: 0.25 -> " .25 ", 1e-5 -> " 1E-05 ". Fixed form for decimal exponents -5 < e < digits,
// otherwise mantissa, "E", sign and at least two exponent digits. A value that is not finite gives
// an empty cell, so the columns after it stay in place.
std::string PlainSingle(float value, const NumberStyle& style);
std::string PlainDouble(double value, const NumberStyle& style);
// At least one integer digit and exactly `decimals` decimals (rounded), "-" for a negative value
// (not for one that rounds to zero), no group separator: 3 with 2 -> "3.00". Not finite: empty.
std::string Formatted(double value, int decimals, const NumberStyle& style);
// The general text form: the plain form without its two blanks and with "0" before the decimal
// separator of a value below 1 ("-0.5"). Not finite: empty. With `decimalsWithinDigits` a value
// below 1 stays fixed only while its decimals number at most the digits.
std::string GeneralNumber(double value, bool single, const NumberStyle& style, bool decimalsWithinDigits = false);

}  // namespace workbench::vocabulary
