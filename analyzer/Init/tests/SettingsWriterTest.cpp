// Writing the settings file: formats and order, round trip, atomic replacement, failures and setters.
#include "IpParams.h"

#include "TempRoot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <random>
#include <sstream>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using testsupport::TempRoot;
using testsupport::readFile;

namespace {

// Paths as the settings code knows them; root.path() maps them into the test's own temporary root,
// and a check that reads the disk has to go through it.
const char* const kWriterIni = "/var/AnalyzerCore.ini";
// Saves go through this one name before the real file is replaced, so the tests block it with a
// folder or check that nothing is left under it.
const char* const kTmp = "/var/AnalyzerCore.tmp";

// The lines after the header comment.
std::string body(const std::string& file) {
  // Drops lines starting with an asterisk wherever they stand. Empty lines are kept, so a stray
  // blank line in the file makes a comparison fail. A line feed is added after each kept line, so
  // a missing one at the very end of the file would go unnoticed.
  std::istringstream in(file);
  std::string line, out;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '*') continue;
    out += line + "\n";
  }
  return out;
}

// The expected text after a reset, compared as a whole: a new key, a changed default or another
// order in the writer needs the same change here. PCBSERIAL:0 holds only because the fixture sets
// the serial to 0 itself.
std::string defaultBody() {
  std::string b =
      "CSN1:0\nCSN2:0\nCSN3:0\nCSN4:0\nASN1:0\nASN2:0\nASN3:0\nASN4:0\n"
      "DSDIV:64.64.4.4\nHERON:0 0 0 0 0 0 0 0 0\n"
      "MBSRBR:9600\nMBDATABITS:8\nMBSTOPBITS:0\nMBPARITY:0\nMBSLADD:255\nMBTM:RTU\nMBRT:NORMAL\nMBLT:NORMAL\nMBSR:0\n"
      "FTPC_SERVER:\nFTPC_LOGIN:\nFTPC_PASSWORD:\nFTPC_SERVERDIR:\nFTPC_CLIENTON:0000\nFTPC_MAXSEQNR:100\n"
      "FTPC_PORTNR:21\nMBCPPRI:1\nMBCPSEC:0\nLCDCP:0\nSSCP:0\nMBPROT:0\nCPCOM3:3\nCPCOM4:3\nNETSERVICES:7\n"
      "CUSTOMERID:\nTAGNUMBER:\nCALGAS1ID:\nCALGAS2ID:\nCONTRACTTIME:0:0\nDENSITYTYPE:0\n";
  for (int i = 1; i <= 16; ++i) b += "STREAMNAME" + std::to_string(i) + ":\n";
  b += "PCBSERIAL:0\nCALGASHV:0.000000\nCALGASRD:0.000000\nINSTRUMENTTYPE:";
  b += IPPARAMS_DEFAULT_MODEL_NAME;
  b += "\nINSTRUMENTAPPL:\nUSBC_PASSWORD:\nUSBC_SERVERDIR:\nUSBC_CLIENTON:0000\nUSBC_MAXSEQNR:100\nFCCP:0\n";
  b += "RLPSERVER:0\nMBTCPWRITERS:\nMBSERWRITE:11\nLOCALCONTROLADDR:127.0.0.1\n";
  return b;
}

class SettingsWriter : public ::testing::Test {
 protected:
  // The serial is set by hand because a reset without a file leaves it alone; a number set by an
  // earlier test in the same process would otherwise turn up in the expected text.
  void SetUp() override {
    root.prepare(kWriterIni);
    ASSERT_EQ(0u, IpParamsInit());  // no file: the defaults
    setPCBSerial(0);
  }
  TempRoot root;
};

TEST_F(SettingsWriter, WritesEveryKeyInOrderWithItsFormat) {
  ASSERT_EQ(0u, IpParamsFlashUpdate());
  const std::string file = readFile(root.path(kWriterIni));
  // The comparison is exact and covers order and number formats. Of the header comment, which
  // body() removes, just one line is checked below.
  EXPECT_EQ(defaultBody(), body(file));
  EXPECT_NE(std::string::npos, file.find("* The keywords are:\n"));
  EXPECT_FALSE(testsupport::fileExists(root.path(kTmp)));
}

