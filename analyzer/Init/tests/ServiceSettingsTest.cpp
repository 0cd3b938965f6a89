// The settings entries of the dormant services and the access rules: defaults, good and bad values,
// the log line of a bad entry, and a rewrite that keeps every entry of the file.
#include "IpParams.h"

#include "CapturedLog.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using testsupport::TempRoot;
using testsupport::readFile;

namespace {

// Checks the settings entries for the RLP server, the Modbus TCP writers, the serial write
// switches and the local control address. A test writes the settings file under a temporary root,
// loads it with IpParamsInit and compares the getters and the log with what it expects. Two tests
// also write the settings back with IpParamsFlashUpdate and look at the text on disk. The loaded
// values belong to the process, so tests that change them load once more from an empty root before
// they end.
const char* const kServiceIni = "/var/AnalyzerCore.ini";

struct Expected {
  bool rlp = false;
  std::vector<std::uint32_t> writers;
  bool noTcpWriter = false;  // the writers entry was not understood
  bool primaryWrites = true;
  bool secondaryWrites = true;
  std::uint32_t local = 0x7F000001u;
};

struct EntryCase {
  const char* name;
  std::string file;
  Expected expected;
  std::size_t badLines;  // log lines saying an entry was not understood
};

// GoogleTest finds this function through the namespace of EntryCase, so it must stay there;
// without it a failing case is printed as raw bytes.
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

// Builds a changed copy of the defaults in one expression, so that it fits into the table. The
// parameter is a plain function pointer, so the lambdas cannot capture anything.
Expected with(void (*edit)(Expected&)) {
  Expected e;
  edit(e);
  return e;
}

// Must stand before kCases, which copies it: both are set up at program start in the order of
// their definition.
const Expected kNoTcpWriter = with([](Expected& e) { e.noTcpWriter = true; });

// 27 addresses, 300 characters after the key: read whole, not cut at the file's 100 characters.
std::string longWriters(std::vector<std::uint32_t>* addresses) {
  std::string value;
  for (std::uint32_t i = 100; i < 127; ++i) {
    if (!value.empty()) value += ',';
    value += "10.0.0." + std::to_string(i);
    if (addresses != nullptr) addresses->push_back(0x0A000000u + i);
  }
  return value;
}

// One bad part spoils a whole writers entry: a blank, a trailing comma, an octet over 255 or a
// semicolon leaves no address from it. An empty list is valid and lets every master write, while a
// bad list lets none, so a typing mistake does not open writing to all. The other entries fall
// back to their defaults. MBSERWRITE needs exactly two digits of 0 or 1, the primary line first:
// 10 stops writing on the secondary line only.
const EntryCase kCases[] = {
    {"NoEntriesGiveTheDefaults", "MBSRBR:1200\n", Expected{}, 0},
    {"RlpOn", "RLPSERVER:1\n", with([](Expected& e) { e.rlp = true; }), 0},
    {"RlpOff", "RLPSERVER:0\n", Expected{}, 0},
    {"RlpWordIsBad", "RLPSERVER:on\n", Expected{}, 1},
    {"RlpEmptyIsBad", "RLPSERVER:\n", Expected{}, 1},
    {"OneWriter", "MBTCPWRITERS:10.0.0.7\n", with([](Expected& e) { e.writers = {0x0A000007u}; }), 0},
    {"TwoWriters", "MBTCPWRITERS:10.0.0.7,192.168.1.20\n",
     with([](Expected& e) { e.writers = {0x0A000007u, 0xC0A80114u}; }), 0},
    {"EmptyWritersIsEveryMaster", "MBTCPWRITERS:\n", Expected{}, 0},
    {"WriterWithBlankIsBad", "MBTCPWRITERS:10.0.0.7, 10.0.0.8\n", kNoTcpWriter, 1},
    {"WriterTrailingCommaIsBad", "MBTCPWRITERS:10.0.0.7,\n", kNoTcpWriter, 1},
    {"WriterOctetTooLargeIsBad", "MBTCPWRITERS:10.0.0.256\n", kNoTcpWriter, 1},
    {"WriterHostNameIsBad", "MBTCPWRITERS:scada\n", kNoTcpWriter, 1},
    {"WritersWithSemicolonsAreBad", "MBTCPWRITERS:10.0.0.7;10.0.0.8\n", kNoTcpWriter, 1},
    {"WritersGarbageIsBad", "MBTCPWRITERS:\x01#!*\xfe\n", kNoTcpWriter, 1},
    {"WritersOf300CharactersAreReadWhole", "MBTCPWRITERS:" + longWriters(nullptr) + "\n",
     with([](Expected& e) { longWriters(&e.writers); }), 0},
    {"WritersPastTheLongestLineAreBad", "MBTCPWRITERS:" + std::string(5000, '1') + "\n", kNoTcpWriter, 1},
    {"WritersOnALastLineWithoutLineFeed", "MBSRBR:1200\nMBTCPWRITERS:10.0.0.7",
     with([](Expected& e) { e.writers = {0x0A000007u}; }), 0},
    // A good entry after a bad one holds: the later entry decides.
    {"GoodWritersAfterBadOnes", "MBTCPWRITERS:x\nMBTCPWRITERS:10.0.0.7\n",
     with([](Expected& e) { e.writers = {0x0A000007u}; }), 1},
    {"SecondaryLineReadsOnly", "MBSERWRITE:10\n", with([](Expected& e) { e.secondaryWrites = false; }), 0},
    {"BothLinesReadOnly", "MBSERWRITE:00\n",
     with([](Expected& e) { e.primaryWrites = e.secondaryWrites = false; }), 0},
    {"SerialSwitchOneDigitIsBad", "MBSERWRITE:0\n", Expected{}, 1},
    {"SerialSwitchTwoIsBad", "MBSERWRITE:21\n", Expected{}, 1},
    {"LocalAddress", "LOCALCONTROLADDR:10.1.2.3\n", with([](Expected& e) { e.local = 0x0A010203u; }), 0},
    {"LocalAddressShortIsBad", "LOCALCONTROLADDR:10.1.2\n", Expected{}, 1},
    // A bad entry after a good one: the default, not the earlier value.
    {"BadEntryAfterAGoodOneGivesTheDefault", "RLPSERVER:1\nRLPSERVER:2\n", Expected{}, 1},
    {"EveryEntryBadAtOnce", "RLPSERVER:x\nMBTCPWRITERS:x\nMBSERWRITE:x\nLOCALCONTROLADDR:x\n", kNoTcpWriter, 4},
};

class ServiceEntries : public ::testing::TestWithParam<EntryCase> {
 protected:
  // Without this the values of the last case would stay loaded for the tests that follow. `clean`
  // holds no settings file, so the load falls back to the defaults.
  void TearDown() override {
    TempRoot clean;
    IpParamsInit();  // the defaults again
  }
  TempRoot root;
};

TEST_P(ServiceEntries, ParseOrFallBackToTheirDefault) {
  const EntryCase& c = GetParam();
  root.writeFile(kServiceIni, c.file);
  testsupport::ProcessLogCapture log;
  // The capture above has to be in place first, because bad entries are reported while the file is
  // loaded.
  ASSERT_EQ(0u, IpParamsInit());
  EXPECT_EQ(c.expected.rlp, IpParamsRlpServerOnGet());
  EXPECT_EQ(c.expected.writers, IpParamsModbusTcpWritersGet());
  EXPECT_EQ(c.expected.noTcpWriter, IpParamsModbusTcpWritersRefuseAll());
  EXPECT_EQ(c.expected.primaryWrites, IpParamsModbusSerialWriteGet(1));
  EXPECT_EQ(c.expected.secondaryWrites, IpParamsModbusSerialWriteGet(2));
  EXPECT_EQ(c.expected.local, IpParamsLocalControlAddressGet());
  // Counts the text that the messages for bad entries share, so a good entry that is reported and
  // a bad one that is reported twice both fail.
  EXPECT_EQ(c.badLines, log.count("] not understood: ")) << log.text();
}

INSTANTIATE_TEST_SUITE_P(Cases, ServiceEntries, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

TEST(ServiceEntriesFile, BadEntryIsLoggedOnceWithItsLineNumberAndText) {
  TempRoot root;
  root.writeFile(kServiceIni, "* comment\nMBSRBR:1200\nMBTCPWRITERS:10.0.0.300\nMBSERWRITE:2\nFCCP:0\n");
  testsupport::ProcessLogCapture log;
  ASSERT_EQ(0u, IpParamsInit());
  // The ending states the effect and differs by entry: bad writers shut out every master, while a
  // bad write switch goes back to its default.
  EXPECT_EQ(1u, log.count("Settings file line 3 [MBTCPWRITERS:10.0.0.300] not understood: no Modbus TCP master may write\n"))
      << log.text();
  EXPECT_EQ(1u, log.count("Settings file line 4 [MBSERWRITE:2] not understood: the default is used\n")) << log.text();
  EXPECT_EQ(1200u, IpParamsModbusSerialBaudrateGet()) << "the rest of the file is read";
  TempRoot clean;
  IpParamsInit();
}

TEST(ServiceEntriesFile, RewriteKeepsEveryEntryAndTheBadOneAsWritten) {
  TempRoot root;
  root.writeFile(kServiceIni,
                 "MBSRBR:19200\nRLPSERVER:1\nMBTCPWRITERS:10.0.0.7,10.0.0.8\nMBSERWRITE:maybe\n"
                 "LOCALCONTROLADDR:10.1.2.3\nSTREAMNAME2:North\n");
  ASSERT_EQ(0u, IpParamsInit());
  // The bad entry has to be written back as its own text. Writing the value in force, 11, would
  // lose what was typed into the file.
  ASSERT_EQ(0u, IpParamsFlashUpdate());
  const std::string file = readFile(root.path(kServiceIni));
  // The line feed at both ends makes sure that a whole line matches and not a part of a longer
  // one. It also means that something is written before the first entry.
  for (const char* line : {"\nMBSRBR:19200\n", "\nRLPSERVER:1\n", "\nMBTCPWRITERS:10.0.0.7,10.0.0.8\n",
                           "\nMBSERWRITE:maybe\n", "\nLOCALCONTROLADDR:10.1.2.3\n", "\nSTREAMNAME2:North\n"}) {
    EXPECT_NE(std::string::npos, file.find(line)) << line << "\n--- file:\n" << file;
  }
  // Read back: the same values, the bad entry still at its default and still reported.
  testsupport::ProcessLogCapture log;
  // Only this second load is captured, so the single report counted below comes from the rewritten
  // file.
  ASSERT_EQ(0u, IpParamsInit());
  EXPECT_TRUE(IpParamsRlpServerOnGet());
  EXPECT_EQ((std::vector<std::uint32_t>{0x0A000007u, 0x0A000008u}), IpParamsModbusTcpWritersGet());
  EXPECT_TRUE(IpParamsModbusSerialWriteGet(1));
  EXPECT_EQ(0x0A010203u, IpParamsLocalControlAddressGet());
  EXPECT_EQ(19200u, IpParamsModbusSerialBaudrateGet());
  EXPECT_EQ(1u, log.count("[MBSERWRITE:maybe] not understood"));
  TempRoot clean;
  IpParamsInit();
}

TEST(ServiceEntriesFile, DefaultsAreWrittenWhenTheFileHadNone) {
  TempRoot root;
  root.prepare(kServiceIni);
  ASSERT_EQ(0u, IpParamsInit());
  ASSERT_EQ(0u, IpParamsFlashUpdate());
  const std::string file = readFile(root.path(kServiceIni));
  // Compared as one block, so the order of the entries and their place right after FCCP are
  // checked too. The empty writers list lets every master write, and 11 lets both serial lines
  // write.
  EXPECT_NE(std::string::npos,
            file.find("\nFCCP:0\nRLPSERVER:0\nMBTCPWRITERS:\nMBSERWRITE:11\nLOCALCONTROLADDR:127.0.0.1\n"))
      << file;
}

}  // namespace
