// Reading the settings file: clamps, masks, texts, line splitting and the defaults of missing keys.
#include "IpParams.h"

#include "TempRoot.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <sys/stat.h>

using testsupport::TempRoot;

namespace {

// Checks how the text of the settings file becomes values: which lines count as entries, how
// numbers are cut and limited, and what missing keys give. Each table case writes one file under a
// temporary root, loads it with IpParamsInit and runs its own checks on the getters. The tests at
// the end load twice in a row, to show what a second load resets, what it keeps and how a missing
// file differs from one that cannot be read. The getters answer from values that belong to the
// process, so a load must come before the checks.
const char* const kIni = "/var/AnalyzerCore.ini";

// `expect` is a function because the cases ask different getters; it runs after the load and reads
// the values of the process.
struct ReaderCase {
  const char* name;
  std::string file;
  std::function<void()> expect;
};

// Test names show the case name, not the bytes of the case.
void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

// A line holds at most 100 characters. "FTPC_SERVERDIR:" has 15, so 84 letters and a Z make
// exactly 100 and stay whole; with one more letter the Z is character 101 and is lost. Here 101
// filler characters put the tail at the start of a new line, where it is parsed.
std::string commentLineWithTail(const std::string& tail) {
  // 101 characters that are no key, then the tail: the reader drops the 101st and starts anew.
  return std::string(101, 'x') + tail;
}

class SettingsReader : public ::testing::TestWithParam<ReaderCase> {
 protected:
  TempRoot root;
};

TEST_P(SettingsReader, AppliesTheReaderRules) {
  const ReaderCase& c = GetParam();
  root.writeFile(kIni, c.file);
  // A bad value does not make the load fail: the result is 0 for each case in the table, and the
  // effect shows only in the getters.
  ASSERT_EQ(0u, IpParamsInit());
  c.expect();
}

// A key counts only in its exact spelling at the very start of a line. What happens to a number
// out of range depends on the key: MBSR goes to the nearer limit (-5 gives -1, 7 gives 1),
// LCDCP:300 gives 256, and MBDATABITS:9 gives the default 8. MBDATABITS:260 is first cut to 8
// bits, 260 - 256 = 4, and so passes. FCCP on a last line without a line feed is ignored, whereas
// the writers list of the service entries is read there.
const ReaderCase kReaderCases[] = {
    {"OnlySlaveAddressGivesDefaultsForTheRest", "MBSLADD:0\n",
     [] {
       // A slave address of 0 is not kept but gives 255, the same as 248, which is too high. The
       // other checks show the defaults of keys that the file lacks.
       EXPECT_EQ(255u, IpParamsModbusSlaveAddressGet());
       EXPECT_EQ(9600u, IpParamsModbusSerialBaudrateGet());
       EXPECT_EQ(8u, IpParamsModbusSerialDataBitsGet());
       EXPECT_EQ(1u, IpParamsMBComPortPriGet());
       EXPECT_EQ(0u, IpParamsMBComPortSecGet());
       EXPECT_EQ(3u, IpParamsComportTypeGet(3));
       EXPECT_EQ(3u, IpParamsComportTypeGet(4));
       EXPECT_EQ(21u, IpParamsFTPCTCPortNrGet());
       EXPECT_EQ(100u, IpParamsFTPCMaxSeqNrGet());
       EXPECT_EQ(100u, IpParamsUSBCMaxSeqNrGet());
       EXPECT_EQ(7u, IpParamsNetworkServicesGet());
       EXPECT_EQ(64, GetDSDivisorFactor(1, 0));
       EXPECT_EQ(64, GetDSDivisorFactor(2, 0));
       EXPECT_EQ(4, GetDSDivisorFactor(1, 1));
       EXPECT_EQ(4, GetDSDivisorFactor(2, 1));
       EXPECT_STREQ(IPPARAMS_DEFAULT_MODEL_NAME, InstrumentTypeGet());
     }},
    {"LowerCaseKeyIsAComment", "mbsrbr:19200\n", [] { EXPECT_EQ(9600u, IpParamsModbusSerialBaudrateGet()); }},
    {"LeadingBlankMakesAComment", " MBSRBR:19200\n", [] { EXPECT_EQ(9600u, IpParamsModbusSerialBaudrateGet()); }},
    {"HeaderStyleCommentIsNotParsed", "* MBSR:1\n", [] { EXPECT_EQ(0, IpParamsModbusShiftRegistersGet()); }},
    {"BaudRateRead", "MBSRBR:19200\n", [] { EXPECT_EQ(19200u, IpParamsModbusSerialBaudrateGet()); }},
    {"BaudRateZeroOrNoDigits", "MBSRBR:0\nMBSRBR:abc\n", [] { EXPECT_EQ(9600u, IpParamsModbusSerialBaudrateGet()); }},
    {"DataBitsCutTo8BitsFirst", "MBDATABITS:260\n", [] { EXPECT_EQ(4u, IpParamsModbusSerialDataBitsGet()); }},
    {"DataBitsOutOfRange", "MBDATABITS:9\n", [] { EXPECT_EQ(8u, IpParamsModbusSerialDataBitsGet()); }},
    {"StopBitsOutOfRange", "MBSTOPBITS:3\n", [] { EXPECT_EQ(0u, IpParamsModbusSerialStopBitsGet()); }},
    {"ParityKeptAndOutOfRange", "MBPARITY:4\n", [] { EXPECT_EQ(4u, IpParamsModbusSerialParityGet()); }},
    {"ParityOutOfRange", "MBPARITY:5\n", [] { EXPECT_EQ(0u, IpParamsModbusSerialParityGet()); }},
    {"SlaveAddressKept", "MBSLADD:247\n", [] { EXPECT_EQ(247u, IpParamsModbusSlaveAddressGet()); }},
    {"SlaveAddressTooHigh", "MBSLADD:248\n", [] { EXPECT_EQ(255u, IpParamsModbusSlaveAddressGet()); }},
    {"RegisterShiftBelowZero", "MBSR:-5\n", [] { EXPECT_EQ(-1, IpParamsModbusShiftRegistersGet()); }},
    {"RegisterShiftAboveOne", "MBSR:7\n", [] { EXPECT_EQ(1, IpParamsModbusShiftRegistersGet()); }},
    {"ComPortTooHigh", "LCDCP:300\n", [] { EXPECT_EQ(256u, IpParamsLCDComPortGet()); }},
    {"ComPortNegative", "LCDCP:-1\n", [] { EXPECT_EQ(256u, IpParamsLCDComPortGet()); }},
    {"MaxSeqNrNegative", "FTPC_MAXSEQNR:-1\nUSBC_MAXSEQNR:12000\n",
     [] {
       // A negative number counts as too large: -1 ends at the upper limit 9999 like 12000, not at
       // 0 or at the default 100.
       EXPECT_EQ(9999u, IpParamsFTPCMaxSeqNrGet());
       EXPECT_EQ(9999u, IpParamsUSBCMaxSeqNrGet());
     }},
    {"ComTypeTooHigh", "CPCOM3:7\nCPCOM4:1\n",
     [] {
       // A type of 7 falls back to the default 3, while 1 is kept. Asking for port 2 gives 0.
       EXPECT_EQ(3u, IpParamsComportTypeGet(3));
       EXPECT_EQ(1u, IpParamsComportTypeGet(4));
       EXPECT_EQ(0u, IpParamsComportTypeGet(2));
     }},
    {"RegisterConventionOutOfRange", "MBPROT:2\n", [] { EXPECT_EQ(0u, IpParamsModbusProtocolModeGet()); }},
    {"TransmissionModeExactAscii", "MBTM:ASCII\n", [] { EXPECT_EQ(1u, IpParamsModbusTransmissionModeGet()); }},
    {"TransmissionModeLowerCase", "MBTM:ascii\n", [] { EXPECT_EQ(0u, IpParamsModbusTransmissionModeGet()); }},
    {"TransmissionModeTrailingBlank", "MBTM:ASCII \n", [] { EXPECT_EQ(0u, IpParamsModbusTransmissionModeGet()); }},
    {"WordOrders", "MBRT:REVERSE\nMBLT:reverse\n",
     [] {
       // The word is compared exactly, so REVERSE gives 1 and the lower-case form gives 0.
       EXPECT_EQ(1u, IpParamsModbusRealTypeGet());
       EXPECT_EQ(0u, IpParamsModbusLongTypeGet());
     }},
    {"SwitchMasks", "FTPC_CLIENTON:1010\nUSBC_CLIENTON:0111x1\n",
     [] {
       // The leftmost character is bit 0, so 1010 sets bits 0 and 2: 1 + 4 = 5. In 0111x1 the x
       // sets nothing but still takes up its place, which leaves bits 1, 2, 3 and 5: 2 + 4 + 8 +
       // 32 = 0x2E.
       EXPECT_EQ(5u, IpParamsFTPCClientOnGet());
       EXPECT_EQ(0x2Eu, IpParamsUSBCClientOnGet());
     }},
    {"ComRolesMadeUnique", "MBCPPRI:2\nLCDCP:2\nSSCP:3\nFCCP:3\n",
     [] {
       // When two roles name the same port, one keeps it and the other gets 0: the primary Modbus
       // line keeps 2 against the display, and the stream selector keeps 3 against the field case.
       EXPECT_EQ(2u, IpParamsMBComPortPriGet());
       EXPECT_EQ(0u, IpParamsLCDComPortGet());
       EXPECT_EQ(3u, IpParamsStreamSelectorComPortGet());
       EXPECT_EQ(0u, IpParamsFieldCaseComPortGet());
     }},
    {"UnusedModbusPortsStayZero", "MBCPPRI:0\nMBCPSEC:0\nLCDCP:5\n",
     [] {
       // 0 means no port, so two roles may share it. A written 0 is also kept and not replaced by
       // the default 1 that a missing MBCPPRI gives.
       EXPECT_EQ(0u, IpParamsMBComPortPriGet());
       EXPECT_EQ(0u, IpParamsMBComPortSecGet());
       EXPECT_EQ(5u, IpParamsLCDComPortGet());
     }},
    {"StreamNames", "STREAMNAME7:A\nSTREAMNAME12:B\nSTREAMNAME17:C\nSTREAMNAME0:D\nSTREAMNAME016:E\n"
                    "STREAMNAME16:abcdefghijklmnopqrstuvwxyz\n",
     [] {
       EXPECT_STREQ("A", IpParamsStreamNameGet(7));
       EXPECT_STREQ("B", IpParamsStreamNameGet(12));
       // Names are cut to 20 characters, here a to t.
       EXPECT_STREQ("abcdefghijklmnopqrst", IpParamsStreamNameGet(16));
       // Stream 1 stays empty although the file has 12, 16, 17 and 016: none of these may be read
       // as number 1 or 01 with text behind it.
       EXPECT_STREQ("", IpParamsStreamNameGet(1));
       // Numbers outside 1 to 16 give an empty text and not a null pointer, which EXPECT_STREQ
       // would tell apart.
       EXPECT_STREQ("", IpParamsStreamNameGet(17));
       EXPECT_STREQ("", IpParamsStreamNameGet(0));
     }},
    {"TailOfOverlongLineIsALine", commentLineWithTail("MBSR:1" + std::string(23, ' ')) + "\n",
     [] { EXPECT_EQ(1, IpParamsModbusShiftRegistersGet()); }},
    {"HundredCharacterLineIsWhole", "FTPC_SERVERDIR:" + std::string(84, 'd') + "Z\n",
     [] { EXPECT_STREQ((std::string(84, 'd') + "Z").c_str(), IpParamsFTPCServerDirGet()); }},
    {"HundredAndFirstCharacterLost", "FTPC_SERVERDIR:" + std::string(85, 'd') + "Z\n",
     [] { EXPECT_STREQ(std::string(85, 'd').c_str(), IpParamsFTPCServerDirGet()); }},
    {"LastLineWithoutLineFeedIgnored", "FCCP:2\nFCCP:4", [] { EXPECT_EQ(2u, IpParamsFieldCaseComPortGet()); }},
    {"CarriageReturnsSkipped", "MBSRBR:38\r400\r\nTAGNUMBER:T-1\r\n",
     [] {
       // A carriage return is dropped wherever it stands, not just before the line feed, so 38 and
       // 400 join to 38400.
       EXPECT_EQ(38400u, IpParamsModbusSerialBaudrateGet());
       EXPECT_STREQ("T-1", IpParamsTagNumberGet());
     }},
    {"SerialNumbersWrapAt32Bits", "CSN1:-1294967296\nCSN4:4294967295\nASN2:12\nCSN5:7\nCSN0:7\n",
     [] {
       // Numbers wrap at 2^32: 4294967296 - 1294967296 = 3000000000. The largest 32-bit value in
       // the next check comes through unchanged.
       EXPECT_EQ(3000000000u, IpParamsCSnGet(1));
       EXPECT_EQ(4294967295u, IpParamsCSnGet(4));
       EXPECT_EQ(12u, IpParamsASnGet(2));
       EXPECT_EQ(0u, IpParamsCSnGet(2));
     }},
    {"DivisorsWithEitherSeparator", "DSDIV:32.128:8.300\n",
     [] {
       // The pair before the colon belongs to second argument 0 and the pair after it to 1; inside
       // a pair the first argument picks the place.
       EXPECT_EQ(32, GetDSDivisorFactor(1, 0));
       EXPECT_EQ(128, GetDSDivisorFactor(2, 0));
       EXPECT_EQ(8, GetDSDivisorFactor(1, 1));
       EXPECT_EQ(44, GetDSDivisorFactor(2, 1));  // stored without check, cut to 8 bits
       // Arguments outside the table do not reach the values of the line: a first argument of 3
       // gives the defaults 64 and 4, and a second argument of 2 gives 4.
       EXPECT_EQ(64, GetDSDivisorFactor(3, 0));
       EXPECT_EQ(4, GetDSDivisorFactor(3, 1));
       EXPECT_EQ(4, GetDSDivisorFactor(1, 2));
     }},
    {"IncompleteDivisorLineIgnored", "DSDIV:32.16\n",
     [] {
       // The line needs its four numbers. With two of them it is dropped as a whole, so the 32 is
       // not taken either.
       EXPECT_EQ(64, GetDSDivisorFactor(1, 0));
       EXPECT_EQ(64, GetDSDivisorFactor(2, 0));
     }},
    {"HeronMemory", "HERON:1 2 3 4 5 6 7 8 300\nHeron:9 9 9 9 9 9 9 9 9\n",
     [] {
       // The getter gets no length, so the buffer must have the full size.
       std::uint8_t memory[IPPARAMS_HERON_MEMORY_SIZE];
       IpParamsHeronMemoryGet(memory);
       // 300 is cut to 8 bits, 300 - 256 = 44. The second line of the file has its key in mixed
       // case and does not match, so its nines overwrite nothing.
       const std::uint8_t expected[IPPARAMS_HERON_MEMORY_SIZE] = {1, 2, 3, 4, 5, 6, 7, 8, 44};
       for (int i = 0; i < IPPARAMS_HERON_MEMORY_SIZE; ++i) EXPECT_EQ(expected[i], memory[i]) << i;
     }},
    {"ContractTime", "CONTRACTTIME:12:30\n",
     [] {
       EXPECT_EQ(12u, IpParamsContractTimeHoursGet());
       EXPECT_EQ(30u, IpParamsContractTimeMinutesGet());
     }},
    {"ContractTimeOnlyFiveCharacters", "CONTRACTTIME:7:1234\n",
     [] {
       // Five characters are read after the key, so 7:1234 becomes 7:123 and the minutes are 123.
       EXPECT_EQ(7u, IpParamsContractTimeHoursGet());
       EXPECT_EQ(123u, IpParamsContractTimeMinutesGet());
     }},
    {"ContractTimeWithoutColon", "CONTRACTTIME:6\n",
     [] {
       EXPECT_EQ(6u, IpParamsContractTimeHoursGet());
       EXPECT_EQ(0u, IpParamsContractTimeMinutesGet());
     }},
    {"LaterKeyWins", "TAGNUMBER:first\nTAGNUMBER:second\n", [] { EXPECT_STREQ("second", IpParamsTagNumberGet()); }},
    {"TextsAndFractions",
     "FTPC_SERVER:ftp.example\nFTPC_SERVERDIR:/up/load\nCALGASHV:1034.5\nCALGASRD:0.5812\n"
     "INSTRUMENTTYPE:ModelX\nINSTRUMENTAPPL:C6+\nPCBSERIAL:4711\n",
     [] {
       EXPECT_STREQ("ftp.example", IpParamsFTPCServerGet());
       EXPECT_STREQ("/up/load", IpParamsFTPCServerDirGet());
       EXPECT_DOUBLE_EQ(1034.5, IpParamsCalGasHVGet());
       EXPECT_DOUBLE_EQ(0.5812, IpParamsCalGasRDGet());
       EXPECT_STREQ("ModelX", InstrumentTypeGet());
       // Type and name both answer from the INSTRUMENTTYPE entry.
       EXPECT_STREQ("ModelX", InstrumentNameGet());
       EXPECT_STREQ("C6+", InstrumentApplicationGet());
       EXPECT_EQ(4711u, getPCBSerial());
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, SettingsReader, ::testing::ValuesIn(kReaderCases),
                         [](const ::testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

TEST(SettingsReaderFile, MissingFileGivesTableDefaultsAndCreatesNothing) {
  TempRoot root;
  // Loads values that differ from the defaults, so that the checks after the second load prove a
  // reset and not just an untouched start.
  root.writeFile(kIni, "MBSRBR:19200\nSTREAMNAME3:Old\nLCDCP:4\n");
  ASSERT_EQ(0u, IpParamsInit());
  ASSERT_EQ(19200u, IpParamsModbusSerialBaudrateGet());

  ::unlink(root.path(kIni).c_str());
  // A missing file is no error, unlike one that cannot be read: the load reports 0 and sets the
  // defaults.
  EXPECT_EQ(0u, IpParamsInit());
  EXPECT_EQ(9600u, IpParamsModbusSerialBaudrateGet());
  EXPECT_EQ(255u, IpParamsModbusSlaveAddressGet());
  EXPECT_EQ(64, GetDSDivisorFactor(1, 0));
  EXPECT_EQ(21u, IpParamsFTPCTCPortNrGet());
  EXPECT_EQ(1u, IpParamsMBComPortPriGet());
  EXPECT_EQ(0u, IpParamsLCDComPortGet());
  EXPECT_EQ(3u, IpParamsComportTypeGet(3));
  EXPECT_STREQ("", IpParamsStreamNameGet(3));
  EXPECT_STREQ(IPPARAMS_DEFAULT_MODEL_NAME, InstrumentTypeGet());
  EXPECT_FALSE(testsupport::fileExists(root.path(kIni)));
}

TEST(SettingsReaderFile, PcbSerialKeepsItsValueWhenTheFileLacksIt) {
  TempRoot root;
  root.writeFile(kIni, "PCBSERIAL:99\n");
  ASSERT_EQ(0u, IpParamsInit());
  root.writeFile(kIni, "MBSRBR:1200\n");
  ASSERT_EQ(0u, IpParamsInit());
  // The PCB serial is not reset by a load. It stays at 99 when the next file lacks the key, so its
  // value can come from an earlier load in the same process.
  EXPECT_EQ(99u, getPCBSerial());
}

TEST(SettingsReaderFile, UnreadableFileFailsAndLeavesDefaults) {
  TempRoot root;
  root.writeFile(kIni, "MBSRBR:19200\n");
  ASSERT_EQ(0u, IpParamsInit());
  ::unlink(root.path(kIni).c_str());
  ASSERT_EQ(0, ::mkdir(root.path(kIni).c_str(), 0755));  // opens, but every read fails

  // A directory can be opened for reading on Linux but not read, so this reaches the read error
  // and not the case of a missing file. The values are reset even though the load fails: the 19200
  // from the first load is gone.
  EXPECT_NE(0u, IpParamsInit());
  EXPECT_EQ(9600u, IpParamsModbusSerialBaudrateGet());
}

}  // namespace
