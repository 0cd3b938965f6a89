/*
 * Prints three component tables and a report into one page and lets xmllint judge it. Names,
 * units, formats and values carry markup, quotes and a byte that is not UTF-8, so the escaping has
 * to hold for the parser to stay silent. The test needs /usr/bin/xmllint on the machine.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include "ChildProcess.h"
#include "ComponentTable.h"
#include "Report.h"
#include "StreamBytes.h"
#include "TempRoot.h"

namespace {

// Whole pages of rows, with hostile names, must be well-formed HTML for a real parser.
TEST(HtmlLintTest, TablesAndReportPassXmllint) {
  CompTableAnyApp lApp;
  lApp.addComponent(new Component("Methane", 90.1234, 91.0, 92.5, 0, 0, 0));
  lApp.addComponent(new Component("Ethane</td></tr><tr><td>", 5.0, 0.0, -1.0, 0, 3, 1));
  lApp.addComponent(new Component("<i>Argon & Co", -1.0, 0, 0, 0, 0, 0));
  CompTableAnyAppGPA_ASTM lGpa;
  lGpa.addComponent(new Component("Propane \"q\" 'a'", 1.5, 1.6, 2.25, 0.41, 0, 0));
  lGpa.addComponent(new Component("Helium", -1.0, 0, 0, 0, 0, 0));
  CompTablePEKR lPekr;
  lPekr.addComponent(new Component("Peak <7>", 0.5, 123.45, 0, 0, 0, 0));
  lPekr.addComponent(new Component("Peak 8", -1.0, 0, 0, 0, 0, 0));
  Report lReport;
  lReport.addReportItem(new ReportItem("Base pressure", FlexVar(14.696), "[psia]", "", FlexVar(ACE_CString("")),
                                       FlexVar(ACE_CString(""))));
  // The literal is split after B0 because the C would otherwise be taken as a further hex digit.
  // The floating format does not fit the long 3, which is printed as 3.
  lReport.addReportItem(new ReportItem("Temperature", FlexVar(15.0), "&deg;C \xB0" "C", "<b>%7.2f</b>", FlexVar(3L),
                                       FlexVar(ACE_CString("</table><script>x</script>"))));
  // No value can use this format: the bool and the none kind give empty cells, and 2.5 falls back
  // to 2.5000.
  lReport.addReportItem(new ReportItem("Mode & <state>", FlexVar(true), "", "%n%s", FlexVar(2.5f), FlexVar()));

  const std::string lRows = capturedStdout([&] {
    std::printf("<table>\n");
    lApp.printHtml();
    std::printf("</table>\n<table>\n");
    lGpa.printHtml();
    std::printf("</table>\n<table>\n");
    lPekr.printHtml();
    std::printf("</table>\n<table>\n");
    lReport.printHtml();
    std::printf("</table>\n");
  });
  EXPECT_EQ(lRows.find("<script>"), std::string::npos);

  testsupport::TempRoot lRoot;
  const std::string lPage = lRoot.dir() + "/page.html";
  // The temporary stream closes at the end of this statement, so the file is complete before
  // xmllint opens it.
  std::ofstream(lPage, std::ios::binary)
      << "<!DOCTYPE html>\n<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">"
         "<title>Results</title></head><body>\n"
      << lRows << "</body></html>\n";
  testsupport::ChildProcess lLint({"/usr/bin/xmllint", "--html", "--noout", lPage});
  ASSERT_TRUE(lLint.wait(std::chrono::seconds(20)));
  EXPECT_EQ(lLint.exitCode(), 0) << lLint.err();
  // Messages on the error output fail the test even when the exit code is 0.
  EXPECT_EQ(lLint.err(), "") << lRows;
}

}  // namespace
