// The instrument configuration printout on a recording surface: the version texts, the whole page
// of a configuration with every kind of channel, the identity line, the automation and serial port
// lines by their settings, and a page break inside the channel blocks.
#include "ConfigurationPrint.h"
#include "FrameTestSupport.h"
#include "PrintedPages.h"

#include "ChildWindows.h"
#include "IInstrument.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace workbench;
using namespace workbench::printing;

using Paper = printtest::SizedPaper;

// Each case pairs a formatting function with a packed number. The first two decimals are the
// version and the digits after them the build: 1.0400123 gives version 1.04 and build 00123.
// MainProcessor fills the build up to five digits, so 4.03312 becomes build 31200, while Library
// and Driver show three. Without a build, Library leaves that part out but Driver prints 000.
TEST(ConfigurationVersionTexts, BuildsShownByTheirDigits) {
  struct Case {
    std::string (*text)(double);
    double value;
    const char* expected;
  };
  using namespace ConfigurationVersions;
  const Case cases[] = {
      {MainProcessor, 0, "MPU = -,"},
      {MainProcessor, 1.0400123, "MPU=1.04 build 00123, "},
      {MainProcessor, 1.04, "MPU=1.04, "},
      {MainProcessor, 4.0331200, "MPU=4.03 build 31200, "},
      {IOController, 2.1, "IOC=2.10, "},
      {Library, 4.03, "4.03, "},
      {Library, 4.03123, "4.03 build 123, "},
      {Driver, 4.03, "4.03 build 000"},
      {Driver, 4.03123, "4.03 build 123"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // The comparison is exact, trailing comma and space included, because the printout joins these
    // texts into one line without adding separators of its own.
    EXPECT_EQ(c.text(c.value), c.expected);
  }
}

struct ConfigurationPrintFixture : ::testing::Test, printtest::PrintedPages {
  frametest::RecordingMessages messages;
  frametest::MapSettings settings;
  frametest::FakeDateTimeClock clock;
  ComRef<IInstrument> root = createObject<IInstrument>();
  CAppStatusGUI gui;
  Paper surface;
  // Members are initialised in the order they are declared, so the frame has to stay below the
  // parts it is built from, and print below the frame.
  PrintFrame frame{{surface, messages, settings, clock, *root, gui, [] { return std::string("Lumen"); },
                    [] { return std::string("Vanta GC"); }, [] { return ChromRunInfo{}; }}};
  ConfigurationPrint print{{frame, *root, [] { return std::string("Vanta GC"); }}};

  // Bases are constructed before members, so PrintedPages is handed the surface before the surface
  // itself exists. Its constructor may bind the reference but must not read through it.
  ConfigurationPrintFixture() : PrintedPages{surface} {}

  // These accessors return references into the instrument tree that print already holds. Settings
  // made in a test body, after the fixture has built print, therefore still reach the page.
  CConfig& config() { return *root->DConfig(); }
  CInstrumentInfo& info() { return *root->DConfig()->InstrInfo(); }
  CChannelConfig& channel(int c) { return *root->DConfig()->Channel(c); }

};

// The rule between body blocks is 50 dashes long; the one that closes the page header has 87.
const std::string kRule(50, '-');

TEST_F(ConfigurationPrintFixture, WholePage) {
  info().InstSerialNumber(1234);
  info().MPUFirmware(4.03312);
  info().IOCFirmware(2.1);
  info().GCDLLversion(4.03);
  // Channels 1 and 2 get module data. Channel 3 is installed without any, so the channel lists
  // show it as 0.00 or 0, and channel 4, not installed, is left out of them.
  info().Channel(1)->IOEFirmware(1.5);
  info().Channel(1)->ModuleSerialNumber(5001);
  info().Channel(1)->ChanPartNr(77);
  info().Channel(2)->IOEFirmware(1.25);
  info().Channel(2)->ModuleSerialNumber(5002);
  info().Channel(2)->ChanPartNr(78);
  config().EthernetSelected(true);
  for (int i = 0; i < 4; ++i) config().IPAddress(i, std::to_string(192 - i));
  config().Hostname("host-a");
  config().HeatedSampleInlet(true);
  config().PeakSimulation(true);
  config().FlushCycles(2);
  channel(1).ChanInstalled(true);
  channel(1).InjHeatEnabled(true);
  channel(1).BackflushEnabled(true);
  channel(1).Egc(true);
  channel(1).ChannelName("C1-C5");
  channel(1).MaxColTempDbl(150);
  channel(2).ChanInstalled(true);
  // Detector type 2 prints as DMD and changes the block: the injector, gas control and carrier gas
  // lines drop out, and the maximum temperature is labelled as the transfer line's.
  channel(2).DetectorType(2);
  channel(2).ChannelName("Sulphur");
  channel(2).MaxColTempDbl(80.5);
  channel(3).ChanInstalled(true);
  // An installed but disabled channel prints its heading alone, with no detector or description
  // lines.
  channel(3).ChanDisabled(true);
  // The stored number counts from zero, so 2 is printed as instrument #3.
  config().InstNrParamStore(2);
  config().AutoSamplerIndex(1);
  config().ExternalStreamControl(true);
  config().StartWhenExternalReadyIn(true);
  // The port settings are codes, not port numbers: 0 prints "Not used", 1 Comport 1, 3 Comport 2
  // and 4 Comport 3. Modbus itself is unused here, yet the baudrate is still printed because the
  // redundant port is set.
  config().StreamSelectorComPort(1);
  config().LCDComport(3);
  config().ModbusComPort(0);
  config().ModbusRedundantComport(4);
  config().ModbusSerialBaudrate(19200);
  surface.height = 20000;  // the whole page on one sheet with the recording surface's line height
  print.PrintConfiguration();
  ASSERT_EQ(surface.pageStarts.size(), 1u);
  EXPECT_EQ(header(), (std::vector<std::string>{"Lumen Configuration settings", "Configuration of Vanta GC, Serial nr :1234",
                                                "UserName: Unknown", "Print date: 14/Mar/2026 09:26",
                                                std::string(87, '-')}));
  // The pressure unit and the carrier gas are read back from the same instrument, so the expected
  // lines follow its defaults instead of fixing them here.
  const std::string pressure = root->IOsprey()->GetPressureDim();
  std::int16_t gas = 0;
  const std::string carrier = root->IOsprey()->GetCarrierGas(gas);
  // Lines are compared byte for byte and in order, so a changed label, space or comma in the
  // printout has to be changed here as well.
  const std::vector<std::string> expected = {
      "Instrument Serial number 1234",
      std::string(44, '='),
      "\tIP address: 192.191.190.189 (controlled by host: host-a)",
      "\tFirmware: MPU=4.03 build 31200, IOC=2.10, ",
      "\tWorkstation software: " + ConfigurationVersions::Library(4.03) +
          ConfigurationVersions::Driver(info().DriverVersion()),
      "\tFirmware channel controller: #1=1.50, #2=1.25, #3=0.00, ",
      "\tSerialnumber analitical module: #1=5001, #2=5002, #3=0, ",
      "\tPartnumber Channel module: #1=77, #2=78, #3=0, ",
      kRule,
      "System settings",
      "\tHeated Sample line: installed",
      "\tContinuous Flow: disabled",
      "\tPeak simulation: enabled",
      "\tFlush cycles: 2 cycles",
      "\tPressure units: " + pressure,
      kRule,
      "Channel 1 enabled",
      "\tDetector type: TCD",
      "\tHeated Injector: installed",
      "\tBackflush: installed",
      "\tGas control: Electronic Gas Control",
      "\tCarrier gas: " + carrier,
      "\tDescription: C1-C5",
      "\tMaximum allowed column temperature [\xC2\xB0" "C]: 150",
      kRule,
      "Channel 2 enabled",
      "\tDetector type: DMD",
      "\tBacklush: not installed",
      "\tDescription: Sulphur",
      "\tMaximum allowed Transferline temperature [\xC2\xB0" "C]: 80.5",
      kRule,
      "Channel 3 disabled",
      kRule,
      "Channel 4 Not Installed",
      kRule,
      "Automation",
      "\tParamStore instrument: #3",
      "\tAuto Sampler: Relays (solenoids), Stream requested from host system",
      "\tPostpone run till 'Ready In': Activated",
      "\tSerial ports",
      "\tVICI stream selector: Comport 1",
      "\tLCD display: Comport 2",
      "\tModus: Not used",
      "\tModus redundant: Comport 3",
      "\tModus baudrate: 19200",
      kRule,
  };
  EXPECT_EQ(body(), expected);
  // 10 pt regular at x = 10 throughout the body.
  for (std::size_t i = 5; i < surface.drawn.size(); ++i) {
    // The loop starts at index 5 because the header checked above takes the first five drawn
    // texts.
    EXPECT_EQ(surface.drawn[i].size, 10) << surface.drawn[i].text;
    EXPECT_FALSE(surface.drawn[i].bold) << surface.drawn[i].text;
    EXPECT_EQ(surface.drawn[i].x, 10) << surface.drawn[i].text;
  }
  EXPECT_EQ(surface.events.back(), "EndDoc");
}

// Serial number 0 prints as unknown and drops the file line from the header, 1 marks the
// instrument off-line, and other numbers print plainly. Port codes without an entry leave the
// label with nothing after it. The baudrate reads n/a only in the case where both Modbus codes are
// 0.
TEST_F(ConfigurationPrintFixture, IdentityAndSettingsByTheirValues) {
  struct Case {
    const char* name;
    std::int32_t serial;
    std::int16_t sampler;
    bool external;
    std::int16_t modbus, redundant;
    std::int16_t stream;
    std::vector<std::string> lines;  // each must be printed
    const char* fileLine;
  };
  const Case cases[] = {
      {"serial 0", 0, 1, false, 0, 0, 2,
       {"Vanta GC, unknown Serialnumber", "\tAuto Sampler: Relays (solenoids)", "\tModus baudrate: n/a",
        "\tVICI stream selector: "},
       ""},
      {"off-line", 1, 2, true, 1, 0, 3,
       {"Instrument Serial number 1 (Off-line)", "\tAuto Sampler: Serial (VICI), Stream requested from host system",
        "\tModus: Comport 1", "\tModus baudrate: 9600", "\tVICI stream selector: Comport 2"},
       "Configuration of Vanta GC, Serial nr :1, (Offline)"},
      {"codes outside the tables", 7, 0, true, 2, 9, 0,
       {"Instrument Serial number 7", "\tAuto Sampler: None", "\tModus: ", "\tModus redundant: ",
        "\tModus baudrate: 9600", "\tVICI stream selector: Not used"},
       "Configuration of Vanta GC, Serial nr :7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Assigning a new Paper empties the recording but keeps the same object, so the frame's
    // reference to the surface stays valid between cases.
    surface = Paper();
    info().InstSerialNumber(c.serial);
    config().AutoSamplerIndex(c.sampler);
    config().ExternalStreamControl(c.external);
    config().ModbusComPort(c.modbus);
    config().ModbusRedundantComport(c.redundant);
    config().ModbusSerialBaudrate(9600);
    config().StreamSelectorComPort(c.stream);
    print.PrintConfiguration();
    const std::vector<std::string> printed = body();
    // Only the presence of each line is checked here; WholePage covers their order.
    for (const std::string& text : c.lines)
      EXPECT_NE(std::find(printed.begin(), printed.end(), text), printed.end()) << text;
    // An empty file line prints nothing.
    EXPECT_EQ(header()[1], *c.fileLine ? c.fileLine : "UserName: Unknown");
  }
}

TEST_F(ConfigurationPrintFixture, NoInstalledChannelAndNoEthernet) {
  info().InstSerialNumber(20);
  print.PrintConfiguration();
  const std::vector<std::string> printed = body();
  // Guards the fixed indexes below. Without the IP line the firmware line moves up to index 2,
  // behind the identity line and its underline.
  ASSERT_GT(printed.size(), 8u);
  EXPECT_EQ(printed[2], "\tFirmware: MPU = -,IOC=0.00, ") << "no IP line";
  EXPECT_EQ(printed[4], "\tFirmware channel controller: ");
  EXPECT_EQ(printed[5], "\tSerialnumber analitical module: ");
  EXPECT_EQ(printed[6], "\tPartnumber Channel module: ");
  for (int c = 1; c <= 4; ++c) {
    const std::string block = "Channel " + std::to_string(c) + " Not Installed";
    const auto at = std::find(printed.begin(), printed.end(), block);
    ASSERT_NE(at, printed.end()) << block;
    // Neighbouring blocks share a single rule, so each heading without details stands directly
    // between two of them.
    EXPECT_EQ(*(at - 1), kRule);
    EXPECT_EQ(*(at + 1), kRule);
  }
}

TEST_F(ConfigurationPrintFixture, ChannelBlocksBreakToANewPageWithTheHeader) {
  for (int c = 1; c <= 4; ++c) {
    channel(c).ChanInstalled(true);
    channel(c).ChannelName("Channel module " + std::to_string(c));
  }
  // Paper that fills up inside the third channel block.
  surface.height = (230.0 + 25) / 0.017636684303351;
  // The height is in the surface's own units: 255 / 0.017636684303351 is about 14458, against the
  // 20000 that hold a whole page in WholePage.
  print.PrintConfiguration();
  ASSERT_EQ(surface.pageStarts.size(), 2u);
  EXPECT_EQ(header(2).front(), "Lumen Configuration settings");
  // An empty line below the header, then the block goes on; nothing is lost.
  const std::size_t first = surface.pageStarts[1] + header(2).size();
  EXPECT_DOUBLE_EQ(surface.drawn[first].y, surface.drawn[first - 1].y + 10);
  // The two bodies are joined before counting, so a description is found exactly once whichever
  // side of the break it falls on.
  std::vector<std::string> all = body(1);
  const std::vector<std::string> second = body(2);
  all.insert(all.end(), second.begin(), second.end());
  for (int c = 1; c <= 4; ++c)
    EXPECT_EQ(std::count(all.begin(), all.end(), "\tDescription: Channel module " + std::to_string(c)), 1) << c;
  // One line takes 5 on this surface, so a text on the first page may pass the limit by less than
  // one line.
  for (std::size_t i = 0; i < surface.pageStarts[1]; ++i)
    EXPECT_LT(surface.drawn[i].y, frame.PageLimit() + 5) << surface.drawn[i].text;
}

TEST_F(ConfigurationPrintFixture, RefusedPaperPrintsNothing) {
  surface.paper = 8;
  print.PrintConfiguration();
  EXPECT_TRUE(surface.drawn.empty());
  // Only the page and document end events are ruled out; a refused paper may still leave other
  // events behind.
  EXPECT_TRUE(std::none_of(surface.events.begin(), surface.events.end(),
                           [](const std::string& e) { return e == "NewPage" || e == "EndDoc"; }));
  EXPECT_EQ(messages.shown.size(), 1u);
}

}  // namespace
