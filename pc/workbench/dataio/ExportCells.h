#pragma once
// The cells of the workbench's tab-separated export files: text, a number with a fixed count of
// decimals ("#0.00"), and the plain form (sign position, general number, one trailing blank).
// Texts are UTF-8 here; the writer turns the finished line into the ANSI code page.
#include <cstdint>
#include <string>

namespace dataio {

// The user's number format as the cells need it.
struct NumberStyle {
  std::string decimalSeparator = ".";
};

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
// separator of a value below 1 ("-0.5"). Not finite: empty.
std::string GeneralNumber(double value, bool single, const NumberStyle& style);
// "dd-mm-yyyy" and "hh:mm:ss" (another separator for the run file's injection time): the export
// files' dates and times.
std::string DayMonthYear(int day, int month, int year);
std::string HourMinuteSecond(int hour, int minute, int second, char separator = ':');
// A text cell: TAB, CR and LF would break the row and become blanks; nothing else changes.
std::string TextCell(const std::string& text);

}  // namespace dataio
