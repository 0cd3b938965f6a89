// The settings printouts on the Qt surface into PDF files, read back page by page with
// `pdftotext -layout` against lines written by hand: the application settings, the automation
// documents and the instrument configuration. The alarm page and the Modbus register page are kept as
// PNG under build/test-artefacts/workbench/.
#include "AppPrintKit.h"
#include "AutomationPrint.h"
#include "ConfigurationPrint.h"
#include "PdfReadBack.h"
#include "ReprocessList.h"

#include <gtest/gtest.h>

// LeakSanitizer looks up this function by its exact name, hence the C linkage, and reads
// suppressions from the text it returns. Leaks whose stack passes through libfontconfig.so are
// left out of its report, so they don't fail a run whose assertions pass.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

using namespace workbench;
using namespace workbench::printing;

// The frame is built in the constructor body because it needs the surface, which a base has set up
// by then. As a member of the derived fixture it is also destroyed before the bases it was built
// from.
struct AppPdfFixture : ::testing::Test, appprinttest::AppPrintKit, printtest::PdfPrintout {
  std::unique_ptr<PrintFrame> frame;

  AppPdfFixture() : PdfPrintout("settings.pdf") { frame = std::make_unique<PrintFrame>(frameParts(*surface)); }

  // Prints the application settings and reads the finished file back as one string per page. A
  // failed surface is only recorded by EXPECT, so the pages are still returned and the caller's
  // page count check reports as well.
  std::vector<std::string> printed() {
    AppPrint print({*frame, *root, names});
    print.PrintApplication();
    EXPECT_FALSE(surface->Failed());
    return printtest::pdfPageTexts(pdf);
  }
};

using printtest::expectLines;

// Page `page` of the file as a picture under build/test-artefacts/workbench/<name>.png; it carries ink.
void keepPage(const std::string& file, int page, const std::string& name) {
  // ASSERT leaves only this helper, not the test that called it, but it keeps a null image away
  // from the pixel count. The threshold of 200 dark pixels makes a blank page fail.
  const QImage image = printtest::keepPage(file, page, TEST_ARTEFACTS, name, 80);
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(printtest::darkPixels(image), 200);
}

TEST_F(AppPdfFixture, SmallApplicationReadsBackPageByPage) {
  smallApplication();
  const std::vector<std::string> pages = printed();
  // This has to be an ASSERT, since the lines below index up to pages[7] and would run past the
  // end of a shorter vector.
  ASSERT_EQ(pages.size(), 8u);
  for (const std::string& page : pages) expectLines(page, {"Lumen Application settings", "UserName: jdoe"});
  // The expected texts are regular expressions: literal dots and brackets are escaped, and " +"
  // accepts whatever column gap the layout leaves. A closing \n pins the end of a row, so an extra
  // column after it would not match.
  expectLines(pages[0], {"Normalization table", "Peakname: Methane", "Component number: 1", "Peakname: Ethane",
                         "Component number: 2", "Bridge component number: 0\\. None", "Groupnumber: 0"});
  expectLines(pages[1], {"Calculation Method", "Energy meter method: ISO 6976-1995",
                         "Caloric Units Conversion Factor: MJ/m3 -> KJ/m3", "Method settings",
                         "Compressibility air \\(Zair\\): 0\\.99958", "Reference Temperature: 288\\.15 K",
                         "# +Active +Component name +Index +Hs +Hi +SF +MW\n",
                         "1 +V +1\\. Methane +1 +891\\.56 +802\\.69 +0\\.0447 +16\\.043\n",
                         "2 +V +2\\. Ethane +2 +1562\\.14 +1428\\.84 +0\\.0922 +30\\.07\n"});
  expectLines(pages[2], {"Verification check", "Verification table enabled : V",
                         "# +Active +Param Type +Parameter +Min +Max\n",
                         "1 +V +8\\. GC Status +2\\. Cabinet Temperature +10 +60\\.5\n"});
  // V marks a switch that is on and X one that is off. Choices print as their number and name,
  // such as "2. Alarm Relay 2".
  expectLines(pages[3], {"Alarms", "Alarm table enabled: V", "Param Type", "Invert Relay",
                         "1 +V +2\\. Normalized Amounts +1\\. Methane +80 +100 +1\\. Analysis +X +V +2\\. Alarm Relay 2 +X"});
  expectLines(pages[4], {"Timed relays", "1 +4\\. Injection Started +30 +2\\. Timed Relay 2 +1\\. Energize"});
  expectLines(pages[5], {"Analog outputs", "Analog output table enabled: X", "Ignore Zero peak concentrations: X",
                         "Channel 1 +1\\. ESTD Amounts +1\\. Methane +0 +100 +4 +20 +1\\. Analysis"});
  expectLines(pages[6], {"Analog inputs", "Chan\\. +Gain +Offset\n", "1 +2\\.5 +-1\n", "2 +0 +0\n"});
  expectLines(pages[7], {"Digital inputs", "1\\( Digital Input 1 \\) +0\\. None\n",
                         "2\\( Digital Input 2 \\) +2\\. Start Automation\n"});

  // keepPage counts pages from 1 while the vector counts from 0, so the alarms checked in pages[3]
  // are page 4 here.
  keepPage(pdf, 4, "application-printout-alarms");
}

