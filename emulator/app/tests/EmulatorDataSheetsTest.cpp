// The emulator's two data-sheet reads on the instrument domain: the tabled values, with and without a
// PC configuration, and the instrument's own integrity rule passing on both.
#include "FakeDataSheets.h"
#include "GC_DataSheetSections.h"
#include "InstrumentFixture.h"
#include "ProConfig.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Runs the main-sheet read and the module read for channels 1 and 3 against instances created in
// SetUp, then compares the filled sheets with expected values. SetUp starts each test with no
// configuration loaded, so a test that wants one calls loadConfiguration before readAll. readAll
// performs the reads and checks the integrity flags, after which the test looks at individual
// fields, the stored checksums and the column descriptions. The loaded configuration is held
// outside the fixture, so TearDown clears it as well.
class EmulatorDataSheets : public InstrumentTest {
 protected:
  void SetUp() override {
    InstrumentTest::SetUp();
    instr_ = instrument();
    auto* versions = GC_create<GC_EDSSPEC>(GC_EDSSPEC_CLASS_NUMBER);
    versions->Main_EDS_RW = versions->Main_EDS_RO = versions->Chan_EDS_RW = versions->Chan_EDS_RO = 1;
    versions->AM_EDS_RW = versions->AM_EDS_RO = 1;
    *GC_create<GC_MAINEDS>(GC_MAINEDS_CLASS_NUMBER) = GC_MAINEDS{};
    // Channel 2 is left out, so the positions in use are not contiguous. Position is set on the
    // result of the assignment because assigning the blank object overwrites every field.
    for (int n : {1, 3}) {
      channel(n);
      (*GC_create<GC_AMEDS>(GC_AMEDS_CLASS_NUMBER) = GC_AMEDS{}).Position = n;
      (*GC_create<GC_COLDESCR>(GC_COLDESCR_CLASS_NUMBER) = GC_COLDESCR{}).Position = n;
    }
    ProConfigLoad("");  // no file loaded
  }
  void TearDown() override {
    ProConfigLoad("");
    InstrumentTest::TearDown();
  }
  // A configuration with channels 1 and 3, serial 4711 and the given maximum column temperatures.
  void loadConfiguration() {
    // The channels array counts from 0, so channel n is entry n - 1: entries 0 and 2 are channels
    // 1 and 3.
    ProConfigContents contents;
    contents.serial = 4711;
    contents.heatedSampleInlet = false;
    // 150 lies below the 180 minimum that the read applies, while channel 3's 300 lies above it
    // and comes through unchanged. The second and third flags come back as InjHeatingConfig and
    // BackflushConfig, set oppositely on the two channels so that a swap shows. The last three
    // numbers are the serial, module part and channel part numbers.
    contents.channels[0] = {true, false, true, "Column 1 HS", 150.0, 31, 32, 33};
    contents.channels[2] = {true, true, false, "C3", 300.0, 51, 52, 53};
    const std::vector<std::uint8_t> image = ProConfigImageOf(contents);
    const std::string path = root_.path("/pc.cfg");
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before ProConfigLoad opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                                                static_cast<std::streamsize>(image.size()));
    ASSERT_EQ(0, ProConfigLoad(path.c_str()));
  }
  // Reads both sheets; no data-sheet message may be raised.
  void readAll() {
    // Cleared first so that the check after the reads sees only an error they raised.
    instr_->ErrorCode = 0;
    testsupport::ThreadLogCapture log;
    EXPECT_TRUE(GC_INTERNL_op_ReadInstrumentEDS());
    EXPECT_TRUE(GC_INTERNL_op_ReadAnalModuleEDS(1));
    EXPECT_TRUE(GC_INTERNL_op_ReadAnalModuleEDS(3));
    EXPECT_EQ(0, instr_->ErrorCode);
    EXPECT_EQ(0u, log.count("incorrect")) << log.text();
    EXPECT_TRUE(GC_mainEds()->HasIntegrity);
    EXPECT_TRUE(GC_amEds(1)->HasIntegrity);
  }
  // Converts the whole array, NULs included, so comparisons also cover the padding after the name.
  static std::string description(int n) {
    std::string text;
    for (i_t c : GC_colDescr(n)->Character) text += static_cast<char>(c);
    return text;
  }
  GC_INSTR* instr_ = nullptr;
};