TEST_F(SettingsWriter, FileIsReadableByTheOwnerOnly) {
  // The file exists beforehand with mode 0644, so the test shows that a save sets 0600 itself and
  // does not carry over the mode of the file it replaces.
  root.writeFile(kWriterIni, "MBSRBR:1200\n");
  ::chmod(root.path(kWriterIni).c_str(), 0644);
  IpParamsFTPCPasswordSet("secret");
  ASSERT_EQ(0u, IpParamsFlashUpdate());
  struct stat st {};
  ASSERT_EQ(0, ::stat(root.path(kWriterIni).c_str(), &st));
  // The mask leaves the permission bits and drops the file type that st_mode also holds.
  EXPECT_EQ(0600u, st.st_mode & 0777);
}

// Sets values that differ from the defaults, saves, resets the memory, loads the file and
// compares. A new setting belongs in both halves, with a value other than its default, or a key
// that is lost on the way would not be noticed.
TEST_F(SettingsWriter, EverySettingSurvivesARoundTrip) {
  // Above the largest signed 32-bit number on purpose: the file holds it as 3000000000 -
  // 4294967296 = -1294967296, and reading has to turn that back into the unsigned value.
  IpParamsCSnSet(1, 3000000000u);
  IpParamsCSnSet(4, 17);
  IpParamsASnSet(2, 42);
  // Ends in 255 to cover the largest value a byte can hold.
  const std::uint8_t heron[IPPARAMS_HERON_MEMORY_SIZE] = {9, 8, 7, 6, 5, 4, 3, 2, 255};
  IpParamsHeronMemorySet(heron);
  IpParamsModbusSerialBaudrateSet(19200);
  IpParamsModbusSerialDataBitsSet(7);
  IpParamsModbusSerialStopBitsSet(2);
  IpParamsModbusSerialParitySet(3);
  IpParamsModbusSlaveAddressSet(12);
  IpParamsModbusTransmissionModeSet(1);
  IpParamsModbusRealTypeSet(1);
  IpParamsModbusLongTypeSet(1);
  IpParamsModbusShiftRegistersSet(-1);
  IpParamsFTPCServerSet("10.1.2.3");
  IpParamsFTPCLoginSet("user");
  IpParamsFTPCPasswordSet("p@ss word");
  // 85 characters is the longest folder taken; the setter cases below show 86 refused. With the 15
  // characters of the key and its colon the line comes to 100.
  IpParamsFTPCServerDirSet(std::string(85, 'd').c_str());
  // Binary 1011. The file shows the bits lowest first, so the text checked below is 1101 and not
  // 1011.
  IpParamsFTPCClientOnSet(0xB);
  // Zero is a valid value here and must come back as 0, not as the default 100.
  IpParamsFTPCMaxSeqNrSet(0);
  IpParamsFTPCTCPPortNrSet(2121);
  IpParamsMBComPortPriSet(3);
  IpParamsMBComPortSecSet(4);
  IpParamsLCDComPortSet(2);
  IpParamsStreamSelectorComPortSet(6);
  IpParamsFieldCaseComPortSet(5);
  IpParamsModbusProtocolModeSet(1);
  IpParamsComportTypeSet(3, 0);
  IpParamsComportTypeSet(4, 2);
  IpParamsNetworkServicesSet(5);
  IpParamsCustomerIDSet("Customer");
  IpParamsTagNumberSet("TAG-7");
  IpParamsCalGasIDSet(1, "CYL1");
  IpParamsCalGasIDSet(2, "CYL2");
  IpParamsContractTimeHoursSet(6);
  IpParamsContractTimeMinutesSet(30);
  IpParamsDensityTypeSet(2);
  for (int i = 1; i <= 16; ++i) IpParamsStreamNameSet(i, ("Stream " + std::to_string(i)).c_str());
  setPCBSerial(123456);
  // This value and the next are sums of powers of two and need at most four decimals, so the six
  // decimals in the file lose nothing and the comparison after reading can be exact.
  IpParamsCalGasHVSet(1034.25);
  IpParamsCalGasRDSet(0.5625);
  InstrumentTypeSet("TypeA");
  InstrumentApplicationSet("App1");
  IpParamsUSBCPasswordSet("usbpw");
  IpParamsUSBCServerDirSet("/usb");
  IpParamsUSBCClientOnSet(1);
  IpParamsUSBCMaxSeqNrSet(9999);
  ASSERT_EQ(0u, IpParamsFlashUpdate());
  const std::string written = readFile(root.path(kWriterIni));
  // The line feeds on both sides tie the match to a whole line, so a longer number or a key that
  // merely ends in CSN1 cannot pass.
  EXPECT_NE(std::string::npos, written.find("\nCSN1:-1294967296\n"));
  EXPECT_NE(std::string::npos, written.find("\nFTPC_CLIENTON:1101\n"));
  EXPECT_NE(std::string::npos, written.find("\nMBTM:ASCII\nMBRT:REVERSE\nMBLT:REVERSE\nMBSR:-1\n"));

  // Reading back in a fresh state (the missing file resets everything but the PCB serial) gives it all.
  ::rename(root.path(kWriterIni).c_str(), root.path("/var/saved.ini").c_str());
  // With the file moved away this call succeeds and resets the settings. The baud rate check that
  // follows proves the reset took place, so the values compared later can only come from the file.
  ASSERT_EQ(0u, IpParamsInit());
  ASSERT_EQ(9600u, IpParamsModbusSerialBaudrateGet());
  // Without this the 123456 set above would still be in memory, and the serial check would pass
  // even if the file had lost it.
  setPCBSerial(0);
  ::rename(root.path("/var/saved.ini").c_str(), root.path(kWriterIni).c_str());
  ASSERT_EQ(0u, IpParamsInit());

  EXPECT_EQ(3000000000u, IpParamsCSnGet(1));
  EXPECT_EQ(17u, IpParamsCSnGet(4));
  EXPECT_EQ(42u, IpParamsASnGet(2));
  std::uint8_t readHeron[IPPARAMS_HERON_MEMORY_SIZE];
  IpParamsHeronMemoryGet(readHeron);
  EXPECT_EQ(0, std::memcmp(heron, readHeron, sizeof heron));
  EXPECT_EQ(19200u, IpParamsModbusSerialBaudrateGet());
  EXPECT_EQ(7u, IpParamsModbusSerialDataBitsGet());
  EXPECT_EQ(2u, IpParamsModbusSerialStopBitsGet());
  EXPECT_EQ(3u, IpParamsModbusSerialParityGet());
  EXPECT_EQ(12u, IpParamsModbusSlaveAddressGet());
  EXPECT_EQ(1u, IpParamsModbusTransmissionModeGet());
  EXPECT_EQ(1u, IpParamsModbusRealTypeGet());
  EXPECT_EQ(1u, IpParamsModbusLongTypeGet());
  EXPECT_EQ(-1, IpParamsModbusShiftRegistersGet());
  EXPECT_STREQ("10.1.2.3", IpParamsFTPCServerGet());
  EXPECT_STREQ("user", IpParamsFTPCLoginGet());
  EXPECT_STREQ("p@ss word", IpParamsFTPCPasswordGet());
  EXPECT_STREQ(std::string(85, 'd').c_str(), IpParamsFTPCServerDirGet());
  EXPECT_EQ(0xBu, IpParamsFTPCClientOnGet());
  EXPECT_EQ(0u, IpParamsFTPCMaxSeqNrGet());
  EXPECT_EQ(2121u, IpParamsFTPCTCPortNrGet());
  EXPECT_EQ(3u, IpParamsMBComPortPriGet());
  EXPECT_EQ(4u, IpParamsMBComPortSecGet());
  EXPECT_EQ(2u, IpParamsLCDComPortGet());
  EXPECT_EQ(6u, IpParamsStreamSelectorComPortGet());
  EXPECT_EQ(5u, IpParamsFieldCaseComPortGet());
  EXPECT_EQ(1u, IpParamsModbusProtocolModeGet());
  EXPECT_EQ(0u, IpParamsComportTypeGet(3));
  EXPECT_EQ(2u, IpParamsComportTypeGet(4));
  EXPECT_EQ(5u, IpParamsNetworkServicesGet());
  EXPECT_STREQ("Customer", IpParamsCustomerIDGet());
  EXPECT_STREQ("TAG-7", IpParamsTagNumberGet());
  EXPECT_STREQ("CYL1", IpParamsCalGasIDGet(1));
  EXPECT_STREQ("CYL2", IpParamsCalGasIDGet(2));
  // Gas 3 has no ID and reads as a null pointer, not as an empty text, so a caller must check
  // before using it.
  EXPECT_EQ(nullptr, IpParamsCalGasIDGet(3));
  EXPECT_EQ(6u, IpParamsContractTimeHoursGet());
  EXPECT_EQ(30u, IpParamsContractTimeMinutesGet());
  EXPECT_EQ(2u, IpParamsDensityTypeGet());
  // The left side is a std::string, so the texts are compared by content and not by pointer.
  for (int i = 1; i <= 16; ++i) EXPECT_EQ("Stream " + std::to_string(i), IpParamsStreamNameGet(i));
  EXPECT_EQ(123456u, getPCBSerial());
  EXPECT_DOUBLE_EQ(1034.25, IpParamsCalGasHVGet());
  EXPECT_DOUBLE_EQ(0.5625, IpParamsCalGasRDGet());
  EXPECT_STREQ("TypeA", InstrumentTypeGet());
  EXPECT_STREQ("App1", InstrumentApplicationGet());
  EXPECT_STREQ("usbpw", IpParamsUSBCPasswordGet());
  EXPECT_STREQ("/usb", IpParamsUSBCServerDirGet());
  EXPECT_EQ(1u, IpParamsUSBCClientOnGet());
  EXPECT_EQ(9999u, IpParamsUSBCMaxSeqNrGet());
}

