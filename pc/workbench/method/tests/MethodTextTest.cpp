// How a field's text reads as a number in the user's locale or in C, how it is rounded and held,
// how numbers are written back into the fields, and the message table's edges.
#include "GenericNumber.h"
#include "MethodText.h"
#include "UserLocale.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace workbench::method;

// Each text must be a number from end to end: blanks around it are dropped, but "12abc" and a
// comma under "C" give no value, and neither do "inf" and "nan". Under "de_DE" both "1,5" and
// "2.5" read as fractions.
TEST(MethodText, ATextIsANumberOnlyWhenItReadsWhole) {
  struct Case {
    const char* locale;
    const char* text;
    std::optional<double> value;
  };
  const std::vector<Case> cases = {
      {"C", "12", 12.0},        {"C", " 12 ", 12.0},   {"C", "-3.5", -3.5},   {"C", "1e2", 100.0},
      {"C", "", std::nullopt},  {"C", "  ", std::nullopt}, {"C", "12abc", std::nullopt}, {"C", "1,5", std::nullopt},
      {"C", "inf", std::nullopt}, {"C", "nan", std::nullopt}, {"C", "-", std::nullopt},
      {"de_DE", "1,5", 1.5},    {"de_DE", "2.5", 2.5},  {"de_DE", "", std::nullopt},
  };
  for (const Case& c : cases) {
    frametest::UserLocale locale(c.locale);
    // Comparing optionals keeps "no number" apart from zero, so an empty text that read as 0.0
    // would fail here.
    EXPECT_EQ(c.value, ReadNumber(c.text)) << c.locale << " '" << c.text << "'";
  }
}

TEST(MethodText, RoundingHalvesToEvenAndHoldsAtTheTypeLimits) {
  struct Case {
    double value;
    std::int32_t int32;
    std::int16_t int16;
  };
  // Ties go to the even neighbour, so 2.5 gives 2 while 3.5 gives 4. Values beyond a type stop at
  // its limit: 40000 fits 32 bits but is held at 32767 in 16.
  const std::vector<Case> cases = {
      {2.5, 2, 2}, {3.5, 4, 4}, {-2.5, -2, -2}, {2.4999, 2, 2}, {120.6, 121, 121},
      {9e9, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int16_t>::max()},
      {-9e9, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int16_t>::min()},
      {40000, 40000, std::numeric_limits<std::int16_t>::max()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.int32, RoundToInt32(c.value)) << c.value;
    EXPECT_EQ(c.int16, RoundToInt16(c.value)) << c.value;
  }
}

TEST(MethodText, GeneralFormatInTheUsersLocale) {
  EXPECT_EQ("150.5", WorkbenchGeneric::DoubleText(150.5));
  EXPECT_EQ("180", WorkbenchGeneric::DoubleText(180.0));
  EXPECT_EQ("1000000", WorkbenchGeneric::DoubleText(1e6));
  // The sum is not exactly 0.3 in binary, so this passes only if the text is rounded to fewer
  // digits than a double holds.
  EXPECT_EQ("0.3", WorkbenchGeneric::DoubleText(0.1 + 0.2));
  EXPECT_EQ("-14", WorkbenchGeneric::SingleText(-14.0f));
  EXPECT_EQ("419.6", WorkbenchGeneric::SingleText(419.6f));
  // Declared this late so that the expectations above run before the German locale is set. Below,
  // the decimal sign becomes a comma, yet 12345 gets no thousands separator.
  frametest::UserLocale german("de_DE");
  EXPECT_EQ("150,5", WorkbenchGeneric::DoubleText(150.5));
  EXPECT_EQ("12345", WorkbenchGeneric::DoubleText(12345.0));
}

TEST(MethodText, NumbersOutsideTheTableGiveNoMessageAndNoField) {
  for (std::int16_t error : {0, 18, -1, 100}) {
    EXPECT_EQ("", ValidationMessage(error, 1, {})) << error;
    // Only the returned false is checked; the starting value just gives the output argument
    // something defined.
    Field field = Field::SampleTime;
    EXPECT_FALSE(FieldOfError(error, field)) << error;
  }
}

}  // namespace
