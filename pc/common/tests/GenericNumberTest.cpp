// The workbench's number helpers under the C locale and under de_DE (QLocale's own data).
#include "GenericNumber.h"

#include "UserLocale.h"

#include <gtest/gtest.h>

namespace {

using namespace WorkbenchGeneric;
using Cell = CellValue;
using frametest::UserLocale;

// Each row's text: `c` in the C locale, `de` in de_DE.
template <class Rows, class Format>
void ExpectInCAndGerman(const Rows& rows, Format format) {
  // Formats each row twice and compares it with the text expected for that locale.
  for (const auto& r : rows) {
    {
      // The inner block ends this UserLocale before the German one is made, so the two never
      // overlap.
      UserLocale c("C");
      EXPECT_EQ(r.c, format(r)) << r.c;
    }
    UserLocale de("de_DE");
    EXPECT_EQ(r.de, format(r)) << r.de;
  }
}

// Text that is not a number gives "-", an empty cell counts as 0, and a negative count of decimals
// acts as 0. The last row shows that text is read by the locale: " 2.5 " is 2.5 in C but no number
// in de_DE, so it gives "-" there.
TEST(WorkbenchGenericNumber, FormatNumber) {
  struct Row {
    Cell cell;
    int decimals;
    const char* c;
    const char* de;
  } const rows[] = {
      {3.14159, 2, "3.14", "3,14"},         {Cell{std::string("n/a")}, 2, "-", "-"}, {0.25, 0, "0", "0"},
      {1234567.891, 1, "1234567.9", "1234567,9"}, {0.0, -3, "0", "0"},        {Cell{}, 1, "0.0", "0,0"},
      {Cell{std::string(" 2.5 ")}, 1, "2.5", "-"},
  };
  ExpectInCAndGerman(rows, [](const Row& r) { return FormatNumber(r.cell, static_cast<std::int16_t>(r.decimals)); });
}

// The digits are significant digits, not decimals: 0.1 + 0.2 is 0.3 at 15, while kShortestDigits
// shows the tail. The value 419.6f widens to about 419.6000061, which 7 digits bring back to
// 419.6.
TEST(WorkbenchGenericNumber, GeneralNumberInTheUsersLocale) {
  struct Row {
    double value;
    int digits;
    const char* c;
    const char* de;
  } const rows[] = {
      {150.5, 15, "150.5", "150,5"},
      {1234567.5, 15, "1234567.5", "1234567,5"},  // no group separator in either locale
      {0.1 + 0.2, 15, "0.3", "0,3"},
      {0.1 + 0.2, kShortestDigits, "0.30000000000000004", "0,30000000000000004"},
      {static_cast<double>(419.6f), 7, "419.6", "419,6"},
      {-14.0, 7, "-14", "-14"},
      {1e-5, 15, "1e-05", "1E-05"},  // the locale's exponent sign
  };
  ExpectInCAndGerman(rows, [](const Row& r) { return GeneralNumber(r.value, r.digits); });
}

TEST(WorkbenchGenericNumber, IntegerConverters) {
  UserLocale c("C");
  const Cell text32767{std::string("32767")};
  struct Row {
    const char* name;
    // Each lambda captures nothing and so converts to this plain function pointer; its int32_t
    // result lets converters of different widths share one column.
    std::int32_t (*f)(const Cell&);
    Cell cell;
    std::int32_t expected;
  } const rows[] = {
      {"ToInteger", [](const Cell& v) -> std::int32_t { return ToInteger(v); }, 32767.0, 0},
      {"ToInteger", [](const Cell& v) -> std::int32_t { return ToInteger(v); }, text32767, 0},
      {"ToInteger", [](const Cell& v) -> std::int32_t { return ToInteger(v); }, -32768.0, 0},
      {"ToInteger", [](const Cell& v) -> std::int32_t { return ToInteger(v); }, 32766.6, 32767},
      {"ToInteger", [](const Cell& v) -> std::int32_t { return ToInteger(v); }, 2.5, 2},
      {"ToInteger", [](const Cell& v) -> std::int32_t { return ToInteger(v); }, 3.5, 4},
      {"ToInteger", [](const Cell& v) -> std::int32_t { return ToInteger(v); }, Cell{std::string("12abc")}, 12},
      {"ToPositiveInteger", [](const Cell& v) -> std::int32_t { return ToPositiveInteger(v); }, -0.4, 0},
      {"ToPositiveInteger", [](const Cell& v) -> std::int32_t { return ToPositiveInteger(v); }, 32767.0, 0},
      {"ToPositiveInteger", [](const Cell& v) -> std::int32_t { return ToPositiveInteger(v); }, 32766.0, 32766},
      {"ToPositiveLong", [](const Cell& v) -> std::int32_t { return ToPositiveLong(v); }, 2147483647.0, 0},
      {"ToPositiveLong", [](const Cell& v) -> std::int32_t { return ToPositiveLong(v); }, 2147483646.0, 2147483646},
      {"ToByte", [](const Cell& v) -> std::int32_t { return ToByte(v); }, 255.0, 255},
      {"ToByte", [](const Cell& v) -> std::int32_t { return ToByte(v); }, 255.4, 0},
      {"ToByte", [](const Cell& v) -> std::int32_t { return ToByte(v); }, 256.0, 0},
      {"ToByte", [](const Cell& v) -> std::int32_t { return ToByte(v); }, -1.0, 0},
      {"ToUnsignedByte", [](const Cell& v) -> std::int32_t { return ToUnsignedByte(v); }, 254.5, 254},
      // Both bounds excluded, halves to even, a text read up to its first other character.
      {"ToLong", [](const Cell& v) -> std::int32_t { return ToLong(v); }, Cell{std::string("12abc")}, 12},
      {"ToLong", [](const Cell& v) -> std::int32_t { return ToLong(v); }, Cell{std::string("2147483647")}, 0},
      {"ToLong", [](const Cell& v) -> std::int32_t { return ToLong(v); }, 2147483647.0, 0},
      {"ToLong", [](const Cell& v) -> std::int32_t { return ToLong(v); }, 2147483646.0, 2147483646},
      {"ToLong", [](const Cell& v) -> std::int32_t { return ToLong(v); }, -2147483648.0, 0},
      {"ToLong", [](const Cell& v) -> std::int32_t { return ToLong(v); }, -2147483647.0, -2147483647},
      {"ToLong", [](const Cell& v) -> std::int32_t { return ToLong(v); }, 2.5, 2},
      {"ToLong", [](const Cell& v) -> std::int32_t { return ToLong(v); }, 3.5, 4},
      {"ToLong", [](const Cell& v) -> std::int32_t { return ToLong(v); }, -2.5, -2},
      {"ToLong", [](const Cell& v) -> std::int32_t { return ToLong(v); }, Cell{std::string(" -7.5e1 kPa")}, -75},
      {"ToLong", [](const Cell& v) -> std::int32_t { return ToLong(v); }, Cell{std::string("abc")}, 0},
  };
  for (const Row& r : rows) EXPECT_EQ(r.expected, r.f(r.cell)) << r.name << " " << r.cell.index();
}

TEST(WorkbenchGenericNumber, FloatConverters) {
  UserLocale c("C");
  // Both bounds are excluded: 5.0 gives 0 in the range 0 to 5 rather than the nearest value
  // inside, whereas 4.5 passes.
  EXPECT_EQ(0.0f, ToSingleInRange(5.0, 0.0f, 5.0f));
  EXPECT_EQ(0.0f, ToSingleInRange(0.0, 0.0f, 5.0f));
  EXPECT_EQ(4.5f, ToSingleInRange(4.5, 0.0f, 5.0f));
  EXPECT_EQ(0.0f, ToPositiveSingle(0.0));
  EXPECT_EQ(0.0f, ToPositiveSingle(-2.0));
  EXPECT_EQ(2.0f, ToPositiveSingle(2.0));
  EXPECT_EQ(0.0, ToPositiveDouble(-1.0));
  // The lower bound applies to numbers; text read only by its leading number keeps its sign, so
  // "-1 bar" gives -1 although -1.0 gives 0.
  EXPECT_EQ(-1.0, ToPositiveDouble(Cell{std::string("-1 bar")}));
  EXPECT_EQ(-5.0, ToPositiveDouble(Cell{std::string("-5x")}));
  EXPECT_EQ(0.0, ToDouble(Cell{std::string("abc")}));
  EXPECT_EQ(0.0, ToDouble(Cell{}));
}

// Either sign; the magnitude's bounds both belong to the range; text by its number or leading number.
TEST(WorkbenchGenericNumber, ToSingleKeepsMagnitudesWithinTheSingleRange) {
  UserLocale c("C");
  struct Row {
    Cell cell;
    float expected;
  };
  // The bounds are 1.401298e-45 and 3.402823e38, and magnitudes outside them give 0: 1.0e-46 is
  // too small, and 3.4028235e38 is refused although it would still convert to the largest float.
  const Row rows[] = {
      {1.5, 1.5f},
      {-1.5, -1.5f},
      {0.0, 0.0f},
      {1.401298e-45, 1.401298e-45f},
      {-1.401298e-45, -1.401298e-45f},
      {1.0e-46, 0.0f},
      {3.402823e38, 3.402823e38f},
      {-3.402823e38, -3.402823e38f},
      {3.4028235e38, 0.0f},
      {-1.0e39, 0.0f},
      {Cell{std::string("2.5e3")}, 2500.0f},
      {Cell{std::string("-7 mA")}, -7.0f},
      {Cell{std::string("abc")}, 0.0f},
      {Cell{}, 0.0f},
  };
  // std::get throws on a cell that holds no double, so the index is checked first, and text and
  // empty rows print 0.
  for (const Row& r : rows) EXPECT_EQ(r.expected, ToSingle(r.cell)) << (r.cell.index() == 1 ? std::get<double>(r.cell) : 0.0);
}

TEST(WorkbenchGenericNumber, NumericGrammarFollowsTheLocaleLeadingNumberDoesNot) {
  for (const char* name : {"C", "de_DE"}) {
    UserLocale l(name);
    EXPECT_EQ(12.0, ToDouble(Cell{std::string("12abc")})) << name;
    EXPECT_EQ(-3.0, LeadingNumber(Cell{std::string(" -3 kg")})) << name;
    EXPECT_EQ(1.5e3, LeadingNumber(Cell{std::string("1.5e3x")})) << name;
    // An "e" without digits after it is no exponent, so reading stops at 2.
    EXPECT_EQ(2.0, LeadingNumber(Cell{std::string("2e")})) << name;
    EXPECT_FALSE(IsNumeric(Cell{std::string("12abc")})) << name;
  }
  {
    UserLocale de("de_DE");
    double v = 0;
    // The whole text must match: blanks are trimmed, "." groups and "," is the decimal mark, which
    // puts 1234.5 in v.
    EXPECT_TRUE(IsNumeric(Cell{std::string(" 1.234,5 ")}, &v));
    EXPECT_EQ(1234.5, v);
    EXPECT_EQ(1.5, ToDouble(Cell{std::string("1,5")}));
    // "1.5" is no number in de_DE: its leading number is read with ".".
    EXPECT_EQ(1.5, ToDouble(Cell{std::string("1.5 bar")}));
  }
  UserLocale c("C");
  EXPECT_TRUE(IsNumeric(Cell{std::string("-1.5e2")}));
  EXPECT_EQ(1.0, ToDouble(Cell{std::string("1,5")}));  // the leading number stops at ","
}

// Blanks around a text (spaces, tabs, line ends, no-break spaces) are trimmed before either reading:
// the locale's (where "." is de_DE's group separator, so " 2.5 " is no number there) and the
// leading number's (which reads "." as the decimal point in every locale).
TEST(WorkbenchGenericNumber, SurroundingBlanksAreTrimmedBeforeEitherReading) {
  struct Row {
    // The bytes C2 A0 are a UTF-8 no-break space. They stand in a literal of their own because a
    // hex escape would otherwise swallow the digit after it.
    const char* text;
    bool numericC;
    // When the text is no number in the locale, this is its leading number: " 2,5 " gives 2 in C,
    // where the comma stops the reading, and 2.5 in de_DE.
    double toDoubleC;
    bool numericDe;
    double toDoubleDe;
  } const rows[] = {
      {" 2.5 ", true, 2.5, false, 2.5},
      {" 2,5 ", false, 2.0, true, 2.5},
      {"\t2.5\r\n", true, 2.5, false, 2.5},
      {"\n-3 kg", false, -3.0, false, -3.0},
      {"\xc2\xa0" "2.5" "\xc2\xa0", true, 2.5, false, 2.5},
      {"\xc2\xa0" "2,5", false, 2.0, true, 2.5},
      {" \t ", false, 0.0, false, 0.0},
  };
  for (const Row& r : rows) {
    const Cell cell{std::string(r.text)};
    {
      UserLocale c("C");
      EXPECT_EQ(r.numericC, IsNumeric(cell)) << "C: [" << r.text << "]";
      EXPECT_EQ(r.toDoubleC, ToDouble(cell)) << "C: [" << r.text << "]";
    }
    UserLocale de("de_DE");
    EXPECT_EQ(r.numericDe, IsNumeric(cell)) << "de_DE: [" << r.text << "]";
    EXPECT_EQ(r.toDoubleDe, ToDouble(cell)) << "de_DE: [" << r.text << "]";
  }
}

}  // namespace
