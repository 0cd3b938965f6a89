// The text cells of the export files, the energy columns, and where the results export file may lie.
#include "EnergyColumns.h"
#include "ExportCells.h"
#include "ResultsExportFile.h"

#include <gtest/gtest.h>

namespace {

using namespace workbench::dataio;

TEST(ExportCells, TextCellsCannotBreakTheRow) {
  // The tab becomes one space, and CR and LF become one space each, so two spaces stand before the
  // x. A tab left in place would start a new column and a line end a new row.
  EXPECT_EQ("C1 C2  x", TextCell("C1\tC2\r\nx"));
  EXPECT_EQ("Méthane", TextCell("Méthane"));
}

TEST(EnergyColumns, TheFirmwareFeaturesDecideHowManyColumns) {
  struct Case {
    workbench::vocabulary::EnergyFamily family;
    bool massMol, iso2016;
    int columns;
  } cases[] = {
      {workbench::vocabulary::EnergyFamily::GPA, false, false, 10}, {workbench::vocabulary::EnergyFamily::GPA, false, true, 10}, {workbench::vocabulary::EnergyFamily::GPA, true, false, 58},
      {workbench::vocabulary::EnergyFamily::GPA, true, true, 58},   {workbench::vocabulary::EnergyFamily::ISO, false, false, 8},  {workbench::vocabulary::EnergyFamily::ISO, false, true, 8},
      {workbench::vocabulary::EnergyFamily::ISO, true, false, 32},  {workbench::vocabulary::EnergyFamily::ISO, true, true, 36},   {workbench::vocabulary::EnergyFamily::None, true, true, 0},
  };
  // The second feature flag matters for ISO with massMol alone, where it raises 32 columns to 36;
  // without massMol ISO has 8 either way.
  for (const Case& c : cases) {
    int n = 0;
    // The presence test adds 0 or 1, so n ends as the number of columns present.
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
  // The name part follows the last slash or backslash, with blanks and NULs trimmed. The padded
  // setting is built with length 14 so its three NULs survive. A name that ends up empty, "." or
  // ".." gives no path.
  for (const Case& c : cases) EXPECT_EQ(c.path, ResultsExportPath(c.folder, c.setting)) << c.setting;
}

}  // namespace