TEST_F(SettingsWriter, DivisorSetterChecksSavesAndRefuses) {
  // The four calls are refused for different reasons: 48 is no valid factor in a place that takes
  // 64 and 128, 3 is outside the first argument, 32 does not fit the second group, which takes 4
  // and 8, and 2 is outside the second argument.
  EXPECT_EQ(1, SetDSDivisorFactor(1, 0, 48));
  EXPECT_EQ(1, SetDSDivisorFactor(3, 0, 64));
  EXPECT_EQ(1, SetDSDivisorFactor(1, 1, 32));
  EXPECT_EQ(1, SetDSDivisorFactor(1, 2, 4));
  // Neither the start without a file nor a refused call writes one, so a file here would mean that
  // a refusal had saved.
  EXPECT_FALSE(testsupport::fileExists(root.path(kWriterIni)));
  EXPECT_EQ(64, GetDSDivisorFactor(1, 0));

  EXPECT_EQ(0, SetDSDivisorFactor(2, 1, 8));
  EXPECT_EQ(8, GetDSDivisorFactor(2, 1));
  EXPECT_NE(std::string::npos, readFile(root.path(kWriterIni)).find("\nDSDIV:64.64.4.8\n"));
  EXPECT_EQ(0, SetDSDivisorFactor(1, 0, 128));
  EXPECT_NE(std::string::npos, readFile(root.path(kWriterIni)).find("\nDSDIV:128.64.4.8\n"));
}

