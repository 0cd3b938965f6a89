#pragma once
// The workbench's number helpers (module Generic): numbers formatted and cell values read in the
// user's locale (QLocale's default), with the limits of each converter.
#include <cstdint>
#include <string>
#include <variant>

namespace WorkbenchGeneric {

// A grid cell or text box: nothing, a number or a text (UTF-8).
using CellValue = std::variant<std::monostate, double, std::string>;

// Nothing, a number, or a text that the user's locale parses whole (sign, separators, exponent,
// surrounding blanks); `value` gets the number (0 for nothing).
bool IsNumeric(const CellValue& cell, double* value = nullptr);
// The number at the start of the text form, "." as decimal point in every locale; 0 when none.
double LeadingNumber(const CellValue& cell);

// "-" when not numeric; otherwise at least one integer digit, exactly `decimals` decimals (none for
// 0 or less), no group separators, the locale's decimal separator.
std::string FormatNumber(const CellValue& cell, std::int16_t decimals);

// Appends the general form of a finite, non-negative value: at most `digits` significant digits,
// no trailing zeros, fixed for decimal exponents -5 < e < digits (nothing before `separator` below
// 1), otherwise mantissa, "E", sign and at least two exponent digits. With `decimalsWithinDigits`
// a value below 1 stays fixed only while its decimals number at most `digits`.
void AppendGeneral(std::string& out, double magnitude, int digits, const std::string& separator,
                   bool decimalsWithinDigits = false);

// General format in the user's locale without group separators: up to `significant` significant
// digits (15 for a double, 7 for a single; kShortestDigits: as few as read back the same value), no
// trailing zeros, the locale's exponent form ("1e-05") when the exponent is below -4 or reaches the
// digits.
constexpr int kShortestDigits = -128;
std::string GeneralNumber(double value, int significant);
// That form for a double (15 digits) and for a single (7): the windows' number texts.
std::string DoubleText(double value);
std::string SingleText(float value);

// The converters: the numeric value (or else the leading number) tested on the unrounded value
// against the converter's range; outside it 0. Integers are rounded half to even.
double ToDouble(const CellValue& cell);
double ToPositiveDouble(const CellValue& cell);
// A single whose magnitude lies from 1.401298e-45 to 3.402823e38 (both included), either sign; else 0.
float ToSingle(const CellValue& cell);
float ToSingleInRange(const CellValue& cell, float low, float high);
float ToPositiveSingle(const CellValue& cell);
std::int16_t ToInteger(const CellValue& cell);
std::int16_t ToPositiveInteger(const CellValue& cell);
std::int32_t ToPositiveLong(const CellValue& cell);
// Both bounds excluded: -2147483648 and 2147483647 themselves give 0.
std::int32_t ToLong(const CellValue& cell);
std::uint8_t ToByte(const CellValue& cell);
std::uint8_t ToUnsignedByte(const CellValue& cell);

}  // namespace WorkbenchGeneric
