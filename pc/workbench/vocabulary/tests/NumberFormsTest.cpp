// The number forms of the windows, export files, reports and printouts, and the energy decimals by
// units code.
#include "EnergyUnits.h"
#include "GenericNumber.h"
#include "NumberForms.h"
#include "ReportNumbers.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <limits>

namespace {

using namespace workbench::vocabulary;

const NumberStyle kPoint{"."};
const NumberStyle kComma{","};

TEST(NumberForms, PlainNumbersHaveASignPositionAndOneBlankBehind) {
  struct Case {
    double value;
    bool single;
    const NumberStyle& style;
    const char* cell;
  } cases[] = {
      {7, false, kPoint, " 7 "},
      {-2.5, false, kPoint, "-2.5 "},
      {0.25, false, kPoint, " .25 "},
      {-0.25, true, kComma, "-,25 "},
      {0.00001, false, kPoint, " 1E-05 "},
      {0.0001, false, kPoint, " .0001 "},
      {0.000015, false, kComma, " 1,5E-05 "},
      {0, false, kPoint, " 0 "},
      {-0.0, false, kPoint, " 0 "},
      {1234.5, false, kComma, " 1234,5 "},
      {100, false, kPoint, " 100 "},
      {123456789012345.0, false, kPoint, " 123456789012345 "},
      {1e15, false, kPoint, " 1E+15 "},
      {1.5e300, false, kPoint, " 1.5E+300 "},
      {0.1 + 0.2, false, kPoint, " .3 "},           // 15 digits hide the binary tail
      {1.0 / 3.0, true, kPoint, " .3333333 "},      // 7 for a single
      {1.0 / 3.0, false, kPoint, " .333333333333333 "},
      {1234567.0, true, kPoint, " 1234567 "},
      {12345678.0, true, kPoint, " 1.234568E+07 "},
      {99.99999, true, kPoint, " 99.99999 "},
      {0.9999999999999999, false, kPoint, " 1 "},  // rounding carries into a new digit
  };
  for (const Case& c : cases) {
    const std::string cell = c.single ? PlainSingle(static_cast<float>(c.value), c.style) : PlainDouble(c.value, c.style);
    EXPECT_EQ(c.cell, cell) << c.value << (c.single ? " single" : " double");
  }
  EXPECT_EQ(" 7 ", PlainInteger(7));
  EXPECT_EQ("-32768 ", PlainInteger(-32768));
  EXPECT_EQ(" 0 ", PlainInteger(0));
}

TEST(NumberForms, FormattedNumbersKeepTheirDecimals) {
  struct Case {
    double value;
    int decimals;
    const NumberStyle& style;
    const char* cell;
  } cases[] = {
      {3, 2, kPoint, "3.00"},
      {0.5, 1, kComma, "0,5"},
      {-1.23456, 4, kPoint, "-1.2346"},
      {268.391466 / 26.8391466, 1, kPoint, "10.0"},
      {-0.001, 2, kPoint, "0.00"},  // no "-" in front of a value that shows as zero
      {1234567.891, 3, kComma, "1234567,891"},
      {1020.123456789, 6, kPoint, "1020.123457"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.cell, Formatted(c.value, c.decimals, c.style)) << c.value;
}

TEST(NumberForms, AValueThatIsNoNumberLeavesItsCellEmpty) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ("", PlainDouble(nan, kPoint));
  EXPECT_EQ("", PlainSingle(static_cast<float>(-inf), kPoint));
  EXPECT_EQ("", Formatted(inf, 2, kPoint));
}

TEST(EnergyUnits, DecimalsFollowTheUnitsCode) {
  using R = EnergyUnitRule;
  struct Case {
    R rule;
    int code;
    int decimals;
  } cases[] = {
      {R::G, 5, 1}, {R::G, 6, 1}, {R::G, 7, 6}, {R::G, 8, 6}, {R::G, 9, 2}, {R::G, 4, -1}, {R::G, 10, -1},
      {R::W, 0, 1}, {R::W, 1, 1}, {R::W, 2, 3}, {R::W, 3, 1}, {R::W, 4, 1}, {R::W, 5, -1}, {R::W, -1, -1},
      {R::H, 0, 2}, {R::H, 2, 3}, {R::H, 4, 2}, {R::H, 5, -1},
      {R::M, 0, 2}, {R::M, 2, 2}, {R::M, 4, 2}, {R::M, 5, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.decimals, EnergyDecimals(c.rule, c.code)) << int(c.rule) << " " << c.code;
}

TEST(EnergyUnits, TheMethodChoosesTheFamily) {
  const EnergyFamily expected[] = {workbench::vocabulary::EnergyFamily::None, workbench::vocabulary::EnergyFamily::ISO, workbench::vocabulary::EnergyFamily::GPA, workbench::vocabulary::EnergyFamily::GPA,
                                   workbench::vocabulary::EnergyFamily::ISO,  workbench::vocabulary::EnergyFamily::ISO, workbench::vocabulary::EnergyFamily::ISO, workbench::vocabulary::EnergyFamily::ISO,
                                   workbench::vocabulary::EnergyFamily::None};
  for (int mode = 0; mode <= 8; ++mode) EXPECT_EQ(expected[mode], EnergyFamilyOf(mode)) << mode;
  EXPECT_EQ(workbench::vocabulary::EnergyFamily::None, EnergyFamilyOf(-1));
}

// Every form side by side on values that tell the forms apart: each column is one form, each row one
// value, in the C locale and again with the German decimal comma.
TEST(NumberForms, EachFormOnDistinctValuesInTwoLocales) {
  struct Row {
    double value;
    const char* display;       // the windows: 15 significant digits in the user's locale
    const char* displayFixed;  // the windows: two decimals
    const char* exportPlain;   // an export cell of a double
    const char* exportSingle;  // the general text form of a single
    const char* report;        // a report cell with four decimals
    const char* scientific;    // a report's response factor
  } rows[] = {
      {-1234.5678, "-1234.5678", "-1234.57", "-1234.5678 ", "-1234.568", "-1234.5678", "-1.23457E03"},
      {0, "0", "0.00", " 0 ", "0", "0.0000", "0.00000E00"},
      {0.000012345, "1.2345e-05", "0.00", " 1.2345E-05 ", "1.2345E-05", "0.0000", "1.23450E-05"},
      {98765432.1, "98765432.1", "98765432.10", " 98765432.1 ", "9.876543E+07", "98765432.1000", "9.87654E07"},
      {3.14159265358979, "3.14159265358979", "3.14", " 3.14159265358979 ", "3.141593", "3.1416", "3.14159E00"},
      {-0.5, "-0.5", "-0.50", "-.5 ", "-0.5", "-0.5000", "-5.00000E-01"},
  };
  // The German texts: comma for point; the windows' form also takes that locale's capital exponent.
  const auto comma = [](std::string text) {
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
  };
  const auto germanDisplay = [&comma](std::string text) {
    std::replace(text.begin(), text.end(), 'e', 'E');
    return comma(text);
  };
  const QLocale before;
  for (const char* name : {"C", "de_DE"}) {
    QLocale::setDefault(QLocale(QString::fromLatin1(name)));
    const bool german = std::string(name) != "C";
    const auto expect = [&](const char* text) { return german ? comma(text) : std::string(text); };
    const workbench::vocabulary::NumberStyle style = workbench::vocabulary::UserNumberStyle();
    for (const Row& r : rows) {
      SCOPED_TRACE(testing::Message() << name << " " << r.value);
      EXPECT_EQ(german ? germanDisplay(r.display) : std::string(r.display), WorkbenchGeneric::GeneralNumber(r.value, 15));
      EXPECT_EQ(expect(r.displayFixed), WorkbenchGeneric::FormatNumber(r.value, 2));
      EXPECT_EQ(expect(r.exportPlain), workbench::vocabulary::PlainDouble(r.value, style));
      EXPECT_EQ(expect(r.exportSingle), workbench::vocabulary::GeneralNumber(static_cast<float>(r.value), true, style));
      EXPECT_EQ(expect(r.exportSingle), workbench::vocabulary::GeneralSingleNumber(static_cast<float>(r.value)));
      EXPECT_EQ(expect(r.report), workbench::vocabulary::ReportNumber(r.value, 4));
      EXPECT_EQ(expect(r.scientific), workbench::vocabulary::ScientificNumber(r.value));
    }
  }
  QLocale::setDefault(before);
}

// The general form with decimals held within the digits (the noise figures): a value below 1 whose
// fixed form needs more than 15 places goes to the exponent form that the plain rule keeps fixed.
TEST(NumberForms, DecimalsWithinDigitsMoveSmallValuesToTheExponentForm) {
  const double value = 1.0 / 6000.0;
  EXPECT_EQ("0.000166666666666667", GeneralNumber(value, false, kPoint));
  EXPECT_EQ("1.66666666666667E-04", GeneralNumber(value, false, kPoint, true));
  EXPECT_EQ("-0,005", GeneralNumber(-0.005, false, kComma, true));
}

}  // namespace