TEST_F(SettingsWriter, TemporaryFileThatCannotBeCreatedLeavesTheOldFile) {
  root.writeFile(kWriterIni, "MBSRBR:1200\n");
  root.writeFile(std::string(kTmp) + "/blocker", "x");  // a folder in the way of the temporary file
  // The save fails before it reaches the settings file, so the old text must still be there
  // unchanged, even though the settings in memory differ from it.
  EXPECT_EQ(IPPARAMS_FILE_OPEN_FAILED, IpParamsFlashUpdate());
  EXPECT_EQ("MBSRBR:1200\n", readFile(root.path(kWriterIni)));
}

TEST_F(SettingsWriter, FailedRenameLeavesNoTemporaryFile) {
  // A file cannot be renamed over a folder, so this save gets as far as its last step. The
  // temporary file has been written by then and has to be removed on the way out, and the result
  // differs from the one for a failed open.
  root.writeFile(std::string(kWriterIni) + "/blocker", "x");  // a folder where the file should go
  EXPECT_EQ(IPPARAMS_FILE_OP_FAILED, IpParamsFlashUpdate());
  EXPECT_FALSE(testsupport::fileExists(root.path(kTmp)));
}

TEST_F(SettingsWriter, ProcessKilledDuringSavesLeavesACompleteFile) {
  // Two states with different lengths; the file must always be one of them, whole.
  IpParamsTagNumberSet("A");
  IpParamsStreamNameSet(1, "short");
  ASSERT_EQ(0u, IpParamsFlashUpdate());
  // Both texts come from real saves, so the check in the loop compares whole files, header
  // included.
  const std::string first = readFile(root.path(kWriterIni));
  IpParamsTagNumberSet("BBBBBBBBBBBBBBBBBBBB");
  for (int i = 1; i <= 16; ++i) IpParamsStreamNameSet(i, "a much longer name");
  ASSERT_EQ(0u, IpParamsFlashUpdate());
  const std::string second = readFile(root.path(kWriterIni));
  // If the two states gave the same text, the check in the loop would prove nothing.
  ASSERT_NE(first, second);

  // The fixed seed gives the same series of delays in each run; where a kill falls within a save
  // still depends on the scheduler.
  std::mt19937 random(12345);
  for (int round = 0; round < 15; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child stays in the endless loop until it is killed. It must not leave this block, or it
    // would go on running the tests as a second process.
    if (child == 0) {
      // What the child prints on standard output goes to /dev/null and stays out of the test
      // report.
      const int devNull = ::open("/dev/null", O_WRONLY);
      ::dup2(devNull, 1);
      for (int i = 0;; ++i) {
        IpParamsTagNumberSet(i % 2 ? "A" : "BBBBBBBBBBBBBBBBBBBB");
        // Must rebuild exactly the two states saved above: odd passes give the first one, where
        // names 2 to 16 are empty and have to be cleared again, and even passes the second. Any
        // other mix would be reported as a broken file.
        for (int s = 1; s <= 16; ++s) IpParamsStreamNameSet(s, i % 2 ? (s == 1 ? "short" : "") : "a much longer name");
        IpParamsFlashUpdate();
      }
    }
    // Waits 2 to 22 ms, so that the kill falls at a different point of the save loop in each
    // round.
    std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 20000));
    ::kill(child, SIGKILL);
    // Waiting for the child before reading makes sure that no save is still running, and clears
    // away the ended process.
    int status = 0;
    ::waitpid(child, &status, 0);
    // Only the settings file is judged. A kill in the middle of a save may leave the temporary
    // file behind, and the saves of the next round have to cope with that.
    const std::string now = readFile(root.path(kWriterIni));
    EXPECT_TRUE(now == first || now == second) << "round " << round << ": " << now.size() << " bytes";
  }
}

