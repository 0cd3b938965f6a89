// Version texts, the serial label, the auxiliary traces and the configuration report against a
// fixture written by hand from the report's layout.
#include "ConfigTexts.h"

#include "IInstrConfig.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using namespace configurator;

TEST(ConfigTexts, VersionNumbersAsTheWindowShowsThem) {
  struct Case {
    double value;
    const char* instrumentLink;  // always with its build
    const char* clientLibrary;   // build "000" dropped
  };
  const Case cases[] = {
      {1.02000, "1.02 build 000", "1.02"},
      {1.02015, "1.02 build 015", "1.02 build 015"},
      {4.03015, "4.03 build 015", "4.03 build 015"},
      {4.1, "4.10 build 000", "4.10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(LibraryVersionText(c.value, false), c.instrumentLink);
    EXPECT_EQ(LibraryVersionText(c.value, true), c.clientLibrary);
  }
}

TEST(ConfigTexts, FirmwareAndSerialLabels) {
  // Firmware carries five build digits after the two version decimals, so 4.0331200 splits into
  // 4.03 and 31200. With a zero build the text is the plain number with seven decimals, and zero
  // itself gives a dash.
  EXPECT_EQ(MpuFirmwareText(4.0331200), "4.03 build 31200");
  EXPECT_EQ(MpuFirmwareText(4.0300000), "4.0300000");
  EXPECT_EQ(MpuFirmwareText(0), "-");
  EXPECT_EQ(TwoDecimalsOrDash(0), "-");
  EXPECT_EQ(TwoDecimalsOrDash(2.1), "2.10");
  // Zero gives an empty label and only 1 gets the virtual suffix; 2 checks the nearest ordinary
  // number.
  EXPECT_EQ(SerialNumberText(0), "");
  EXPECT_EQ(SerialNumberText(1), "1 (Virtual Dravik)");
  EXPECT_EQ(SerialNumberText(2), "2");
  EXPECT_EQ(SerialNumberText(4711), "4711");
}

TEST(ConfigTexts, AuxiliaryTracesByNumber) {
  // The degree sign is the single byte 176, as in Latin-1. A UTF-8 literal would hold two bytes
  // and not compare equal.
  const std::string degrees = std::string(1, static_cast<char>(176)) + "C";
  struct Case {
    std::int32_t n;
    std::string name, unit;
  };
  // The rows sit mostly on the edges of the number ranges, where an off-by-one would show: 17 is
  // still the fourth column temperature and 18 already the first injector. The numbers 0, 46 and
  // -1 lie outside and give empty texts.
  const Case cases[] = {
      {0, "", ""},
      {1, "Analog Input #1", "V"},
      {6, "Analog Input #6", "V"},
      {7, "Ambient temperature", degrees},
      {8, "Ambient pressure", "kPa"},
      {9, "Ambient temp. chan 1", degrees},
      {13, "Sample-Inlet-Temp", degrees},
      {17, "Column-Temp_4", degrees},
      {18, "Injector-Temp_1", degrees},
      {25, "Column-Pressure_4", "kPa"},
      {26, "Sens.Range_1", "gain"},
      {33, "RawSignal_4", "?"},
      {34, "TCD_BridgeVolt+_1", "V"},
      {41, "TCD_BridgeVolt-_4", "V"},
      {42, "TCD_BridgeCurrent_1", "Amp"},
      {45, "TCD_BridgeCurrent_4", "Amp"},
      {46, "", ""},
      {-1, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const AuxTrace t = AuxTraceInfo(c.n);
    EXPECT_EQ(t.name, c.name);
    EXPECT_EQ(t.yAxisTitle, c.unit);
    // The multiplier is 1.0 for numbers without a trace too.
    EXPECT_EQ(t.yAxisMultiplier, 1.0);
  }
}

// Binary mode keeps the fixture's line ends as stored, which a byte comparison needs. A file that
// can't be opened yields an empty string, so callers must check for that.
std::string readFixture(const std::string& name) {
  std::ifstream in(std::string(CONFIG_FIXTURES) + "/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The rows below fill this by position, so reordering the five adjacent flags would compile and
// silently change the setup.
struct ChannelSetup {
  bool installed, disabled, injHeat, backflush, egc;
  std::int16_t gas;
  const char* name;
  double maxTemp, ioe;
};

TEST(ConfigReport, ByteEqualToTheLayoutWrittenByHand) {
  IInstrConfig root;
  CConfig& cfg = *root.DConfig();
  cfg.EthernetSelected(false);
  cfg.Serialport(1);
  auto info = cfg.InstrInfo();
  info->MPUFirmware(4.0331200);
  info->IOCFirmware(1.5);
  info->GCDLLversion(1.02015);
  cfg.HeatedSampleInlet(true);
  cfg.ContinuousFlow(false);
  cfg.PeakSimulation(true);
  cfg.FlushCycles(2);
  cfg.PressUnit(1);
  cfg.InstNrParamStore(2);
  cfg.AutoSamplerIndex(3);
  const ChannelSetup channels[] = {
      {true, false, true, false, true, 0, "C6+ column", 180.0, 2.1},
      {false, true, true, true, true, 1, "off", 180.0, 7.5},  // disabled: one line; not installed: no firmware entry
      {true, false, false, true, false, 3, "", 162.5, 3.25},
      {false, false, false, false, true, 1, "spare", 180.0, 9.99},  // not installed: no firmware entry
  };
  for (int c = 1; c <= 4; ++c) {
    const ChannelSetup& s = channels[c - 1];
    auto ch = cfg.Channel(c);
    ch->ChanInstalled(s.installed);
    ch->ChanDisabled(s.disabled);
    ch->InjHeatEnabled(s.injHeat);
    ch->BackflushEnabled(s.backflush);
    ch->Egc(s.egc);
    ch->CarrierGas(s.gas);
    ch->ChannelName(s.name);
    ch->MaxColTempDbl(s.maxTemp);
    // Set for channels that aren't installed as well, so 7.5 or 9.99 in the report would betray a
    // missing check of the installed flag.
    info->Channel(c)->IOEFirmware(s.ioe);
  }
  std::string expected = readFixture("report-serial-line.txt");
  // Stops here when the fixture is missing or empty, rather than reporting a misleading text
  // difference.
  ASSERT_FALSE(expected.empty());
  const std::string report = FormatConfigReport(cfg, "4711");
  EXPECT_EQ(report, expected);
}

TEST(ConfigReport, EthernetLineAndEmptyFirmwareLine) {
  IInstrConfig root;
  CConfig& cfg = *root.DConfig();
  cfg.EthernetSelected(true);
  const char* bytes[] = {"10", "0", "0", "5"};
  for (int b = 0; b < 4; ++b) cfg.IPAddress(b, bytes[b]);
  cfg.Hostname("ops");
  // With no channel installed, the controller firmware line keeps its label and trailing space but
  // lists nothing.
  for (int c = 1; c <= 4; ++c) cfg.Channel(c)->ChanInstalled(false);
  const std::string report = FormatConfigReport(cfg, "");
  EXPECT_NE(report.find("Serial nr.\r\n"), std::string::npos);
  EXPECT_NE(report.find("\r\n\tIP address: 10.0.0.5  (controlled by host: ops)\r\n"), std::string::npos);
  EXPECT_NE(report.find("\r\n\tFirmware channel controller: \r\n"), std::string::npos);
  // The sampler index isn't set here, so this checks the text for a new record's default.
  EXPECT_NE(report.find("\tAuto Sampling: None\r\n"), std::string::npos);
}

}  // namespace
