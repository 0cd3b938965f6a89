// The cell forms of the export files, the energy decimals by units code, and where the results
// export file may lie.
#include "EnergyColumns.h"
#include "EnergyUnits.h"
#include "ExportCells.h"
#include "ResultsExportFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace dataio;

const NumberStyle kPoint{"."};
const NumberStyle kComma{","};

TEST(ExportCells, PlainNumbersHaveASignPositionAndOneBlankBehind) {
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

TEST(ExportCells, FormattedNumbersKeepTheirDecimals) {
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

TEST(ExportCells, AValueThatIsNoNumberLeavesItsCellEmpty) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ("", PlainDouble(nan, kPoint));
  EXPECT_EQ("", PlainSingle(static_cast<float>(-inf), kPoint));
  EXPECT_EQ("", Formatted(inf, 2, kPoint));
}

TEST(ExportCells, TextCellsCannotBreakTheRow) {
  EXPECT_EQ("C1 C2  x", TextCell("C1\tC2\r\nx"));
  EXPECT_EQ("Méthane", TextCell("Méthane"));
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
  const EnergyFamily expected[] = {EnergyFamily::None, EnergyFamily::ISO, EnergyFamily::GPA, EnergyFamily::GPA,
                                   EnergyFamily::ISO,  EnergyFamily::ISO, EnergyFamily::ISO, EnergyFamily::ISO,
                                   EnergyFamily::None};
  for (int mode = 0; mode <= 8; ++mode) EXPECT_EQ(expected[mode], EnergyFamilyOf(mode)) << mode;
  EXPECT_EQ(EnergyFamily::None, EnergyFamilyOf(-1));
}

TEST(EnergyColumns, TheFirmwareFeaturesDecideHowManyColumns) {
  struct Case {
    EnergyFamily family;
    bool massMol, iso2016;
    int columns;
  } cases[] = {
      {EnergyFamily::GPA, false, false, 10}, {EnergyFamily::GPA, false, true, 10}, {EnergyFamily::GPA, true, false, 58},
      {EnergyFamily::GPA, true, true, 58},   {EnergyFamily::ISO, false, false, 8},  {EnergyFamily::ISO, false, true, 8},
      {EnergyFamily::ISO, true, false, 32},  {EnergyFamily::ISO, true, true, 36},   {EnergyFamily::None, true, true, 0},
  };
  for (const Case& c : cases) {
    int n = 0;
    for (const EnergyColumn& column : EnergyColumnsOf(c.family)) n += EnergyColumnPresent(column, c.massMol, c.iso2016);
    EXPECT_EQ(c.columns, n) << int(c.family) << c.massMol << c.iso2016;
  }
}

TEST(ResultsExportPath, TheFileAlwaysLiesInTheExportFolder) {
  struct Case {
    const char* folder;
    std::string setting;
    const char* path;
  } cases[] = {
      {"/i/Export/", "results.txt", "/i/Export/results.txt"},
      {"/i/Export", "results.txt", "/i/Export/results.txt"},
      {"/i/Export/", "C:\\Data\\Method 1\\res.txt", "/i/Export/res.txt"},
      {"/i/Export/", "../../etc/passwd", "/i/Export/passwd"},
      {"/i/Export/", std::string("  res.txt  \0\0\0", 14), "/i/Export/res.txt"},
      {"/i/Export/", "..", ""},
      {"/i/Export/", "sub/.", ""},
      {"/i/Export/", "C:\\Data\\", ""},
      {"/i/Export/", "   ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.path, ResultsExportPath(c.folder, c.setting)) << c.setting;
}

}  // namespace