TEST_F(SettingsWriter, ConcurrentSavesAllSucceedAndLeaveACompleteFile) {
  // The threads only count; the verdict is given in the main thread after the join. With 4 threads
  // of 40 saves, all 160 have to return 0.
  std::atomic<int> failures{0};
  std::vector<std::thread> savers;
  for (int t = 0; t < 4; ++t) {
    savers.emplace_back([&failures] {
      for (int i = 0; i < 40; ++i) {
        if (IpParamsFlashUpdate() != 0) ++failures;
      }
    });
  }
  for (auto& s : savers) s.join();
  EXPECT_EQ(0, failures.load());
  // No thread changes a setting, so whichever save comes last, the file must hold the defaults.
  EXPECT_EQ(defaultBody(), body(readFile(root.path(kWriterIni))));
}

// Setters: out-of-range values and texts with control characters leave the setting as it was.
struct SetterCase {
  // Becomes part of the test's name, so it must be unique in the table and made of letters and
  // digits.
  const char* name;
  std::function<void()> set;
  // Returns the setting as text, so that numbers and strings fit in one table.
  std::function<std::string()> get;
  // For a refused value this is the default that IpParamsInit left, not an empty marker for
  // failure.
  std::string expected;
};

// Test names show the case name, not the bytes of the case.
void PrintTo(const SetterCase& c, std::ostream* os) { *os << c.name; }