TEST_F(EmulatorDataSheets, BuiltInValuesMatchTheirOwnChecksums) {
  readAll();
  const GC_MAINEDS& m = *GC_mainEds();
  EXPECT_EQ(1001, m.InstrumentSerialNumber);
  EXPECT_TRUE(m.HeatedSampleLineInstalled);
  // The built-in constants are what the instrument's rule computes over the built-in values.
  EXPECT_EQ(234, m.ConfigCksm);
  EXPECT_EQ(234, gceds::checksum(GC_EdsSheet::Main, &m, GC_EdsSection::Config));
  EXPECT_EQ(235, m.ROCksm);
  EXPECT_EQ(235, gceds::checksum(GC_EdsSheet::Main, &m, GC_EdsSection::Prot));
  EXPECT_EQ(0, m.LogCksm);
  EXPECT_EQ(1000, m.PCBSerialNumber);
  EXPECT_EQ(1, m.Revision);
  EXPECT_EQ(1916, m.ADCCalibrationOffset);
  EXPECT_EQ(2076, m.ADCCalibrationReciprocalGain);

  const GC_AMEDS& a = *GC_amEds(3);
  EXPECT_EQ(3, a.Position);
  EXPECT_DOUBLE_EQ(250.0, a.MaxTemperature);
  EXPECT_DOUBLE_EQ(250.0, a.MaxColumnTemp);
  EXPECT_DOUBLE_EQ(350000.0, a.MaxPressure);
  EXPECT_EQ(20002, a.SerialNumber);
  EXPECT_EQ(740107, a.AMPartNumber);
  EXPECT_EQ(20003, a.ChanPartNumber);
  EXPECT_EQ(20001, a.PCBType);
  EXPECT_EQ(6, a.Revision);
  EXPECT_EQ(1017, a.ColParm2);
  EXPECT_EQ(3052, a.ColParm3);
  EXPECT_EQ(100, a.TCDBoostFactor);
  EXPECT_EQ(470, a.FilamentResistance);
  EXPECT_TRUE(a.BackflushConfig);
  EXPECT_TRUE(a.InjHeatingConfig);
  EXPECT_EQ(1, a.ConfigCksm);
  EXPECT_EQ(152, a.LogCksm);
  EXPECT_EQ(69, a.ROCksm);
  EXPECT_EQ(0, a.Config2Cksm);
  EXPECT_EQ(1, a.RO2Cksm);
  for (GC_EdsSection s : {GC_EdsSection::Config, GC_EdsSection::Log, GC_EdsSection::Prot, GC_EdsSection::Part2,
                          GC_EdsSection::Prot2}) {
    // The module checksum also takes the column description, so each section is recomputed with
    // channel 3's own.
    EXPECT_EQ(*gceds::storedChecksum(GC_EdsSheet::Module, GC_amEds(3), s),
              gceds::checksum(GC_EdsSheet::Module, &a, s, GC_colDescr(3)));
  }
  // Ten characters and 30 NULs fill the 40 places; a loaded configuration pads with blanks
  // instead.
  EXPECT_EQ("Simulation" + std::string(30, '\0'), description(3));
}

TEST_F(EmulatorDataSheets, ALoadedConfigurationFillsTheSheetsAndPassesTheChecks) {
  loadConfiguration();
  readAll();
  const GC_MAINEDS& m = *GC_mainEds();
  EXPECT_EQ(4711, m.InstrumentSerialNumber);
  EXPECT_FALSE(m.HeatedSampleLineInstalled);
  // The serial differs from the built-in one, so the stored checksum is compared with a recomputed
  // value, not a constant.
  EXPECT_EQ(gceds::checksum(GC_EdsSheet::Main, &m, GC_EdsSection::Config), m.ConfigCksm);

  const GC_AMEDS& one = *GC_amEds(1);
  EXPECT_DOUBLE_EQ(180.0, one.MaxColumnTemp) << "below 180 reads 180";
  EXPECT_FALSE(one.InjHeatingConfig);
  EXPECT_TRUE(one.BackflushConfig);
  EXPECT_EQ(31, one.SerialNumber);
  EXPECT_EQ(32, one.AMPartNumber);
  EXPECT_EQ(33, one.ChanPartNumber);
  // The name's characters, then the PC file's NUL and blanks up to character 39.
  EXPECT_EQ(std::string("Column 1 HS\0", 12) + std::string(28, ' '), description(1));

  const GC_AMEDS& three = *GC_amEds(3);
  EXPECT_DOUBLE_EQ(300.0, three.MaxTemperature);
  EXPECT_FALSE(three.BackflushConfig);
  EXPECT_EQ(51, three.SerialNumber);
  // The explicit length 3 keeps the NUL, at which a plain C string would end; 3 + 37 gives the 40
  // characters.
  EXPECT_EQ(std::string("C3\0", 3) + std::string(37, ' '), description(3));
}

}  // namespace