TEST_F(AppPdfFixture, EmptyApplicationWithoutIOEndsAfterTheAlarms) {
  // With all four counts at zero the relay, analog output, analog input and digital input pages
  // drop out, leaving 8 - 4 = 4 pages.
  ioCounts(0, 0, 0, 0);
  app().EM()->MethodMode(0);
  const std::vector<std::string> pages = printed();
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_EQ(pages[0].find("Peakname"), std::string::npos);
  expectLines(pages[1], {"Method settings", "Saturated Water Constant: 0", "Component constants"});
  EXPECT_EQ(pages[1].find("Energy meter method"), std::string::npos);
  EXPECT_EQ(pages[1].find("Active"), std::string::npos) << "no component table header";
  expectLines(pages[3], {"Alarm table enabled: X"});
}

TEST_F(AppPdfFixture, ConfigurationReadsBack) {
  auto& info = *config().InstrInfo();
  info.InstSerialNumber(1);
  // The number carries version and build together: the first two decimals give the version and the
  // next five the build, so 1.0400123 is expected as "1.04 build 00123".
  info.MPUFirmware(1.0400123);
  channel(1).ChanInstalled(false);
  channel(2).ChanInstalled(true);
  channel(2).DetectorType(2);
  channel(2).MaxColTempDbl(80);
  config().AutoSamplerIndex(1);
  // The callback supplies the instrument name, which is expected in the heading as "Configuration
  // of Vanta GC".
  ConfigurationPrint print({*frame, *root, [] { return std::string("Vanta GC"); }});
  print.PrintConfiguration();
  EXPECT_FALSE(surface->Failed());
  const std::vector<std::string> pages = printtest::pdfPageTexts(pdf);
  ASSERT_EQ(pages.size(), 1u);
  expectLines(pages[0], {"Lumen Configuration settings", "Configuration of Vanta GC, Serial nr :1, \\(Offline\\)",
                         "Instrument Serial number 1 \\(Off-line\\)", "={44}", "Firmware: MPU=1\\.04 build 00123, IOC=",
                         "Channel 1 Not Installed", "Channel 2 enabled", "Detector type: DMD",
                         "Maximum allowed Transferline temperature \\[\u00B0C\\]: 80", "Auto Sampler: Relays \\(solenoids\\)",
                         "Modus baudrate: n/a"});
  // These are plain substring searches, not patterns, and the streamed text names the entry that
  // turned up.
  for (const char* absent : {"IP address", "Heated Injector", "Gas control", "Carrier gas"})
    EXPECT_EQ(pages[0].find(absent), std::string::npos) << absent;
}

TEST_F(AppPdfFixture, SequenceAndModbusReadBack) {
  dataio::ReprocessListReader reader;
  AutomationPrint print({*frame, *root, names, reader, messages});
  config().AutoSamplerIndex(1);
  // The entry filled at index 3 is expected on the row numbered 1, so the printed number is not
  // the table index.
  auto sequence = root->DAutomMain()->Table(3);
  sequence->RunType(2);
  sequence->Replicates(3);
  sequence->CalLevel(1);
  sequence->Stream(2);
  sequence->FlushTime(45);
  root->DAutomCalib()->Table(0)->CalLevel(1);
  // The stored -1 is expected in print as choice 1, "1. Replace". The fields left unset in this
  // entry print as 0.
  root->DAutomCalib()->Table(0)->RFCalcType(-1);
  print.PrintAutomation(AutomationPrint::kSequence);
  EXPECT_FALSE(surface->Failed());
  std::vector<std::string> pages = printtest::pdfPageTexts(pdf);
  ASSERT_EQ(pages.size(), 3u);
  for (const std::string& page : pages) expectLines(page, {"Lumen Automation", "Sequence file:"});
  expectLines(pages[0], {"Sequence properties", "Number of seqeunce repeatings: 0",
                         "# +Sample Type +Replicates +Level +Stream # +Flush time\\(s\\)\n",
                         "1 +2\\. Calibration +3 +1 +2 +45\n"});
  expectLines(pages[1], {"Verification properties", "-No triggers selected to start verification table"});
  expectLines(pages[2], {"Calibration properties", "# +Replicates +Level +Calib Type +Stream # +Flush time\\(s\\)\n",
                         "1 +0 +1 +1\\. Replace +0 +0\n"});

  // The same print object and file serve a second printout. It replaces the first one instead of
  // adding to it, which is why the page count goes from 3 to 1.
  usedRegisters();
  config().ModbusComPort(1);
  print.PrintAutomation(AutomationPrint::kModbus);
  EXPECT_FALSE(surface->Failed());
  pages = printtest::pdfPageTexts(pdf);
  ASSERT_EQ(pages.size(), 1u);
  // The parameter's name is left open by ".*", and row 3 is checked only as far as its data type.
  expectLines(pages[0], {"Lumen Modbus settings", "Modbus setup", "Primary comport: 1", "Modbus register setup",
                         "# +Register Type +Reg # +Data Type +ParamID # +Channel +Peak#\n",
                         "1 +2\\. Holding Register +1005 +3\\. Float +1\\. .* +0\\. Main board +5\n",
                         "3 +2\\. Holding Register +1400 +3\\. Float"});
  keepPage(pdf, 1, "automation-printout-modbus-registers");
}

}  // namespace