// For unsigned settings only; the shift registers can be -1, so their case calls std::to_string on
// the signed value instead.
std::string num(std::uint32_t v) { return std::to_string(v); }

class SettingsSetter : public ::testing::TestWithParam<SetterCase> {
 protected:
  // No file is written into the root, so each case starts from the defaults, whatever the case
  // before it has set.
  void SetUp() override { ASSERT_EQ(0u, IpParamsInit()); }
  TempRoot root;
};

TEST_P(SettingsSetter, KeepsOrChanges) {
  GetParam().set();
  EXPECT_EQ(GetParam().expected, GetParam().get());
}

// Limits are tested from both sides where it matters: 3 data bits refused and 4 taken, port 257
// refused and 256 taken, 42 characters refused and 41 taken. A stream name that is too long is cut
// to 20, while the FTP texts are refused whole. A line feed must be refused because the rest of
// the text would become a line of its own in the file, such as MBSR:1. The changed mark is added
// once and keeps the name within 20: 19 letters gain an asterisk, and with 20 the last letter
// gives way to it.
const SetterCase kSetterCases[] = {
    {"BaudZeroRefused", [] { IpParamsModbusSerialBaudrateSet(0); }, [] { return num(IpParamsModbusSerialBaudrateGet()); }, "9600"},
    {"DataBits3Refused", [] { IpParamsModbusSerialDataBitsSet(3); }, [] { return num(IpParamsModbusSerialDataBitsGet()); }, "8"},
    {"DataBits4Taken", [] { IpParamsModbusSerialDataBitsSet(4); }, [] { return num(IpParamsModbusSerialDataBitsGet()); }, "4"},
    {"SlaveAddress248Refused", [] { IpParamsModbusSlaveAddressSet(248); }, [] { return num(IpParamsModbusSlaveAddressGet()); }, "255"},
    {"ShiftTwoRefused", [] { IpParamsModbusShiftRegistersSet(2); }, [] { return std::to_string(IpParamsModbusShiftRegistersGet()); }, "0"},
    {"ComPort257Refused", [] { IpParamsLCDComPortSet(257); }, [] { return num(IpParamsLCDComPortGet()); }, "0"},
    {"ComPort256Taken", [] { IpParamsLCDComPortSet(256); }, [] { return num(IpParamsLCDComPortGet()); }, "256"},
    {"MaxSeqNr10000Refused", [] { IpParamsFTPCMaxSeqNrSet(10000); }, [] { return num(IpParamsFTPCMaxSeqNrGet()); }, "100"},
    {"ComTypeOfCom2Ignored", [] { IpParamsComportTypeSet(2, 1); }, [] { return num(IpParamsComportTypeGet(2)); }, "0"},
    {"ComType4Refused", [] { IpParamsComportTypeSet(3, 4); }, [] { return num(IpParamsComportTypeGet(3)); }, "3"},
    {"StreamNameCut", [] { IpParamsStreamNameSet(2, "123456789012345678901234"); }, [] { return std::string(IpParamsStreamNameGet(2)); }, "12345678901234567890"},
    {"StreamNameWithLineFeedRefused", [] { IpParamsStreamNameSet(2, "A\nMBSR:1"); }, [] { return std::string(IpParamsStreamNameGet(2)); }, ""},
    {"CustomerIdWithCarriageReturnRefused", [] { IpParamsCustomerIDSet("C\rX"); }, [] { return std::string(IpParamsCustomerIDGet()); }, ""},
    {"TagWithTabRefused", [] { IpParamsTagNumberSet("T\t1"); }, [] { return std::string(IpParamsTagNumberGet()); }, ""},
    {"FtpServerTooLongRefused", [] { IpParamsFTPCServerSet(std::string(42, 's').c_str()); }, [] { return std::string(IpParamsFTPCServerGet()); }, ""},
    {"FtpServerAtLimitTaken", [] { IpParamsFTPCServerSet(std::string(41, 's').c_str()); }, [] { return std::string(IpParamsFTPCServerGet()); }, std::string(41, 's')},
    {"FtpLoginWithLineFeedRefused", [] { IpParamsFTPCLoginSet("me\nFTPC_PORTNR:1"); }, [] { return std::string(IpParamsFTPCLoginGet()); }, ""},
    {"PasswordTooLongRefused", [] { IpParamsFTPCPasswordSet(std::string(64, 'p').c_str()); }, [] { return std::string(IpParamsFTPCPasswordGet()); }, ""},
    {"ServerDirThatWouldSplitItsLineRefused", [] { IpParamsFTPCServerDirSet(std::string(86, 'd').c_str()); }, [] { return std::string(IpParamsFTPCServerDirGet()); }, ""},
    {"UsbServerDirThatWouldSplitItsLineRefused", [] { IpParamsUSBCServerDirSet(std::string(86, 'd').c_str()); }, [] { return std::string(IpParamsUSBCServerDirGet()); }, ""},
    {"ApplicationWithEscapeRefused", [] { InstrumentApplicationSet("A\x1b"); }, [] { return std::string(InstrumentApplicationGet()); }, ""},
    {"NullTextIgnored", [] { IpParamsTagNumberSet(nullptr); }, [] { return std::string(IpParamsTagNumberGet()); }, ""},
    {"CalGasThreeIgnored", [] { IpParamsCalGasIDSet(3, "X"); }, [] { return std::string(IpParamsCalGasIDGet(1)); }, ""},
    {"EmptyTypeReadsAsDefault", [] { InstrumentTypeSet(""); }, [] { return std::string(InstrumentNameGet()); }, IPPARAMS_DEFAULT_MODEL_NAME},
    {"ChangedMarkAppended", [] { InstrumentApplicationSet("ABC"); InstrumentApplicationChanged(); }, [] { return std::string(InstrumentApplicationGet()); }, "ABC*"},
    {"ChangedMarkOnlyOnce", [] { InstrumentApplicationSet("ABC*"); InstrumentApplicationChanged(); }, [] { return std::string(InstrumentApplicationGet()); }, "ABC*"},
    {"ChangedMarkOnEmptyName", [] { InstrumentApplicationSet(""); InstrumentApplicationChanged(); }, [] { return std::string(InstrumentApplicationGet()); }, "*"},
    {"ChangedMarkAt19", [] { InstrumentApplicationSet(std::string(19, 'n').c_str()); InstrumentApplicationChanged(); }, [] { return std::string(InstrumentApplicationGet()); }, std::string(19, 'n') + "*"},
    {"ChangedMarkReplacesTwentieth", [] { InstrumentApplicationSet(std::string(20, 'n').c_str()); InstrumentApplicationChanged(); }, [] { return std::string(InstrumentApplicationGet()); }, std::string(19, 'n') + "*"},
};

// The last argument replaces the running number in the test names with the name of the case, so a
// failure can be found in the table directly.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsSetter, ::testing::ValuesIn(kSetterCases),
                         [](const ::testing::TestParamInfo<SetterCase>& info) { return std::string(info.param.name); });

// The value is taken as signed 32-bit, as for CSN1 above. The radix has no effect: 42 with radix
// 16 gives 42, where hexadecimal would be 2a.
TEST(SettingsFormat, UltoaWritesTheSigned32BitDecimal) {
  // Room enough: the longest result is a sign, ten digits and the closing zero, 12 characters.
  char buffer[16];
  EXPECT_STREQ("-1294967296", ultoa(3000000000ul, buffer, 10));
  EXPECT_STREQ("42", ultoa(42, buffer, 16));
}

}  // namespace
