#pragma once
// Number texts of the report windows and their printouts, in the user's locale. A value that is not
// finite gives an empty cell: the reports show what was measured, never "nan" or "inf".
#include <cstdint>
#include <string>

namespace workbench::vocabulary {

// At least one integer digit, exactly `decimals` decimals, no group separators ("#0.0000").
std::string ReportNumber(double value, std::int16_t decimals);
// Scientific with one digit before the separator and five after; the exponent has at least two
// digits and a sign only when negative: 1.23e-4 "1.23000E-04", 1500 "1.50000E03" ("0.00000E-").
std::string ScientificNumber(double value);
// A single in its general text form: at most seven significant digits, exponent form when very
// small or very large ("1E-05"), the locale's decimal separator, "0" before it below 1.
std::string GeneralSingleNumber(float value);
// A peak's separation code: 0 "BB", 1 "BV", 2 "VB", 3 "VV"; any other code empty.
std::string SeparationCodeText(std::int16_t code);
// An alarm flag: "Alarm" or empty.
inline std::string AlarmText(bool alarm) { return alarm ? "Alarm" : ""; }

}  // namespace workbench::vocabulary
